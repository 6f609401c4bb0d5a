#include "detection/calendar/CalendarEvent.h"

#include "core/Strings.h"

#include <array>

namespace velto::detection::calendar {

namespace {
constexpr std::array platforms{CalendarEvent::Platform::googleMeet, CalendarEvent::Platform::zoom,
                               CalendarEvent::Platform::teams, CalendarEvent::Platform::other};
constexpr std::array responses{CalendarEvent::Response::accepted, CalendarEvent::Response::tentative,
                               CalendarEvent::Response::declined, CalendarEvent::Response::needsAction};
}  // namespace

QString CalendarEvent::Attendee::displayName() const {
    if (name && !name->isEmpty()) return *name;
    return email;
}

std::vector<CalendarEvent::Attendee> CalendarEvent::otherAttendees() const {
    std::vector<Attendee> others;
    for (const auto& attendee : attendees)
        if (!attendee.isSelf) others.push_back(attendee);
    return others;
}

QString rawText(CalendarEvent::Platform platform) {
    switch (platform) {
    case CalendarEvent::Platform::googleMeet: return QStringLiteral("Google Meet");
    case CalendarEvent::Platform::zoom: return QStringLiteral("Zoom");
    case CalendarEvent::Platform::teams: return QStringLiteral("Microsoft Teams");
    case CalendarEvent::Platform::other: return QStringLiteral("Video call");
    }
    return {};
}

std::optional<CalendarEvent::Platform> platformFromText(QStringView text) {
    for (auto platform : platforms)
        if (rawText(platform) == text) return platform;
    return std::nullopt;
}

QString label(CalendarEvent::Platform platform) {
    if (platform == CalendarEvent::Platform::other) return core::strings::text("core.calendar.platform.video_call");
    return rawText(platform);
}

QString rawText(CalendarEvent::Response response) {
    switch (response) {
    case CalendarEvent::Response::accepted: return QStringLiteral("accepted");
    case CalendarEvent::Response::tentative: return QStringLiteral("tentative");
    case CalendarEvent::Response::declined: return QStringLiteral("declined");
    case CalendarEvent::Response::needsAction: return QStringLiteral("needsAction");
    }
    return {};
}

std::optional<CalendarEvent::Response> responseFromText(QStringView text) {
    for (auto response : responses)
        if (rawText(response) == text) return response;
    return std::nullopt;
}

}  // namespace velto::detection::calendar
