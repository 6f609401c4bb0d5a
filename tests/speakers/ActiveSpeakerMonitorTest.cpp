#include "ReaderFixtures.h"
#include "speakers/readers/ActiveSpeakerMonitor.h"
#include "support/LogCapture.h"

#include <QThread>
#include <fstream>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

using namespace velto::speakers;
using namespace velto::speakers::readers;
using namespace velto::speakers::test;
using velto::store::model::CallApp;

namespace {
struct Monitor : ReaderEnv {
    std::unique_ptr<velto::platform::accessibility::FakeAccessibility> ax;
    std::shared_ptr<velto::audio::MicGate> gate = std::make_shared<velto::audio::MicGate>();
    std::vector<velto::store::model::CallApp> seen;
    std::mutex seenLock;
    std::unique_ptr<ActiveSpeakerMonitor> monitor;
    explicit Monitor(const std::string& fixture) : ax(loadFixture(fixture)) {
        monitor = std::make_unique<ActiveSpeakerMonitor>(
            gate,
            [this](velto::store::model::CallApp app) {
                std::lock_guard guard(seenLock);
                seen.push_back(app);
            },
            ActiveSpeakerMonitor::Services{ax.get(), ax.get(), &clock, &preferences});
    }
    void tick() {
        advance(0.2);
        monitor->tickNow();
    }
    std::vector<QString> speakerLines(const velto::test::LogCapture& logs) {
        std::vector<QString> out;
        for (const auto& l : logs.lines()) {
            if (l.category == QStringLiteral("velto.speakers")) out.push_back(l.message);
        }
        return out;
    }
};
}  // namespace

TEST(ActiveSpeakerMonitor, WithoutTrustItOnlySaysSpeakersWontBeNamed) {
    velto::test::LogCapture logs;
    Monitor m("teams-call.json");
    m.ax->setTrusted(false);
    m.monitor->start(m.clock.now());
    QThread::msleep(450);
    m.monitor->stop();
    m.monitor->queue().drain();
    EXPECT_EQ(m.speakerLines(logs), (std::vector<QString>{QStringLiteral("no Accessibility: speakers won't be named")}));
    EXPECT_TRUE(m.monitor->timeline().roster.empty());
    EXPECT_EQ(m.ax->enabled(), std::optional<bool>(false)) << "the session flag is put back";
}

TEST(ActiveSpeakerMonitor, TicksOnItsOwnTimerUntilStoppedAndHoldsAccessibilityOnMeanwhile) {
    velto::test::LogCapture logs;
    Monitor m("teams-call.json");
    m.monitor->start(m.clock.now());
    QThread::msleep(500);
    EXPECT_EQ(m.ax->enabled(), std::optional<bool>(true));
    m.monitor->stop();
    m.monitor->queue().drain();
    EXPECT_EQ(m.monitor->timeline().roster.size(), 3u);
    EXPECT_EQ(m.ax->enabled(), std::optional<bool>(false));
    const auto lines = m.speakerLines(logs);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], QStringLiteral("call visible in teams_app, 2 tiles"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("last 0s: call visible 100% of "))) << lines[1].toStdString();
    const auto roster = m.monitor->roster();
    QThread::msleep(300);
    EXPECT_EQ(m.monitor->roster(), roster);
}

TEST(ActiveSpeakerMonitor, LogsVisibilityOncePerChangeReportsTheCallOnceAndSummarisesEvery30Seconds) {
    velto::test::LogCapture logs;
    Monitor m("teams-call.json");
    for (int i = 0; i < 149; ++i) m.tick();
    m.ax->find("page")->unreadable = true;  // the application quit
    m.ax->removeApplication(5200);
    m.tick();  // the 150th look, at 30.0 s: no call, and the summary
    m.tick();
    const auto lines = m.speakerLines(logs);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], QStringLiteral("call visible in teams_app, 2 tiles"));
    EXPECT_EQ(lines[1], QStringLiteral("call not visible"));
    EXPECT_EQ(lines[2], QStringLiteral("last 30s: call visible 99% of 150 looks, someone speaking in 0% of those, "
                                       "read from the app's speaking marker in 100%, tiles changed shape in 0 (not "
                                       "speech), up to 2 tiles, 3 people seen, mic muted 0 s so far"));
    EXPECT_EQ(m.seen, (std::vector<velto::store::model::CallApp>{velto::store::model::CallApp::teamsApp}));
    const auto t = m.monitor->timeline();
    EXPECT_EQ(t.localParticipant, "Sam Lee");
    EXPECT_EQ(t.visible.at("Dana Reyes").spans(), (std::vector<TimeSpan>{{0.0, 29.8}}));
}

TEST(ActiveSpeakerMonitor, MeetIsAskedFirstAndFeedsTheMuteGate) {
    auto meet = nlohmann::json::parse(std::ifstream(std::string(std::getenv("VELTO_TEST_SOURCE_DIR")) +
                                                    "/tests/speakers/fixtures/meet-call.json"));
    auto teams = nlohmann::json::parse(std::ifstream(std::string(std::getenv("VELTO_TEST_SOURCE_DIR")) +
                                                     "/tests/speakers/fixtures/teams-call.json"));
    meet["applications"].push_back(teams["applications"][0]);
    velto::test::LogCapture logs;
    Monitor m("meet-call.json");
    m.ax = velto::platform::accessibility::FakeAccessibility::fromJson(meet);
    m.monitor = std::make_unique<ActiveSpeakerMonitor>(m.gate, [&m](velto::store::model::CallApp app) { m.seen.push_back(app); },
                                                       ActiveSpeakerMonitor::Services{m.ax.get(), nullptr, &m.clock,
                                                                                      &m.preferences});
    m.ax->find("mic")->description = "Turn on microphone";
    for (int i = 0; i < 10; ++i) m.tick();
    EXPECT_EQ(m.seen, (std::vector<velto::store::model::CallApp>{velto::store::model::CallApp::googleMeet}));
    const auto t = m.monitor->timeline();
    EXPECT_EQ(t.roster, (std::vector<std::string>{"Ann Example", "Bob Stone"}));
    // Muted from the first look at 0.2 s; the gate counts it from 1.2 s.
    EXPECT_EQ(t.muted.spans(), (std::vector<TimeSpan>{{1.0, 2.0}}));
    EXPECT_TRUE(m.gate->isMuted());
}
