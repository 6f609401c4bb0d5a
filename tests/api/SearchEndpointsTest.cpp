// The workspace's meeting search against the fake service: the request line it sends, how its
// answer reads, and the whole answer failing for one bad element.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

#include <QUrl>
#include <functional>

using namespace velto;
using namespace velto::api;
using namespace velto::api::testing;
using nlohmann::json;

namespace {

json searchMeeting(const char* id) {
    return {{"id", id}, {"user_id", "u1"}, {"title", std::string("Meeting ") + id}, {"kind", "meeting"},
            {"started_at", "2025-03-14T09:00:00Z"}, {"has_note", false}, {"segment_count", 3}};
}

class SearchEndpointsTest : public ClientTest {
protected:
    SearchEndpointsTest() { signIn(); }
    void answer(HttpResponse response) { service.http().script("GET", service.v1("meetings/search"), std::move(response)); }
};

}  // namespace

TEST(SearchPaths, TrimsAndEncodesEveryByteButLettersAndDigits) {
    struct Case {
        QString query;
        const char* path;
    };
    const Case cases[] = {
        {QStringLiteral(" budget review"), "meetings/search?q=budget%20review"},
        {QStringLiteral("-."), "meetings/search?q=%2D%2E"},
        {QStringLiteral("\n a_b~c \t"), "meetings/search?q=a%5Fb%7Ec"},
        {QString::fromUtf8("Café & co/#?"), "meetings/search?q=Caf%C3%A9%20%26%20co%2F%23%3F"},
        {QStringLiteral("   "), "meetings/search?q="},
    };
    for (const auto& c : cases) EXPECT_EQ(VeltoClient::meetingSearchPath(c.query).toStdString(), c.path);
}

TEST_F(SearchEndpointsTest, SendsTheEncodedQueryWithTheSessionToken) {
    answer(HttpResponse::data(json::array()));
    EXPECT_TRUE(wait(client->searchMeetings(QStringLiteral(" budget review"))).empty());
    const auto sent = service.http().requests("GET", service.v1("meetings/search"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].target.toStdString(), service.v1("meetings/search").toStdString() + "?q=budget%20review");
    EXPECT_TRUE(sent[0].bearer().has_value());

    // The transport writes the unreserved marks plainly (an equivalent URL); the service reads the
    // same query either way.
    answer(HttpResponse::data(json::array()));
    wait(client->searchMeetings(QStringLiteral("-.")));
    EXPECT_EQ(service.http().requests("GET", service.v1("meetings/search")).last().query(QStringLiteral("q")), QStringLiteral("-."));
}

// Every endpoint that carries a text in its query, read on the bytes the service receives: the
// value arrives whole, each byte that could end it or change its meaning percent-encoded. The
// transport writes the unreserved marks "-._~" plainly, the equivalent form of the URL.
TEST_F(SearchEndpointsTest, EveryQueryTextArrivesWholeAndEncoded) {
    const QString value = QString::fromUtf8("a+b&c=d#e%f/g?h;i é-._~x");
    const QByteArray encoded = QUrl::toPercentEncoding(value);
    struct Case {
        const char* route;
        const char* key;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"meetings/search", "q", [&] { wait(client->searchMeetings(value)); }},
        {"people", "query", [&] { wait(client->searchPeople(value)); }},
        {"organizations/members", "search", [&] { wait(client->searchOrganizationMembers(value)); }},
        {"organizations/members", "search", [&] { wait(client->workspaceMembers(2, value)); }},
        {"folders/filing", "meeting_id", [&] { wait(client->folderFilings(value)); }},
        {"meetings", "tag_id", [&] { wait(client->meetingsWithTag(value)); }},
    };
    for (const Case& c : cases) {
        const QString route = service.v1(QString::fromLatin1(c.route));
        service.http().script("GET", route, HttpResponse::data(json::array()));
        c.call();
        const auto sent = service.http().requests("GET", route);
        ASSERT_FALSE(sent.isEmpty()) << c.route;
        EXPECT_EQ(sent.last().query(QString::fromLatin1(c.key)), value) << c.route;
        EXPECT_TRUE(sent.last().target.endsWith(QByteArray(c.key) + "=" + encoded)) << sent.last().target.toStdString();
    }
}

