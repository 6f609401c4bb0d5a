// The folders page's and a folder page's models over a folder store on a temporary database and
// the fake service: what a load leaves and where it goes, leaving, deleting and renaming, the
// page's lists and joins, what offline refuses, the search over titles and first transcript
// lines, and how a meeting opens (locally, from the service, and not at all once its row left).
#include "folders/views/FolderFilingMenuModel.h"
#include "folders/views/FolderMeetingPickerModel.h"
#include "folders/views/FolderPageModel.h"
#include "folders/views/FoldersPageModel.h"
#include "folders/views/FromLastTimeModel.h"
#include "folders/views/FolderRecapChannelModel.h"
#include "folders/views/FoldersEnvironment.h"
#include "folders/views/UpcomingFolderRowModel.h"
#include "ui/kit/DateFormats.h"

#include "core/Ids.h"
#include "core/Strings.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "store/AppDatabase.h"
#include "store/LibraryFixture.h"
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "ui/shell/AppRouter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::folders;
using namespace velto::folders::views;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json folderJson(const std::string& id, const std::string& name, json extra = json::object()) {
    json f = {{"id", id}, {"name", name}, {"updated_at", "2026-12-01T00:00:00Z"}, {"is_owner", true},
              {"can_manage", true}, {"visibility", "private"}, {"can_file", {{"available", true}}},
              {"can_leave", {{"available", true}}}, {"joined", true}};
    f.update(extra);
    return f;
}
json meetingJson(const std::string& id, const std::string& title, const std::string& started) {
    return {{"id", id}, {"title", title}, {"started_at", started}};
}
json workspaceMeetingJson(const std::string& id) {
    return {{"id", id}, {"user_id", "other"}, {"title", "Roadmap review"}, {"kind", "meeting"},
            {"started_at", "2026-12-14T15:00:00Z"}, {"has_note", false}, {"segment_count", 0}};
}

class FolderPagesTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    FolderPagesTest() {
        EXPECT_TRUE(listening());
        signIn();
        library->setOwnerId(QStringLiteral("me"));
        library->setOrganizationId(QStringLiteral("o1"));
        service.http().script("GET", service.v1(QStringLiteral("folders")), [this](const HttpRequest& r) {
            return HttpResponse::data(r.query(QStringLiteral("scope")) ? browse : listed);
        }, -1);
        service.http().script("GET", service.v1(QStringLiteral("folders/f")), [this](const HttpRequest&) {
            if (detailStatus != 200) return HttpResponse::error(detailStatus, QStringLiteral("e"), QStringLiteral("Failed"));
            return HttpResponse::data(detail);
        }, -1);
        services.store = &store;
        services.userId = [] { return std::optional<QString>(QStringLiteral("me")); };
        services.router = &router;
        services.connectivity = &connectivity;
        services.library = library.get();
        services.workspaceMeetings = &workspaceMeetings;
        services.canCreateFolder = [this] { return creation; };
        services.trackMeetingOpened = [this] { ++tracked; };
        router.openFolder(QStringLiteral("f"));
    }
    ~FolderPagesTest() override { test::spinUntil([] { return false; }, 20); }

    std::unique_ptr<FolderPageModel> page() { return std::make_unique<FolderPageModel>(services, QStringLiteral("f")); }
    void refresh() { test::waitOrThrow(store.refresh()); }
    // The monitor's news reaches the model through the event loop.
    void goOffline() {
        monitor->update(false);
        ASSERT_TRUE(test::spinUntil([&] { return !connectivity.isOnline(); }, 3000));
    }
    int count(const char* method, const char* path) { return service.http().count(method, service.v1(QString::fromUtf8(path))); }
    QStringList ids(const std::vector<api::Folder>& folders) {
        QStringList out;
        for (const auto& f : folders) out << f.id;
        return out;
    }
    QStringList meetingIds(const FolderPageModel& model) {
        QStringList out;
        for (const auto& m : model.filteredMeetings()) out << m.id;
        return out;
    }
    // A completed local meeting filed in the folder, with one transcript line when given.
    QUuid localMeeting(const char* title, const char* started, const char* line = nullptr) {
        const QUuid id = QUuid::createUuid();
        const QString text = ids::upper(id);
        db->queue().write([&](store::Database& d) {
            d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                      "updated_at, completed_at, mode) VALUES (?, 'me', ?, ?, ?, 'w', ?, ?, ?, 'local')",
                      text, QString::fromUtf8(title), QString::fromUtf8(started), QString::fromUtf8(started),
                      QString::fromUtf8(started), QString::fromUtf8(started), QString::fromUtf8(started));
            d.execute("INSERT INTO folder_memberships (meeting_id, folder_id) VALUES (?, 'f')", text);
            if (line)
                d.execute("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                          "VALUES (?, ?, 1, 2, ?, 'system')",
                          ids::newUpper(), text, QString::fromUtf8(line));
        });
        return id;
    }

    test::TempDir temp;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::unique_ptr<store::MeetingLibrary> library = std::make_unique<store::MeetingLibrary>(db, nullptr, &preferences);
    platform::network::FakeNetworkPathMonitor* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    FolderStore store{library.get(), client, &connectivity};
    WorkspaceMeetings workspaceMeetings{client};
    ui::shell::AppRouter router;
    FolderViewServices services;
    json listed = json::array({folderJson("f", "Design")});
    json browse = json::array();
    json detail = [] {
        json d = folderJson("f", "Design");
        d["meetings"] = json::array({meetingJson("m_new", "Roadmap review", "2026-12-14T15:00:00Z"),
                                     meetingJson("m_old", "Weekly standup", "2026-12-08T09:00:00Z")});
        d["open_actions"] = json::array();
        d["last_decisions"] = json::array();
        return d;
    }();
    int detailStatus = 200;
    std::optional<accounts::model::PolicyFeature> creation = accounts::model::PolicyFeature::availableFeature();
    int tracked = 0;
};

// ---- A folder page's load ----

TEST_F(FolderPagesTest, LoadOutcomes) {
    refresh();
    {
        SCOPED_TRACE("loaded");
        auto model = page();
        EXPECT_FALSE(model->loaded());
        test::waitOrThrow(model->load());
        EXPECT_TRUE(model->loaded());
        EXPECT_EQ(meetingIds(*model), (QStringList{"m_new", "m_old"}));
        EXPECT_EQ(model->meetingsChip(), strings::format("mac.folders.page.row.meetings", 2LL));
    }
    {
        SCOPED_TRACE("another error keeps the continuity");
        auto model = page();
        test::waitOrThrow(model->load());
        detailStatus = 503;
        test::waitOrThrow(model->load());
        EXPECT_EQ(meetingIds(*model), (QStringList{"m_new", "m_old"}));
        EXPECT_FALSE(model->problem().isEmpty());
        EXPECT_EQ(router.depth(), 1);
    }
    {
        SCOPED_TRACE("not found after a cached detail goes back");
        detailStatus = 200;
        auto model = page();
        test::waitOrThrow(model->load());
        detailStatus = 404;
        test::waitOrThrow(model->load());
        EXPECT_EQ(router.depth(), 0);
    }
    {
        SCOPED_TRACE("not found without a cached detail stays");
        router.openFolder(QStringLiteral("f"));
        ASSERT_EQ(store.details().count(QStringLiteral("f")), 0u);
        auto model = page();
        test::waitOrThrow(model->load());
        EXPECT_EQ(router.depth(), 1);
        EXPECT_FALSE(model->loaded());
    }
}

TEST_F(FolderPagesTest, AFolderTheStoreDoesNotHoldLoadsOnceItArrives) {
    auto model = page();
    model->show();
    EXPECT_FALSE(model->found());
    test::spinFor(50);
    EXPECT_EQ(count("GET", "folders/f"), 0);
    refresh();
    ASSERT_TRUE(test::spinUntil([&] { return model->loaded(); }, 3000));
}

// ---- Leave, delete, rename ----

TEST_F(FolderPagesTest, LeaveGoesBackOnlyWhenTheFolderIsOutOfReach) {
    refresh();
    service.http().script("DELETE", service.v1(QStringLiteral("folders/f/membership")), HttpResponse::data(json::object()), -1);
    auto model = page();
    test::waitOrThrow(model->leave());  // the folder's detail still answers: it stays visible
    EXPECT_EQ(router.depth(), 1);
    detailStatus = 404;
    test::waitOrThrow(model->leave());
    EXPECT_EQ(router.depth(), 0);
}

