// Titles, call applications and the meeting-times report against a scripted service.
#include "store/LibraryFixture.h"

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test;
using Outcome = store::MeetingService::RequestOutcome;

namespace {

class SidePassesTest : public LibraryTest {
protected:
    void SetUp() override {
        library->setOwnerId(QString("u"));
        library->setSyncEnabled(true);
    }
    // A completed meeting of the owner; cloud with a remote id when given one.
    StoredMeeting stored(const char* title, std::optional<QString> remoteId = std::nullopt) {
        StoredMeeting m = meeting(title);
        library->insertMeeting(m);
        const QString key = ids::upper(m.id);
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET completed_at = started_at, mode = ?, remote_id = ? WHERE id = ?",
                      QString(remoteId ? "cloud" : "local"), remoteId, key);
        });
        return m;
    }
    std::string column(const StoredMeeting& m, const char* name) {
        return scalar(std::string("SELECT ") + name + " FROM meetings WHERE id = '" + ids::upper(m.id).toStdString() + "'");
    }
    void run(QCoro::Task<> task) { QCoro::waitFor(task); }
};

TEST_F(SidePassesTest, RenameTrimsQueuesCloudMeetingsAndIgnoresBlankTitles) {
    const auto local = stored("Old");
    const auto cloud = stored("Old", QString("r1"));
    run(library->rename("   \n", local.id));
    EXPECT_EQ(column(local, "title"), "Old");
    run(library->rename("  New name \n", local.id));
    EXPECT_EQ(column(local, "title"), "New name");
    EXPECT_EQ(column(local, "title_pending"), "0");
    run(library->rename("Cloud name", cloud.id));
    EXPECT_EQ(column(cloud, "title_pending"), "1");
}

TEST_F(SidePassesTest, PendingTitlesArePushedAndClearedOnlyWhenUnchanged) {
    const auto a = stored("A", QString("r1"));
    const auto b = stored("B", QString("r2"));
    const auto c = stored("C", QString("r3"));
    run(library->rename("A2", a.id));
    run(library->rename("B2", b.id));
    run(library->rename("C2", c.id));

    library->setSyncEnabled(false);
    run(library->pushPendingTitles());
    EXPECT_TRUE(service->titles.empty());
    library->setSyncEnabled(true);

    // a: accepted; b: offline (stays); c: not found (cleared).
    service->scripted = {Outcome::accepted, Outcome::failed, Outcome::notFound};
    run(library->pushPendingTitles());
    ASSERT_EQ(service->titles.size(), 3u);
    EXPECT_EQ(column(a, "title_pending"), "0");
    EXPECT_EQ(column(b, "title_pending"), "1");
    EXPECT_EQ(column(c, "title_pending"), "0");

    // A rename while the request is under way stays pending.
    service->titles.clear();
    service->duringRequest = [&] {
        write([&](store::Database& d) { d.execute("UPDATE meetings SET title = 'B3' WHERE id = ?", ids::upper(b.id)); });
    };
    run(library->pushPendingTitles());
    service->duringRequest = nullptr;
    ASSERT_EQ(service->titles.size(), 1u);
    EXPECT_EQ(service->titles[0], std::make_pair(QString("r2"), QString("B2")));
    EXPECT_EQ(column(b, "title_pending"), "1");
}

