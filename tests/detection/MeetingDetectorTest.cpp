// The detector's loop on fake time, with an in-memory sound server (the programs on the microphone)
// and an in-memory accessibility tree (the browsers' pages).

#include "core/EventWait.h"
#include "detection/MeetingDetector.h"
#include "detection/MicrophoneUsers.h"
#include "platform/accessibility/FakeAccessibility.h"
#include "platform/audio/FakeSoundServer.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::detection;
using namespace std::chrono_literals;
using velto::platform::accessibility::FakeAccessibility;
using velto::platform::accessibility::FakeNode;
using velto::platform::accessibility::Role;
using velto::platform::accessibility::makeNode;
using velto::platform::audio::FakeSoundServer;
using velto::platform::audio::RecordingClient;

namespace {

constexpr int64_t kOwnPid = 4242;

class Detector : public ::testing::Test {
protected:
    test::FakeClock clock;
    FakeSoundServer server;
    FakeAccessibility ax;
    Preferences store;
    CallDetectionPreferences prefs{store};
    std::unique_ptr<MeetingDetector> detector;
    bool busy = false;
    bool recording = false;

    std::mutex scanLock;
    std::vector<double> scanTimes;
    std::set<std::thread::id> scanThreads;
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};

    void SetUp() override {
        MeetingDetector::Environment env;
        env.microphoneUsers = [this] {
            const int now = ++inFlight;
            int seen = mostInFlight.load();
            while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
            }
            {
                std::lock_guard guard(scanLock);
                scanTimes.push_back(std::chrono::duration<double>(clock.bootTime()).count());
                scanThreads.insert(std::this_thread::get_id());
            }
            auto users = runningAudioInputIdentifiers(server, kOwnPid);
            --inFlight;
            return users;
        };
        env.accessibility = &ax;
        env.clock = &clock;
        env.ownIdentifier = "velto.mac";
        detector = std::make_unique<MeetingDetector>(prefs, std::move(env));
    }

    // The programs on the microphone, by executable name or, with a dot, by Flatpak id.
    void microphone(const std::vector<std::string>& ids) {
        std::vector<RecordingClient> clients;
        std::uint32_t index = 1;
        for (const auto& id : ids) {
            RecordingClient c;
            c.index = index++;
            c.processId = std::to_string(1000 + index);
            (id.find('.') != std::string::npos ? c.portalAppId : c.binary) = id;
            clients.push_back(c);
        }
        server.setRecordingClients(clients);
    }

    // A browser window with a page at `url`; returns the page's web area.
    std::shared_ptr<FakeNode> openPage(int64_t pid, const std::string& browser, const std::string& url) {
        auto app = ax.find("app-" + std::to_string(pid));
        if (!app) {
            app = ax.addApplication(pid, browser);
            app->id = "app-" + std::to_string(pid);
        }
        auto window = app->add(makeNode(Role::window, url));
        auto area = window->add(makeNode(Role::group))->add(makeNode(Role::webArea));
        area->url = url;
        return area;
    }

    void waitForSleep() {
        waitForEvents([&] { return clock.sleeperCount() != 0; }, 5000);
        ASSERT_EQ(clock.sleeperCount(), 1u);
    }
    void start() {
        detector->start([this] { return busy; }, [this] { return recording; });
        waitForSleep();
    }
    // Ends the current sleep and runs the next pass.
    void pass() {
        ASSERT_TRUE(clock.advanceToNextSleeper());
        waitForSleep();
    }
    size_t scans() {
        std::lock_guard guard(scanLock);
        return scanTimes.size();
    }
};

Meeting zoomApp() { return {MeetingService::zoom, "Zoom", "us.zoom.", Trigger::appOnMicrophone}; }

}  // namespace

TEST(MeetingDetectorTypes, TriggerTextForms) {
    const std::vector<std::pair<Trigger, QString>> forms{
        {Trigger::appOnMicrophone, "the app is using the microphone"},
        {Trigger::leaveButton, "the page shows its leave button"},
        {Trigger::pageWithMicrophone, "the page is open and a browser is using the microphone"},
        {Trigger::pageOpen, "the page is open"},
    };
    for (const auto& [trigger, text] : forms) {
        EXPECT_EQ(rawText(trigger), text);
        EXPECT_EQ(triggerFromText(text), trigger);
    }
    EXPECT_EQ(triggerFromText(u"The page is open"), std::nullopt);
}

