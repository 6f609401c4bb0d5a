// FolderStore on a temporary database and the fake service: the offline copy per owner and
// organisation, refresh and its guards, the list order, the lookups, following and its undo, the
// folder and sharing operations, filing one meeting, continuity, summaries and marking actions.
#include "folders/FolderRecord.h"
#include "folders/FolderStore.h"

#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"

#include "platform/network/Connectivity.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::folders;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json folderJson(const std::string& id, const std::string& name, json extra = json::object()) {
    json f = {{"id", id}, {"name", name}, {"updated_at", "2025-01-01T00:00:00Z"}, {"is_owner", true},
              {"can_manage", true}, {"member_count", 3}, {"can_file", {{"available", true}}}, {"joined", true}};
    f.update(extra);
    return f;
}
json detailJson(const std::string& id, const std::string& name, json extra = json::object()) {
    json d = folderJson(id, name);
    d["meetings"] = json::array();
    d["open_actions"] = json::array();
    d["last_decisions"] = json::array();
    d.update(extra);
    return d;
}
json itemJson(const std::string& id, const std::string& kind, const std::string& meetingId, const std::string& startedAt) {
    return {{"id", id}, {"kind", kind}, {"text", id}, {"meeting_id", meetingId}, {"meeting_title", "Service meeting"},
            {"meeting_untitled", false}, {"meeting_started_at", startedAt}, {"edit", {{"available", true}}}};
}

class FolderStoreTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    FolderStoreTest() {
        EXPECT_TRUE(listening());
        signIn();
        library->setOwnerId(QStringLiteral("u1"));
        library->setOrganizationId(QStringLiteral("o1"));
        // Every list request is answered from `lists` (per organisation of the library now) or fails.
        service.http().script("GET", service.v1(QStringLiteral("folders")), [this](const HttpRequest& r) {
            if (r.query(QStringLiteral("scope"))) return HttpResponse::data(browseList);
            if (listFails) return HttpResponse::error(503, QStringLiteral("down"), QStringLiteral("Unavailable"));
            return HttpResponse::data(lists[answerFor ? *answerFor : library->organizationId().value_or(QString()).toStdString()])
                .after(listDelay);
        }, -1);
    }
    int listRequests() {
        int n = 0;
        for (const auto& r : service.http().requests("GET", service.v1(QStringLiteral("folders"))))
            if (!r.query(QStringLiteral("scope"))) ++n;
        return n;
    }
    int requests(const QByteArray& method, const QString& path) { return service.http().count(method, service.v1(path)); }
    QStringList ids() const {
        QStringList out;
        for (const auto& f : folders.folders()) out << f.id;
        return out;
    }
    std::vector<FolderRecord> copy(const char* org) {
        return db->queue().read([&](store::Database& d) { return FolderRecord::forOwner(d, "u1", QString::fromUtf8(org)); });
    }
    template <class T>
    T run(QCoro::Task<T>&& task) {
        return test::waitOrThrow(std::move(task));
    }

    // Local rows.
    QString meeting(const char* title, const char* started, bool completed = true, const char* mode = "local",
                    std::optional<QString> remote = std::nullopt) {
        const QString id = ids::newUpper();
        db->queue().write([&](store::Database& d) {
            d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                      "updated_at, completed_at, mode, remote_id) VALUES (?, 'u1', ?, ?, ?, 'w', ?, ?, ?, ?, ?)",
                      id, QString::fromUtf8(title), QString::fromUtf8(started), QString::fromUtf8(started),
                      QString::fromUtf8(started), QString::fromUtf8(started),
                      completed ? std::optional(QString::fromUtf8(started)) : std::nullopt, QString::fromUtf8(mode), remote);
        });
        return id;
    }
    void file(const QString& meetingId, const char* folderId) {
        db->queue().write([&](store::Database& d) {
            d.execute("INSERT INTO folder_memberships (meeting_id, folder_id) VALUES (?, ?)", meetingId, QString::fromUtf8(folderId));
        });
    }
    void item(const QString& meetingId, const char* id, const char* kind, int position) {
        db->queue().write([&](store::Database& d) {
            d.execute("INSERT OR IGNORE INTO notes (meeting_id, overview, model_id, model_is_local, generated_at) VALUES "
                      "(?, '', 'm', 0, '2025-01-01 00:00:00.000')",
                      meetingId);
            d.execute("INSERT INTO note_items (id, meeting_id, kind, text, position) VALUES (?, ?, ?, ?, ?)",
                      QString::fromUtf8(id), meetingId, QString::fromUtf8(kind), QString::fromUtf8(id), position);
        });
    }
    std::string scalar(const std::string& sql) {
        return db->queue().read([&](store::Database& d) {
            auto v = d.fetchOne<std::optional<std::string>>("SELECT CAST((" + sql + ") AS TEXT)");
            return v && *v ? **v : std::string("NULL");
        });
    }

    test::TempDir temp;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::shared_ptr<test::FakeMeetingService> meetings = std::make_shared<test::FakeMeetingService>();
    std::unique_ptr<store::MeetingLibrary> library = std::make_unique<store::MeetingLibrary>(db, meetings, &preferences);
    platform::network::FakeNetworkPathMonitor* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    // The undo offer's life ends when the test says so.
    std::shared_ptr<QObject> expiryClock = std::make_shared<QObject>();
    std::vector<std::function<void()>> expiries;
    FolderStore folders{library.get(), client, &connectivity, [this](std::chrono::milliseconds) -> QCoro::Task<void> {
                            auto done = std::make_shared<bool>(false);
                            expiries.push_back([done] { *done = true; });
                            while (!*done) {
                                QTimer t;
                                t.start(5);
                                co_await qCoro(&t).waitForTimeout();
                            }
                        }};
    ~FolderStoreTest() override {
        for (auto& end : expiries) end();  // no expiry outlives the test
        test::spinUntil([] { return false; }, 20);
    }
    std::map<std::string, json> lists;
    std::optional<std::string> answerFor;
    json browseList = json::array();
    bool listFails = false;
    int listDelay = 0;
};

