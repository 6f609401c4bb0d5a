// WorkspaceMeetings against the fake service's meeting pages: scopes and the cache, paging and its
// merge, failures, the requests that must not undo or swallow each other, and the lookups.
#include "folders/WorkspaceMeetings.h"

#include "support/FakeServiceClient.h"
#include "support/LogCapture.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::folders;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

const QDateTime base = QDateTime(QDate(2025, 3, 31), QTime(12, 0), Qt::UTC);

json meetingJson(const QString& id, int minutesAgo) {
    return {{"id", id.toStdString()}, {"user_id", "usr_1"}, {"title", "Meeting"}, {"kind", "meeting"},
            {"started_at", base.addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs).toStdString()},
            {"has_note", false}, {"segment_count", 0}};
}
WorkspaceMeeting meeting(const QString& id, int minutesAgo, std::optional<std::vector<QString>> folders = std::nullopt) {
    auto m = WorkspaceMeeting::fromJson(meetingJson(id, minutesAgo));
    m.folderIds = std::move(folders);
    return m;
}

class RecordingCache : public WorkspaceMeetingsCache {
public:
    std::map<QString, std::vector<WorkspaceMeeting>> pages;
    QStringList calls;
    std::optional<std::vector<WorkspaceMeeting>> cachedPage(const QString& scope) override {
        calls << QStringLiteral("read ") + scope;
        auto it = pages.find(scope);
        return it == pages.end() ? std::nullopt : std::optional(it->second);
    }
    void storePage(const std::vector<WorkspaceMeeting>& page, const QString& scope) override {
        calls << QStringLiteral("store %1 %2").arg(scope).arg(page.size());
        pages[scope] = page;
    }
    void clearPage(const QString& scope) override {
        calls << QStringLiteral("clear ") + scope;
        pages.erase(scope);
    }
};

class WorkspaceMeetingsTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    WorkspaceMeetingsTest() {
        EXPECT_TRUE(listening());
        signIn();
        store.setScope(QStringLiteral("u1"), QStringLiteral("o1"));
        cache->calls.clear();
    }
    // The service lists `count` meetings, one a minute, newest first, named m0, m1, ….
    void serve(int count, const QString& prefix = QStringLiteral("m")) {
        json list = json::array();
        for (int i = 0; i < count; ++i) list.push_back(meetingJson(prefix + QString::number(i), i));
        service.state["workspace_meetings"] = list;
    }
    int pageRequests() { return service.http().count("GET", service.v1(QStringLiteral("meetings"))); }
    QStringList ids() const {
        QStringList out;
        for (const auto& m : store.meetings()) out << m.id;
        return out;
    }
    void delayNextPage(int ms) {
        service.http().script("GET", service.v1(QStringLiteral("meetings")),
                              [this, ms](const HttpRequest& r) { return service.http().routeAnswer(r).after(ms); });
    }
    bool settled() {
        return test::spinUntil([&] { return !store.loading(); }, 5000);
    }

    std::shared_ptr<RecordingCache> cache = std::make_shared<RecordingCache>();
    WorkspaceMeetings store{client, cache};
};

}  // namespace

TEST(WorkspaceMeetingsScope, KeyOfUserAndOrganisation) {
    EXPECT_EQ(WorkspaceMeetings::scopeKey(QStringLiteral("u1"), QStringLiteral("o7")), QStringLiteral("u1|o7"));
    EXPECT_EQ(WorkspaceMeetings::scopeKey(QStringLiteral("u1"), QString()), QStringLiteral("u1|"));
    EXPECT_EQ(WorkspaceMeetings::scopeKey(QString(), QStringLiteral("o7")), QString());
}

TEST_F(WorkspaceMeetingsTest, ANewScopeStartsEmptyAndShowsItsCachedPage) {
    serve(60);
    test::waitOrThrow(store.refresh(true));
    store.remember({meeting(QStringLiteral("x1"), 500)});
    ASSERT_TRUE(store.hasMore());
    cache->calls.clear();

    store.setScope(QStringLiteral("u1"), QStringLiteral("o1"));  // the same key: nothing changes, no cache read
    EXPECT_TRUE(cache->calls.isEmpty());
    EXPECT_EQ(store.count(), 50);

    cache->pages[QStringLiteral("u2|o1")] = {meeting(QStringLiteral("c1"), 3)};
    store.setScope(QStringLiteral("u2"), QStringLiteral("o1"));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("c1")});
    EXPECT_TRUE(store.showingCache());
    EXPECT_FALSE(store.hasMore());
    EXPECT_FALSE(store.meeting(QStringLiteral("x1")));  // another account's meetings are not findable

    cache->pages[QStringLiteral("u3|")] = {};
    store.setScope(QStringLiteral("u3"), QString());
    EXPECT_TRUE(store.isEmpty());
    EXPECT_FALSE(store.showingCache());

    store.setScope(QString(), QString());  // signed out: an allowed refresh does nothing
    const int before = pageRequests();
    test::waitOrThrow(store.refresh(true));
    EXPECT_EQ(pageRequests(), before);
}