TEST_F(SidePassesTest, GeneratedTitlesReplaceOnlyPlaceholdersOfTheLinkedCloudMeeting) {
    struct Case {
        const char* stored;
        const char* remote;
        const char* serviceTitle;
        bool replaced;
    };
    const Case cases[] = {
        {"   ", "r", "Roadmap", true},
        {"Untitled meeting", "r", "Roadmap", true},
        {"meeting · 9:00", "r", "Roadmap", true},
        {"\t", "r", "Roadmap", false},
        {"Ordinary", "r", "Roadmap", false},
        {"Untitled meeting", "other", "Roadmap", false},
        {"Untitled meeting", "r", "Voice note · 1", false},
    };
    for (const auto& c : cases) {
        const auto m = stored(c.stored, QString(c.remote));
        library->applyGeneratedTitle({"r", c.serviceTitle, false}, m.id);
        EXPECT_EQ(column(m, "title") == c.serviceTitle, c.replaced) << c.stored << " / " << c.serviceTitle;
    }
    const auto untitled = stored("Untitled meeting", QString("r"));
    library->applyGeneratedTitle({"r", "Roadmap", true}, untitled.id);
    EXPECT_EQ(column(untitled, "title"), "Untitled meeting");
}

TEST_F(SidePassesTest, SuggestedTitlesOfUpToEightyCharactersFillBlankTitles) {
    const QString eighty = QString(79, u'a') + QString::fromUtf8("👍🏽");  // 80 perceived characters
    const QString eightyOne = QString(80, u'a') + QString::fromUtf8("👍🏽");
    const auto a = stored(nullptr);
    run(library->applySuggestedTitle(eightyOne, a.id));
    EXPECT_EQ(column(a, "title"), "");
    EXPECT_TRUE(library->generatedTitleChanges().empty());
    run(library->applySuggestedTitle(QString("Two\nlines"), a.id));
    EXPECT_EQ(column(a, "title"), "");
    run(library->applySuggestedTitle(eighty + "\n", a.id));
    EXPECT_EQ(QString::fromStdString(column(a, "title")), eighty);
    ASSERT_EQ(library->generatedTitleChanges().count(a.id), 1u);

    // Not yet ended: the write changes nothing and the entry goes again.
    StoredMeeting open = meeting(nullptr);
    library->insertMeeting(open);
    run(library->applySuggestedTitle(QString("Plan"), open.id));
    EXPECT_EQ(library->generatedTitleChanges().count(open.id), 0u);

    // A later suggestion five seconds on drops the old entry.
    const auto b = stored(nullptr);
    clock.advance(std::chrono::seconds(5));
    run(library->applySuggestedTitle(QString("Later"), b.id));
    EXPECT_EQ(library->generatedTitleChanges().count(a.id), 0u);
    EXPECT_EQ(library->generatedTitleChanges().count(b.id), 1u);
    run(library->rename("Mine", b.id));
    EXPECT_EQ(library->generatedTitleChanges().count(b.id), 0u);
}

TEST_F(SidePassesTest, CallAppIsStoredOnceAndPushedForCloudMeetings) {
    const auto local = stored("L");
    library->setCallApp(CallApp::zoomApp, local.id);
    library->setCallApp(CallApp::teamsWeb, local.id);
    settle();
    EXPECT_EQ(library->callApp(local.id), CallApp::zoomApp);
    EXPECT_EQ(column(local, "call_app_pending"), "0");

    const auto waiting = stored("W");
    write([&](store::Database& d) { d.execute("UPDATE meetings SET mode = 'cloud' WHERE id = ?", ids::upper(waiting.id)); });
    library->setCallApp(CallApp::googleMeet, waiting.id);
    settle();
    EXPECT_EQ(column(waiting, "call_app_pending"), "1");
    EXPECT_TRUE(service->callApps.empty());

    const auto a = stored("A", QString("ra"));
    const auto b = stored("B", QString("rb"));
    const auto c = stored("C", QString("rc"));
    const auto odd = stored("D", QString("rd"));
    service->sideOutcome = Outcome::failed;
    for (const auto& m : {a, b, c}) library->setCallApp(CallApp::faceTime, m.id);
    write([&](store::Database& d) {
        d.execute("UPDATE meetings SET call_app = 'zoom', call_app_pending = 1 WHERE id = ?", ids::upper(odd.id));
    });
    ASSERT_TRUE(pumpUntil([&] { return service->callApps.size() >= 6; }));  // 1 + 2 + 3 tries
    settle();
    service->callApps.clear();
    service->scripted = {Outcome::badRequest, Outcome::notFound, Outcome::failed};
    service->sideOutcome = Outcome::failed;
    run(library->pushPendingCallApps());
    EXPECT_EQ(service->callApps.size(), 3u);  // never the unknown text
    for (const auto& [remote, text] : service->callApps) EXPECT_EQ(text, "facetime") << remote.toStdString();
    int pending = 0;
    for (const auto& m : {a, b, c}) pending += column(m, "call_app_pending") == "1";
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(column(odd, "call_app_pending"), "1");
    EXPECT_EQ(library->callApp(odd.id), std::nullopt);
}