TEST_F(FolderPagesTest, AFailedDeleteStaysWithTheProblemAndASuccessfulOneGoesBack) {
    refresh();
    service.http().script("DELETE", service.v1(QStringLiteral("folders/f")),
                          HttpResponse::error(500, QStringLiteral("e"), QStringLiteral("Server error")));
    auto model = page();
    test::waitOrThrow(model->deleteFolder());
    EXPECT_EQ(router.depth(), 1);
    EXPECT_TRUE(model->problem().startsWith(strings::format("mac.folders.error.delete", {QString()}).trimmed()))
        << model->problem().toStdString();
    service.http().script("DELETE", service.v1(QStringLiteral("folders/f")), HttpResponse::data(json::object()));
    test::waitOrThrow(model->deleteFolder());
    EXPECT_EQ(router.depth(), 0);
}

TEST_F(FolderPagesTest, AnEmptyOrUnchangedRenameSendsNothing) {
    refresh();
    auto model = page();
    for (const char* name : {"", "   ", "Design", "  Design \n"}) model->rename(QString::fromUtf8(name));
    test::spinFor(50);
    EXPECT_EQ(count("PATCH", "folders/f"), 0);
    service.http().script("PATCH", service.v1(QStringLiteral("folders/f")), HttpResponse::data(detail));
    model->rename(QStringLiteral(" Plans "));
    ASSERT_TRUE(test::spinUntil([&] { return count("PATCH", "folders/f") == 1; }, 3000));
    EXPECT_EQ(service.http().requests("PATCH", service.v1(QStringLiteral("folders/f"))).front().json().value("name", ""), "Plans");
}

TEST_F(FolderPagesTest, TheDeleteMessageNamesSubfoldersOnlyWhenThereAreSome) {
    listed = json::array({folderJson("f", "Design", {{"subfolder_count", 3}})});
    refresh();
    auto model = page();
    EXPECT_EQ(model->deleteMessage(), strings::text("mac.folders.detail.delete_message") + QLatin1Char(' ') +
                                          strings::format("mac.folders.detail.delete_subfolders", 3LL));
    listed = json::array({folderJson("f", "Design")});
    refresh();
    EXPECT_EQ(model->deleteMessage(), strings::text("mac.folders.detail.delete_message"));
}

// ---- Offline ----

TEST_F(FolderPagesTest, OfflineRefusesTheServiceChangesAndKeepsThePanelsAndLocalMeetings) {
    listed = json::array({folderJson("f", "Design", {{"calendar_uids", json::array({"s1"})}})});
    refresh();
    const QUuid local = localMeeting("Local sync", "2026-12-15 10:00:00.000");
    auto model = page();
    test::waitOrThrow(model->load());
    goOffline();
    EXPECT_FALSE(model->online());
    model->toggleArchived();
    model->stopFollowing(QStringLiteral("s1"));
    model->join();
    test::spinFor(50);
    EXPECT_EQ(count("PATCH", "folders/f"), 0);
    // Panels open and close.
    model->openPanel(QStringLiteral("sharing"));
    EXPECT_EQ(model->panel(), QStringLiteral("sharing"));
    EXPECT_NE(model->people(), nullptr);
    model->openPanel(QStringLiteral("filing"));
    EXPECT_EQ(model->panel(), QStringLiteral("filing"));
    model->closePanel();
    EXPECT_TRUE(model->panel().isEmpty());
    // A service-only meeting cannot open; a local one does.
    model->openMeeting(QStringLiteral("m_new"));
    EXPECT_EQ(model->meetingErrorText(), strings::text("mac.folders.detail.load_offline"));
    EXPECT_EQ(count("GET", "meetings/m_new"), 0);
    model->openMeeting(ids::upper(local));
    EXPECT_TRUE(model->meetingErrorText().isEmpty());
    ASSERT_EQ(router.depth(), 2);
    EXPECT_EQ(router.path().back(), ui::shell::AppRoute::meeting(local));
}

// ---- Search ----

