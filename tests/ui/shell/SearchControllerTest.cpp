// The search overlay's model on fake time against the fake service: one workspace request per
// pause in typing, answers that count only for the query still shown, when the service is asked
// at all, and where a chosen hit opens.
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "ui/shell/SearchController.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/ShellStandIns.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::ui::shell;
using namespace velto::ui::shell::search;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

QUuid meetingUuid(int n) { return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

json workspaceMeeting(const char* id, const char* title, const char* user = "usr_other") {
    return {{"id", id}, {"user_id", user}, {"owner_name", "Sam Lee"}, {"title", title}, {"kind", "meeting"},
            {"started_at", "2025-03-14T09:00:00Z"}, {"has_note", false}, {"segment_count", 3}};
}

class SearchControllerTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    SearchControllerTest() {
        EXPECT_TRUE(listening());
        signIn();
        // R1 is stored here as meeting 1, R3 as meeting 3.
        service.state["workspace_meetings"] = json::array(
            {workspaceMeeting("R1", "Budget sync"), workspaceMeeting("R2", "Budget review"), workspaceMeeting("R3", "Budget plan")});
        account.set(QStringLiteral("usr_me"), QStringLiteral("org"));
        library.setMeetings({{meetingUuid(1), QStringLiteral("R1"), QStringLiteral("Budget sync")},
                             {meetingUuid(2), std::nullopt, QStringLiteral("Budget notes")},
                             {meetingUuid(3), QStringLiteral("R3"), QStringLiteral("Budget plan")}});
        SearchModels m;
        m.account = &account;
        m.library = &library;
        m.localHits = [this](const QString& query, int limit) {
            localQueries.push_back({query, limit});
            return query.trimmed().isEmpty() ? std::vector<LocalSearchHit>{} : hits;
        };
        m.searchWorkspace = [this](QString query) { return client->searchMeetings(std::move(query)); };
        m.cloudMeetingsBlocked = [this] { return blocked; };
        m.rememberWorkspaceMeetings = [this](const std::vector<api::WorkspaceMeeting>& meetings) {
            for (const auto& meeting : meetings) remembered << meeting.id;
        };
        m.openSettings = [this](const QString& category, const QString& anchor) { settingsOpened << category + "/" + anchor; };
        m.trackMeetingOpened = [this] { ++tracked; };
        m.clock = &clock;
        search = std::make_unique<SearchController>(m, &router, [this] { ++closes; });

        LocalSearchHit title;
        title.id = QStringLiteral("title-1");
        title.meetingId = meetingUuid(1);
        title.meetingTitle = QStringLiteral("Budget sync");
        title.kind = LocalSearchHit::Kind::title;
        title.refId = QStringLiteral("ignored");
        LocalSearchHit said = title;
        said.id = QStringLiteral("transcript-s7");
        said.kind = LocalSearchHit::Kind::transcript;
        said.refId = QStringLiteral("s7");
        said.at = 65.0;
        LocalSearchHit gone = title;
        gone.id = QStringLiteral("title-9");
        gone.meetingId = meetingUuid(9);
        hits = {title, said, gone};
    }

    int searchRequests() { return service.http().count("GET", service.v1("meetings/search")); }
    bool settle(const std::function<bool()>& done) { return test::spinUntil(done, 3000); }
    void typeAndAnswer(const QString& query) {
        search->setQuery(query);
        clock.advance(250ms);
        ASSERT_TRUE(settle([&] { return search->workspaceQuery() == query; }));
    }

    test::FakeClock clock;
    MemoryAccount account;
    MemoryLibrary library;
    AppRouter router;
    std::vector<LocalSearchHit> hits;
    std::vector<std::pair<QString, int>> localQueries;
    QStringList remembered, settingsOpened;
    bool blocked = false;
    int tracked = 0, closes = 0;
    std::unique_ptr<SearchController> search;
};

}  // namespace