TEST_F(Detector, PollsEveryTwoSecondsIdleAndEverySecondWhileRecording) {
    start();
    start();  // a second start starts no second loop
    pass();
    pass();
    recording = busy = true;
    pass();
    pass();
    pass();
    recording = busy = false;
    pass();
    pass();
    std::vector<double> gaps;
    for (size_t i = 1; i < scanTimes.size(); ++i) gaps.push_back(scanTimes[i] - scanTimes[i - 1]);
    EXPECT_EQ(gaps, (std::vector<double>{2, 2, 2, 1, 1, 1, 2}));
    EXPECT_EQ(clock.sleeperCount(), 1u);
}

TEST_F(Detector, ScansRunOneAtATimeOffTheMainThread) {
    start();
    for (int i = 0; i < 5; ++i) pass();
    EXPECT_EQ(mostInFlight.load(), 1);
    ASSERT_EQ(scanThreads.size(), 1u);
    EXPECT_NE(*scanThreads.begin(), std::this_thread::get_id());
}

TEST_F(Detector, NothingIsScannedBeforeStartAndTheLoopEndsWithTheDetector) {
    EXPECT_EQ(scans(), 0u);
    EXPECT_EQ(clock.sleeperCount(), 0u);
    start();
    detector.reset();
    clock.advance(2s);  // the loop wakes, finds the detector gone and ends
    QCoreApplication::processEvents();
    EXPECT_EQ(clock.sleeperCount(), 0u);
    EXPECT_EQ(scans(), 1u);
}

TEST_F(Detector, OffersACallApplicationOnTheMicrophoneAndLogsEachDistinctOfferOnce) {
    test::LogCapture log;
    QSignalSpy offers(detector.get(), &MeetingDetector::offerChanged);
    microphone({"us.zoom.Zoom", "velto.mac.helper"});
    start();
    ASSERT_TRUE(detector->offer());
    EXPECT_EQ(*detector->offer(), zoomApp());
    pass();
    pass();
    EXPECT_EQ(offers.count(), 1);
    EXPECT_EQ(detector->callWatch(), CallEndWatch{}) << "nothing is watched while nothing records";

    // A Meet page showing its leave button: the application still wins.
    auto page = openPage(7, "chrome", "https://meet.google.com/abc-defg-hij");
    page->add(makeNode(Role::button, "Leave call"));
    pass();
    EXPECT_EQ(*detector->offer(), zoomApp());

    microphone({});
    pass();
    ASSERT_TRUE(detector->offer());
    EXPECT_EQ(*detector->offer(),
              (Meeting{MeetingService::googleMeet, "Google Meet", "page:/abc-defg-hij", Trigger::leaveButton}));
    pass();
    // The same page under a new trigger is a new offer.
    page->children.clear();
    microphone({"chrome"});
    pass();
    EXPECT_EQ(detector->offer()->trigger, Trigger::pageWithMicrophone);
    pass();

    QStringList lines;
    for (const auto& line : log.lines())
        if (line.message.startsWith("offering to take notes")) {
            EXPECT_EQ(line.category, "velto.detection");
            lines << line.message;
        }
    EXPECT_EQ(lines, (QStringList{"offering to take notes: Zoom — the app is using the microphone",
                                  "offering to take notes: Google Meet — the page shows its leave button",
                                  "offering to take notes: Google Meet — the page is open and a browser is using "
                                  "the microphone"}));
}