TEST_F(WorkspaceMeetingsTest, PagesMergeAndReport) {
    serve(120);
    std::vector<std::pair<double, int>> reports;
    store.setOnPageLoaded([&](double ms, int count) { reports.push_back({ms, count}); });

    test::waitOrThrow(store.refresh(true));
    EXPECT_EQ(store.count(), 50);
    EXPECT_TRUE(store.hasMore());
    EXPECT_EQ(cache->calls, QStringList{QStringLiteral("store u1|o1 50")});
    test::waitOrThrow(store.loadMore());
    test::waitOrThrow(store.loadMore());
    EXPECT_EQ(store.count(), 120);
    EXPECT_FALSE(store.hasMore());
    EXPECT_EQ(reports.size(), 1u);  // load more reports nothing

    // Two new meetings on top: the first page again, followed by the loaded ones older than its last.
    json list = service.state["workspace_meetings"];
    list.insert(list.begin(), meetingJson(QStringLiteral("n1"), -1));
    list.insert(list.begin(), meetingJson(QStringLiteral("n0"), -2));
    service.state["workspace_meetings"] = list;
    test::waitOrThrow(store.refresh(true));
    EXPECT_EQ(store.count(), 122);
    EXPECT_EQ(store.meetings().front().id, QStringLiteral("n0"));
    EXPECT_EQ(store.meetings()[50].id, QStringLiteral("m48"));
    EXPECT_FALSE(store.hasMore());  // the older pages decide
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].second, 50);
    EXPECT_EQ(cache->pages[QStringLiteral("u1|o1")].size(), 50u);  // only the fetched page is cached

    serve(10);
    test::waitOrThrow(store.refresh(true));
    EXPECT_EQ(store.count(), 10);
    EXPECT_FALSE(store.hasMore());
}

TEST_F(WorkspaceMeetingsTest, AFullFirstPageOverTheCachedOneReplacesIt) {
    cache->pages[QStringLiteral("u9|o1")] = {meeting(QStringLiteral("old"), 900)};
    store.setScope(QStringLiteral("u9"), QStringLiteral("o1"));
    serve(50);
    test::waitOrThrow(store.refresh(true));
    EXPECT_EQ(store.count(), 50);
    EXPECT_TRUE(store.hasMore());
    EXPECT_FALSE(store.showingCache());
}

TEST_F(WorkspaceMeetingsTest, AForbiddenAnswerEmptiesATransportFailureKeeps) {
    serve(60);
    test::waitOrThrow(store.refresh(true));
    service.http().script("GET", service.v1(QStringLiteral("meetings")), HttpResponse::dropped());
    test::waitOrThrow(store.refresh(true));
    EXPECT_EQ(store.count(), 50);
    EXPECT_TRUE(store.hasMore());
    EXPECT_FALSE(store.loading());

    service.http().script("GET", service.v1(QStringLiteral("meetings")),
                          HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("No cloud meetings")));
    test::waitOrThrow(store.refresh(true));
    EXPECT_TRUE(store.isEmpty());
    EXPECT_FALSE(store.hasMore());
    EXPECT_TRUE(cache->calls.contains(QStringLiteral("clear u1|o1")));
}

// A first page that fails (other than refused) is a failure the views show: it keeps what was
// listed, is logged once however often it repeats, and goes with the next good page, a new scope
// or a refresh that is not allowed. A refused list (403) is empty, not failed.
TEST_F(WorkspaceMeetingsTest, AFailedFirstPageIsAFailureLoggedOnceUntilAPageLoads) {
    serve(3);
    test::LogCapture log;
    const auto failures = [&] {
        int n = 0;
        for (const auto& line : log.lines()) n += line.message.contains(QStringLiteral("The meeting list did not load"));
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        service.http().script("GET", service.v1(QStringLiteral("meetings")),
                              HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Something broke")));
        test::waitOrThrow(store.refresh(true));
        EXPECT_FALSE(store.loadFailure().isEmpty());
    }
    EXPECT_EQ(failures(), 1);
    test::waitOrThrow(store.refresh(true));
    EXPECT_TRUE(store.loadFailure().isEmpty());
    EXPECT_EQ(store.count(), 3);

    service.http().script("GET", service.v1(QStringLiteral("meetings")), HttpResponse::text(200, "<html>", "text/html"));
    test::waitOrThrow(store.refresh(true));
    EXPECT_EQ(store.loadFailure(), api::VeltoClient::unexpectedResponse(QStringLiteral("meetings?limit=50")).localizedDescription());
    EXPECT_EQ(store.count(), 3) << "what was listed stays";
    EXPECT_EQ(failures(), 2);
    test::waitOrThrow(store.refresh(false));
    EXPECT_TRUE(store.loadFailure().isEmpty());

    service.http().script("GET", service.v1(QStringLiteral("meetings")),
                          HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("No cloud meetings")));
    test::waitOrThrow(store.refresh(true));
    EXPECT_TRUE(store.loadFailure().isEmpty());
}

