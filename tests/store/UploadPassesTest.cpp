// The background pass sequence and its triggers: activation, the 300 s boot-time loop, and a
// network return for recordings.
#include "platform/network/Connectivity.h"
#include "store/LibraryFixture.h"

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test;
using Pass = store::MeetingLibrary::QueuePass;
namespace network = velto::platform::network;

namespace {

class UploadPassesTest : public LibraryTest {
protected:
    std::vector<std::string> ran;
    void SetUp() override {
        library->setOwnerId(QString("u"));
        library->setSyncEnabled(true);
        for (auto [pass, name] : {std::pair{Pass::annotations, "annotations"}, std::pair{Pass::recordings, "recordings"},
                                  std::pair{Pass::diagnostics, "diagnostics"}}) {
            library->setQueuePass(pass, [this, name = std::string(name)]() -> QCoro::Task<> {
                ran.push_back(name);
                if (name == "recordings") throw std::runtime_error("a failing pass stops nothing");
                co_return;
            });
        }
    }
    // A cloud meeting with a pending title and a pending call app, and a local one to report.
    void queueSideData() {
        StoredMeeting cloud = meeting("C");
        library->insertMeeting(cloud);
        StoredMeeting local = meeting("L");
        library->insertMeeting(local);
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET completed_at = ?, ended_at = ?", clock.now(), clock.now());
            d.execute("UPDATE meetings SET mode = 'cloud', remote_id = 'r', title_pending = 1, call_app = 'zoom_app', "
                      "call_app_pending = 1 WHERE id = ?",
                      ids::upper(cloud.id));
        });
        library->setReportsMeetingTimes(true);
        pumpUntil([&] { return !library->reportingMeetingTimes(); });
        service->reportedTimes.clear();
        write([&](store::Database& d) { d.execute("UPDATE meetings SET times_reported_at = NULL"); });
    }
};

TEST_F(UploadPassesTest, PassesRunInOrderAndAFailingOneStopsNothing) {
    queueSideData();
    QCoro::waitFor(library->runUploadPasses());
    EXPECT_EQ(ran, (std::vector<std::string>{"annotations", "recordings", "diagnostics"}));
    EXPECT_EQ(service->titles.size(), 1u);
    EXPECT_EQ(service->callApps.size(), 1u);
    EXPECT_EQ(service->reportedTimes.size(), 1u);
}

TEST_F(UploadPassesTest, ActivationAndThe300SecondLoopRunThePasses) {
    library->applicationBecameActive();  // not armed yet
    settle();
    EXPECT_TRUE(ran.empty());
    library->startObserving(nullptr);
    library->applicationBecameActive();
    ASSERT_TRUE(pumpUntil([&] { return ran.size() == 3; }));
    clock.advance(std::chrono::seconds(299));
    settle();
    EXPECT_EQ(ran.size(), 3u);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pumpUntil([&] { return ran.size() == 6; }));
    // A second start replaces the loop: one sequence per 300 s, not two.
    library->startObserving(nullptr);
    clock.advance(std::chrono::seconds(300));
    ASSERT_TRUE(pumpUntil([&] { return ran.size() >= 9; }));
    settle();
    EXPECT_EQ(ran.size(), 9u);
}

TEST_F(UploadPassesTest, ANetworkReturnStartsAForcedRecordingPassOnlyWhenSyncIsOn) {
    auto* monitor = new network::FakeNetworkPathMonitor;
    network::Connectivity connectivity{std::unique_ptr<network::NetworkPathMonitor>(monitor)};
    int forced = 0;
    library->setForcedRecordingPass([&]() -> QCoro::Task<> {
        ++forced;
        co_return;
    });
    library->startObserving(&connectivity);
    library->startObserving(&connectivity);  // the watch is armed once
    EXPECT_TRUE(library->watchingConnectivity());
    auto flip = [&](bool online) {
        monitor->update(online);
        pumpUntil([&] { return connectivity.isOnline() == online; });
        settle();
    };
    library->setSyncEnabled(false);
    flip(false);
    flip(true);
    EXPECT_EQ(forced, 0);
    library->setSyncEnabled(true);
    flip(false);
    flip(true);
    flip(false);
    flip(true);
    EXPECT_EQ(forced, 2);
}

}  // namespace
