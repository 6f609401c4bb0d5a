#include "audio/AudioDeviceWatcher.h"

#include "platform/audio/FakeSoundServer.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velto::audio;
using namespace std::chrono_literals;
using Event = AudioDeviceEvent;

TEST(DeviceChangePlan, FoldsEventsAndNamesTheLastDevice) {
    struct Case {
        std::vector<Event> events;
        DeviceChangePlan plan;
    };
    const std::vector<Case> cases = {
        {{Event::inputChanged(QString("Headset")), Event::outputChanged(QString("Headset Speaker"))},
         {true, true, QString("Now using Headset")}},
        {{Event::outputChanged(QString("TV"))}, {false, true, QString("Now using TV")}},
        {{Event::outputChanged()}, {false, true, std::nullopt}},
        {{Event::wake()}, {true, true, std::nullopt}},
        {{Event::microphoneReconfigured()}, {true, false, std::nullopt}},
        {{Event::microphoneEnded()}, {true, false, std::nullopt}},
        {{Event::serverReturned()}, {true, true, std::nullopt}},
        {{Event::inputChanged(QString("A")), Event::inputChanged(QString("B"))}, {true, true, QString("Now using B")}},
        {{}, {false, false, std::nullopt}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(DeviceChangePlan::from(cases[i].events), cases[i].plan) << i;
}

class WatcherTest : public ::testing::Test {
protected:
    velto::test::FakeClock clock;
    std::shared_ptr<velto::platform::audio::FakeSoundServer> server =
        std::make_shared<velto::platform::audio::FakeSoundServer>();
    std::vector<DeviceChangePlan> plans;
    std::unique_ptr<AudioDeviceWatcher> watcher = std::make_unique<AudioDeviceWatcher>(
        server, [this](const DeviceChangePlan& p) { plans.push_back(p); }, clock, false);
};

TEST_F(WatcherTest, ServerEventsWithinTheSettlingTimeGiveOnePlan) {
    using Kind = velto::platform::audio::ServerEvent::Kind;
    server->raise({Kind::defaultInputChanged, std::string("Headset Mic"), 0});
    server->raise({Kind::defaultOutputChanged, std::string("Headset"), 0});
    server->raise({Kind::recordingClientsChanged, std::nullopt, 0});
    server->raise({Kind::serverLost, std::nullopt, 0});  // the captures' own ends say it
    server->raise({Kind::serverReturned, std::nullopt, 0});
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher->pendingCount(), 3u);
    clock.advance(599ms);
    EXPECT_TRUE(plans.empty());
    clock.advance(1ms);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0], (DeviceChangePlan{true, true, QString("Now using Headset Mic")}));
    EXPECT_EQ(watcher->pendingCount(), 0u);
}

TEST_F(WatcherTest, EventsHalfASecondApartKeepPostponing) {
    watcher->record(Event::outputChanged());
    clock.advance(500ms);
    watcher->record(Event::outputChanged(QString("TV")));
    clock.advance(500ms);
    EXPECT_TRUE(plans.empty());
    clock.advance(100ms);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0], (DeviceChangePlan{false, true, QString("Now using TV")}));
}

TEST_F(WatcherTest, ReconfigurationIsHeldBackForOneAndAHalfSecondsAfterAPlan) {
    watcher->onPrepareForSleep(true);  // going to sleep is no event
    EXPECT_EQ(watcher->pendingCount(), 0u);
    watcher->onPrepareForSleep(false);  // woke
    clock.advance(600ms);
    ASSERT_EQ(plans.size(), 1u);
    clock.advance(1500ms);
    watcher->record(Event::microphoneReconfigured());  // 1.5 s after the plan: dropped
    EXPECT_EQ(watcher->pendingCount(), 0u);
    // A stream the server ended is news however soon after a plan (the server went away again).
    watcher->record(Event::microphoneEnded());
    EXPECT_EQ(watcher->pendingCount(), 1u);
    clock.advance(600ms);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[1], (DeviceChangePlan{true, false, std::nullopt}));
    plans.pop_back();
    clock.advance(2s);
    EXPECT_EQ(plans.size(), 1u);
    watcher->record(Event::microphoneReconfigured());  // well past: folded
    clock.advance(600ms);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[1], (DeviceChangePlan{true, false, std::nullopt}));
}

TEST_F(WatcherTest, QuietTimeBoundaryAndStop) {
    watcher->record(Event::wake());
    clock.advance(600ms);
    clock.advance(1600ms);
    watcher->record(Event::microphoneReconfigured());  // 1.6 s after: folded
    EXPECT_EQ(watcher->pendingCount(), 1u);
    watcher->stop();
    clock.advance(1s);
    EXPECT_EQ(plans.size(), 1u);
    watcher->record(Event::wake());
    EXPECT_EQ(watcher->pendingCount(), 1u);  // nothing new is taken after stop
}