TEST_F(FolderStoreTest, EachOrganisationListsOnlyItsOwnCopyOnlineAndOffline) {
    lists["o1"] = json::array({folderJson("a", "Alpha")});
    lists["o2"] = json::array({folderJson("b", "Beta")});
    run(folders.reset());
    EXPECT_EQ(ids(), QStringList{"a"});
    library->setOrganizationId(QStringLiteral("o2"));
    run(folders.reset());
    EXPECT_EQ(ids(), QStringList{"b"});
    listFails = true;  // offline from here
    for (const char* org : {"o1", "o2", "o1"}) {
        library->setOrganizationId(QString::fromUtf8(org));
        run(folders.reset());
        EXPECT_EQ(ids(), QStringList{org == std::string("o1") ? "a" : "b"}) << org;
        EXPECT_TRUE(folders.problem()) << org;
    }
    EXPECT_EQ(copy("o1").size(), 1u);
    EXPECT_EQ(copy("o2").size(), 1u);
}

TEST_F(FolderStoreTest, ARefreshAnsweredAfterTheSwitchChangesNeitherCopyNorFields) {
    lists["o1"] = json::array({folderJson("a", "Alpha")});
    run(folders.reset());
    const auto listedAt = folders.serverListAt();
    lists["o1"] = json::array({folderJson("x", "Late")});
    answerFor = "o1";
    auto late = folders.refresh();  // sent for o1 …
    library->setOrganizationId(QStringLiteral("o2"));  // … answered in o2
    run(std::move(late));
    EXPECT_EQ(copy("o1")[0].id, QStringLiteral("a"));
    EXPECT_TRUE(copy("o2").empty());
    EXPECT_EQ(folders.serverListAt(), listedAt);
    EXPECT_EQ(folders.fetched().count("x"), 0u);
    EXPECT_FALSE(folders.problem());
}