TEST_F(FolderPagesTest, TheSearchMatchesTitlesAndTheFirstLinesOfLocalMeetings) {
    refresh();
    const QUuid withLine = localMeeting("Sync", "2026-12-15 10:00:00.000", "We agreed on the launch plan");
    localMeeting("Retro", "2026-12-10 10:00:00.000");
    auto model = page();
    test::waitOrThrow(model->load());
    ASSERT_TRUE(test::spinUntil([&] { return model->firstLines().size() == 1; }, 3000));
    struct Case {
        const char* query;
        QStringList ids;
    };
    const QString lineId = ids::upper(withLine);
    const Case cases[] = {
        {"  PLAN ", {lineId}},
        {"roadmap", {"m_new"}},
        {"nothing like it", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        model->setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(meetingIds(*model), c.ids);
        EXPECT_EQ(model->showsNoMatch(), c.ids.isEmpty());
    }
    // Blanks list everything, newest first; the rows show the line.
    model->setQuery(QStringLiteral(" \n "));
    EXPECT_EQ(meetingIds(*model).size(), 4);
    EXPECT_EQ(meetingIds(*model).front(), lineId);
    const auto rows = model->meetingRows();
    EXPECT_EQ(rows.front().toMap().value(QStringLiteral("line")).toString(), QStringLiteral("We agreed on the launch plan"));
}

// ---- Opening a meeting ----

TEST_F(FolderPagesTest, AServiceMeetingOpensOneAtATimeAndARowThatLeftEndsItsOpeningUnseen) {
    refresh();
    auto model = page();
    test::waitOrThrow(model->load());
    service.http().script("GET", service.v1(QStringLiteral("meetings/m_new")),
                          HttpResponse::data(workspaceMeetingJson("m_new")).after(150), -1);
    model->openMeeting(QStringLiteral("m_new"));
    EXPECT_EQ(model->openingMeeting(), QStringLiteral("m_new"));
    model->openMeeting(QStringLiteral("m_old"));  // every other row is disabled meanwhile
    EXPECT_EQ(model->openingMeeting(), QStringLiteral("m_new"));
    ASSERT_TRUE(test::spinUntil([&] { return model->openingMeeting().isEmpty(); }, 3000));
    ASSERT_EQ(router.depth(), 2);
    EXPECT_EQ(router.path().back(), ui::shell::AppRoute::workspaceMeeting(QStringLiteral("m_new")));
    EXPECT_TRUE(workspaceMeetings.meeting(QStringLiteral("m_new")).has_value());
    EXPECT_EQ(tracked, 1);
    EXPECT_EQ(count("GET", "meetings/m_old"), 0);

    // Scrolled away while it opens: neither navigation nor error follows.
    router.goBack();
    model->openMeeting(QStringLiteral("m_new"));
    model->rowGone(QStringLiteral("m_new"));
    EXPECT_TRUE(model->openingMeeting().isEmpty());
    test::spinFor(300);
    EXPECT_EQ(router.depth(), 1);
    EXPECT_TRUE(model->meetingErrorText().isEmpty());
    EXPECT_EQ(tracked, 1);
}

TEST_F(FolderPagesTest, AFailedFetchShowsUnderItsRowUntilTheNextOpen) {
    refresh();
    auto model = page();
    test::waitOrThrow(model->load());
    service.http().script("GET", service.v1(QStringLiteral("meetings/m_new")),
                          HttpResponse::error(500, QStringLiteral("e"), QStringLiteral("Server error")));
    model->openMeeting(QStringLiteral("m_new"));
    ASSERT_TRUE(test::spinUntil([&] { return model->openingMeeting().isEmpty(); }, 3000));
    EXPECT_EQ(model->failedMeetingId(), QStringLiteral("m_new"));
    EXPECT_TRUE(model->meetingErrorText().startsWith(strings::text("mac.folders.detail.load_failed") + QLatin1Char(' ')));
    EXPECT_EQ(router.depth(), 1);
    goOffline();
    model->openMeeting(QStringLiteral("m_old"));
    EXPECT_EQ(model->failedMeetingId(), QStringLiteral("m_old"));
}

// ---- The header ----

TEST_F(FolderPagesTest, HeaderRules) {
    const json joinRefusal = {{"available", false}, {"message", "Join to file"}, {"action", {{"kind", "join"}, {"label", "Join folder"}}}};
    listed = json::array({folderJson("f", "Design", {{"audience", "Only you"}, {"archived_at", "2026-11-01T00:00:00Z"},
                                                     {"can_join", {{"available", false}}}, {"can_file", joinRefusal},
                                                     {"meeting_count", 7}})});
    refresh();
    auto model = page();
    EXPECT_EQ(model->accessLabel(), QStringLiteral("Only you"));
    EXPECT_EQ(model->accessIcon(), QStringLiteral("lock"));
    EXPECT_TRUE(model->archived());
    EXPECT_FALSE(model->showsAdd());
    EXPECT_TRUE(model->showsJoin());
    EXPECT_EQ(model->joinTitle(), QStringLiteral("Join folder"));
    EXPECT_EQ(model->joinMessage(), QStringLiteral("Join to file"));
    EXPECT_EQ(model->meetingCount(), 7);  // no continuity, no summary: the service's count
    listed = json::array({folderJson("f", "Design", {{"visibility", "link"}})});
    refresh();
    EXPECT_EQ(model->accessLabel(), strings::text("mac.folders.people.access_members"));
    EXPECT_EQ(model->accessIcon(), QStringLiteral("person.2"));
    EXPECT_FALSE(model->showsJoin());
    EXPECT_EQ(model->seriesTitle(QStringLiteral("s")), strings::text("mac.folders.detail.recurring_fallback"));
    test::waitOrThrow(model->load());
    EXPECT_TRUE(model->showsAdd());
    EXPECT_EQ(model->seriesTitle(QStringLiteral("s")), QStringLiteral("Roadmap review"));
}

// ---- The folders page ----

TEST_F(FolderPagesTest, TheFoldersPagesSections) {
    struct Case {
        const char* name;
        json listed, browse;
        bool hasFolders;
        QStringList visible, joinable, archived;
    };
    const json archived = folderJson("a", "Old", {{"archived_at", "2026-01-01T00:00:00Z"}});
    const json shared = folderJson("s", "Shared", {{"joined", false}, {"is_owner", false}, {"can_join", {{"available", true}}}});
    const Case cases[] = {
        {"no folders", json::array(), json::array(), false, {}, {}, {}},
        {"only archived ones", json::array({archived}), json::array(), false, {}, {}, {"a"}},
        {"only joinable ones", json::array(), json::array({shared}), true, {}, {"s"}, {}},
        {"both", json::array({folderJson("f", "Design"), archived}), json::array({shared}), true, {"f"}, {"s"}, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listed = c.listed;
        browse = c.browse;
        refresh();
        FoldersPageModel model(services);
        EXPECT_EQ(model.hasFolders(), c.hasFolders);
        EXPECT_EQ(model.showsHeaderCreate(), c.hasFolders);
        EXPECT_TRUE(model.showsCreate());
        EXPECT_EQ(ids(model.visibleFolders()), c.visible);
        EXPECT_EQ(ids(model.joinableFolders()), c.joinable);
        EXPECT_EQ(ids(model.archivedFolders()), c.archived);
    }
}

TEST_F(FolderPagesTest, TheFoldersSearchAndDetails) {
    listed = json::array({folderJson("p", "Clients"), folderJson("c", "Contoso", {{"parent_id", "p"}, {"parent_name", "Clients"}}),
                          folderJson("t", "Team", {{"calendar_uids", json::array({"s1", "s2"})}, {"audience", "Everyone"}}),
                          folderJson("a", "Clients 2019", {{"archived_at", "2026-01-01T00:00:00Z"}})});
    browse = json::array({folderJson("s", "Updates", {{"joined", false}, {"is_owner", false}, {"owner_name", "Zoë Martin"},
                                                      {"description", "News"}, {"meeting_count", 4}, {"general_role", "collaborator"}})});
    refresh();
    FoldersPageModel model(services);
    struct Case {
        const char* query;
        QStringList visible, joinable;
    };
    const Case cases[] = {{"  clients\n", {"p", "c"}, {}}, {"zoë", {}, {"s"}}, {"news", {}, {"s"}}, {"nope", {}, {}}, {" ", {"p", "c", "t"}, {"s"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        model.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(ids(model.visibleFolders()), c.visible);
        EXPECT_EQ(ids(model.joinableFolders()), c.joinable);
        EXPECT_EQ(ids(model.archivedFolders()), QStringList{"a"});  // never filtered
        EXPECT_EQ(model.showsNoMatch(), c.visible.isEmpty() && c.joinable.isEmpty());
    }
    const QString dot = QStringLiteral(" \u00B7 ");
    EXPECT_EQ(model.details(*store.folder(QStringLiteral("t"))),
              strings::format("mac.folders.page.row.meetings", 0LL) + dot + strings::format("mac.folders.page.row.follows", 2LL) +
                  dot + QStringLiteral("Everyone"));
    EXPECT_EQ(FoldersPageModel::sharedDetails(store.browse().front()),
              strings::format("mac.folders.page.row.meetings", 4LL) + dot + strings::format("mac.folders.browse.shared_by", {"Zoë Martin"}) +
                  dot + strings::text("mac.folders.people.role_collaborator"));
}

TEST_F(FolderPagesTest, AJoinPressedTwiceJoinsOnceAndOfflineDisablesIt) {
    browse = json::array({folderJson("s", "Shared", {{"joined", false}, {"is_owner", false}, {"can_join", {{"available", true}}}})});
    listed = json::array();
    refresh();
    service.http().script("POST", service.v1(QStringLiteral("folders/s/join")),
                          HttpResponse::data(folderJson("s", "Shared", {{"meetings", json::array()}, {"open_actions", json::array()},
                                                                       {"last_decisions", json::array()}}))
                              .after(100));
    FoldersPageModel model(services);
    model.join(QStringLiteral("s"));
    EXPECT_TRUE(model.joining().contains(QStringLiteral("s")));
    EXPECT_FALSE(model.joinableFolderRows().front().toMap().value(QStringLiteral("joinEnabled")).toBool());
    model.join(QStringLiteral("s"));
    ASSERT_TRUE(test::spinUntil([&] { return model.joining().isEmpty(); }, 3000));
    EXPECT_EQ(count("POST", "folders/s/join"), 1);

    goOffline();
    const auto row = model.joinableFolderRows().front().toMap();
    EXPECT_FALSE(row.value(QStringLiteral("joinEnabled")).toBool());
    EXPECT_EQ(row.value(QStringLiteral("joinHelp")).toString(), strings::text("mac.offline.read_only"));
    EXPECT_FALSE(model.createEnabled());
    EXPECT_EQ(model.createHelp(), strings::text("mac.offline.read_only"));
}

TEST_F(FolderPagesTest, CreationTrimsOpensTheFolderAndFollowsThePolicy) {
    listed = json::array({folderJson("f", "Design")});
    refresh();
    service.http().script("POST", service.v1(QStringLiteral("folders")), [this](const HttpRequest&) {
        listed = json::array({folderJson("f", "Design"), folderJson("n", "Plans")});
        return HttpResponse::data(folderJson("n", "Plans"));
    });
    FoldersPageModel model(services);
    EXPECT_FALSE(model.canCreateNamed(QStringLiteral(" \n ")));
    model.create(QStringLiteral("  \n"));
    model.create(QStringLiteral("  Plans "));
    ASSERT_TRUE(test::spinUntil([&] { return router.depth() == 2; }, 3000));
    EXPECT_EQ(router.path().back(), ui::shell::AppRoute::folder(QStringLiteral("n")));
    const auto sent = service.http().requests("POST", service.v1(QStringLiteral("folders")));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().json().value("name", ""), "Plans");

    creation = accounts::model::PolicyFeature{false, QStringLiteral("plan"), QStringLiteral("Ask your admin"), std::nullopt};
    EXPECT_FALSE(model.createEnabled());
    EXPECT_EQ(model.policyLine(), QStringLiteral("Ask your admin"));
    EXPECT_EQ(model.createHelp(), QStringLiteral("Ask your admin"));
    creation.reset();
    EXPECT_FALSE(model.showsCreate());
}

// ---- The filing menu ----

TEST_F(FolderPagesTest, TheFilingMenusItemsLabelAndOrder) {
    listed = json::array({folderJson("b", "b", {{"parent_id", "p"}, {"parent_name", "Alpha"}}), folderJson("a2", "A"),
                          folderJson("a1", "a"), folderJson("w", "Company", {{"visibility", "organization"}}),
                          folderJson("x", "Old", {{"archived_at", "2026-01-01T00:00:00Z"}})});
    refresh();
    FolderFilingMenuModel menu(services);
    EXPECT_EQ(menu.label(), strings::text("mac.folders.filing.add"));
    QStringList order, texts;
    for (const auto& row : menu.itemRows()) {
        order << row.toMap().value(QStringLiteral("id")).toString();
        texts << row.toMap().value(QStringLiteral("text")).toString();
    }
    // By qualified name, case aside (Alpha › b after a and A, which keep the store's order); archived never.
    QStringList storeOrder;
    for (const auto& f : store.activeFolders())
        if (f.id.startsWith(QLatin1Char('a'))) storeOrder << f.id;
    EXPECT_EQ(order, storeOrder + QStringList({"b", "w"}));
    EXPECT_EQ(texts.back(), strings::format("mac.folders.filing.workspace_folder", {"Company"}));
    menu.setFolderIds({"b", "x", "unknown"});
    EXPECT_EQ(menu.label(), QStringLiteral("b"));  // the plain name; the archived and unknown ones do not count
    menu.setFolderIds({"b", "w"});
    EXPECT_EQ(menu.label(), strings::format("mac.folders.filing.count", 2LL));
    EXPECT_TRUE(menu.itemRows()[2].toMap().value(QStringLiteral("checked")).toBool());
    menu.setTitleOverride(QStringLiteral("File in folder"));
    EXPECT_EQ(menu.label(), QStringLiteral("File in folder"));
}

TEST_F(FolderPagesTest, TheFilingMenusDisabledAndTooltipRules) {
    const json refused = {{"available", false}, {"message", "Join first"}};
    listed = json::array({folderJson("in", "In", {{"can_file", refused}}), folderJson("out", "Out", {{"can_file", refused}}),
                          folderJson("ok", "Ok")});
    refresh();
    struct Case {
        const char* name;
        bool onServer, online;
        // enabled and tooltip of "in" (filed), "out" (refused), "ok"
        bool inEnabled, outEnabled, okEnabled;
        const char* outTooltip;
        bool notice;
    };
    const char* offlineText = "offline";
    const Case cases[] = {
        {"service, online", true, true, true, false, true, "Join first", false},
        {"service, offline", true, false, false, false, false, offlineText, true},
        {"local, online", false, true, true, true, true, "", false},
        {"local, offline", false, false, true, true, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.online != connectivity.isOnline()) {
            monitor->update(c.online);
            ASSERT_TRUE(test::spinUntil([&] { return connectivity.isOnline() == c.online; }, 3000));
        }
        FolderFilingMenuModel menu(services);
        menu.setFilesOnServer(c.onServer);
        menu.setFolderIds({"in"});
        QMap<QString, QVariantMap> rows;
        for (const auto& row : menu.itemRows()) rows.insert(row.toMap().value(QStringLiteral("id")).toString(), row.toMap());
        EXPECT_EQ(rows["in"].value(QStringLiteral("enabled")).toBool(), c.inEnabled);
        EXPECT_EQ(rows["out"].value(QStringLiteral("enabled")).toBool(), c.outEnabled);
        EXPECT_EQ(rows["ok"].value(QStringLiteral("enabled")).toBool(), c.okEnabled);
        const QString outTooltip = c.outTooltip == offlineText ? strings::text("mac.offline.read_only") : QString::fromUtf8(c.outTooltip);
        EXPECT_EQ(rows["out"].value(QStringLiteral("tooltip")).toString(), outTooltip);
        EXPECT_EQ(menu.showsOfflineNotice(), c.notice);
        EXPECT_EQ(menu.newEnabled(), c.online);  // creation needs the service either way
        // A choice goes to the owner only when allowed.
        QSignalSpy chosen(&menu, &FolderFilingMenuModel::setFolder);
        menu.choose(QStringLiteral("out"));
        EXPECT_EQ(chosen.count(), c.outEnabled ? 1 : 0);
        menu.choose(QStringLiteral("in"));
        if (c.inEnabled) {
            ASSERT_EQ(chosen.count(), (c.outEnabled ? 1 : 0) + 1);
            EXPECT_EQ(chosen.last().at(1).toBool(), false);  // a filed folder is taken out
        }
    }
}

TEST_F(FolderPagesTest, TheFilingMenusManagedFilterCreationAndSeries) {
    listed = json::array({folderJson("v", "Viewer's", {{"can_manage", false}}),
                          folderJson("m", "Mine", {{"calendar_uids", json::array({"s1"})}})});
    refresh();
    FolderFilingMenuModel menu(services);
    {
        SCOPED_TRACE("managed only with nothing manageable");
        listed = json::array({folderJson("v", "Viewer's", {{"can_manage", false}})});
        refresh();
        menu.setOnlyManaged(true);
        EXPECT_TRUE(menu.itemRows().isEmpty());
        EXPECT_FALSE(menu.showsEmptyNotice());
        menu.setOnlyManaged(false);
    }
    {
        SCOPED_TRACE("creation refused with a message");
        creation = accounts::model::PolicyFeature{false, QStringLiteral("plan"), QStringLiteral("Ask your admin"), std::nullopt};
        EXPECT_TRUE(menu.showsNewGroup());
        EXPECT_FALSE(menu.newEnabled());
        EXPECT_EQ(menu.newTooltip(), QStringLiteral("Ask your admin"));
        EXPECT_EQ(menu.newRefusal(), QStringLiteral("Ask your admin"));
        creation.reset();
        EXPECT_FALSE(menu.showsNewGroup());
        creation = accounts::model::PolicyFeature::availableFeature();
    }
    {
        SCOPED_TRACE("a name of blanks creates nothing");
        QSignalSpy chosen(&menu, &FolderFilingMenuModel::setFolder);
        menu.startNaming();
        EXPECT_TRUE(menu.naming());
        EXPECT_TRUE(menu.newName().isEmpty());
        menu.setNewName(QStringLiteral("  \n "));
        menu.create(false);
        EXPECT_FALSE(menu.naming());
        test::spinFor(50);
        EXPECT_EQ(count("POST", "folders"), 0);
        EXPECT_EQ(chosen.count(), 0);
    }
    listed = json::array({folderJson("v", "Viewer's", {{"can_manage", false}}),
                          folderJson("m", "Mine", {{"calendar_uids", json::array({"s1"})}}), folderJson("n", "New one")});
    refresh();
    {
        SCOPED_TRACE("the series items of the managed filed folders");
        menu.setSeriesUid(QStringLiteral("s1"));
        menu.setSeriesTitle(QStringLiteral("Standup"));
        menu.setFolderIds({"v", "m", "n"});
        const auto rows = menu.seriesRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].toMap().value(QStringLiteral("text")).toString(),
                  strings::format("mac.folders.filing.stop_series", {"Standup", "Mine"}));
        EXPECT_EQ(rows[1].toMap().value(QStringLiteral("text")).toString(),
                  strings::format("mac.folders.filing.file_series", {"Standup", "New one"}));
        service.http().script("PATCH", service.v1(QStringLiteral("folders/n")), HttpResponse::data(detail));
        menu.chooseSeries(QStringLiteral("n"));
        ASSERT_TRUE(test::spinUntil([&] { return count("PATCH", "folders/n") == 1; }, 3000));
        EXPECT_EQ(service.http().requests("PATCH", service.v1(QStringLiteral("folders/n"))).front().json()["calendar_uids"],
                  json::array({"s1"}));
    }
    {
        SCOPED_TRACE("with a series, the name starts as its title; created with it, the meeting is filed there");
        service.http().script("POST", service.v1(QStringLiteral("folders")), HttpResponse::data(folderJson("c", "Standup")));
        QSignalSpy chosen(&menu, &FolderFilingMenuModel::setFolder);
        menu.startNaming();
        EXPECT_EQ(menu.newName(), QStringLiteral("Standup"));
        EXPECT_TRUE(menu.showsPlainButton());
        menu.create(true);
        ASSERT_TRUE(test::spinUntil([&] { return chosen.count() == 1; }, 3000));
        EXPECT_EQ(chosen.first().at(0).toString(), QStringLiteral("c"));
        EXPECT_TRUE(chosen.first().at(1).toBool());
        const auto sent = service.http().requests("POST", service.v1(QStringLiteral("folders"))).front().json();
        EXPECT_EQ(sent["calendar_uids"], json::array({"s1"}));
    }
    {
        SCOPED_TRACE("an owner that files the series offers the series button alone");
        menu.setOwnerFilesSeries(true);
        EXPECT_FALSE(menu.showsPlainButton());
        menu.startNaming();
        menu.create(false);  // not offered: nothing happens
        EXPECT_TRUE(menu.naming());
        menu.cancelNaming();
        EXPECT_FALSE(menu.naming());
    }
}

// ---- What earlier meetings left open ----

json itemJson(const char* id, const char* kind, const char* text, json extra = json::object()) {
    json i = {{"id", id}, {"kind", kind}, {"text", text}, {"meeting_id", "m_old"},
              {"meeting_title", "Weekly standup"}, {"meeting_started_at", "2026-12-08T09:00:00Z"},
              {"edit", {{"available", true}}}};
    i.update(extra);
    return i;
}

TEST_F(FolderPagesTest, FromLastTimesLayoutsAndTexts) {
    FromLastTimeModel model(services);
    model.setFolderId(QStringLiteral("f"));
    EXPECT_EQ(model.layout(), FromLastTimeModel::Loading);
    {
        SCOPED_TRACE("earlier meetings, nothing open");
        test::waitOrThrow(model.reload());
        EXPECT_EQ(model.layout(), FromLastTimeModel::Single);
        EXPECT_EQ(model.message(), strings::text("mac.folders.last_time.nothing_open"));
    }
    {
        SCOPED_TRACE("no earlier meeting");
        detail["meetings"] = json::array();
        test::waitOrThrow(model.reload());
        EXPECT_EQ(model.message(), strings::text("mac.folders.last_time.first_meeting"));
    }
    {
        SCOPED_TRACE("decisions and open actions: both sections, the meeting dated once, the due date");
        detail["meetings"] = json::array({meetingJson("m_old", "Weekly standup", "2026-12-08T09:00:00Z")});
        detail["last_decisions"] = json::array({itemJson("d1", "decision", "Ship it")});
        detail["open_actions"] = json::array({itemJson("a1", "action_item", "Write notes", {{"due_at", "2026-12-19T17:00:00Z"}}),
                                              itemJson("a2", "action_item", "Call back")});
        test::waitOrThrow(model.reload());
        EXPECT_EQ(model.layout(), FromLastTimeModel::Sections);
        EXPECT_EQ(model.decisions(), QStringList{"Ship it"});
        const QString dated = FromLastTimeModel::datedMeetingTitle(QStringLiteral("Weekly standup"),
                                                                   QDateTime::fromString("2026-12-08T09:00:00Z", Qt::ISODate));
        EXPECT_EQ(model.decidedHeader(), strings::format("mac.folders.last_time.decided", {dated}));
        EXPECT_EQ(model.stillOpenHeader(), strings::format("mac.folders.last_time.still_open", 2LL));
        const auto rows = model.actionRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].toMap()["meetingLine"].toString(), dated);
        EXPECT_FALSE(rows[0].toMap()["due"].toString().isEmpty());
        EXPECT_TRUE(rows[1].toMap()["due"].toString().isEmpty());
        EXPECT_EQ(rows[1].toMap()["help"].toString(), strings::text("mac.folders.action.mark_done_help"));
    }
    {
        SCOPED_TRACE("a title holding its date shows it once; the test is case-sensitive");
        const QDateTime at = QDateTime::fromString("2026-12-08T09:00:00Z", Qt::ISODate);
        const QString date = ui::kit::formats::abbreviatedDate(at);
        EXPECT_EQ(FromLastTimeModel::datedMeetingTitle("Standup " + date, at), "Standup " + date);
        EXPECT_EQ(FromLastTimeModel::datedMeetingTitle("Standup " + date.toUpper(), at),
                  "Standup " + date.toUpper() + QStringLiteral(" \u00B7 ") + date);
    }
    {
        SCOPED_TRACE("an action its viewer may not edit: disabled, its message shown and as help; none without one");
        detail["open_actions"] = json::array(
            {itemJson("a1", "action_item", "Locked", {{"edit", {{"available", false}, {"message", "Only the owner"}}}}),
             itemJson("a2", "action_item", "Quiet", {{"edit", {{"available", false}}}})});
        test::waitOrThrow(model.reload());
        const auto rows = model.actionRows();
        EXPECT_FALSE(rows[0].toMap()["enabled"].toBool());
        EXPECT_EQ(rows[0].toMap()["message"].toString(), QStringLiteral("Only the owner"));
        EXPECT_EQ(rows[0].toMap()["help"].toString(), QStringLiteral("Only the owner"));
        EXPECT_TRUE(rows[1].toMap()["message"].toString().isEmpty());
        EXPECT_TRUE(rows[1].toMap()["help"].toString().isEmpty());
    }
    {
        SCOPED_TRACE("compact tightens the sections");
        EXPECT_EQ(model.spacing(), 16);
        model.setCompact(true);
        EXPECT_EQ(model.spacing(), 10);
    }
}

