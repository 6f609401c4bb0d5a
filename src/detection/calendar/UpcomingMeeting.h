#pragma once
// The rules that turn calendar events and the current time into the agenda, the next meeting,
// imminence, the reminder time and the countdown text. Pure: they read no clock.

#include "detection/calendar/CalendarEvent.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace velto::detection::calendar {

namespace UpcomingMeeting {

inline constexpr qint64 horizonSeconds = 86400;
inline constexpr qint64 reminderLeadSeconds = 60;
inline constexpr qint64 imminenceSeconds = 1800;

// The lists in order without duplicates. Two events are one when they share their key: the
// iCalendar UID when it is present and not empty, else the id, together with the exact start.
// A later copy takes the place of the first only when it ranks strictly higher.
std::vector<CalendarEvent> merged(const std::vector<std::vector<CalendarEvent>>& lists);
// Not all-day, not cancelled, not declined, and with a join link or another attendee.
bool isMeeting(const CalendarEvent& event);
// 2 for a meeting, plus 1 with a join link.
int duplicateRank(const CalendarEvent& event);

// The agenda: events of the next 24 hours that have not ended, in start order.
std::vector<CalendarEvent> events(const std::vector<CalendarEvent>& events, const QDateTime& now);
// The meetings among them, in start order; `next` is the first.
std::vector<CalendarEvent> meetings(const std::vector<CalendarEvent>& events, const QDateTime& now);
std::optional<CalendarEvent> next(const std::vector<CalendarEvent>& events, const QDateTime& now);

// The start minus 60 s when that is strictly after now.
std::optional<QDateTime> reminderDate(const CalendarEvent& event, const QDateTime& now);
// Whole minutes up to the start, rounded up: "now", minutes, hours, or hours and minutes.
QString countdownText(const CalendarEvent& event, const QDateTime& now);

}  // namespace UpcomingMeeting

// Starts within 30 minutes (inclusive) or is in progress; never all-day, cancelled or declined.
bool isImminent(const CalendarEvent& event, const QDateTime& now);

}  // namespace velto::detection::calendar