TEST_F(FolderStoreTest, AResetShowsTheCopyFirstThenTheServiceList) {
    lists["o1"] = json::array({folderJson("a", "Alpha", {{"meeting_count", 5}})});
    run(folders.refresh());
    const QString m = meeting("Planning", "2025-03-01 09:00:00.000");
    file(m, "a");
    auto resetting = folders.reset();
    ASSERT_EQ(folders.folders().size(), 1u);  // the copy, before the service answers
    EXPECT_EQ(folders.folders()[0].canFile.reason, QStringLiteral("unknown"));
    EXPECT_EQ(folders.folders()[0].memberCount, 0);
    EXPECT_EQ(folders.summaries().at("a").meetings, 1);
    run(std::move(resetting));
    EXPECT_TRUE(folders.folders()[0].canFile.available);
    EXPECT_EQ(folders.folders()[0].memberCount, 3);
    EXPECT_EQ(folders.summaries().at("a").meetings, 6);
}

TEST_F(FolderStoreTest, TheListKeepsTheFirstOfAnIdAndOrdersArchivedLatestThenName) {
    lists["o1"] = json::array({folderJson("old", "Archived", {{"archived_at", "2025-01-02T00:00:00Z"},
                                                              {"last_meeting_at", "2025-09-01T00:00:00Z"}}),
                               folderJson("b", "Beta"), folderJson("a", "alpha"), folderJson("a", "Second copy"),
                               folderJson("r", "Recent", {{"last_meeting_at", "2025-05-01T00:00:00Z"}})});
    run(folders.refresh());
    EXPECT_EQ(ids(), (QStringList{"r", "a", "b", "old"}));
    EXPECT_EQ(folders.folder(QStringLiteral("a"))->name, QStringLiteral("alpha"));
    EXPECT_EQ(copy("o1").size(), 4u);
}

TEST_F(FolderStoreTest, TheSeriesLookupUsesTheOfflineRuleUntilAListArrivesAndWhileOffline) {
    const json s = json::array({"s"});
    lists["o1"] = json::array({folderJson("shared", "Shared", {{"calendar_uids", s}, {"is_owner", false}}),
                               folderJson("mine", "Mine", {{"calendar_uids", s}, {"can_file", {{"available", false}}}})});
    run(folders.refresh());
    library->setOrganizationId(QStringLiteral("o1"));
    listFails = true;
    run(folders.reset());  // the copy only: no filing rights known
    EXPECT_EQ(folders.folderForSeries(QStringLiteral("s"))->id, QStringLiteral("mine"));
    EXPECT_FALSE(folders.folderForSeries(QString()));
    EXPECT_FALSE(folders.folderForSeries(std::nullopt));
    listFails = false;
    run(folders.refresh());
    EXPECT_EQ(folders.folderForSeries(QStringLiteral("s"))->id, QStringLiteral("shared"));  // the service rule
    monitor->update(false);
    ASSERT_TRUE(test::spinUntil([&] { return !connectivity.isOnline(); }, 5000));
    EXPECT_EQ(folders.folderForSeries(QStringLiteral("s"))->id, QStringLiteral("mine"));
}