TEST_F(SearchControllerTest, FastTypingSendsOneRequestAfterTheLastChange) {
    search->begin();
    for (const char* typed : {"b", "bu", "bud", "budg", "budget"}) {
        search->setQuery(QString::fromLatin1(typed));
        clock.advance(100ms);
    }
    EXPECT_EQ(localQueries.back(), std::make_pair(QStringLiteral("budget"), 60));
    clock.advance(149ms);
    test::spinUntil([] { return false; }, 50);
    EXPECT_EQ(searchRequests(), 0);
    clock.advance(1ms);
    ASSERT_TRUE(settle([&] { return search->workspaceQuery() == QStringLiteral("budget"); }));
    EXPECT_EQ(searchRequests(), 1);
    EXPECT_EQ(service.http().requests("GET", service.v1("meetings/search"))[0].query("q"), QStringLiteral("budget"));

    // Local hits of meeting 1 (R1) hide its service hit; R3 opens its stored copy.
    const auto& results = search->results();
    ASSERT_EQ(results.size(), 5u);
    EXPECT_TRUE(results[2].isLocal());
    EXPECT_EQ(results[3].workspace()->result.id(), "R2");
    EXPECT_EQ(results[3].workspace()->opensLocal, std::nullopt);
    EXPECT_EQ(results[4].workspace()->opensLocal, meetingUuid(3));
    const QVariantList entries = search->entries();
    EXPECT_FALSE(entries[2].toMap()["showsWorkspaceHeading"].toBool());
    EXPECT_TRUE(entries[3].toMap()["showsWorkspaceHeading"].toBool());
    EXPECT_FALSE(entries[4].toMap()["showsWorkspaceHeading"].toBool());
    EXPECT_EQ(entries[3].toMap()["owner"].toString(), "Sam Lee");
    EXPECT_EQ(search->countText(), "Results: 5");
}

TEST_F(SearchControllerTest, AnAnswerToAnOlderQueryChangesNothing) {
    search->begin();
    service.http().script("GET", service.v1("meetings/search"),
                          [this](const fakes::HttpRequest& r) { return service.http().routeAnswer(r).after(300); });
    search->setQuery(QStringLiteral("budget"));
    clock.advance(250ms);
    ASSERT_TRUE(settle([&] { return searchRequests() == 1; }));
    search->setQuery(QStringLiteral("budgets"));
    QSignalSpy changes(search.get(), &SearchController::resultsChanged);
    test::spinUntil([] { return false; }, 600);  // the late answer to "budget" arrives meanwhile
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(search->workspaceQuery(), QString());
    for (const auto& entry : search->results()) EXPECT_TRUE(entry.isLocal());
}

TEST_F(SearchControllerTest, ShortQueriesAndBlockedAccountsNeverAskTheService) {
    search->begin();
    search->setQuery(QStringLiteral(" b\n"));
    EXPECT_EQ(search->workspaceQuery(), QStringLiteral(" b\n"));
    EXPECT_EQ(clock.sleeperCount(), 0u);

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"signed out", [this] { account.set(std::nullopt, std::nullopt); }},
        {"cloud meetings blocked", [this] { blocked = true; }},
    };
    for (const auto& c : cases) {
        c.arrange();
        search->availabilityMayHaveChanged();
        EXPECT_FALSE(search->searchesWorkspace()) << c.name;
        EXPECT_EQ(search->placeholder(), "Search your meetings and settings") << c.name;
        search->setQuery(QStringLiteral("budget ") + c.name);
        EXPECT_EQ(search->workspaceQuery(), search->query()) << c.name;
        clock.advance(1s);
        test::spinUntil([] { return false; }, 50);
        EXPECT_EQ(searchRequests(), 0) << c.name;
        account.set(QStringLiteral("usr_me"), QStringLiteral("org"));
        blocked = false;
    }
    search->availabilityMayHaveChanged();
    EXPECT_TRUE(search->searchesWorkspace());
    EXPECT_EQ(search->placeholder(), "Search meetings across your workspace, and settings");
}

TEST_F(SearchControllerTest, AFailedSearchKeepsLocalAndSettingsHitsWithoutAMessage) {
    search->begin();
    service.http().script("GET", service.v1("meetings/search"), fakes::HttpResponse::error(500, "boom", "Broken"));
    typeAndAnswer(QStringLiteral("privacy"));
    EXPECT_TRUE(search->workspaceResults().empty());
    EXPECT_EQ(search->results().size(), 3u);
    EXPECT_EQ(search->settingsMatchCount(), 3);
    EXPECT_EQ(search->content(), "results");
}

TEST_F(SearchControllerTest, ContentStatesAndSettingsRows) {
    search->begin();
    EXPECT_EQ(search->content(), "empty");
    search->setQuery(QStringLiteral("   "));
    EXPECT_EQ(search->content(), "empty");
    hits.clear();
    search->setQuery(QStringLiteral("zzzq"));
    EXPECT_EQ(search->content(), "noResults");
    EXPECT_EQ(search->noResultsMessage(), QString::fromUtf8("Nothing matches “zzzq”."));
    search->setQuery(QStringLiteral("a"));  // many settings begin a word with "a"
    EXPECT_GT(search->settingsMatchCount(), 4);
    EXPECT_EQ(search->settingsRows().size(), 4);
    EXPECT_EQ(search->countText(), QString());
}