TEST_F(Detector, MeetPagesCountByTheirButtonsOtherPagesByABrowserOnTheMicrophone) {
    auto meet = openPage(7, "chrome", "https://meet.google.com/waiting-room");
    meet->add(makeNode(Role::button))->description = "Turn off microphone";
    microphone({"chrome"});
    start();
    EXPECT_FALSE(detector->offer()) << "a waiting room is no call, even with the browser on the microphone";

    auto teams = openPage(8, "firefox", "https://teams.microsoft.com/l/meetup-join/x");
    microphone({});
    pass();
    EXPECT_FALSE(detector->offer()) << "no browser on the microphone";
    microphone({"firefox-esr"});
    pass();
    ASSERT_TRUE(detector->offer());
    EXPECT_EQ(detector->offer()->service, MeetingService::teams);
    EXPECT_EQ(detector->offer()->trigger, Trigger::pageWithMicrophone);
    EXPECT_EQ(detector->offer()->source, "page:/l/meetup-join/x");

    // A page without a readable address shares its service's key.
    teams->url.reset();
    auto other = openPage(9, "chrome", "https://acme.zoom.us/wc/1/join");
    other->url.reset();
    pass();
    EXPECT_FALSE(detector->offer()) << "pages without an address are not classified";
}

TEST_F(Detector, AnIgnoredServiceIsSkippedAsApplicationAndAsPage) {
    prefs.setEnabled(false, CallDetectionPreferences::Source::zoom);
    openPage(7, "chrome", "https://us02web.zoom.us/j/812")->add(makeNode(Role::button, "Leave call"));
    microphone({"chrome", "zoom"});
    start();
    EXPECT_FALSE(detector->offer());

    openPage(7, "chrome", "https://app.slack.com/huddle/T1/C2");
    pass();
    ASSERT_TRUE(detector->offer());
    EXPECT_EQ(detector->offer()->service, MeetingService::slack);
    microphone({"com.slack.Slack", "zoom"});
    pass();
    EXPECT_EQ(detector->offer()->source, "com.slack.Slack");
    EXPECT_EQ(detector->offer()->trigger, Trigger::appOnMicrophone);
}

TEST_F(Detector, WebexIsFoundThroughEitherIdentifier) {
    microphone({"Cisco-Systems.Spark.helper"});
    start();
    ASSERT_TRUE(detector->offer());
    EXPECT_EQ(detector->offer()->service, MeetingService::webex);
    EXPECT_EQ(detector->offer()->source, "Cisco-Systems.Spark");
    microphone({"com.cisco.webexmeetingsapp"});
    pass();
    EXPECT_EQ(detector->offer()->service, MeetingService::webex);
    EXPECT_EQ(detector->offer()->name, "Webex");
}

TEST_F(Detector, WithoutAccessibilityOnlyApplicationsAreFound) {
    openPage(7, "chrome", "https://meet.google.com/abc")->add(makeNode(Role::button, "Leave call"));
    start();
    ASSERT_TRUE(detector->offer());
    ax.setTrusted(false);
    pass();
    EXPECT_FALSE(detector->offer());
    microphone({"zoom"});
    pass();
    ASSERT_TRUE(detector->offer());
    EXPECT_EQ(detector->offer()->source, "zoom");
}

TEST_F(Detector, ANotNowForAnApplicationHoldsUntilItTakesTheMicrophoneAgain) {
    microphone({"us.zoom.Zoom"});
    start();
    ASSERT_TRUE(detector->offer());
    detector->dismissOffer();
    EXPECT_FALSE(detector->offer());
    EXPECT_TRUE(detector->dismissed().contains("us.zoom."));
    for (int i = 0; i < 5; ++i) pass();
    EXPECT_FALSE(detector->offer());
    microphone({});
    pass();
    EXPECT_TRUE(detector->dismissed().empty());
    microphone({"us.zoom.Zoom"});
    pass();
    ASSERT_TRUE(detector->offer());
    EXPECT_EQ(*detector->offer(), zoomApp());
}

