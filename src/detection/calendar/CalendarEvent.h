#pragma once
// One occurrence of an event on one of the user's connected calendars, as the service has
// normalised it. Plain value; everything that lists or acts on calendar events takes this shape.

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace velto::detection::calendar {

struct CalendarEvent {
    // The call service of the event's join link.
    enum class Platform { googleMeet, zoom, teams, other };
    // The signed-in user's own answer to the invitation (the provider's words).
    enum class Response { accepted, tentative, declined, needsAction };

    struct Attendee {
        std::optional<QString> name;
        QString email;  // empty when the source gives none
        bool isSelf = false;

        // The name when present and not empty, else the e-mail address.
        [[nodiscard]] QString displayName() const;
        friend bool operator==(const Attendee&, const Attendee&) = default;
    };

    QString id;
    std::optional<QString> iCalUID;
    bool isRecurring = false;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    bool isCancelled = false;
    std::optional<Response> response;
    std::vector<Attendee> attendees;
    std::optional<QUrl> joinURL;
    std::optional<Platform> platform;

    // The attendees other than the user, in their order.
    [[nodiscard]] std::vector<Attendee> otherAttendees() const;

    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

// "Google Meet", "Zoom", "Microsoft Teams", "Video call".
QString rawText(CalendarEvent::Platform platform);
// Exact, case-sensitive; none for any other text.
std::optional<CalendarEvent::Platform> platformFromText(QStringView text);
// The text shown for the platform; only `other` is translated.
QString label(CalendarEvent::Platform platform);

// "accepted", "tentative", "declined", "needsAction".
QString rawText(CalendarEvent::Response response);
std::optional<CalendarEvent::Response> responseFromText(QStringView text);

}  // namespace velto::detection::calendar