TEST_F(SidePassesTest, CallAppIsStoredOnlyForTheOwnersMeetings) {
    const auto theirs = stored("T", QString("rt"));
    write([&](store::Database& d) { d.execute("UPDATE meetings SET owner_user_id = 'someone' WHERE id = ?", ids::upper(theirs.id)); });
    library->setCallApp(CallApp::zoomApp, theirs.id);
    settle();
    EXPECT_EQ(column(theirs, "call_app"), "NULL");
    EXPECT_EQ(column(theirs, "call_app_pending"), "0");

    const auto mine = stored("M");
    library->setOwnerId(std::nullopt);  // signed out: nothing is written for anyone
    library->setCallApp(CallApp::zoomApp, mine.id);
    settle();
    EXPECT_EQ(column(mine, "call_app"), "NULL");
}

TEST_F(SidePassesTest, MeetingTimesOfTheLast31DaysAreReportedOnce) {
    auto ended = [&](qint64 secondsAgo, const char* mode = "local") {
        StoredMeeting m = meeting("T");
        library->insertMeeting(m);
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET completed_at = ?, ended_at = ?, mode = ? WHERE id = ?", clock.now(),
                      clock.now().addSecs(-secondsAgo), QString(mode), ids::upper(m.id));
        });
        return m;
    };
    const auto recent = ended(30 * 86400);
    const auto old = ended(31 * 86400 + 1);
    const auto cloud = ended(60, "cloud");
    (void)old, (void)cloud;

    run(library->reportMeetingTimes());  // not asked for
    EXPECT_TRUE(service->reportedTimes.empty());

    library->setReportsMeetingTimes(true);  // starts a pass
    ASSERT_TRUE(pumpUntil([&] { return !library->reportingMeetingTimes(); }));
    settle();
    ASSERT_EQ(service->reportedTimes.size(), 1u);
    EXPECT_EQ(service->reportedTimes[0], recent.id);
    EXPECT_NE(column(recent, "times_reported_at"), "NULL");
    run(library->reportMeetingTimes());
    EXPECT_EQ(service->reportedTimes.size(), 1u);
}

TEST_F(SidePassesTest, AReportRefusedWith400IsFinalAndAnyOtherFailureStopsThePass) {
    for (int i = 0; i < 3; ++i) {
        StoredMeeting m = meeting("T");
        library->insertMeeting(m);
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET completed_at = ?, ended_at = ? WHERE id = ?", clock.now(), clock.now(),
                      ids::upper(m.id));
        });
    }
    service->sideOutcome = Outcome::failed;
    library->setReportsMeetingTimes(true);
    ASSERT_TRUE(pumpUntil([&] { return !library->reportingMeetingTimes(); }));
    EXPECT_EQ(service->reportedTimes.size(), 1u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meetings WHERE times_reported_at IS NOT NULL"), "0");

    service->reportedTimes.clear();
    service->scripted = {Outcome::badRequest};
    service->sideOutcome = Outcome::accepted;
    run(library->reportMeetingTimes());
    EXPECT_EQ(service->reportedTimes.size(), 3u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meetings WHERE times_reported_at IS NOT NULL"), "3");
    EXPECT_FALSE(library->reportingMeetingTimes());
}

}  // namespace
