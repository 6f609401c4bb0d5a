// The prompt panel's controller, the prompt coordinator and the capture coordinator, over fakes of
// the window, the recorder, the permissions and the note writer.
#include "detection/prompts/CaptureCoordinator.h"
#include "detection/prompts/MeetingPromptCoordinator.h"
#include "detection/prompts/MeetingPromptPanel.h"
#include "platform/accessibility/FakeAccessibility.h"
#include "support/FakeClock.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::detection::prompts;
using namespace std::chrono_literals;
using detection::Meeting;
using detection::MeetingService;
using detection::MeetingDetector;
using detection::Trigger;
using recorder::RecorderState;
using recorder::RecordingKind;

namespace {

struct WindowLog {
    int created = 0, fronts = 0, outs = 0;
    bool seen = true;
    QRect geometry;
    std::optional<OfferPrompt> offer;
    std::optional<EndedPrompt> ended;
};

class FakeWindow final : public PromptWindow {
public:
    explicit FakeWindow(WindowLog& log) : log_(log) { ++log_.created; }
    QSize presentOffer(const OfferPrompt& prompt) override {
        log_.offer = prompt;
        return {452, 128};
    }
    QSize presentEnded(const EndedPrompt& prompt) override {
        log_.ended = prompt;
        return {552, 110};
    }
    std::optional<QRect> availableArea() const override { return QRect(0, 32, 1920, 1048); }
    void setGeometry(const QRect& geometry) override { log_.geometry = geometry; }
    void showWithoutActivating() override { ++log_.fronts; }
    void orderOut() override { ++log_.outs; }
    bool canBeSeen() const override { return log_.seen; }

private:
    WindowLog& log_;
};

class FakeRecorder final : public RecorderPort {
public:
    RecorderState::Kind state = RecorderState::Kind::idle;
    RecordingKind recordingKind = RecordingKind::meeting;
    std::optional<QUuid> finished;
    struct Start {
        std::optional<QString> title;
        RecordingKind kind;
        std::optional<QString> folder, series;
        std::optional<CallApp> app;
    };
    std::vector<Start> starts;
    std::vector<CallApp> noted;
    int stops = 0;