TEST_F(FolderPagesTest, FromLastTimeOfflineAndTicks) {
    FromLastTimeModel model(services);
    model.setFolderId(QStringLiteral("f"));
    detail["open_actions"] = json::array({itemJson("a1", "action_item", "Write notes")});
    test::waitOrThrow(model.reload());
    {
        SCOPED_TRACE("offline, a service action is read-only; a local one stays tickable");
        FolderContinuity summary = *model.summary();
        FolderContinuity::Item local = summary.openActions.front();
        local.id = QStringLiteral("l1");
        local.remoteMeetingId.reset();
        local.edit.reset();
        local.localMeetingId = QUuid::createUuid();
        summary.openActions.push_back(local);
        FromLastTimeModel offline(services);
        offline.setSummary(summary);
        goOffline();
        const auto rows = offline.actionRows();
        EXPECT_FALSE(rows[0].toMap()["enabled"].toBool());
        EXPECT_EQ(rows[0].toMap()["help"].toString(), strings::text("mac.offline.read_only"));
        EXPECT_TRUE(rows[1].toMap()["enabled"].toBool());
        monitor->update(true);
        ASSERT_TRUE(test::spinUntil([&] { return connectivity.isOnline(); }, 3000));
    }
    {
        SCOPED_TRACE("a refused tick flips back, shows the store's reason and reads the summary again");
        service.http().script("PATCH", service.v1(QStringLiteral("meetings/m_old/note/items/a1")),
                              HttpResponse::error(500, QStringLiteral("e"), QStringLiteral("Server error")));
        const int before = count("GET", "folders/f");
        auto marking = model.mark(QStringLiteral("a1"));
        EXPECT_TRUE(model.isDone(QStringLiteral("a1")));  // at once
        test::waitOrThrow(std::move(marking));
        EXPECT_FALSE(model.isDone(QStringLiteral("a1")));
        EXPECT_FALSE(model.problem().isEmpty());
        EXPECT_EQ(model.problem(), store.problemText());
        EXPECT_EQ(count("GET", "folders/f"), before + 1);
    }
    {
        SCOPED_TRACE("an owner's summary: appearing loads nothing, a tick reloads and hands it back");
        FromLastTimeModel owned(services);
        owned.setFolderId(QStringLiteral("f"));
        owned.setProvided(true);
        const int before = count("GET", "folders/f");
        owned.appear();
        test::spinUntil([] { return false; }, 50);
        EXPECT_EQ(count("GET", "folders/f"), before);
        EXPECT_EQ(owned.layout(), FromLastTimeModel::Loading);
        owned.setSummary(model.summary());
        service.http().script("PATCH", service.v1(QStringLiteral("meetings/m_old/note/items/a1")),
                              HttpResponse::error(500, QStringLiteral("e"), QStringLiteral("Server error")));
        QSignalSpy handed(&owned, &FromLastTimeModel::summaryReloaded);
        test::waitOrThrow(owned.mark(QStringLiteral("a1")));
        EXPECT_EQ(handed.count(), 1);
        EXPECT_EQ(count("GET", "folders/f"), before + 1);
    }
}

