#include "detection/calendar/UpcomingMeeting.h"

#include "core/CoreStrings.h"
#include "core/Strings.h"

#include <QHash>
#include <algorithm>

namespace velto::detection::calendar {

namespace {

struct MergeKey {
    QString identity;
    qint64 startMs;
    bool operator==(const MergeKey&) const = default;
};

size_t qHash(const MergeKey& key, size_t seed = 0) { return qHashMulti(seed, key.identity, key.startMs); }

MergeKey keyOf(const CalendarEvent& event) {
    // An empty UID says nothing about identity: unrelated events would collapse on it.
    const QString identity = event.iCalUID && !event.iCalUID->isEmpty() ? *event.iCalUID : event.id;
    return {identity, event.start.toMSecsSinceEpoch()};
}

bool isDeclined(const CalendarEvent& event) {
    return event.response == CalendarEvent::Response::declined;
}

bool inWindow(const CalendarEvent& event, const QDateTime& now) {
    return event.end > now && event.start < now.addSecs(UpcomingMeeting::horizonSeconds);
}

void sortByStart(std::vector<CalendarEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
}

}  // namespace

namespace UpcomingMeeting {

std::vector<CalendarEvent> merged(const std::vector<std::vector<CalendarEvent>>& lists) {
    QHash<MergeKey, size_t> places;
    std::vector<CalendarEvent> result;
    for (const auto& list : lists) {
        for (const auto& event : list) {
            const MergeKey key = keyOf(event);
            const auto found = places.constFind(key);
            if (found == places.cend()) {
                places.insert(key, result.size());
                result.push_back(event);
            } else if (duplicateRank(event) > duplicateRank(result[*found])) {
                result[*found] = event;
            }
        }
    }
    return result;
}

bool isMeeting(const CalendarEvent& event) {
    if (event.isAllDay || event.isCancelled || isDeclined(event)) return false;
    if (event.joinURL) return true;
    return std::any_of(event.attendees.begin(), event.attendees.end(),
                       [](const CalendarEvent::Attendee& a) { return !a.isSelf; });
}

int duplicateRank(const CalendarEvent& event) { return (isMeeting(event) ? 2 : 0) + (event.joinURL ? 1 : 0); }

std::vector<CalendarEvent> events(const std::vector<CalendarEvent>& all, const QDateTime& now) {
    std::vector<CalendarEvent> kept;
    for (auto& event : merged({all})) {
        if (event.isAllDay || event.isCancelled || isDeclined(event)) continue;
        if (!inWindow(event, now)) continue;
        kept.push_back(std::move(event));
    }
    sortByStart(kept);
    return kept;
}

std::vector<CalendarEvent> meetings(const std::vector<CalendarEvent>& all, const QDateTime& now) {
    std::vector<CalendarEvent> kept;
    for (auto& event : merged({all})) {
        if (!isMeeting(event) || !inWindow(event, now)) continue;
        kept.push_back(std::move(event));
    }
    sortByStart(kept);
    return kept;
}

std::optional<CalendarEvent> next(const std::vector<CalendarEvent>& all, const QDateTime& now) {
    auto list = meetings(all, now);
    if (list.empty()) return std::nullopt;
    return list.front();
}

std::optional<QDateTime> reminderDate(const CalendarEvent& event, const QDateTime& now) {
    const QDateTime date = event.start.addSecs(-reminderLeadSeconds);
    if (date > now) return date;
    return std::nullopt;
}

QString countdownText(const CalendarEvent& event, const QDateTime& now) {
    const qint64 ms = now.msecsTo(event.start);
    // Ceiling of ms / 60000 for either sign.
    const qint64 minutes = ms > 0 ? (ms + 59999) / 60000 : -((-ms) / 60000);
    if (minutes <= 0) return core::strings::text("core.calendar.countdown.now");
    if (minutes < 60) return core::CoreStrings::calendarCountdownMinutes(minutes);
    if (minutes % 60 == 0) return core::CoreStrings::calendarCountdownHours(minutes / 60);
    return core::CoreStrings::calendarCountdownHoursMinutes(minutes / 60, minutes % 60);
}

}  // namespace UpcomingMeeting

bool isImminent(const CalendarEvent& event, const QDateTime& now) {
    if (event.isAllDay || event.isCancelled || isDeclined(event)) return false;
    if (now.msecsTo(event.start) > UpcomingMeeting::imminenceSeconds * 1000) return false;
    return event.end > now;
}

}  // namespace velto::detection::calendar