TEST_F(SearchControllerTest, OpeningHits) {
    search->begin();
    typeAndAnswer(QStringLiteral("budget"));
    ASSERT_EQ(search->results().size(), 5u);

    search->openEntry(2);  // the meeting of this hit is gone
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(router.path().isEmpty());

    search->openEntry(0);
    EXPECT_EQ(router.path().last(), AppRoute::meeting(meetingUuid(1)));
    search->openEntry(1);
    EXPECT_EQ(router.path().last(), AppRoute::meeting(meetingUuid(1), "transcript", "s7"));
    search->openEntry(4);
    EXPECT_EQ(router.path().last(), AppRoute::meeting(meetingUuid(3)));
    EXPECT_TRUE(remembered.isEmpty());
    search->openEntry(3);
    EXPECT_EQ(router.path().last(), AppRoute::workspaceMeeting("R2"));
    EXPECT_EQ(remembered, QStringList{"R2"});
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(tracked, 4);
    EXPECT_TRUE(router.lastChangeAnimated());

    search->setQuery(QStringLiteral("zoom"));
    search->openSetting(0);
    EXPECT_EQ(settingsOpened, QStringList{"meetings/call-detection"});
    EXPECT_EQ(closes, 5);
}

TEST_F(SearchControllerTest, EachPresentationStartsAfresh) {
    ShellController::Models models;
    SearchModels m;
    m.account = &account;
    m.library = &library;
    m.localHits = [this](const QString&, int) { return hits; };
    m.clock = &clock;
    models.search = m;
    ShellController shell(models);
    ASSERT_NE(shell.search(), nullptr);
    shell.openSearch();
    shell.search()->setQuery(QStringLiteral("budget"));
    shell.search()->openEntry(0);
    EXPECT_FALSE(shell.showsSearch());
    EXPECT_EQ(shell.router()->path().size(), 1);
    shell.openSearch();
    EXPECT_EQ(shell.search()->query(), QString());
    EXPECT_EQ(shell.search()->content(), "empty");
}

// The local read off the main thread: each keystroke asks again, the list keeps the last answer
// until the new one is in, and an answer to a query typed over since, or to an ended presentation,
// is dropped even when it arrives last.
TEST_F(SearchControllerTest, OnlyTheLocalAnswerToTheQueryStillTypedIsKept) {
    test::FakeClock readTime;
    std::vector<QString> asked;
    SearchModels m;
    m.account = &account;
    m.library = &library;
    m.clock = &clock;
    // "bu" is slow to answer, anything longer quick; each answer names its query in the hit.
    m.localHitsAsync = [&](QString query, int limit) -> QCoro::Task<std::vector<LocalSearchHit>> {
        asked.push_back(query);
        EXPECT_EQ(limit, 60);
        auto waiting = readTime.sleep(query == QStringLiteral("bu") ? 100ms : 10ms);
        co_await waiting;
        LocalSearchHit hit = hits.front();
        hit.id = QStringLiteral("title-") + query;
        co_return std::vector<LocalSearchHit>{hit};
    };
    m.localHits = [](const QString&, int) -> std::vector<LocalSearchHit> {
        ADD_FAILURE() << "the main-thread read is not used when the queue's is given";
        return {};
    };
    SearchController offThread(m, &router, [] {});
    offThread.begin();
    EXPECT_TRUE(asked.empty()) << "the empty query reads nothing";

    offThread.setQuery(QStringLiteral("b"));
    readTime.advance(10ms);
    ASSERT_TRUE(settle([&] { return offThread.localQuery() == QStringLiteral("b"); }));
    ASSERT_EQ(offThread.results().size(), 1u);

    offThread.setQuery(QStringLiteral("bu"));
    offThread.setQuery(QStringLiteral("bud"));
    EXPECT_EQ(offThread.results()[0].local()->id, QStringLiteral("title-b")) << "the last answer stays meanwhile";
    readTime.advance(10ms);
    ASSERT_TRUE(settle([&] { return offThread.localQuery() == QStringLiteral("bud"); }));
    readTime.advance(100ms);  // the answer to "bu" comes last
    test::spinUntil([] { return false; }, 50);
    EXPECT_EQ(offThread.localQuery(), QStringLiteral("bud"));
    ASSERT_EQ(offThread.results().size(), 1u);
    EXPECT_EQ(offThread.results()[0].local()->id, QStringLiteral("title-bud"));
    EXPECT_EQ(asked, (std::vector<QString>{"b", "bu", "bud"}));

    // Spaces clear the list at once; a pending answer after the overlay ended changes nothing.
    offThread.setQuery(QStringLiteral("   "));
    EXPECT_TRUE(offThread.results().empty());
    EXPECT_EQ(offThread.content(), QStringLiteral("empty"));
    offThread.setQuery(QStringLiteral("budget"));
    offThread.end();
    readTime.advance(10ms);
    test::spinUntil([] { return false; }, 50);
    EXPECT_TRUE(offThread.results().empty());
    EXPECT_EQ(offThread.localQuery(), QStringLiteral("   "));
}