TEST_F(SearchEndpointsTest, ReadsResultsInTheServicesOrder) {
    json first = {{"meeting", searchMeeting("m2")}, {"match", "transcript"}, {"snippet", "the budget"}, {"start_ms", 65000}};
    json second = {{"meeting", searchMeeting("m1")}, {"match", "speaker"}, {"snippet", nullptr}};
    json third = {{"meeting", searchMeeting("m3")}, {"match", "notes"}, {"extra", true}};
    answer(HttpResponse::data(json::array({first, second, third})));
    const auto results = wait(client->searchMeetings(QStringLiteral("budget")));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].id(), QStringLiteral("m2"));
    EXPECT_EQ(results[0].match, MeetingSearchResult::Match::transcript);
    EXPECT_EQ(results[0].snippet, QStringLiteral("the budget"));
    EXPECT_EQ(results[0].startMs, 65000);
    EXPECT_EQ(results[1].match, MeetingSearchResult::Match::other);
    EXPECT_EQ(results[1].snippet, std::nullopt);
    EXPECT_EQ(results[1].startMs, std::nullopt);
    EXPECT_EQ(results[2].match, MeetingSearchResult::Match::notes);
    for (const char* text : {"title", "topic", "notes", "transcript"})
        EXPECT_NE(MeetingSearchResult::matchFromText(QString::fromLatin1(text)), MeetingSearchResult::Match::other) << text;
}

TEST_F(SearchEndpointsTest, OneBadElementFailsTheWholeAnswer) {
    const QString path = QStringLiteral("meetings/search?q=budget");
    json noMeetingId = searchMeeting("m9");
    noMeetingId.erase("id");
    const auto hit = [](json meetingValue, const char* match) {
        json h = {{"match", match}};
        if (!meetingValue.is_null()) h["meeting"] = std::move(meetingValue);
        return h;
    };
    const auto with = [](json h, const char* key, json value) {
        h[key] = std::move(value);
        return json{{"data", json::array({h})}};
    };
    json noMatch = {{"meeting", searchMeeting("m2")}};
    json matchNumber = {{"meeting", searchMeeting("m1")}, {"match", 3}};
    const std::vector<std::pair<const char*, json>> cases = {
        {"no data", {{"results", json::array()}}},
        {"data not an array", {{"data", json::object()}}},
        {"no match", {{"data", json::array({hit(searchMeeting("m1"), "title"), noMatch})}}},
        {"no meeting", {{"data", json::array({hit(json(), "title")})}}},
        {"a bad meeting", {{"data", json::array({hit(noMeetingId, "title")})}}},
        {"match not a string", {{"data", json::array({matchNumber})}}},
        {"snippet a number", with(hit(searchMeeting("m1"), "title"), "snippet", 4)},
        {"start_ms a fraction", with(hit(searchMeeting("m1"), "title"), "start_ms", 1.5)},
        {"start_ms a text", with(hit(searchMeeting("m1"), "title"), "start_ms", "10")},
    };
    for (const auto& [name, body] : cases) {
        answer(HttpResponse::json(200, body));
        const APIError error = failure<APIError>(client->searchMeetings(QStringLiteral("budget")));
        EXPECT_EQ(error, VeltoClient::unexpectedResponse(path)) << name;
    }
}

TEST_F(SearchEndpointsTest, RefusalsReachTheCallerUnchanged) {
    answer(HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Not yours")));
    EXPECT_EQ(failure<APIError>(client->searchMeetings(QStringLiteral("budget"))).kind(), APIError::Kind::forbidden);
}

// The fake finds the query in titles, topics, notes and what was said, as the development seed shows.
TEST_F(SearchEndpointsTest, TheFakeSearchesItsWorkspaceMeetings) {
    json transcriptMeeting = searchMeeting("w1");
    json segment = {{"id", "s1"}, {"start_ms", 65000}, {"text", "About the Budget"}, {"channel", "system"}};
    transcriptMeeting["segments"] = json::array({segment});
    json notesMeeting = searchMeeting("w2");
    notesMeeting["notes"] = "budget notes";
    json titleMeeting = searchMeeting("w3");
    titleMeeting["title"] = "Budget review";
    service.state["workspace_meetings"] = json::array({transcriptMeeting, notesMeeting, titleMeeting, searchMeeting("w4")});
    const auto results = wait(client->searchMeetings(QStringLiteral("budget")));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].match, MeetingSearchResult::Match::transcript);
    EXPECT_EQ(results[0].startMs, 65000);
    EXPECT_EQ(results[0].snippet, QStringLiteral("About the Budget"));
    EXPECT_EQ(results[1].match, MeetingSearchResult::Match::notes);
    EXPECT_EQ(results[2].match, MeetingSearchResult::Match::title);
    EXPECT_EQ(results[2].snippet, std::nullopt);
}
