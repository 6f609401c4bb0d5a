#pragma once
// What the search overlay's result rows show: a local full-text hit and a workspace hit of the
// service, each as an icon, a title with the badge of its kind of match, the matched passage, the
// meeting's start and, for a transcript match, the time into the meeting.
#include "api/MeetingSearch.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <optional>

namespace velto::ui::shell::search {

// One hit of the local full-text index, as the meeting library gives it.
struct LocalSearchHit {
    enum class Kind { title, transcript, note };
    QString id;
    QUuid meetingId;
    QString meetingTitle;
    QDateTime startedAt;
    Kind kind = Kind::title;
    QString refId;
    QString text;
    std::optional<double> at;  // seconds from the meeting's start
    bool operator==(const LocalSearchHit&) const = default;
    // "title", "transcript" or "note".
    [[nodiscard]] QString kindName() const;
};

// Where and in which language the dates are written: the current locale and time zone unless a
// test fixes them.
struct RowLocale {
    QLocale locale;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

struct SearchRowContent {
    QString icon;       // symbol name
    QString badge;      // localized; empty for no badge
    QString title;
    bool titleOneLine = false;
    QString passage;
    bool showsPassage = true;
    QString date;
    std::optional<QString> owner;
    std::optional<QString> time;  // "m:ss"
    bool operator==(const SearchRowContent&) const = default;
};

namespace SearchRows {
SearchRowContent local(const LocalSearchHit& hit, const RowLocale& where = {});
// mine: the meeting is the signed-in user's.
SearchRowContent workspace(const api::MeetingSearchResult& result, bool mine, const RowLocale& where = {});
// The abbreviated date with the short time of the locale ("Mar 4, 2025, 9:15 AM").
QString startText(const QDateTime& start, const RowLocale& where = {});
// Whole seconds as minutes and seconds ("1:05"; minutes are not capped at the hour).
QString minutesSeconds(long long seconds);
// The service meeting's title, or for an untitled one the voice-note text or the fallback.
QString displayTitle(const api::WorkspaceMeeting& meeting, const QString& fallback);
}  // namespace SearchRows

}  // namespace velto::ui::shell::search