TEST_F(Detector, ANotNowForAPageHoldsSixHundredSecondsAfterItsLastReport) {
    const std::set<std::string> chrome{"chrome"};
    const Meeting page{MeetingService::googleMeet, "Google Meet", "page:/abc-defg-hij", Trigger::leaveButton};
    detector->offerIfNeeded({chrome, page}, false);
    ASSERT_EQ(detector->offer(), page);
    detector->dismissOffer();
    // Seen for 20 minutes: renewed on every report.
    for (int i = 0; i < 600; ++i) {
        clock.advance(2s);
        detector->offerIfNeeded({chrome, page}, false);
        ASSERT_FALSE(detector->offer()) << i;
    }
    // Gone for 599 s, then back: still dismissed.
    clock.advance(300s);
    detector->offerIfNeeded({chrome, std::nullopt}, false);
    clock.advance(299s);
    detector->offerIfNeeded({chrome, page}, false);
    EXPECT_FALSE(detector->offer());
    // Gone for 600 s: offered again.
    clock.advance(600s);
    detector->offerIfNeeded({chrome, std::nullopt}, false);
    EXPECT_TRUE(detector->dismissed().empty());
    detector->offerIfNeeded({chrome, page}, false);
    EXPECT_EQ(detector->offer(), page);
}

TEST_F(Detector, DismissalRules) {
    const std::set<std::string> users{"us.zoom.Zoom", "chrome"};
    EXPECT_TRUE(MeetingDetector::isStillDismissed("page:/x", 100, 699.9, {}));
    EXPECT_FALSE(MeetingDetector::isStillDismissed("page:/x", 100, 700, users));
    EXPECT_TRUE(MeetingDetector::isStillDismissed("us.zoom.", 0, 1e6, users));
    EXPECT_FALSE(MeetingDetector::isStillDismissed("zoom", 0, 0, users)) << "contains, does not begin with";
}

TEST_F(Detector, CallsSeenWhileRecordingAreNotOfferedRightAfter) {
    busy = recording = true;
    microphone({"us.zoom.Zoom"});
    start();
    EXPECT_FALSE(detector->offer());
    EXPECT_TRUE(detector->followsCall());
    EXPECT_EQ(detector->followedCall(), CallApp::zoomApp);
    busy = recording = false;
    pass();
    EXPECT_FALSE(detector->offer());
    EXPECT_FALSE(detector->followsCall());
    EXPECT_FALSE(detector->followedCall());
}

TEST_F(Detector, AVoiceNoteOffersAndWatchesNothing) {
    busy = true;
    microphone({"us.zoom.Zoom"});
    openPage(7, "chrome", "https://meet.google.com/abc");
    start();
    pass();
    EXPECT_FALSE(detector->offer());
    EXPECT_FALSE(detector->followsCall());
    EXPECT_EQ(detector->callWatch(), CallEndWatch{});
}

TEST_F(Detector, ARecordedCallThatLetsGoEndsAfterASecondAndCanTakeItBack) {
    test::LogCapture log;
    busy = recording = true;
    start();  // before any call application holds the microphone
    EXPECT_FALSE(detector->followsCall());
    microphone({"us.zoom.Zoom"});
    pass();
    EXPECT_TRUE(detector->followsCall());
    EXPECT_EQ(detector->callWatch().holders, (std::vector<std::string>{"us.zoom."}));
    microphone({});
    pass();  // released at this pass
    EXPECT_FALSE(detector->callEnded());
    pass();  // one second later
    EXPECT_TRUE(detector->callEnded());
    EXPECT_TRUE(log.contains("recorded call let go of the microphone — counting down"));
    pass();
    microphone({"us.zoom.Zoom"});
    pass();
    EXPECT_FALSE(detector->callEnded());
    EXPECT_TRUE(log.contains("recorded call took the microphone back — countdown cancelled"));

    // Handled: a second release in the same recording reports nothing.
    microphone({});
    pass();
    pass();
    ASSERT_TRUE(detector->callEnded());
    detector->markCallEndHandled();
    EXPECT_FALSE(detector->callEnded());
    EXPECT_TRUE(log.contains("call end handled — not asked again for this call"));
    microphone({"us.zoom.Zoom"});
    pass();
    microphone({});
    for (int i = 0; i < 4; ++i) pass();
    EXPECT_FALSE(detector->callEnded());
}