TEST_F(WorkspaceMeetingsTest, ARefusedRefreshIsNotUndoneByTheOneRunning) {
    serve(60);
    delayNextPage(300);
    store.startRefresh(true);
    ASSERT_TRUE(store.loading());
    test::waitOrThrow(store.refresh(false));
    EXPECT_TRUE(store.isEmpty());
    EXPECT_TRUE(cache->calls.contains(QStringLiteral("clear u1|o1")));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(store.isEmpty());
    EXPECT_FALSE(store.hasMore());
}

TEST_F(WorkspaceMeetingsTest, ARefreshOfANewScopeWaitsForTheOldRequest) {
    serve(60);
    delayNextPage(300);
    std::vector<int> reports;
    store.setOnPageLoaded([&](double, int count) { reports.push_back(count); });
    store.startRefresh(true);
    store.setScope(QStringLiteral("u2"), QStringLiteral("o1"));
    store.startRefresh(true);  // the old scope's request still runs
    ASSERT_TRUE(test::spinUntil([&] { return store.count() == 50; }, 5000));
    EXPECT_TRUE(settled());
    EXPECT_EQ(pageRequests(), 2);
    EXPECT_EQ(reports.size(), 2u);  // the dropped page was still reported
    EXPECT_EQ(cache->calls.filter(QStringLiteral("store")), QStringList{QStringLiteral("store u2|o1 50")});

    // A refresh of the same scope while one runs has no effect.
    delayNextPage(200);
    store.startRefresh(true);
    store.startRefresh(true);
    EXPECT_TRUE(settled());
    EXPECT_EQ(pageRequests(), 3);
}

TEST_F(WorkspaceMeetingsTest, LoadMoreAsksOnlyWhenItCanAndStopsOnAPageThatAddsNothing) {
    const int before = pageRequests();
    test::waitOrThrow(store.loadMore());  // empty list
    EXPECT_EQ(pageRequests(), before);

    serve(50);
    test::waitOrThrow(store.refresh(true));
    ASSERT_TRUE(store.hasMore());
    // The service hands back the same page again.
    const json again = service.state["workspace_meetings"];
    service.http().script("GET", service.v1(QStringLiteral("meetings")), HttpResponse::data(again));
    test::waitOrThrow(store.loadMore());
    EXPECT_EQ(store.count(), 50);
    EXPECT_FALSE(store.hasMore());
    const int after = pageRequests();
    test::waitOrThrow(store.loadMore());
    EXPECT_EQ(pageRequests(), after);

    // 12 of which 2 are listed: 10 appended, and no more after a short page.
    serve(50);
    test::waitOrThrow(store.refresh(true));
    json page = json::array({meetingJson(QStringLiteral("m48"), 48), meetingJson(QStringLiteral("m49"), 49)});
    for (int i = 0; i < 10; ++i) page.push_back(meetingJson(QStringLiteral("o") + QString::number(i), 60 + i));
    service.http().script("GET", service.v1(QStringLiteral("meetings")), HttpResponse::data(page));
    test::waitOrThrow(store.loadMore());
    EXPECT_EQ(store.count(), 60);
    EXPECT_FALSE(store.hasMore());
    const auto cursor = service.http().requests().last().query(QStringLiteral("before"));
    EXPECT_EQ(cursor, QStringLiteral("2025-03-31T11:11:00.000Z"));  // the start of m49

    // While a refresh runs, load more sends nothing.
    store.setScope(QStringLiteral("u5"), QStringLiteral("o1"));
    serve(50);
    test::waitOrThrow(store.refresh(true));
    ASSERT_TRUE(store.hasMore());
    const int idle = pageRequests();
    delayNextPage(200);
    store.startRefresh(true);
    test::waitOrThrow(store.loadMore());
    EXPECT_TRUE(settled());
    EXPECT_EQ(pageRequests(), idle + 1);
}