    RecorderState::Kind stateKind() const override { return state; }
    RecordingKind kind() const override { return recordingKind; }
    std::optional<QUuid> meetingId() const override { return QUuid("{11111111-2222-3333-4444-555555555555}"); }
    std::optional<QUuid> lastFinished() const override { return finished; }
    void noteCallApp(CallApp app) override { noted.push_back(app); }
    void set(RecorderState::Kind kind, RecordingKind what = RecordingKind::meeting) {
        state = kind;
        recordingKind = what;
        emit stateChanged();
    }
    // A start that records only on the next turn of the event loop, as the real one does.
    bool startsLater = false;
    // Starts stay preparing and stops finishing until the test lets them go on, and the state
    // guards are the real recorder's: a start while busy and a stop while not recording do nothing.
    bool holds = false;
    bool startHeld = false, stopHeld = false;
    QCoro::Task<> start(std::optional<QString> title, RecordingKind kind, std::optional<QString> folder,
                        std::optional<QString> series, std::optional<CallApp> app) override {
        if (holds && isBusy()) co_return;
        starts.push_back({title, kind, folder, series, app});
        if (startsLater) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (holds) {
            set(RecorderState::Kind::preparing, kind);
            for (startHeld = true; startHeld;) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        set(RecorderState::Kind::recording, kind);
    }
    QCoro::Task<> stop(bool) override {
        if (holds && state != RecorderState::Kind::recording) co_return;
        ++stops;
        if (holds) {
            set(RecorderState::Kind::finishing, recordingKind);
            for (stopHeld = true; stopHeld;) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        finished = *meetingId();
        set(RecorderState::Kind::idle);
    }
};

class FakePermissions final : public PermissionGate {
public:
    bool essentials = true, microphone = true, reviewRequested = false;
    int refreshes = 0;
    void refreshPermissions() override { ++refreshes; }
    bool essentialsGranted() const override { return essentials; }
    bool microphoneGranted() const override { return microphone; }
    void setReviewRequested(bool requested) override { reviewRequested = requested; }
};

class FakeNotes final : public NoteWriterPort {
public:
    std::vector<QString> log;
    void meetingDidFinish(const std::optional<QUuid>& id) override { log.push_back("finish " + id->toString()); }
    QCoro::Task<> writeAfterMeeting(QUuid id) override {
        log.push_back("write " + id.toString());
        co_return;
    }
    void clearFinishing() override { log.push_back("clear"); }
};

class FakeLivePanel final : public LivePanelPort {
public:
    std::vector<QString>& log;
    bool hidden = false;
    explicit FakeLivePanel(std::vector<QString>& l) : log(l) {}
    void show(bool activate) override { log.push_back(activate ? "show activate" : "show"); }
    void showWithoutActivating() override { log.push_back("front"); }
    void orderOut() override { log.push_back("out"); }
    bool isHiddenFromShare() const override { return hidden; }
    void setHiddenFromShare(bool h) override { hidden = h; }
    void setExcludedFromCapture(bool e) override { log.push_back(e ? "excluded" : "included"); }
    void registerPanelHotKeys() override { log.push_back("hotkeys"); }
};

const Meeting zoomPage{MeetingService::zoom, "Zoom", "page:/j/123", Trigger::pageOpen};
const Meeting teamsApp{MeetingService::teams, "Microsoft Teams", "com.microsoft.teams", Trigger::appOnMicrophone};

class PanelTest : public ::testing::Test {
protected:
    test::FakeClock clock;
    WindowLog window;
    MeetingPromptPanel panel{[this] { return std::make_unique<FakeWindow>(window); }, clock};
    int transcribes = 0, dismisses = 0, ignores = 0, keeps = 0, stops = 0;

    void offer(const Meeting& m) {
        panel.showOffer(m, "ignore", [this] { ++transcribes; }, [this] { ++dismisses; }, [this] { ++ignores; });
    }
    void ended() {
        panel.showEnded([this] { ++keeps; }, [this] { ++stops; });
    }
};

}  // namespace

TEST_F(PanelTest, AnEqualOfferKeepsItsDeadlineAChangedTriggerRestartsIt) {
    offer(zoomPage);
    const QDateTime first = *panel.deadline();
    EXPECT_EQ(first, clock.now().addSecs(45));
    clock.advance(30s);
    offer(zoomPage);
    EXPECT_EQ(panel.deadline(), first);
    EXPECT_EQ(window.fronts, 1);

    Meeting leave = zoomPage;
    leave.trigger = Trigger::leaveButton;
    offer(leave);
    EXPECT_EQ(panel.deadline(), clock.now().addSecs(45));
    clock.advance(15s);  // the first deadline passes: nothing
    EXPECT_EQ(dismisses, 0);
    EXPECT_TRUE(panel.shown());
    clock.advance(30s);
    EXPECT_EQ(dismisses, 1);
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(window.outs, 1);
    clock.advance(120s);
    EXPECT_EQ(dismisses, 1);
}

TEST_F(PanelTest, HideCancelsTheTimeOutAndTouchesNoWindowWhenNothingIsShown) {
    panel.hide();
    EXPECT_FALSE(panel.hasWindow());
    offer(teamsApp);
    panel.hide();
    panel.hide();
    EXPECT_EQ(window.outs, 1);
    clock.advance(60s);
    EXPECT_EQ(dismisses, 0);
}

TEST_F(PanelTest, APromptNobodyCouldSeeIsTakenAwayWithoutItsTimeOutAnswer) {
    window.seen = false;
    ended();
    clock.advance(20s);
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(panel.showingEnding());
    offer(zoomPage);
    clock.advance(45s);
    EXPECT_EQ(dismisses, 0);
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(window.outs, 2);
}

TEST_F(PanelTest, EndedPromptKeepAt19sNeverStops) {
    ended();
    clock.advance(19s);
    window.ended->keep();
    EXPECT_EQ(keeps, 1);
    EXPECT_FALSE(panel.showingEnding());
    clock.advance(60s);
    EXPECT_EQ(stops, 0);
}

TEST_F(PanelTest, EndedPromptTimesOutOnceAndKeepsItsFirstActions) {
    ended();
    int lateStops = 0;
    clock.advance(10s);
    panel.showEnded([] {}, [&] { ++lateStops; });
    clock.advance(10s);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(lateStops, 0);
    EXPECT_FALSE(panel.showingEnding());
    clock.advance(60s);
    EXPECT_EQ(stops, 1);
}

TEST_F(PanelTest, ReplacingAPromptRunsNeitherTimeOut) {
    offer(zoomPage);
    clock.advance(40s);
    ended();
    clock.advance(19s);  // past the offer's deadline
    EXPECT_EQ(dismisses, 0);
    offer(zoomPage);
    clock.advance(44s);  // past the ended prompt's deadline
    EXPECT_EQ(dismisses, 0);
    EXPECT_EQ(stops, 0);
}

TEST_F(PanelTest, PlacedInTheTopRightCornerOfTheAvailableArea) {
    offer(zoomPage);
    EXPECT_EQ(window.geometry, QRect(1920 - 452 - 16, 32 + 16, 452, 128));
    ended();
    EXPECT_EQ(window.geometry, QRect(1920 - 552 - 16, 48, 552, 110));
    EXPECT_EQ(window.created, 1);
}

namespace {

class CoordinatorTest : public ::testing::Test {
protected:
    test::FakeClock clock;
    platform::accessibility::FakeAccessibility ax;
    Preferences store;
    detection::CallDetectionPreferences prefs{store};
    std::unique_ptr<MeetingDetector> detector;
    FakeRecorder recorder;
    FakePermissions permissions;
    FakeNotes notes;
    std::vector<QString> panelLog;
    CaptureCoordinator capture;
    WindowLog window;
    std::unique_ptr<MeetingPromptCoordinator> coordinator;
    bool signedIn = true;
    int mainWindowOpened = 0;
    QStringList shown, answered;