// ---- The meeting picker ----

class FolderPickerTest : public FolderPagesTest {
protected:
    FolderPickerTest() {
        library->startObserving(&connectivity);
        workspaceMeetings.setScope(QStringLiteral("me"), QStringLiteral("o1"));
        service.http().script("GET", service.v1(QStringLiteral("meetings")),
                              [this](const HttpRequest&) { return HttpResponse::data(page); }, -1);
    }
    // A stored meeting in no folder; uploaded ("cloud") when it has a service id.
    QUuid stored(const char* title, const char* started, const char* remote = nullptr, const char* kind = "meeting") {
        const QUuid id = QUuid::createUuid();
        // The library's own form of a time.
        const QString at = QString::fromUtf8(started).replace('T', ' ').replace(QStringLiteral("Z"), QStringLiteral(".000"));
        db->queue().write([&](store::Database& d) {
            d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                      "updated_at, completed_at, mode, remote_id, kind, organization_id) "
                      "VALUES (?, 'me', ?, ?, ?, 'w', ?, ?, ?, ?, ?, ?, 'o1')",
                      ids::upper(id), QString::fromUtf8(title), at, at, at, at, at,
                      QString::fromUtf8(remote ? "cloud" : "local"),
                      remote ? std::optional(QString::fromUtf8(remote)) : std::nullopt, QString::fromUtf8(kind));
        });
        return id;
    }
    json serviceMeeting(const char* id, const char* title, const char* started, json extra = json::object()) {
        json m = {{"id", id}, {"user_id", "other"}, {"title", title}, {"kind", "meeting"},
                  {"started_at", started}, {"has_note", false}, {"segment_count", 0}};
        m.update(extra);
        return m;
    }
    // Loads the folder, the stored meetings and the first workspace page into the models.
    std::unique_ptr<FolderMeetingPickerModel> picker(size_t storedCount) {
        refresh();
        test::waitOrThrow(workspaceMeetings.refresh(true));
        EXPECT_TRUE(test::spinUntil([&] { return library->meetings().size() == storedCount; }, 3000));
        return std::make_unique<FolderMeetingPickerModel>(services, QStringLiteral("f"));
    }
    QStringList candidateIds(const FolderMeetingPickerModel& model) {
        QStringList out;
        for (const auto& c : model.shown()) out << c.id;
        return out;
    }
    QVariantMap row(const FolderMeetingPickerModel& model, const QString& id) {
        for (const auto& r : model.rowList())
            if (r.toMap()["id"] == id) return r.toMap();
        return {};
    }
    json page = json::array();
};