TEST_F(WorkspaceMeetingsTest, LookupsUpdatesAndFolderIds) {
    serve(3);
    test::waitOrThrow(store.refresh(true));
    store.remember({meeting(QStringLiteral("m1"), 1, std::vector<QString>{QStringLiteral("b")}),  // listed: not kept
                    meeting(QStringLiteral("x"), 100), meeting(QStringLiteral("y"), 101, std::vector<QString>{})});
    store.setFolderIds({QStringLiteral("a")}, QStringLiteral("m1"));
    store.update(meeting(QStringLiteral("nowhere"), 5));  // never adds
    store.remember({meeting(QStringLiteral("x"), 100, std::vector<QString>{QStringLiteral("z")})});  // replaces

    struct Case {
        const char* id;
        std::optional<std::vector<QString>> folders;  // none: no entry
    };
    const Case cases[] = {
        {"m1", std::vector<QString>{QStringLiteral("a")}},
        {"m0", std::nullopt},
        {"x", std::vector<QString>{QStringLiteral("z")}},
        {"y", std::vector<QString>{}},
        {"nowhere", std::nullopt},
    };
    const auto byMeeting = store.folderIdsByMeeting();
    for (const auto& c : cases) {
        auto it = byMeeting.find(QString::fromLatin1(c.id));
        EXPECT_EQ(it == byMeeting.end() ? std::nullopt : std::optional(it->second), c.folders) << c.id;
    }
    EXPECT_FALSE(store.meeting(QStringLiteral("nowhere")));

    // A meeting both listed and remembered: the update changes the listed copy; after its removal
    // from the pages the remembered one is still found.
    store.remember({});
    cache->pages[QStringLiteral("u1|o1")] = {meeting(QStringLiteral("m2"), 2), meeting(QStringLiteral("m0"), 0)};
    service.state["workspace_meetings"][2]["id"] = "x";
    test::waitOrThrow(store.refresh(true));  // now lists m0, m1, x
    store.update(meeting(QStringLiteral("x"), 2, std::vector<QString>{QStringLiteral("listed")}));
    EXPECT_EQ(store.meeting(QStringLiteral("x"))->folderIds, std::vector<QString>{QStringLiteral("listed")});
    EXPECT_EQ(store.extra().at(QStringLiteral("x")).folderIds, std::vector<QString>{QStringLiteral("z")});
    store.remove(QStringLiteral("x"));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("m0"), QStringLiteral("m1")}));
    EXPECT_EQ(store.meeting(QStringLiteral("x"))->folderIds, std::vector<QString>{QStringLiteral("z")});
    cache->pages[QStringLiteral("u1|o1")] = {meeting(QStringLiteral("m0"), 0), meeting(QStringLiteral("m0"), 0), meeting(QStringLiteral("m1"), 1)};
    cache->calls.clear();
    store.remove(QStringLiteral("m0"));
    EXPECT_EQ(cache->pages[QStringLiteral("u1|o1")].size(), 1u);
    store.remove(QStringLiteral("gone"));
    EXPECT_EQ(cache->calls.filter(QStringLiteral("store")).size(), 1);  // nothing to write the second time
}

TEST_F(WorkspaceMeetingsTest, RefreshingOneMeeting) {
    serve(3);
    test::waitOrThrow(store.refresh(true));
    const int before = service.http().count("GET", service.v1(QStringLiteral("meetings/{id}")));
    EXPECT_EQ(test::waitOrThrow(store.refreshMeeting(QStringLiteral("m1")))->id, QStringLiteral("m1"));
    EXPECT_EQ(service.http().count("GET", service.v1(QStringLiteral("meetings/{id}"))), before);

    json list = service.state["workspace_meetings"];
    list.push_back(meetingJson(QStringLiteral("far"), 9000));
    service.state["workspace_meetings"] = list;
    EXPECT_EQ(test::waitOrThrow(store.refreshMeeting(QStringLiteral("far")))->id, QStringLiteral("far"));
    EXPECT_TRUE(store.extra().contains(QStringLiteral("far")));

    EXPECT_FALSE(test::waitOrThrow(store.refreshMeeting(QStringLiteral("missing"))));
    EXPECT_FALSE(store.extra().contains(QStringLiteral("missing")));
}

TEST(WorkspaceMeetingsLog, FirstPagesOfFiftyMillisecondsOrMoreAreLogged) {
    test::LogCapture log;
    const auto report = WorkspaceMeetings::performanceLog();
    report(49.9, 50);
    EXPECT_FALSE(log.contains(QStringLiteral("workspace meetings")));
    report(50, 12);
    EXPECT_TRUE(log.anyContains(QStringLiteral("first page of 12 in 50 ms"), QStringLiteral("velto.perf")));
}
