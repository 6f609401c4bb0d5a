#include "ui/shell/search/SearchRows.h"

#include "core/Strings.h"

#include <cmath>
#include <memory>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace velto::ui::shell::search {

QString LocalSearchHit::kindName() const {
    switch (kind) {
    case Kind::title: return QStringLiteral("title");
    case Kind::transcript: return QStringLiteral("transcript");
    case Kind::note: return QStringLiteral("note");
    }
    return {};
}

QString SearchRows::startText(const QDateTime& start, const RowLocale& where) {
    // Making a formatter costs far more than formatting: each thread keeps the last one made.
    struct Cached {
        std::string locale, zone;
        std::unique_ptr<icu::DateFormat> format;
    };
    thread_local Cached cached;
    const std::string localeName = where.locale.name().toStdString();
    const std::string zoneId = where.zone.id().toStdString();
    if (!cached.format || cached.locale != localeName || cached.zone != zoneId) {
        cached.format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort,
                                                                    icu::Locale(localeName.c_str())));
        if (cached.format) cached.format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
        cached.locale = localeName;
        cached.zone = zoneId;
    }
    if (!cached.format) return where.locale.toString(start.toTimeZone(where.zone), QLocale::ShortFormat);
    icu::UnicodeString out;
    cached.format->format(static_cast<UDate>(start.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

QString SearchRows::minutesSeconds(long long seconds) {
    const bool negative = seconds < 0;
    const long long s = negative ? -seconds : seconds;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(s / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString SearchRows::displayTitle(const api::WorkspaceMeeting& meeting, const QString& fallback) {
    if (!meeting.isUntitled) return meeting.title;
    return meeting.kind == QLatin1String("quick_thought") ? core::strings::text("mac.recording.voice_note_title") : fallback;
}

namespace {
// The icon and the badge of a kind of match; no badge key, no badge.
void markMatch(SearchRowContent& row, const char* icon, const char* badgeKey) {
    row.icon = QString::fromLatin1(icon);
    row.badge = badgeKey ? core::strings::text(badgeKey) : QString();
}
}  // namespace

SearchRowContent SearchRows::local(const LocalSearchHit& hit, const RowLocale& where) {
    SearchRowContent row;
    switch (hit.kind) {
    case LocalSearchHit::Kind::title: markMatch(row, "textformat", "mac.search.hit.title"); break;
    case LocalSearchHit::Kind::transcript: markMatch(row, "waveform", "mac.search.hit.said"); break;
    case LocalSearchHit::Kind::note: markMatch(row, "doc.text", "mac.search.hit.note"); break;
    }
    row.title = hit.meetingTitle;
    row.passage = hit.text;
    row.date = startText(hit.startedAt, where);
    // Halves away from zero.
    if (hit.at) row.time = minutesSeconds(static_cast<long long>(std::round(*hit.at)));
    return row;
}

SearchRowContent SearchRows::workspace(const api::MeetingSearchResult& result, bool mine, const RowLocale& where) {
    using Match = api::MeetingSearchResult::Match;
    SearchRowContent row;
    switch (result.match) {
    case Match::title: markMatch(row, "textformat", "mac.search.hit.title"); break;
    case Match::topic: markMatch(row, "magnifyingglass", "mac.search.hit.topic"); break;
    case Match::notes: markMatch(row, "doc.text", "mac.search.hit.note"); break;
    case Match::transcript:
        markMatch(row, "waveform", "mac.search.hit.said");
        // Milliseconds to the nearest second, an exact half to the even one.
        if (result.startMs) row.time = minutesSeconds(static_cast<long long>(std::nearbyint(double(*result.startMs) / 1000.0)));
        break;
    case Match::other: markMatch(row, "magnifyingglass", nullptr); break;
    }
    row.title = displayTitle(result.meeting, core::strings::text("mac.home.timeline.row.untitled"));
    row.titleOneLine = true;
    row.showsPassage = result.snippet && !result.snippet->isEmpty();
    row.passage = result.snippet.value_or(QString());
    row.date = startText(result.meeting.startedAt, where);
    if (!mine && result.meeting.ownerName) row.owner = *result.meeting.ownerName;
    return row;
}

}  // namespace velto::ui::shell::search