    void SetUp() override {
        MeetingDetector::Environment env;
        env.microphoneUsers = [] { return std::set<std::string>{}; };
        env.accessibility = &ax;
        env.clock = &clock;
        env.ownIdentifier = "velto.mac";
        detector = std::make_unique<MeetingDetector>(prefs, std::move(env));
        capture.recorder = &recorder;
        capture.permissions = &permissions;
        capture.noteWriter = &notes;
        capture.signedIn = [this] { return signedIn; };
        capture.openMainWindow = [this] { ++mainWindowOpened; };
        capture.makePanel = [this] { return std::make_unique<FakeLivePanel>(panelLog); };
        capture.clock = &clock;
        auto panel = std::make_unique<MeetingPromptPanel>([this] { return std::make_unique<FakeWindow>(window); }, clock);
        coordinator = std::make_unique<MeetingPromptCoordinator>(*detector, recorder, [this] { return signedIn; },
                                                                 nullptr, nullptr, prefs, std::move(panel), capture);
        coordinator->analytics.shown = [this](const QString& app) { shown << app; };
        coordinator->analytics.answered = [this](const QString& app, diagnostics::analytics::PromptAnswer a) {
            answered << app + ":" + QString::number(int(a));
        };
        coordinator->start();
    }
    void offer(std::optional<Meeting> m) {
        detector->offerIfNeeded({{}, std::move(m)}, recorder.isBusy());
        settle();
    }
    void settle() { QCoreApplication::processEvents(); }
};

}  // namespace

TEST_F(CoordinatorTest, OfferIsShownAndCountedOncePerSource) {
    offer(zoomPage);
    ASSERT_TRUE(coordinator->panel().shown());
    EXPECT_EQ(shown, QStringList{"zoom_web"});
    coordinator->refresh();
    Meeting leave = zoomPage;
    leave.trigger = Trigger::leaveButton;
    offer(leave);
    EXPECT_EQ(coordinator->panel().shown()->trigger, Trigger::leaveButton);
    EXPECT_EQ(shown.size(), 1);

    offer(std::nullopt);
    EXPECT_FALSE(coordinator->panel().shown());
    EXPECT_FALSE(coordinator->counted());
    offer(zoomPage);
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(CoordinatorTest, NoOfferWhileSignedOutOrBusy) {
    signedIn = false;
    offer(teamsApp);
    EXPECT_FALSE(coordinator->panel().shown());
    signedIn = true;
    recorder.set(RecorderState::Kind::recording);
    coordinator->refresh();
    EXPECT_FALSE(coordinator->panel().shown());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(CoordinatorTest, AnswersReachTheDetectorThePreferencesAndTheCapture) {
    offer(teamsApp);
    window.offer->ignore();
    settle();
    EXPECT_TRUE(prefs.ignored().count(detection::CallDetectionPreferences::Source::teams));
    EXPECT_FALSE(detector->offer());
    EXPECT_FALSE(coordinator->panel().shown());
    EXPECT_EQ(answered, QStringList{"teams_app:2"});

    offer(zoomPage);
    window.offer->transcribe();
    settle();
    ASSERT_EQ(recorder.starts.size(), 1u);
    EXPECT_EQ(recorder.starts[0].app, CallApp::zoomWeb);
    EXPECT_EQ(recorder.starts[0].title, std::nullopt);
    EXPECT_FALSE(detector->offer());
    EXPECT_EQ(answered.last(), "zoom_web:0");
}

TEST_F(CoordinatorTest, OfferTimeOutCountsAsNotNow) {
    offer(zoomPage);
    clock.advance(45s);
    settle();
    EXPECT_EQ(answered, QStringList{"zoom_web:1"});
    EXPECT_FALSE(detector->offer());
    EXPECT_FALSE(coordinator->panel().shown());
}

TEST_F(CoordinatorTest, AnswersAfterTheCoordinatorWentOnlyCount) {
    offer(zoomPage);
    const auto prompt = *window.offer;
    coordinator.reset();
    prompt.dismiss();
    EXPECT_TRUE(detector->offer());  // nothing but the event
}

TEST(CaptureCoordinator, StartWhileBusy) {
    FakeRecorder recorder;
    FakePermissions permissions;
    CaptureCoordinator capture;
    capture.recorder = &recorder;
    capture.permissions = &permissions;
    capture.signedIn = [] { return true; };
    recorder.set(RecorderState::Kind::recording, RecordingKind::voiceNote);
    EXPECT_FALSE(capture.startMeeting(std::nullopt, true, std::nullopt));
    recorder.set(RecorderState::Kind::recording, RecordingKind::meeting);
    EXPECT_TRUE(capture.startMeeting(std::nullopt, true, std::nullopt));
    EXPECT_FALSE(capture.startVoiceNote());
    EXPECT_TRUE(recorder.starts.empty());
    EXPECT_TRUE(capture.isRecording());
}

TEST_F(CoordinatorTest, StartsAreGatedOnSignInAndPermissions) {
    signedIn = false;
    EXPECT_FALSE(capture.startMeeting(std::nullopt, true, std::nullopt));
    EXPECT_EQ(mainWindowOpened, 1);
    signedIn = true;

    permissions.essentials = false;  // accessibility missing
    EXPECT_FALSE(capture.startMeeting(std::nullopt, true, std::nullopt));
    EXPECT_TRUE(permissions.reviewRequested);
    EXPECT_EQ(mainWindowOpened, 2);
    EXPECT_TRUE(recorder.starts.empty());
    permissions.reviewRequested = false;
    EXPECT_TRUE(capture.startVoiceNote());
    ASSERT_EQ(recorder.starts.size(), 1u);
    EXPECT_EQ(recorder.starts[0].kind, RecordingKind::voiceNote);
    EXPECT_FALSE(permissions.reviewRequested);
    EXPECT_TRUE(panelLog.empty());

    recorder.set(RecorderState::Kind::idle);
    permissions.microphone = false;
    EXPECT_FALSE(capture.startVoiceNote());
    EXPECT_TRUE(permissions.reviewRequested);
}

TEST_F(CoordinatorTest, MeetingStartShowsThePanelAndStopHandsTheMeetingToTheNotes) {
    EXPECT_TRUE(capture.startMeeting(QString("Standup"), false, CallApp::zoomApp));
    settle();
    ASSERT_EQ(recorder.starts.size(), 1u);
    EXPECT_EQ(recorder.starts[0].title, "Standup");
    EXPECT_EQ(panelLog, (std::vector<QString>{"show", "front"}));
    capture.stopMeeting();
    settle();
    EXPECT_EQ(recorder.stops, 1);
    const QString id = recorder.meetingId()->toString();
    EXPECT_EQ(notes.log, (std::vector<QString>{"finish " + id, "write " + id}));
    EXPECT_EQ(panelLog.back(), "out");
}

TEST_F(CoordinatorTest, AStartThatKeepsThePanelOutLeavesItOutOnceItRecordsAndTheNextStartShowsItAgain) {
    recorder.startsLater = true;
    EXPECT_TRUE(capture.startMeeting(std::nullopt, true, std::nullopt));
    capture.keepPanelOut();
    ASSERT_TRUE(test::spinUntil([&] { return recorder.isBusy(); }, 2000));
    settle();
    EXPECT_EQ(panelLog, (std::vector<QString>{"show activate", "out"}));
    capture.stopMeeting();
    ASSERT_TRUE(test::spinUntil([&] { return !recorder.isBusy(); }, 2000));
    panelLog.clear();
    EXPECT_TRUE(capture.startMeeting(std::nullopt, false, std::nullopt));
    ASSERT_TRUE(test::spinUntil([&] { return recorder.isBusy(); }, 2000));
    settle();
    EXPECT_EQ(panelLog, (std::vector<QString>{"show", "front"}));
    // A start that keeps it out from the first (its page shows the meeting) never shows it, not
    // even for a moment: a window mapped and withdrawn at once takes the focus on X11.
    capture.stopMeeting();
    ASSERT_TRUE(test::spinUntil([&] { return !recorder.isBusy(); }, 2000));
    panelLog.clear();
    EXPECT_TRUE(capture.startMeeting(std::nullopt, true, std::nullopt, true));
    ASSERT_TRUE(test::spinUntil([&] { return recorder.isBusy(); }, 2000));
    settle();
    EXPECT_EQ(panelLog, (std::vector<QString>{"out"}));
}

// Start and End pressed in quick succession, while the recorder is still starting or finishing:
// each press is carried out once the recorder can act on it, in the order pressed.
TEST_F(CoordinatorTest, PressesWhileStartingOrFinishingAreCarriedOutInTurn) {
    struct Case {
        const char* name;
        std::vector<const char*> steps;  // "start", "end" (presses); "started", "finished" (the recorder goes on)
        int starts, stops;
        RecorderState::Kind last;
    };
    const std::vector<Case> cases = {
        {"end while starting", {"start", "end", "started", "finished"}, 1, 1, RecorderState::Kind::idle},
        {"start, end, start while starting", {"start", "end", "start", "started", "finished", "started"}, 2, 1,
         RecorderState::Kind::recording},
        {"start while finishing", {"start", "started", "end", "start", "finished", "started"}, 2, 1,
         RecorderState::Kind::recording},
        {"start then end while finishing", {"start", "started", "end", "start", "end", "finished"}, 1, 1,
         RecorderState::Kind::idle},
        {"a second end while starting", {"start", "end", "end", "started", "finished"}, 1, 1, RecorderState::Kind::idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.holds = true;
        recorder.starts.clear();
        recorder.stops = 0;
        recorder.set(RecorderState::Kind::idle);
        for (const char* step : c.steps) {
            const std::string s = step;
            if (s == "start") EXPECT_TRUE(capture.startMeeting(std::nullopt, true, std::nullopt));
            if (s == "end") capture.stopMeeting();
            if (s == "started") {
                ASSERT_TRUE(test::spinUntil([&] { return recorder.startHeld; }, 2000));
                recorder.startHeld = false;
                ASSERT_TRUE(test::spinUntil([&] { return recorder.state != RecorderState::Kind::preparing; }, 2000));
            }
            if (s == "finished") {
                ASSERT_TRUE(test::spinUntil([&] { return recorder.stopHeld; }, 2000));
                recorder.stopHeld = false;
                ASSERT_TRUE(test::spinUntil([&] { return recorder.state != RecorderState::Kind::finishing; }, 2000));
            }
            settle();
        }
        settle();
        EXPECT_EQ(int(recorder.starts.size()), c.starts);
        EXPECT_EQ(recorder.stops, c.stops);
        EXPECT_EQ(recorder.state, c.last);
        EXPECT_FALSE(capture.endAsked());
        EXPECT_FALSE(capture.startAsked());
    }
}

TEST_F(CoordinatorTest, SettingsRequestsAndShareToggle) {
    capture.open(SettingsDestination{"connections", std::nullopt});
    auto taken = pendingSettingsRequest().take();
    ASSERT_TRUE(taken);
    EXPECT_EQ((*taken)->category, "connections");
    EXPECT_FALSE(pendingSettingsRequest().take());
    capture.toggleHiddenFromShare();
    EXPECT_TRUE(capture.panel()->isHiddenFromShare());
    EXPECT_EQ(panelLog.back(), "excluded");
}

TEST_F(CoordinatorTest, ShareSetterStoresTheChosenValueEvenWhenRepeated) {
    for (bool hidden : {true, true, false, false}) {
        capture.setHiddenFromShare(hidden);
        ASSERT_NE(capture.panel(), nullptr);
        EXPECT_EQ(capture.panel()->isHiddenFromShare(), hidden);
        EXPECT_EQ(panelLog.back(), hidden ? "excluded" : "included");
    }
}
