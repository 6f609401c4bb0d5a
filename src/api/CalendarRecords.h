#pragma once
// Calendar events as the service sends them ("calendars/events") and their conversion into the
// application's CalendarEvent. Only the CalendarEvent struct itself is used here (no functions of
// the calendar library), so the client does not depend on that library.

#include "api/Decoding.h"
#include "detection/calendar/CalendarEvent.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace velto::api {

struct CalendarEventPayload {
    struct Attendee {
        std::optional<QString> name;
        QString email;
        bool isSelf = false;
        static Attendee fromJson(const wire::json& value);
    };

    QString id;
    std::optional<QString> icalUid;
    std::optional<bool> isRecurring;
    QString title;
    QDateTime startAt;
    QDateTime endAt;
    bool isAllDay = false;
    bool isCancelled = false;
    std::optional<QString> responseStatus;
    std::vector<Attendee> attendees;
    // Comes from outside invitations: kept as sent; see canOpenJoinURL before opening it.
    std::optional<QString> joinUrl;
    std::optional<QString> platform;

    static CalendarEventPayload fromJson(const wire::json& value);
    // Cannot fail: an unknown response status becomes none, an unknown platform `other`, a join
    // link the URL parser rejects (an empty one included) none.
    [[nodiscard]] detection::calendar::CalendarEvent calendarEvent() const;
};

struct CalendarEventsMetadata {
    std::vector<QString> failedConnectionIds;
    std::optional<QString> calendarsNotice;
    static CalendarEventsMetadata fromJson(const wire::json& value);
};

// The answer of CalendarClient::calendarEvents: the converted events in the order received.
struct CalendarEventsResult {
    std::vector<detection::calendar::CalendarEvent> events;
    CalendarEventsMetadata metadata;
};

// Whether a join link may be handed to a browser: only http and https links, with a host. Any other
// scheme (file:, javascript:, custom handlers) arrives from outside invitations and is never opened.
[[nodiscard]] bool canOpenJoinURL(const QUrl& url);

// "2025-03-04T09:30:00Z": UTC, whole seconds (the fraction is dropped).
[[nodiscard]] QString calendarWindowTime(const QDateTime& time);

}  // namespace velto::api
