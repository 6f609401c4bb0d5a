// Calendar events: the current events and the events of a time window.
#include "api/CalendarRecords.h"
#include "api/CalendarClient.h"

namespace velto::api {

CalendarEventPayload::Attendee CalendarEventPayload::Attendee::fromJson(const wire::json& value) {
    wire::requireObject(value, "attendee");
    return {wire::optional<QString>(value, "name"), wire::required<QString>(value, "email"),
            wire::required<bool>(value, "is_self")};
}

CalendarEventPayload CalendarEventPayload::fromJson(const wire::json& value) {
    wire::requireObject(value, "calendar event");
    CalendarEventPayload event;
    event.id = wire::required<QString>(value, "id");
    event.icalUid = wire::optional<QString>(value, "ical_uid");
    event.isRecurring = wire::optional<bool>(value, "is_recurring");
    event.title = wire::required<QString>(value, "title");
    event.startAt = wire::required<QDateTime>(value, "start_at");
    event.endAt = wire::required<QDateTime>(value, "end_at");
    event.isAllDay = wire::required<bool>(value, "is_all_day");
    event.isCancelled = wire::required<bool>(value, "is_cancelled");
    event.responseStatus = wire::optional<QString>(value, "response_status");
    event.attendees = wire::required<std::vector<Attendee>>(value, "attendees");
    event.joinUrl = wire::optional<QString>(value, "join_url");
    event.platform = wire::optional<QString>(value, "platform");
    return event;
}

namespace {
using Event = detection::calendar::CalendarEvent;

std::optional<Event::Response> response(const QString& text) {
    if (text == QLatin1String("accepted")) return Event::Response::accepted;
    if (text == QLatin1String("tentative")) return Event::Response::tentative;
    if (text == QLatin1String("declined")) return Event::Response::declined;
    if (text == QLatin1String("needsAction")) return Event::Response::needsAction;
    return std::nullopt;
}

Event::Platform platform(const QString& text) {
    if (text == QLatin1String("google_meet")) return Event::Platform::googleMeet;
    if (text == QLatin1String("zoom")) return Event::Platform::zoom;
    if (text == QLatin1String("teams")) return Event::Platform::teams;
    return Event::Platform::other;
}
}  // namespace

detection::calendar::CalendarEvent CalendarEventPayload::calendarEvent() const {
    Event event;
    event.id = id;
    event.iCalUID = icalUid;
    event.isRecurring = isRecurring.value_or(false);
    event.title = title;
    event.start = startAt;
    event.end = endAt;
    event.isAllDay = isAllDay;
    event.isCancelled = isCancelled;
    if (responseStatus) event.response = response(*responseStatus);
    event.attendees.reserve(attendees.size());
    for (const auto& attendee : attendees) event.attendees.push_back({attendee.name, attendee.email, attendee.isSelf});
    if (joinUrl && !joinUrl->isEmpty()) {
        QUrl url(*joinUrl, QUrl::StrictMode);
        if (url.isValid()) event.joinURL = url;
    }
    if (platform) event.platform = api::platform(*platform);
    return event;
}

CalendarEventsMetadata CalendarEventsMetadata::fromJson(const wire::json& value) {
    wire::requireObject(value, "calendar metadata");
    return {wire::required<std::vector<QString>>(value, "failed_connection_ids"),
            wire::optional<QString>(value, "calendars_notice")};
}

bool canOpenJoinURL(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QString calendarWindowTime(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

namespace {
using CalendarAnswer = MetadataEnvelope<std::vector<CalendarEventPayload>, CalendarEventsMetadata>;

std::vector<detection::calendar::CalendarEvent> converted(const std::vector<CalendarEventPayload>& payloads) {
    std::vector<detection::calendar::CalendarEvent> events;
    events.reserve(payloads.size());
    for (const auto& payload : payloads) events.push_back(payload.calendarEvent());
    return events;
}
}  // namespace

QCoro::Task<CalendarEventsResult> CalendarClient::calendarEvents() {
    const QString path = QStringLiteral("calendars/events");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    auto answer = decodeResponse<CalendarAnswer>(bytes, path);
    CalendarEventsResult result{converted(answer.data), std::move(answer.metadata)};
    co_return result;
}

QCoro::Task<std::vector<detection::calendar::CalendarEvent>> CalendarClient::calendarEventsBetween(QDateTime start, QDateTime end) {
    const QString path = QStringLiteral("calendars/events?time_min=") + calendarWindowTime(start) +
                         QStringLiteral("&time_max=") + calendarWindowTime(end);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    // The metadata must decode although only the events are returned.
    const auto answer = decodeResponse<CalendarAnswer>(bytes, path);
    std::vector<detection::calendar::CalendarEvent> events = converted(answer.data);
    co_return events;
}

}  // namespace velto::api