TEST_F(FolderPickerTest, AStoredUploadedMeetingAndItsServiceCopyMakeOneCandidateAndVoiceNotesNone) {
    const QUuid uploaded = stored("Planning", "2026-12-10T10:00:00Z", "w_plan");
    stored("A thought", "2026-12-11T10:00:00Z", nullptr, "quick_thought");
    page = json::array({serviceMeeting("w_plan", "Planning", "2026-12-10T10:00:00Z"),
                        serviceMeeting("w_other", "Kickoff", "2026-12-12T10:00:00Z"),
                        serviceMeeting("w_note", "Quick", "2026-12-13T10:00:00Z", {{"kind", "quick_thought"}})});
    auto model = picker(2);
    EXPECT_EQ(candidateIds(*model), (QStringList{"remote:w_other", "local:" + ids::upper(uploaded)}));
    EXPECT_EQ(model->shown()[1].filing.remoteId, std::optional<QString>("w_plan"));
}

TEST_F(FolderPickerTest, ABlanksOnlyQueryWithNothingAvailableShowsNoMatchAndItsShowAll) {
    auto model = picker(0);
    EXPECT_EQ(model->placeholder(), QStringLiteral("empty"));
    model->setQuery(QStringLiteral("   "));
    EXPECT_EQ(model->placeholder(), QStringLiteral("noMatch"));
    model->showAll();
    EXPECT_TRUE(model->query().isEmpty());
    EXPECT_EQ(model->placeholder(), QStringLiteral("empty"));
}

TEST_F(FolderPickerTest, AFolderThatTakesNoServiceMeetingsKeepsLocalOnesSelectable) {
    listed = json::array({folderJson("f", "Design", {{"can_file", {{"available", false}, {"message", "Managers only"}}}})});
    const QUuid local = stored("Notes", "2026-12-09T10:00:00Z");
    page = json::array({serviceMeeting("w1", "Kickoff", "2026-12-12T10:00:00Z", {{"actions", {{"file", {{"available", true}}}}}})});
    auto model = picker(1);
    const auto remoteRow = row(*model, "remote:w1");
    EXPECT_FALSE(remoteRow["enabled"].toBool());
    EXPECT_EQ(remoteRow["tooltip"].toString(), QStringLiteral("Managers only"));
    const QString localId = "local:" + ids::upper(local);
    EXPECT_TRUE(row(*model, localId)["enabled"].toBool());
    model->click(localId);
    EXPECT_TRUE(model->isSelected(localId));
    EXPECT_EQ(model->addLabel(), strings::text("mac.folders.picker.add_one"));
    test::waitOrThrow(model->addSelected());
    EXPECT_EQ(count("POST", "folders/f/meetings"), 0);
    const auto filed = db->queue().read([&](store::Database& d) {
        return d.fetchOne<QString>("SELECT folder_id FROM folder_memberships WHERE meeting_id = ?", ids::upper(local));
    });
    EXPECT_EQ(filed, std::optional<QString>("f"));
}

TEST_F(FolderPickerTest, TheFilingRightIsFetchedFirstAndTicksOnlyWhenAllowed) {
    page = json::array({serviceMeeting("w1", "Kickoff", "2026-12-12T10:00:00Z"),
                        serviceMeeting("w2", "Retro", "2026-12-11T10:00:00Z")});
    service.http().script("GET", service.v1(QStringLiteral("meetings/w1")),
                          HttpResponse::data(serviceMeeting("w1", "Kickoff", "2026-12-12T10:00:00Z",
                                                            {{"actions", {{"file", {{"available", true}}}}}})).after(100));
    service.http().script("GET", service.v1(QStringLiteral("meetings/w2")),
                          HttpResponse::data(serviceMeeting("w2", "Retro", "2026-12-11T10:00:00Z",
                                                            {{"actions", {{"file", {{"available", false}, {"message", "Not yours"}}}}}})));
    auto model = picker(0);
    EXPECT_TRUE(row(*model, "remote:w1")["enabled"].toBool());
    auto checking = model->check(QStringLiteral("remote:w1"));
    EXPECT_TRUE(row(*model, "remote:w1")["checking"].toBool());
    EXPECT_FALSE(row(*model, "remote:w1")["enabled"].toBool());
    test::waitOrThrow(std::move(checking));
    EXPECT_TRUE(model->isSelected(QStringLiteral("remote:w1")));
    EXPECT_FALSE(row(*model, "remote:w1")["checking"].toBool());
    test::waitOrThrow(model->check(QStringLiteral("remote:w2")));
    EXPECT_FALSE(model->isSelected(QStringLiteral("remote:w2")));
    EXPECT_EQ(model->failure(), QStringLiteral("Not yours"));
}

TEST_F(FolderPickerTest, ARefusalKeepsTheSheetOpenDeselectsTheFiledAndKeepsTheRefusedTicked) {
    const json allowed = {{"actions", {{"file", {{"available", true}}}}}};
    page = json::array({serviceMeeting("w1", "Kickoff", "2026-12-12T10:00:00Z", allowed),
                        serviceMeeting("w2", "Retro", "2026-12-11T10:00:00Z", allowed)});
    service.http().script("POST", service.v1(QStringLiteral("folders/f/meetings")),
                          HttpResponse::data({{"added", {"w1"}}, {"refused", {{{"meeting_id", "w2"}, {"reason", "not_yours"}}}}}));
    auto model = picker(0);
    model->click(QStringLiteral("remote:w1"));
    model->click(QStringLiteral("remote:w2"));
    EXPECT_EQ(model->addLabel(), strings::format("mac.folders.picker.add", 2LL));
    QSignalSpy dismissed(model.get(), &FolderMeetingPickerModel::dismissed);
    test::waitOrThrow(model->addSelected());
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_FALSE(model->isSelected(QStringLiteral("remote:w1")));
    EXPECT_TRUE(model->isSelected(QStringLiteral("remote:w2")));
    EXPECT_EQ(model->failure(), strings::text("mac.folders.picker.refused"));
    EXPECT_EQ(workspaceMeetings.meeting(QStringLiteral("w1"))->folderIds, std::optional(std::vector<QString>{"f"}));
}

