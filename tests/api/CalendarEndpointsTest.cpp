// Calendar events: conversion of the service's events, the current events, the events of a window.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

#include <QTimeZone>

using namespace velto::api;
using namespace velto::api::testing;
using nlohmann::json;
using velto::detection::calendar::CalendarEvent;

namespace {
json eventJson(const char* id, const char* start = "2025-03-04T09:00:00Z", const char* end = "2025-03-04T10:00:00Z") {
    return {{"id", id},           {"title", std::string("Event ") + id},
            {"start_at", start},  {"end_at", end},
            {"is_all_day", false}, {"is_cancelled", false},
            {"attendees", json::array({{{"name", "Ada"}, {"email", "ada@example.com"}, {"is_self", true}},
                                       {{"email", "bob@example.com"}, {"is_self", false}}})}};
}
CalendarEvent convert(const json& value) { return CalendarEventPayload::fromJson(value).calendarEvent(); }

class CalendarTest : public ClientTest {
protected:
    CalendarTest() { signIn(); }
};
}  // namespace

TEST(CalendarEventConversion, FieldByField) {
    json full = eventJson("e1");
    full.update({{"ical_uid", "uid@x"}, {"is_recurring", true}, {"response_status", "tentative"},
                 {"join_url", "https://meet.example/abc"}, {"platform", "google_meet"}});
    const auto event = convert(full);
    EXPECT_EQ(event.id, "e1");
    EXPECT_EQ(event.iCalUID, QString("uid@x"));
    EXPECT_TRUE(event.isRecurring);
    EXPECT_EQ(event.title, "Event e1");
    EXPECT_EQ(event.start, QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(event.end, QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(event.response, CalendarEvent::Response::tentative);
    EXPECT_EQ(event.joinURL, QUrl("https://meet.example/abc"));
    EXPECT_EQ(event.platform, CalendarEvent::Platform::googleMeet);
    ASSERT_EQ(event.attendees.size(), 2u);
    EXPECT_EQ(event.attendees[0], (CalendarEvent::Attendee{QString("Ada"), "ada@example.com", true}));
    EXPECT_EQ(event.attendees[1], (CalendarEvent::Attendee{std::nullopt, "bob@example.com", false}));

    const auto bare = convert(eventJson("e2"));
    EXPECT_FALSE(bare.isRecurring);
    EXPECT_EQ(bare.iCalUID, std::nullopt);
    EXPECT_EQ(bare.response, std::nullopt);
    EXPECT_EQ(bare.joinURL, std::nullopt);
    EXPECT_EQ(bare.platform, std::nullopt);
}

TEST(CalendarEventConversion, LenientValues) {
    struct Case {
        json extra;
        bool recurring;
        std::optional<CalendarEvent::Response> response;
        std::optional<CalendarEvent::Platform> platform;
        std::optional<QUrl> join;
    };
    using R = CalendarEvent::Response;
    using P = CalendarEvent::Platform;
    const std::vector<Case> cases{
        {{{"is_recurring", nullptr}}, false, std::nullopt, std::nullopt, std::nullopt},
        {{{"response_status", "Accepted"}}, false, std::nullopt, std::nullopt, std::nullopt},
        {{{"response_status", "needsAction"}}, false, R::needsAction, std::nullopt, std::nullopt},
        {{{"response_status", "declined"}, {"platform", "teams"}}, false, R::declined, P::teams, std::nullopt},
        {{{"platform", "skype"}}, false, std::nullopt, P::other, std::nullopt},
        {{{"platform", ""}}, false, std::nullopt, P::other, std::nullopt},
        {{{"platform", "Zoom"}}, false, std::nullopt, P::other, std::nullopt},
        {{{"platform", "zoom"}, {"join_url", ""}}, false, std::nullopt, P::zoom, std::nullopt},
        {{{"join_url", nullptr}}, false, std::nullopt, std::nullopt, std::nullopt},
        {{{"join_url", "http://[bad"}}, false, std::nullopt, std::nullopt, std::nullopt},
        // Kept as sent; canOpenJoinURL keeps it from being opened.
        {{{"join_url", "javascript:alert(1)"}}, false, std::nullopt, std::nullopt, QUrl("javascript:alert(1)")},
    };
    for (const auto& c : cases) {
        json value = eventJson("e");
        value.update(c.extra);
        const auto event = convert(value);
        SCOPED_TRACE(c.extra.dump());
        EXPECT_EQ(event.isRecurring, c.recurring);
        EXPECT_EQ(event.response, c.response);
        EXPECT_EQ(event.platform, c.platform);
        EXPECT_EQ(event.joinURL, c.join);
    }
}

TEST(CalendarEventConversion, RequiredKeys) {
    for (const char* key : {"id", "title", "start_at", "end_at", "is_all_day", "is_cancelled", "attendees"}) {
        json value = eventJson("e");
        value.erase(key);
        EXPECT_THROW(CalendarEventPayload::fromJson(value), std::exception) << key;
    }
    json noEmail = eventJson("e");
    noEmail["attendees"][1].erase("email");
    EXPECT_THROW(CalendarEventPayload::fromJson(noEmail), std::exception);
    json badDate = eventJson("e", "2025-03-04");
    EXPECT_THROW(CalendarEventPayload::fromJson(badDate), std::exception);
}

TEST(CalendarEventConversion, OnlyWebJoinLinksMayBeOpened) {
    EXPECT_TRUE(canOpenJoinURL(QUrl("https://meet.example/abc")));
    EXPECT_TRUE(canOpenJoinURL(QUrl("HTTP://zoom.example/j/1")));
    for (const char* text : {"javascript:alert(1)", "file:///etc/passwd", "zoommtg://zoom.us/join?x=1", "smb://host/share",
                             "data:text/html,hi", "https:///nohost", ""})
        EXPECT_FALSE(canOpenJoinURL(QUrl(text))) << text;
}

TEST_F(CalendarTest, CurrentEventsWithMetadata) {
    json late = eventJson("e2", "2025-03-04T12:00:00Z", "2025-03-04T13:00:00Z");
    late["platform"] = "zoom";
    service.state["calendar_events"] = json::array({eventJson("e1"), late});
    service.state["calendar_metadata"] = {{"failed_connection_ids", {"c1", "c2"}}, {"calendars_notice", "Reconnect"}};
    const auto result = wait(client->calendarEvents());
    EXPECT_EQ(last().target, "/v1/calendars/events");
    ASSERT_EQ(result.events.size(), 2u);
    EXPECT_EQ(result.events[0].id, "e1");
    EXPECT_EQ(result.events[1].platform, CalendarEvent::Platform::zoom);
    EXPECT_EQ(result.metadata.failedConnectionIds, (std::vector<QString>{"c1", "c2"}));
    EXPECT_EQ(result.metadata.calendarsNotice, QString("Reconnect"));

    service.state["calendar_events"] = json::array();
    service.state.erase("calendar_metadata");
    const auto empty = wait(client->calendarEvents());
    EXPECT_TRUE(empty.events.empty());
    EXPECT_TRUE(empty.metadata.failedConnectionIds.empty());
    EXPECT_EQ(empty.metadata.calendarsNotice, std::nullopt);
}

TEST_F(CalendarTest, AnyMalformedPartFailsTheWholeAnswer) {
    json noEmail = eventJson("e2");
    noEmail["attendees"][0].erase("email");
    const auto meta = json{{"failed_connection_ids", json::array()}};
    const std::vector<json> answers{
        {{"data", json::array({eventJson("e1")})}},
        {{"data", json::array({eventJson("e1")})}, {"metadata", json::object()}},
        {{"data", json::array({eventJson("e1"), noEmail})}, {"metadata", meta}},
        {{"data", nullptr}, {"metadata", meta}},
    };
    for (const auto& answer : answers) {
        service.http().script("GET", service.v1("calendars/events"), HttpResponse::json(200, answer), 2);
        EXPECT_EQ(failure<APIError>(client->calendarEvents()), VeltoClient::unexpectedResponse("calendars/events"))
            << answer.dump();
        const QString window = "calendars/events?time_min=2025-03-04T08:30:00Z&time_max=2025-03-04T11:00:00Z";
        EXPECT_EQ(failure<APIError>(client->calendarEventsBetween(QDateTime(QDate(2025, 3, 4), QTime(8, 30), Qt::UTC),
                                                                  QDateTime(QDate(2025, 3, 4), QTime(11, 0), Qt::UTC))),
                  VeltoClient::unexpectedResponse(window))
            << answer.dump();
    }
}

TEST_F(CalendarTest, WindowQueryInUtcWholeSeconds) {
    service.state["calendar_events"] =
        json::array({eventJson("before", "2025-03-04T07:00:00Z", "2025-03-04T08:00:00Z"), eventJson("in"),
                     eventJson("after", "2025-03-04T12:00:00Z", "2025-03-04T13:00:00Z")});
    // 09:30:00.750 at +01:00 is 08:30:00 UTC; the fraction is dropped.
    const QDateTime start(QDate(2025, 3, 4), QTime(9, 30, 0, 750), QTimeZone(3600));
    const QDateTime end(QDate(2025, 3, 4), QTime(11, 0), Qt::UTC);
    const auto events = wait(client->calendarEventsBetween(start, end));
    EXPECT_EQ(last().target, "/v1/calendars/events?time_min=2025-03-04T08:30:00Z&time_max=2025-03-04T11:00:00Z");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, "in");
}