TEST_F(FolderStoreTest, FollowingClearsTheQuestionFirstAndEachFollowIsItsOwnOffer) {
    lists["o1"] = json::array({folderJson("a", "Alpha")});
    bool askedWhileSending = true;
    service.http().script("POST", service.v1(QStringLiteral("folders/a/follow")), [&](const HttpRequest&) {
        askedWhileSending = folders.followQuestion().has_value();
        return HttpResponse::data(detailJson("a", "Alpha"));
    }, 2);
    const FolderStore::FollowQuestion q{QStringLiteral("a"), QStringLiteral("Alpha"), QStringLiteral("Standup"), QStringLiteral("s")};
    folders.setFollowQuestion(q);
    run(folders.follow(q));
    EXPECT_FALSE(askedWhileSending);
    const auto first = folders.followUndo().current();
    run(folders.follow(q));
    ASSERT_TRUE(first && folders.followUndo().current());
    EXPECT_NE(first->id, folders.followUndo().current()->id);
    EXPECT_EQ(folders.followUndo().current()->seriesUid, QStringLiteral("s"));

    service.http().script("POST", service.v1(QStringLiteral("folders/a/follow")), HttpResponse::error(403, "forbidden", "No"));
    folders.followUndo().dismiss();
    run(folders.follow(q));
    EXPECT_FALSE(folders.followUndo().current());
    EXPECT_FALSE(folders.followQuestion());
    EXPECT_TRUE(folders.problem()->contains(QStringLiteral("Alpha")));
}

TEST_F(FolderStoreTest, UndoAfterTheOfferExpiredSendsNothingAndRefreshes) {
    lists["o1"] = json::array({folderJson("a", "Alpha")});
    service.http().script("POST", service.v1(QStringLiteral("folders/a/follow")), HttpResponse::data(detailJson("a", "Alpha")), -1);
    service.http().script("POST", service.v1(QStringLiteral("folders/a/unfollow")), HttpResponse::data(detailJson("a", "Alpha")), -1);
    run(folders.follow({QStringLiteral("a"), QStringLiteral("Alpha"), QString(), QStringLiteral("s")}));
    ASSERT_EQ(expiries.size(), 1u);
    expiries[0]();
    ASSERT_TRUE(test::spinUntil([&] { return !folders.followUndo().current(); }, 5000));
    const int before = listRequests();
    run(folders.undoFollow());
    EXPECT_EQ(requests("POST", QStringLiteral("folders/a/unfollow")), 0);
    EXPECT_EQ(listRequests(), before + 1);

    run(folders.follow({QStringLiteral("a"), QStringLiteral("Alpha"), QString(), QStringLiteral("s")}));
    run(folders.undoFollow());
    EXPECT_EQ(requests("POST", QStringLiteral("folders/a/unfollow")), 1);
    EXPECT_EQ(service.http().requests("POST", service.v1(QStringLiteral("folders/a/unfollow")))[0].json()["series_uid"], "s");
}

TEST_F(FolderStoreTest, LoadingADetailTellsAGoneFolderFromAPassingFailure) {
    lists["o1"] = json::array({folderJson("a", "Alpha")});
    service.http().script("GET", service.v1(QStringLiteral("folders/a")), HttpResponse::data(detailJson("a", "Alpha")));
    EXPECT_TRUE(run(folders.loadDetail(QStringLiteral("a"))));
    service.http().script("GET", service.v1(QStringLiteral("folders/a")), HttpResponse::error(503, "down", "Down"));
    EXPECT_TRUE(run(folders.loadDetail(QStringLiteral("a"))));
    EXPECT_EQ(folders.details().count("a"), 1u);
    EXPECT_TRUE(folders.problem());
    const int before = listRequests();
    service.http().script("GET", service.v1(QStringLiteral("folders/a")), HttpResponse::error(404, "not_found", "Gone"));
    EXPECT_FALSE(run(folders.loadDetail(QStringLiteral("a"))));
    EXPECT_EQ(folders.details().count("a"), 0u);
    EXPECT_EQ(listRequests(), before + 1);
}