TEST_F(Detector, AReturnWithinTheSecondReportsNothing) {
    QSignalSpy ended(detector.get(), &MeetingDetector::callEndedChanged);
    busy = recording = true;
    microphone({"zoom"});
    start();
    microphone({});
    clock.advance(500ms);  // a pass half a second after the release is not due yet
    pass();
    microphone({"zoom"});
    pass();
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(Detector, WithStoppingOffTheEndIsOnlyLogged) {
    test::LogCapture log;
    busy = recording = true;
    microphone({"zoom"});
    start();
    microphone({});
    pass();
    pass();
    ASSERT_TRUE(detector->callEnded());
    // Switched off while ended: cleared on the next pass, without the cancel line.
    prefs.setStopsWhenCallEnds(false);
    pass();
    EXPECT_FALSE(detector->callEnded());
    EXPECT_FALSE(log.contains("countdown cancelled"));
    pass();
    pass();
    int stoppingOff = 0;
    for (const auto& line : log.lines())
        stoppingOff += line.message == "recorded call let go of the microphone — stopping is off";
    EXPECT_EQ(stoppingOff, 2) << "written on every pass while released";
}

TEST_F(Detector, ARecordedPageIsCarriedByTheBrowsers) {
    busy = recording = true;
    openPage(7, "chrome", "https://meet.google.com/abc-defg-hij");
    microphone({"chrome"});
    start();
    EXPECT_EQ(detector->callWatch().holders, browserMicrophonePrefixes());
    EXPECT_EQ(detector->followedCall(), CallApp::googleMeet);
    EXPECT_TRUE(detector->dismissed().contains("page:/abc-defg-hij"));
    microphone({"com.google.Chrome"});  // the same browser as a Flatpak still holds it
    pass();
    pass();
    EXPECT_FALSE(detector->callEnded());
    microphone({});
    pass();
    pass();
    EXPECT_TRUE(detector->callEnded());
}

TEST_F(Detector, OwnStreamsNeverCount) {
    std::vector<RecordingClient> clients(3);
    clients[0].index = 1;
    clients[0].binary = "zoom";
    clients[0].processId = std::to_string(kOwnPid);  // this process, whatever it is called
    clients[1].index = 2;
    clients[1].applicationId = "velto.mac.recorder";
    clients[1].processId = "77";
    clients[2].index = 3;
    clients[2].binary = "pacat";
    clients[2].processId = "78";
    server.setRecordingClients(clients);
    Scanner scanner([this] { return runningAudioInputIdentifiers(server, kOwnPid); }, ax, "velto.mac");
    const auto result = scanner.scan({}, true);
    EXPECT_EQ(result.micUsers, (std::set<std::string>{"pacat"}));
    EXPECT_FALSE(result.meeting);
}

TEST_F(Detector, ScannerProbesMeetPagesOnlyWhenAskedAndSwitchesBrowsersAgainOnceTrusted) {
    openPage(7, "chrome", "https://meet.google.com/abc-defg-hij");
    std::set<std::string> users;
    Scanner scanner([&] { return users; }, ax, "velto.mac");
    EXPECT_FALSE(scanner.scan({}, true).meeting) << "neither button, no browser on the microphone";
    users = {"chrome"};
    auto result = scanner.scan({}, true);
    ASSERT_TRUE(result.meeting);
    EXPECT_EQ(result.meeting->trigger, Trigger::pageWithMicrophone);
    EXPECT_EQ(scanner.pages().enabled, (std::set<int64_t>{7}));

    ax.setTrusted(false);
    EXPECT_FALSE(scanner.scan({}, true).meeting);
    EXPECT_TRUE(scanner.pages().enabled.empty());
    ax.setTrusted(true);
    scanner.scan({}, true);
    EXPECT_EQ(ax.manualAccessibilityRequests().size(), 2u) << "asked again once trust returned";

    // While the recorder is busy an open page counts as it is, without a probe.
    users.clear();
    result = scanner.scan({}, false);
    ASSERT_TRUE(result.meeting);
    EXPECT_EQ(result.meeting->trigger, Trigger::pageOpen);
    EXPECT_FALSE(scanner.scan({MeetingService::googleMeet}, false).meeting);
}