TEST_F(FolderPickerTest, AFailedLocalWriteStillWritesTheOthersRefreshesAndShowsTheFirstFailure) {
    const QUuid failing = stored("Broken", "2026-12-10T10:00:00Z");
    const QUuid fine = stored("Fine", "2026-12-09T10:00:00Z");
    db->queue().write([&](store::Database& d) {
        d.execute("CREATE TRIGGER refuse BEFORE INSERT ON folder_memberships WHEN NEW.meeting_id = '" +
                  ids::upper(failing).toStdString() + "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    });
    auto model = picker(2);
    model->click("local:" + ids::upper(failing));
    model->click("local:" + ids::upper(fine));
    const int before = count("GET", "folders");
    QSignalSpy dismissed(model.get(), &FolderMeetingPickerModel::dismissed);
    test::waitOrThrow(model->addSelected());
    EXPECT_GT(count("GET", "folders"), before);  // refreshed
    EXPECT_TRUE(model->failure().contains(QStringLiteral("disk is full")));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_TRUE(model->isSelected("local:" + ids::upper(failing)));
    EXPECT_FALSE(model->isSelected("local:" + ids::upper(fine)));
    const auto filed = db->queue().read([&](store::Database& d) {
        return d.fetchOne<QString>("SELECT folder_id FROM folder_memberships WHERE meeting_id = ?", ids::upper(fine));
    });
    EXPECT_EQ(filed, std::optional<QString>("f"));
}

// ---- The series rows and the follow line ----

detection::calendar::CalendarEvent seriesEvent(const char* uid, bool recurring, const char* start = "2026-12-17T09:00:00Z") {
    detection::calendar::CalendarEvent e;
    e.id = QStringLiteral("evt");
    if (uid) e.iCalUID = QString::fromUtf8(uid);
    e.isRecurring = recurring;
    e.title = QStringLiteral("Standup");
    e.start = QDateTime::fromString(QString::fromUtf8(start), Qt::ISODate);
    e.end = e.start.addSecs(1800);
    return e;
}

TEST_F(FolderPagesTest, TheSeriesRowsFormFollowsTheFoldersAndTheRecurrence) {
    listed = json::array({folderJson("f", "Design", {{"calendar_uids", json::array({"s1"})}})});
    refresh();
    UpcomingFolderRowModel row(services);
    const struct {
        const char* uid;
        bool recurring;
        const char* form;
    } cases[] = {
        {"s1", false, "folder"},  // followed: the recurrence does not matter
        {"s1", true, "folder"},   {"s2", true, "menu"}, {"s2", false, "none"}, {nullptr, true, "none"}, {"", true, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.uid ? c.uid : "no uid") + (c.recurring ? " recurring" : " single"));
        // The agenda hands the event on in a QVariant.
        row.setEventValue(QVariant::fromValue(seriesEvent(c.uid, c.recurring)));
        EXPECT_EQ(row.form(), QString::fromUtf8(c.form));
    }
    row.setEvent(seriesEvent("s1", false));
    EXPECT_EQ(row.headerFolderName(), QStringLiteral("Design"));
    EXPECT_EQ(row.headerAccessibleName(), strings::format("mac.folders.upcoming.show_open", {"Design"}));
    row.toggleExpanded();
    EXPECT_EQ(row.headerAccessibleName(), strings::format("mac.folders.upcoming.hide_open", {"Design"}));
    row.setEvent(seriesEvent("s2", true));
    EXPECT_EQ(row.menuHelp(), strings::format("mac.folders.upcoming.file_series_help", {"Standup"}));
    goOffline();
    EXPECT_FALSE(row.online());
    EXPECT_EQ(row.menuHelp(), strings::text("mac.offline.read_only"));
}

TEST_F(FolderPagesTest, TheStartLinesFolderIsTheFilingRulesPick) {
    // The owned folder comes first for the header, but only the other one takes meetings.
    listed = json::array({folderJson("own", "Own", {{"calendar_uids", json::array({"s1"})},
                                                    {"can_file", {{"available", false}, {"message", "No"}}}}),
                          folderJson("team", "Team", {{"is_owner", false}, {"calendar_uids", json::array({"s1"})},
                                                      {"audience", "Everyone in the workspace"}})});
    refresh();
    UpcomingFolderRowModel row(services);
    row.setEvent(seriesEvent("s1", true));
    EXPECT_EQ(row.headerFolderName(), QStringLiteral("Own"));
    ASSERT_TRUE(row.showsStartLine());
    EXPECT_EQ(row.startFolder()->id, QStringLiteral("team"));
    EXPECT_EQ(row.startText(), strings::format("mac.folders.start.will_file", {"Team", "Everyone in the workspace"}));
    {
        SCOPED_TRACE("a followed folder that takes no meetings: the header shows, the start line does not");
        listed = json::array({listed[0]});
        refresh();
        EXPECT_EQ(row.form(), QStringLiteral("folder"));
        EXPECT_FALSE(row.showsStartLine());
        SCOPED_TRACE("offline, the start line's folder is the header's");
        goOffline();
        ASSERT_TRUE(row.showsStartLine());
        EXPECT_EQ(row.startFolder()->id, QStringLiteral("own"));
        EXPECT_EQ(row.startText(), strings::format("mac.folders.start.will_file_plain", {"Own"}));
    }
}

TEST_F(FolderPagesTest, AnOccurrenceIsSkippedAndTakenBackOfflineToo) {
    listed = json::array({folderJson("f", "Design", {{"calendar_uids", json::array({"s1"})}})});
    refresh();
    goOffline();
    UpcomingFolderRowModel row(services), later(services);
    row.setEvent(seriesEvent("s1", true));
    later.setEvent(seriesEvent("s1", true, "2026-12-24T09:00:00Z"));
    EXPECT_EQ(row.skipTitle(), strings::text("mac.folders.start.skip"));
    EXPECT_EQ(row.skipHelp(), strings::format("mac.folders.start.skip_help", {"Design"}));
    row.toggleSkip();
    EXPECT_TRUE(row.skipped());
    EXPECT_EQ(row.startText(), strings::format("mac.folders.start.skipped", {"Design"}));
    EXPECT_EQ(row.skipTitle(), strings::text("mac.folders.start.undo"));
    EXPECT_TRUE(row.skipHelp().isEmpty());
    EXPECT_FALSE(later.skipped());  // another occurrence, another key
    row.toggleSkip();
    EXPECT_FALSE(row.skipped());
    EXPECT_EQ(row.startText(), strings::format("mac.folders.start.will_file_plain", {"Design"}));
}

TEST_F(FolderPagesTest, TheRowsMenuMakesTheChosenFolderFollowTheSeries) {
    refresh();
    UpcomingFolderRowModel row(services);
    row.setEvent(seriesEvent("s9", true));
    service.http().script("PATCH", service.v1(QStringLiteral("folders/f")), HttpResponse::data(detail));
    row.setFolder(QStringLiteral("f"), false);
    row.setFolder(QStringLiteral("gone"), true);
    test::spinFor(50);
    EXPECT_EQ(count("PATCH", "folders/f"), 0);
    row.setFolder(QStringLiteral("f"), true);
    ASSERT_TRUE(test::spinUntil([&] { return count("PATCH", "folders/f") == 1; }, 3000));
    EXPECT_EQ(service.http().requests("PATCH", service.v1(QStringLiteral("folders/f"))).front().json()["calendar_uids"],
              json::array({"s9"}));
    EXPECT_FALSE(store.followUndo().offering());  // filing through the row shows no follow record
}

TEST_F(FolderPagesTest, TheFollowLineShowsWhileItsRecordLivesAndItsUndoNeedsTheService) {
    test::FakeClock clock;
    FolderStore timed{library.get(), client, &connectivity, [&clock](std::chrono::milliseconds d) { return clock.sleep(d); }};
    FolderViewServices lineServices = services;
    lineServices.store = &timed;
    auto& environment = FoldersEnvironment::shared();
    environment.setServices(lineServices);
    ASSERT_EQ(environment.followUndo(), &timed.followUndo());
    timed.followUndo().show({"f", "Design", "Standup", "s1", QUuid::createUuid()});
    EXPECT_TRUE(environment.followUndo()->offering());
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(environment.followUndo()->offering());
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(environment.followUndo()->offering());

    timed.followUndo().show({"f", "Design", "Standup", "s1", QUuid::createUuid()});
    goOffline();
    EXPECT_FALSE(environment.online());
    environment.undoFollow();  // disabled offline: nothing is sent, the record stays
    test::spinFor(50);
    EXPECT_TRUE(timed.followUndo().offering());
    environment.setServices({});
}

// ---- A folder's recap channel ----

// Connections that take messages, changed by the test.
class FakeMessagePorts final : public integrations::views::MessagePorts {
public:
    std::vector<integrations::PostingTarget> targets;
    [[nodiscard]] std::vector<integrations::PostingTarget> postingTargets() const override { return targets; }
    QCoro::Task<integrations::SendResult> postMessage(integrations::PostingTarget, integrations::IntegrationMessageBody) override {
        co_return integrations::SendResult{};
    }
    QCoro::Task<std::optional<integrations::IntegrationOptionsPage>> sourceOptions(integrations::PostingTarget, QString,
                                                                                  std::optional<QString>) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<integrations::IntegrationAction>> actionStatus(QString) override { co_return std::nullopt; }
    void set(std::vector<integrations::PostingTarget> now) {
        targets = std::move(now);
        emit targetsChanged();
    }
};

// Chat connections by id; a connection given a channel has it as its own default.
std::vector<integrations::PostingTarget> chatTargets(std::vector<std::pair<std::string, std::string>> connections) {
    json list = json::array();
    for (const auto& [id, channel] : connections) {
        json c = {{"id", id}, {"integration_slug", "chat"}, {"scope", "personal"}, {"status", "connected"}, {"label", id},
                  {"capabilities", json::array({"post_message"})}, {"settings", json::object()}};
        if (!channel.empty()) c["settings"] = {{"recaps", {{"channel", {{"id", channel}, {"label", "#" + channel}}}}}};
        list.push_back(c);
    }
    const json integration{{"slug", "chat"}, {"name", "Chat"}, {"description", ""}, {"category", "messaging"},
                           {"scope", "personal"}, {"auth", "oauth"}, {"capabilities", json::array({"post_message"})},
                           {"settings", {{"version", 1}, {"groups", json::array()}, {"sections", json::array()},
                                         {"option_sources", json::array({{{"key", "channels"}, {"depends_on", json::array()}}})},
                                         {"message_target", {{"option_source", "channels"}, {"default_section", "recaps"},
                                                             {"default_field", "channel"}}}}},
                           {"available", true}, {"can_manage", true}, {"connections", list}};
    const auto info = integrations::IntegrationInfo::fromJson(integration);
    std::vector<integrations::PostingTarget> out;
    for (const auto& connection : info.connections) out.push_back({info, connection});
    return out;
}

json withDestination(json folder, const char* connection, const char* target, const char* label = nullptr) {
    folder["recap_destination"] = {{"connection_id", connection}, {"target", target}};
    if (label) folder["recap_destination"]["target_label"] = label;
    return folder;
}

TEST_F(FolderPagesTest, WhoSeesTheRecapChannelAndWhatTheyMayDo) {
    FakeMessagePorts ports;
    const struct {
        const char* name;
        json folder;
        bool targets;
        bool shown, change, stop;
    } cases[] = {
        {"no destination, no connection", folderJson("f", "Design"), false, false, true, false},
        {"no destination, not a manager", folderJson("f", "Design", {{"can_manage", false}}), true, false, false, false},
        {"no destination, a manager", folderJson("f", "Design"), true, true, true, false},
        {"a destination, not a manager", withDestination(folderJson("f", "Design", {{"can_manage", false}}), "c1", "C1", "#one"),
         false, true, false, false},
        {"archived with a destination", withDestination(folderJson("f", "Design", {{"archived_at", "2026-12-01T00:00:00Z"}}), "c1", "C1"),
         true, true, false, true},
        {"archived without one", folderJson("f", "Design", {{"archived_at", "2026-12-01T00:00:00Z"}}), true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listed = json::array({c.folder});
        refresh();
        ports.set(c.targets ? chatTargets({{"c1", ""}}) : std::vector<integrations::PostingTarget>{});
        FolderRecapChannelModel recap(services, &ports, QStringLiteral("f"));
        EXPECT_EQ(recap.shown(), c.shown);
        EXPECT_EQ(recap.showsChange(), c.change);
        EXPECT_EQ(recap.showsStop(), c.stop);
    }
    {
        SCOPED_TRACE("the summary names the channel and the connection, or that it needs attention");
        listed = json::array({withDestination(folderJson("f", "Design"), "c1", "C1")});
        refresh();
        ports.set(chatTargets({{"c1", ""}}));
        FolderRecapChannelModel recap(services, &ports, QStringLiteral("f"));
        EXPECT_EQ(recap.destinationLabel(), QStringLiteral("C1"));  // no label: the target
        EXPECT_EQ(recap.destinationDetail(), QStringLiteral("\u00B7 Chat \u2014 c1"));
        ports.set({});
        EXPECT_EQ(recap.destinationDetail(), QStringLiteral("\u00B7 ") + strings::text("mac.folders.recap.needs_attention"));
        EXPECT_FALSE(recap.changeEnabled());
    }
}

TEST_F(FolderPagesTest, TheRecapEditorStartsFromTheChannelInUseAndSavesIt) {
    listed = json::array({withDestination(folderJson("f", "Design"), "c1", "C1")});
    refresh();
    FakeMessagePorts ports;
    ports.set(chatTargets({{"c1", "general"}}));
    FolderRecapChannelModel recap(services, &ports, QStringLiteral("f"));
    recap.beginEditing();
    ASSERT_TRUE(recap.showsEditor());
    EXPECT_FALSE(recap.showsTargetPicker());  // one connection: no picker
    ASSERT_NE(recap.picker(), nullptr);
    EXPECT_FALSE(recap.picker()->isOpen());
    ASSERT_EQ(recap.channel().remoteOptions().size(), 1u);
    EXPECT_EQ(recap.channel().remoteOptions().front().id, QStringLiteral("C1"));
    EXPECT_EQ(recap.channel().remoteOptions().front().label, QStringLiteral("C1"));  // no label: the target twice

    service.http().script("PUT", service.v1(QStringLiteral("folders/f/recap-destination")),
                          HttpResponse::error(500, QStringLiteral("e"), QStringLiteral("Down")));
    recap.setChannel(integrations::IntegrationSettingValue::option({QStringLiteral("C2"), QStringLiteral("#two"), std::nullopt}));
    recap.save();
    EXPECT_TRUE(recap.saving());
    ASSERT_TRUE(test::spinUntil([&] { return !recap.saving(); }, 3000));
    const auto sent = service.http().requests("PUT", service.v1(QStringLiteral("folders/f/recap-destination"))).front().json();
    EXPECT_EQ(sent, json({{"connection_id", "c1"}, {"target", "C2"}, {"target_label", "#two"}}));
    EXPECT_FALSE(recap.editing());  // a failed save closes the editor too
    EXPECT_EQ(recap.destinationLabel(), QStringLiteral("C1"));
    EXPECT_FALSE(store.problemText().isEmpty());
}

TEST_F(FolderPagesTest, AVanishedConnectionSetsTheChannelAgainFromTheOneResolved) {
    listed = json::array({withDestination(folderJson("f", "Design"), "c1", "C1", "#one")});
    refresh();
    FakeMessagePorts ports;
    ports.set(chatTargets({{"c1", ""}, {"c2", "two"}}));
    FolderRecapChannelModel recap(services, &ports, QStringLiteral("f"));
    recap.beginEditing();
    EXPECT_TRUE(recap.showsTargetPicker());
    recap.selectTarget(QStringLiteral("c2"));
    EXPECT_EQ(recap.channel().remoteOptions().front().id, QStringLiteral("two"));  // the connection's own default
    // The chosen connection leaves: the editor falls back to the first, and so does the channel.
    ports.set(chatTargets({{"c1", ""}}));
    EXPECT_EQ(recap.selectedTargetId(), QStringLiteral("c1"));
    ASSERT_EQ(recap.channel().remoteOptions().size(), 1u);
    EXPECT_EQ(recap.channel().remoteOptions().front().id, QStringLiteral("C1"));
    EXPECT_EQ(recap.picker()->lookup().reloadKey, QStringLiteral("c1"));
    service.http().script("PUT", service.v1(QStringLiteral("folders/f/recap-destination")), HttpResponse::data(detail));
    recap.save();
    ASSERT_TRUE(test::spinUntil([&] { return !recap.saving(); }, 3000));
    const auto sent = service.http().requests("PUT", service.v1(QStringLiteral("folders/f/recap-destination"))).front().json();
    EXPECT_EQ(sent["connection_id"], "c1");
    EXPECT_EQ(sent["target"], "C1");
}

}  // namespace