TEST_F(FolderStoreTest, LeavingAndDeletingAnswerWhatHappened) {
    lists["o1"] = json::array({folderJson("a", "Alpha")});
    api::Folder a;
    a.id = QStringLiteral("a");
    a.name = QStringLiteral("Alpha");
    struct Case {
        const char* name;
        HttpResponse secondRead;
        bool expected;
    };
    const std::vector<Case> cases{{"still readable", HttpResponse::data(detailJson("a", "Alpha")), true},
                                  {"unreachable", HttpResponse::error(503, "down", "Down"), true},
                                  {"gone", HttpResponse::error(404, "not_found", "Gone"), false},
                                  {"closed", HttpResponse::error(403, "forbidden", "No"), false}};
    for (const auto& c : cases) {
        service.http().script("DELETE", service.v1(QStringLiteral("folders/a/membership")), HttpResponse::empty());
        service.http().script("GET", service.v1(QStringLiteral("folders/a")), c.secondRead);
        EXPECT_EQ(run(folders.leave(a)), c.expected) << c.name;
        EXPECT_EQ(folders.details().count("a"), c.expected && c.name == std::string("still readable") ? 1u : 0u) << c.name;
    }
    service.http().script("DELETE", service.v1(QStringLiteral("folders/a")), HttpResponse::error(500, "boom", "Down"));
    EXPECT_FALSE(run(folders.deleteFolder(a)));
    EXPECT_TRUE(folders.problem());
    service.http().script("DELETE", service.v1(QStringLiteral("folders/a")), HttpResponse::empty());
    EXPECT_TRUE(run(folders.deleteFolder(a)));
}

TEST_F(FolderStoreTest, FilingOneMeeting) {
    lists["o1"] = json::array({folderJson("a", "Alpha")});
    run(folders.refresh());
    const int before = listRequests();
    // A meeting kept only here: the local table alone.
    StoredMeeting local;
    local.id = QUuid::fromString(meeting("Local", "2025-03-01 09:00:00.000"));
    local.seriesUid = QStringLiteral("s");
    EXPECT_TRUE(run(folders.setFiled(local, QStringLiteral("a"), true)));
    EXPECT_EQ(scalar("SELECT count(*) FROM folder_memberships"), "1");
    EXPECT_EQ(listRequests(), before);
    EXPECT_EQ(requests("PUT", QStringLiteral("folders/a/meetings/{m}")), 0);
    EXPECT_FALSE(folders.followQuestion());

    // A cloud meeting the service refuses: the table stays as it was.
    StoredMeeting cloud;
    cloud.id = QUuid::fromString(meeting("Cloud", "2025-03-02 09:00:00.000", true, "cloud", QStringLiteral("r1")));
    cloud.remoteId = QStringLiteral("r1");
    cloud.title = QStringLiteral("Cloud");
    cloud.seriesUid = QStringLiteral("s");
    service.http().script("PUT", service.v1(QStringLiteral("folders/a/meetings/r1")), HttpResponse::error(403, "forbidden", "No"));
    EXPECT_FALSE(run(folders.setFiled(cloud, QStringLiteral("a"), true)));
    EXPECT_EQ(scalar("SELECT count(*) FROM folder_memberships"), "1");
    EXPECT_TRUE(folders.problem()->contains(QStringLiteral("Alpha")));

    // Accepted on the service but the local write fails: false, refreshed, no question.
    db->queue().write([](store::Database& d) {
        d.execute("CREATE TRIGGER refuse_filing BEFORE INSERT ON folder_memberships BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    service.http().script("PUT", service.v1(QStringLiteral("folders/a/meetings/r1")), HttpResponse::empty());
    service.http().script("GET", service.v1(QStringLiteral("folders/filing")),
                          HttpResponse::data(json::array({{{"folder_id", "a"}, {"name", "Alpha"}, {"follow", {{"available", true}}}}})), -1);
    const int beforeCloud = listRequests();
    EXPECT_FALSE(run(folders.setFiled(cloud, QStringLiteral("a"), true)));
    EXPECT_EQ(listRequests(), beforeCloud + 1);
    EXPECT_FALSE(folders.followQuestion());
    EXPECT_EQ(requests("GET", QStringLiteral("folders/filing")), 0);

    // Accepted and written: the question is asked.
    db->queue().write([](store::Database& d) { d.execute("DROP TRIGGER refuse_filing"); });
    service.http().script("PUT", service.v1(QStringLiteral("folders/a/meetings/r1")), HttpResponse::empty());
    EXPECT_TRUE(run(folders.setFiled(cloud, QStringLiteral("a"), true)));
    ASSERT_TRUE(folders.followQuestion());
    EXPECT_EQ(folders.followQuestion()->id(), QStringLiteral("a|s"));
}

TEST_F(FolderStoreTest, SharingSendsOnlyRealChangesAndGroupsMayBeClosed) {
    api::Folder a;
    a.id = QStringLiteral("a");
    a.name = QStringLiteral("Alpha");
    run(folders.setGeneralAccess(a, api::FolderVisibility::isPrivate, api::FolderRole::viewer));
    EXPECT_EQ(requests("PATCH", QStringLiteral("folders/a")), 0);
    service.http().script("PATCH", service.v1(QStringLiteral("folders/a")), HttpResponse::data(detailJson("a", "Alpha")));
    run(folders.setGeneralAccess(a, api::FolderVisibility::organization, api::FolderRole::viewer));
    EXPECT_EQ(service.http().requests("PATCH", service.v1(QStringLiteral("folders/a")))[0].json(), json({{"visibility", "organization"}}));
    service.http().script("GET", service.v1(QStringLiteral("groups")), HttpResponse::error(403, "forbidden", "No"));
    folders.setFollowQuestion(std::nullopt);
    const auto problemBefore = folders.problem();
    EXPECT_TRUE(run(folders.organizationGroups()).empty());
    EXPECT_EQ(folders.problem(), problemBefore);
    service.http().script("GET", service.v1(QStringLiteral("groups")), HttpResponse::error(500, "boom", "Down"));
    EXPECT_TRUE(run(folders.organizationGroups()).empty());
    EXPECT_TRUE(folders.problem());
}

TEST_F(FolderStoreTest, ContinuityMergesLocalRowsWithTheServiceDetail) {
    // Local: an older meeting with a decision and an open action; one shared with the service.
    const QString older = meeting("Kick-off", "2025-03-01 09:00:00.000");
    const QString shared = meeting("Meeting · 3 March", "2025-03-03 09:00:00.000", true, "cloud", QStringLiteral("r-shared"));
    const QString unfinished = meeting("Running", "2025-03-09 09:00:00.000", false);
    for (const QString& m : {older, shared, unfinished}) file(m, "a");
    item(older, "d-old", "decision", 0);
    item(older, "act-old", "action_item", 1);
    item(shared, "act-shared", "action_item", 0);
    item(shared, "odd", "mystery", 1);
    item(shared, "d1", "decision", 2);  // the newest noted meeting's decision
    const json detail = detailJson("a", "Alpha", {
        {"meetings", json::array({{{"id", "r-shared"}, {"title", "Shared"}, {"started_at", "2025-03-03T09:00:00Z"}},
                                  {{"id", "r-only"}, {"title", ""}, {"untitled", true}, {"started_at", "2025-03-05T09:00:00Z"}}})},
        {"open_actions", json::array({itemJson("svc-shared", "action_item", "r-shared", "2025-03-03T09:00:00Z"),
                                      itemJson("svc-only", "action_item", "r-only", "2025-03-05T09:00:00Z")})},
        {"last_decisions", json::array({itemJson("svc-d", "decision", "r-only", "2025-03-05T09:00:00Z")})}});
    service.http().script("GET", service.v1(QStringLiteral("folders/a")), HttpResponse::data(detail));
    const FolderContinuity c = run(folders.continuity(QStringLiteral("a"), std::nullopt, true));
    QStringList meetingIds, actions, decisions;
    for (const auto& m : c.meetings) meetingIds << m.id;
    for (const auto& i : c.openActions) actions << i.id;
    for (const auto& i : c.lastDecisions) decisions << i.id;
    EXPECT_EQ(meetingIds, (QStringList{"r-only", shared, older}));  // the unfinished one is left out
    EXPECT_FALSE(c.meetings[0].title);
    EXPECT_FALSE(c.meetings[1].title);  // a placeholder title
    EXPECT_EQ(actions, (QStringList{"act-old", "act-shared", "svc-only"}));
    EXPECT_EQ(decisions, QStringList{"svc-d"});  // the service's newer meeting
    EXPECT_EQ(c.openActions[1].remoteMeetingId, QStringLiteral("r-shared"));
    EXPECT_FALSE(c.openActions[0].edit);
    EXPECT_TRUE(c.openActions[2].edit);
    EXPECT_EQ(folders.details().count("a"), 1u);

    // Excluding the older meeting drops its items; the detail kept is used without a request.
    const int gets = requests("GET", QStringLiteral("folders/a"));
    const FolderContinuity without = run(folders.continuity(QStringLiteral("a"), QUuid::fromString(older), false));
    EXPECT_EQ(requests("GET", QStringLiteral("folders/a")), gets);
    EXPECT_EQ(without.openActions.size(), 2u);

    // A service decision at the same instant as the local one keeps the local ones; a second later wins.
    struct Case {
        const char* at;
        const char* expected;
    };
    for (const Case& k : {Case{"2025-03-03T09:00:00Z", "d1"}, Case{"2025-03-03T09:00:01Z", "svc-d"}}) {
        FolderDetail d = FolderDetail::fromJson(detail);
        d.meetings[1].startedAt = d.lastDecisions[0].meetingStartedAt = QDateTime::fromString(k.at, Qt::ISODate);
        FolderContinuity local = folders.localContinuity(QStringLiteral("a"), QStringLiteral("u1"), std::nullopt);
        EXPECT_EQ(folders.merge(local, d).lastDecisions[0].id, QString::fromUtf8(k.expected)) << k.at;
    }
    library->setOwnerId(std::nullopt);
    EXPECT_EQ(run(folders.continuity(QStringLiteral("a"), std::nullopt, true)), FolderContinuity{});
    EXPECT_EQ(requests("GET", QStringLiteral("folders/a")), gets);
}

TEST_F(FolderStoreTest, MarkingAnActionWritesHereAndTellsTheServiceOnlyForCloudMeetings) {
    const QString local = meeting("Local", "2025-03-01 09:00:00.000");
    item(local, "i1", "action_item", 0);
    EXPECT_TRUE(run(folders.setActionDone(QStringLiteral("i1"), true, QUuid::fromString(local), QStringLiteral("r-any"))));
    EXPECT_NE(scalar("SELECT completed_at FROM note_items WHERE id = 'i1'"), "NULL");
    EXPECT_EQ(requests("PATCH", QStringLiteral("meetings/{m}/note/items/{i}")), 0);
    EXPECT_TRUE(run(folders.setActionDone(QStringLiteral("i1"), false, QUuid::fromString(local), std::nullopt)));
    EXPECT_EQ(scalar("SELECT completed_at FROM note_items WHERE id = 'i1'"), "NULL");

    const QString cloud = meeting("Cloud", "2025-03-02 09:00:00.000", true, "cloud", QStringLiteral("r1"));
    item(cloud, "i2", "action_item", 0);
    service.http().script("PATCH", service.v1(QStringLiteral("meetings/r1/note/items/i2")), HttpResponse::error(503, "down", "Down"));
    EXPECT_TRUE(run(folders.setActionDone(QStringLiteral("i2"), true, QUuid::fromString(cloud), QStringLiteral("r1"))));
    EXPECT_NE(scalar("SELECT completed_at FROM note_items WHERE id = 'i2'"), "NULL");
    EXPECT_EQ(service.http().requests("PATCH", service.v1(QStringLiteral("meetings/r1/note/items/i2")))[0].json(),
              json({{"completed", true}}));
    EXPECT_TRUE(folders.problem()->startsWith(strings::format("mac.folders.error.saved_not_synced", {QString()})));
    // A service-only item the service refuses: nothing was marked.
    service.http().script("PATCH", service.v1(QStringLiteral("meetings/r9/note/items/x")), HttpResponse::error(403, "forbidden", "No"));
    EXPECT_FALSE(run(folders.setActionDone(QStringLiteral("x"), true, std::nullopt, QStringLiteral("r9"))));
    // Signed out: the local write fails and the service is not called.
    library->setOwnerId(std::nullopt);
    const int patches = requests("PATCH", QStringLiteral("meetings/{m}/note/items/{i}"));
    EXPECT_FALSE(run(folders.setActionDone(QStringLiteral("i2"), false, QUuid::fromString(cloud), QStringLiteral("r1"))));
    EXPECT_EQ(requests("PATCH", QStringLiteral("meetings/{m}/note/items/{i}")), patches);
}

TEST_F(FolderStoreTest, SummariesAddOnlyWhatExistsOnlyOnTheService) {
    const QString synced = meeting("Synced", "2025-03-01 09:00:00.000", true, "cloud", QStringLiteral("r1"));
    const QString cloudNoId = meeting("Pending", "2025-03-02 09:00:00.000", true, "cloud");
    const QString running = meeting("Running", "2025-04-01 09:00:00.000", false);
    for (const QString& m : {synced, cloudNoId, running}) file(m, "a");
    item(synced, "s-open", "action_item", 0);
    item(running, "r-open", "action_item", 0);
    struct Case {
        const char* name;
        int64_t meetingCount, openCount;
        std::optional<QDateTime> serviceLast;
        int64_t meetings, open;
        QDateTime last;
    };
    const QDateTime localLast = QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC);
    const QDateTime later = QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC);
    const std::vector<Case> cases{
        {"cache row: local only", 0, 0, std::nullopt, 2, 2, localLast},
        {"service lower than synced adds nothing", 0, 0, later, 2, 2, later},
        {"service extra counted once", 5, 3, std::nullopt, 6, 4, localLast},
    };
    for (const auto& c : cases) {
        api::Folder f;
        f.id = QStringLiteral("a");
        f.meetingCount = c.meetingCount;
        f.openActionCount = c.openCount;
        f.lastMeetingAt = c.serviceLast;
        const auto s = folders.folderSummary(f, QStringLiteral("u1"));
        EXPECT_EQ(s, (FolderStore::Summary{c.meetings, c.open, c.last})) << c.name;
    }
    api::Folder empty;
    empty.id = QStringLiteral("none");
    EXPECT_FALSE(folders.folderSummary(empty, QStringLiteral("u1")).lastMeetingAt);
    // The list's read-back counts every folder at once, to the same result.
    lists["o1"] = json::array({folderJson("a", "Alpha", {{"meeting_count", 5}, {"open_action_count", 3}}),
                               folderJson("none", "Empty")});
    run(folders.refresh());
    for (const auto& f : folders.folders())
        EXPECT_EQ(folders.summaries().at(f.id), folders.folderSummary(f, QStringLiteral("u1"))) << f.id.toStdString();
    EXPECT_EQ(folders.summaries().at("a").meetings, 6);
}

TEST_F(FolderStoreTest, AStoreReleasedWhileItsRefreshWaitsIsLeftAlone) {
    lists["o1"] = json::array({folderJson("f1", "Plans")});
    listDelay = 150;
    auto released = std::make_unique<FolderStore>(library.get(), client, &connectivity);
    auto refreshing = released->reset();
    released.reset();
    test::spinUntil([&] { return listRequests() >= 1; }, 2000);
    test::spinUntil([] { return false; }, 400);  // the answer arrives with nobody to take it
    EXPECT_TRUE(copy("o1").empty());
}

}  // namespace

