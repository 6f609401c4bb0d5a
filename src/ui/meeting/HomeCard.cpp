#include "ui/meeting/HomeCard.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "ui/kit/DateFormats.h"
#include "ui/meeting/TitleTransition.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto::ui::meeting {

using store::model::MeetingKind;
using store::model::StoredMeeting;
namespace {

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU formatters are costly to build (a card list builds two texts per card), so each thread keeps
// the last one it built for a locale and time zone and formats with it until either changes.
template <class Format>
struct CachedFormat {
    QLocale locale;
    QTimeZone zone;
    std::unique_ptr<Format> format;
    std::unordered_map<qint64, QString> texts;  // made with this format, by instant
};

// The abbreviated date with the short time ("Mar 4, 2025, 9:15 AM") is the locale's medium date
// and short time joined by its glue. Its texts are made of the two parts, kept by local day and
// by minute of the day: cards over weeks of meetings format a few dozen parts instead of a whole
// text per card. The joining is checked against the whole format on sample instants when the
// formats are built; where it does not hold (or the time shows seconds), each text is formatted whole.
struct AbbreviatedFormat {
    std::unique_ptr<icu::DateFormat> whole;
    std::unique_ptr<icu::DateFormat> date;
    std::unique_ptr<icu::DateFormat> time;
    std::unique_ptr<icu::TimeZone> zone;  // the formats' own, for an instant's local day and minute
    bool joined = false;
    bool dateFirst = true;
    QString before, between, after;
    std::unordered_map<qint64, QString> dates;  // by local day
    std::unordered_map<qint64, QString> times;  // by minute of the day and the zone's offsets
};

// The short measure format of a locale with its three units, built once per thread and locale.
struct DurationFormat {
    std::unique_ptr<icu::MeasureFormat> format;
    std::unique_ptr<icu::MeasureUnit> units[3];
    // Texts already made, by seconds and unit count: the formatter builds a number formatter on
    // every call, and a list of cards shows the same durations each time it is rebuilt.
    std::unordered_map<qint64, QString> texts;
};

// Formatters built ahead on another thread (while the application starts), each taken by the
// first thread whose own cache lacks its locale and zone: the first cards then build none.
struct HandedOver {
    std::mutex mutex;
    std::vector<CachedFormat<AbbreviatedFormat>> dateTimes;
    std::vector<std::pair<QLocale, std::unique_ptr<DurationFormat>>> durations;
};

HandedOver& handedOver() {
    static HandedOver pool;
    return pool;
}

thread_local CachedFormat<AbbreviatedFormat> dateTimeCache;
thread_local QLocale durationLocale;
thread_local std::unique_ptr<DurationFormat> durationCache;

// Keeps a text made for a key, forgetting all of them when there are too many.
QString& remember(std::unordered_map<qint64, QString>& texts, qint64 key, QString text) {
    if (texts.size() >= 8192) {
        texts.clear();
    }
    return texts.insert_or_assign(key, std::move(text)).first->second;
}

QString textOf(const icu::DateFormat& format, UDate at) {
    icu::UnicodeString out;
    format.format(at, out);
    return fromIcu(out);
}

// Whether a pattern has a field outside quotes of the given letters.
bool hasField(const icu::UnicodeString& pattern, const char16_t* letters) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && std::char_traits<char16_t>::find(letters, std::char_traits<char16_t>::length(letters), c)) return true;
    }
    return false;
}

// Finds the glue of the whole format around its date and time parts and checks it on samples.
void findJoining(AbbreviatedFormat& made) {
    auto* time = dynamic_cast<icu::SimpleDateFormat*>(made.time.get());
    if (!time || !made.date || !made.zone) return;
    icu::UnicodeString timePattern;
    time->toPattern(timePattern);
    if (hasField(timePattern, u"sSA")) return;  // parts by minute would lose the seconds
    // Mornings and evenings, one- and two-digit days and hours, both sides of a change of year.
    const UDate samples[] = {1741079100000.0, 1735061400000.0, 1796169540000.0, 1688169600000.0, 1704110400000.0};
    for (const UDate at : samples) {
        const QString whole = textOf(*made.whole, at), date = textOf(*made.date, at), clock = textOf(*made.time, at);
        if (date.isEmpty() || clock.isEmpty()) return;
        if (at == samples[0]) {
            const qsizetype d = whole.indexOf(date), t = whole.indexOf(clock);
            if (d < 0 || t < 0 || (d < t ? d + date.size() > t : t + clock.size() > d)) return;
            made.dateFirst = d < t;
            const qsizetype first = std::min(d, t), second = std::max(d, t);
            const qsizetype firstEnd = first + (made.dateFirst ? date.size() : clock.size());
            const qsizetype secondEnd = second + (made.dateFirst ? clock.size() : date.size());
            made.before = whole.left(first);
            made.between = whole.mid(firstEnd, second - firstEnd);
            made.after = whole.mid(secondEnd);
        }
        const QString rejoined = made.dateFirst ? made.before + date + made.between + clock + made.after
                                                : made.before + clock + made.between + date + made.after;
        if (rejoined != whole) return;
    }
    made.joined = true;
}

std::unique_ptr<AbbreviatedFormat> buildAbbreviatedFormat(const QLocale& locale, const QTimeZone& zone) {
    const icu::Locale where(locale.name().toStdString().c_str());
    const icu::UnicodeString zoneId = icu::UnicodeString::fromUTF8(zone.id().toStdString());
    auto made = std::make_unique<AbbreviatedFormat>();
    made->whole.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, where));
    if (!made->whole) return nullptr;
    made->whole->adoptTimeZone(icu::TimeZone::createTimeZone(zoneId));
    made->date.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, where));
    made->time.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, where));
    if (made->date && made->time) {
        made->date->adoptTimeZone(icu::TimeZone::createTimeZone(zoneId));
        made->time->adoptTimeZone(icu::TimeZone::createTimeZone(zoneId));
        made->zone.reset(icu::TimeZone::createTimeZone(zoneId));
        findJoining(*made);
    }
    return made;
}

// The abbreviated date-time format of the clock's locale and zone, kept for the thread.
CachedFormat<AbbreviatedFormat>& abbreviatedDateTimeFormat(const CardClock& clock) {
    CachedFormat<AbbreviatedFormat>& cached = dateTimeCache;
    if (cached.format && cached.locale == clock.locale && cached.zone == clock.zone) {
        return cached;
    }
    {
        HandedOver& pool = handedOver();
        std::lock_guard guard(pool.mutex);
        const auto ready = std::find_if(pool.dateTimes.begin(), pool.dateTimes.end(), [&](const auto& made) {
            return made.locale == clock.locale && made.zone == clock.zone;
        });
        if (ready != pool.dateTimes.end()) {
            cached = std::move(*ready);
            pool.dateTimes.erase(ready);
            return cached;
        }
    }
    cached.format = buildAbbreviatedFormat(clock.locale, clock.zone);
    cached.locale = clock.locale;
    cached.zone = clock.zone;
    cached.texts.clear();
    return cached;
}

// A part's text, formatted once per key.
QString part(std::unordered_map<qint64, QString>& parts, qint64 key, const icu::DateFormat& format, UDate at) {
    if (const auto it = parts.find(key); it != parts.end()) return it->second;
    if (parts.size() >= 8192) parts.clear();
    return parts.emplace(key, textOf(format, at)).first->second;
}

QString abbreviatedText(AbbreviatedFormat& format, qint64 at) {
    const auto instant = static_cast<UDate>(at);
    if (!format.joined) return textOf(*format.whole, instant);
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    format.zone->getOffset(instant, false, raw, dst, status);
    if (U_FAILURE(status)) return textOf(*format.whole, instant);
    // The local day and minute as the formats' calendar counts them.
    constexpr qint64 day = 86400000, minute = 60000;
    const qint64 local = at + raw + dst;
    const qint64 localDay = local >= 0 ? local / day : (local - day + 1) / day;
    const qint64 minuteOfDay = (local - localDay * day) / minute;
    // The time's key holds the offsets too, for a pattern that shows the zone.
    constexpr qint64 offsetSpan = qint64(1) << 20;  // seconds of an offset, shifted to be positive
    const qint64 timeKey = (minuteOfDay * offsetSpan + raw / 1000 + offsetSpan / 2) * offsetSpan + dst / 1000 + offsetSpan / 2;
    const QString date = part(format.dates, localDay, *format.date, instant);
    const QString time = part(format.times, timeKey, *format.time, instant);
    return format.dateFirst ? format.before + date + format.between + time + format.after
                            : format.before + time + format.between + date + format.after;
}

QString abbreviatedDateTime(const QDateTime& start, const CardClock& clock) {
    CachedFormat<AbbreviatedFormat>& cached = abbreviatedDateTimeFormat(clock);
    if (!cached.format) {
        return clock.locale.toString(start.toTimeZone(clock.zone), QLocale::ShortFormat);
    }
    const qint64 at = start.toMSecsSinceEpoch();
    if (const auto it = cached.texts.find(at); it != cached.texts.end()) {
        return it->second;
    }
    return remember(cached.texts, at, abbreviatedText(*cached.format, at));
}

DurationFormat* durationFormat(const QLocale& locale) {
    if (durationCache && durationLocale == locale) {
        return durationCache.get();
    }
    {
        HandedOver& pool = handedOver();
        std::lock_guard guard(pool.mutex);
        const auto ready = std::find_if(pool.durations.begin(), pool.durations.end(),
                                        [&](const auto& made) { return made.first == locale; });
        if (ready != pool.durations.end()) {
            durationCache = std::move(ready->second);
            durationLocale = locale;
            pool.durations.erase(ready);
            return durationCache.get();
        }
    }
    const std::string name = locale.name().toStdString();
    auto built = std::make_unique<DurationFormat>();
    UErrorCode status = U_ZERO_ERROR;
    built->format = std::make_unique<icu::MeasureFormat>(icu::Locale(name.c_str()), UMEASFMT_WIDTH_SHORT, status);
    built->units[0].reset(icu::MeasureUnit::createHour(status));
    built->units[1].reset(icu::MeasureUnit::createMinute(status));
    built->units[2].reset(icu::MeasureUnit::createSecond(status));
    if (U_FAILURE(status)) {
        built.reset();
    }
    durationCache = std::move(built);
    durationLocale = locale;
    return durationCache.get();
}

// The clock's now in its zone, kept for the clock a thread last asked about: a card list asks
// once per card.
QDateTime localNow(const CardClock& clock) {
    thread_local QDateTime now;
    thread_local QTimeZone zone;
    thread_local QDateTime local;
    if (now != clock.now || zone != clock.zone) {
        now = clock.now;
        zone = clock.zone;
        local = clock.now.toTimeZone(clock.zone);
    }
    return local;
}

// A card's own identifier: unique in the process, random as createUuid's are, without a read of
// the system's random source per card.
QUuid newCardId() {
    QRandomGenerator* random = QRandomGenerator::global();
    const quint64 high = random->generate64();
    const quint64 low = random->generate64();
    QUuid id(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0fff) | 0x4000),  // version 4
             uchar(((low >> 56) & 0x3f) | 0x80), uchar(low >> 48), uchar(low >> 40), uchar(low >> 32),  // variant 1
             uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
    return id;
}

// The first grapheme of a name; a plain ASCII letter before another plain character is one by
// itself (of two ASCII characters only CR LF join).
QString firstGrapheme(const QString& text) {
    if (text.size() >= 2 && text[0].unicode() < 0x80 && text[0] != QLatin1Char('\r') && text[1].unicode() < 0x80) {
        return text.left(1);
    }
    return graphemePrefix(text, 1);
}

}  // namespace

QString MeetingCard::displayTitle(const QString& fallback) const {
    if (title) {
        return *title;
    }
    return isVoiceNote ? core::strings::appText("mac.recording.voice_note_title") : fallback;
}

QString MeetingCard::rowKey() const {
    if (meetingId) {
        return QStringLiteral("local:") + meetingId->toString(QUuid::WithoutBraces).toUpper();
    }
    if (workspaceId) {
        return QStringLiteral("workspace:") + *workspaceId;
    }
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString homeCardTimeText(const QDateTime& start, const CardClock& clock) {
    // More than ten days back, the local dates are at least eight apart whatever the two offsets
    // (at most 28 hours between them): the abbreviated date, without converting the start.
    constexpr qint64 surelyAWeek = 10LL * 24 * 3600 * 1000;
    if (start.isValid() && clock.now.isValid() &&
        clock.now.toMSecsSinceEpoch() - start.toMSecsSinceEpoch() > surelyAWeek) {
        return abbreviatedDateTime(start, clock);
    }
    const QDateTime local = start.toTimeZone(clock.zone);
    const QDateTime now = localNow(clock);
    const auto t = [&] { return kit::formats::shortTime(start, clock.locale, clock.zone); };
    const qint64 dayGap = local.date().daysTo(now.date());
    if (dayGap == 0) {
        return core::AppStrings::homeCardTimeToday(t());
    }
    if (dayGap == 1) {
        return core::AppStrings::homeCardTimeYesterday(t());
    }
    // Whole days from the start to now, as the calendar counts them.
    qint64 wholeDays = dayGap;
    if (dayGap > 0 && now.time() < local.time()) {
        --wholeDays;
    } else if (dayGap < 0 && now.time() > local.time()) {
        ++wholeDays;
    }
    if (!start.isValid() || wholeDays > 6) {
        return abbreviatedDateTime(start, clock);
    }
    return core::AppStrings::homeCardTimeWeekday(clock.locale.dayName(local.date().dayOfWeek(), QLocale::LongFormat), t());
}

void handOverCardFormats() {
    HandedOver& pool = handedOver();
    std::lock_guard guard(pool.mutex);
    if (dateTimeCache.format) {
        pool.dateTimes.push_back(std::move(dateTimeCache));
        dateTimeCache = {};
    }
    if (durationCache) {
        pool.durations.emplace_back(durationLocale, std::move(durationCache));
    }
}

QString homeCardDurationText(qint64 seconds, const QLocale& locale, int maxUnits) {
    seconds = std::max<qint64>(seconds, 0);
    const qint64 parts[3] = {seconds / 3600, (seconds / 60) % 60, seconds % 60};
    int first = 0;
    while (first < 2 && parts[first] == 0) {
        ++first;
    }
    DurationFormat* format = durationFormat(locale);
    if (!format) {
        return locale.toString(seconds) + QStringLiteral(" s");
    }
    const qint64 key = seconds * 4 + std::clamp(maxUnits, 0, 3);
    if (const auto it = format->texts.find(key); it != format->texts.end()) {
        return it->second;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> measures;
    for (int i = first; i < std::min(first + maxUnits, 3); ++i) {
        if (parts[i] == 0 && !(seconds == 0 && i == 2)) {
            continue;
        }
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(parts[i])), format->units[i]->clone(), status);
    }
    icu::UnicodeString out;
    icu::FieldPosition pos;
    format->format->formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), out, pos, status);
    if (U_FAILURE(status)) {
        return locale.toString(seconds) + QStringLiteral(" s");
    }
    return remember(format->texts, key, fromIcu(out));
}

qint64 roundedSeconds(double seconds) {
    return static_cast<qint64>(std::round(seconds));
}

MeetingCard makeHomeCard(const StoredMeeting& meeting, const std::optional<QString>& preview,
                            const QStringList& participantNames, const CardClock& clock) {
    MeetingCard card;
    card.id = meeting.id;
    card.title = meeting.title;
    card.detail = preview ? *preview : core::strings::appText("mac.home.card.nothing_transcribed");
    card.time = homeCardTimeText(meeting.startedAt, clock);
    const double seconds = static_cast<double>(meeting.startedAt.msecsTo(meeting.endedAt)) / 1000.0;
    card.duration = homeCardDurationText(roundedSeconds(seconds), clock.locale);
    card.state = MeetingCard::State::complete;
    card.accent = QStringLiteral("accent");
    card.meetingId = meeting.id;
    card.startedAt = meeting.startedAt;
    card.participantNames = participantNames;
    card.isVoiceNote = meeting.kind == MeetingKind::voiceNote;
    card.nothingTranscribed = !preview.has_value();
    return card;
}

MeetingCard makeWorkspaceHomeCard(const WorkspaceMeeting& meeting, bool isOwnMeeting, const CardClock& clock) {
    MeetingCard card;
    card.id = newCardId();
    if (!meeting.isUntitled) {
        card.title = meeting.title;
    }
    const QString owner = meeting.ownerName ? *meeting.ownerName : core::strings::appText("mac.home.card.someone");
    if (isOwnMeeting) {
        card.detail = core::strings::appText("mac.home.card.recorded_on_another_device");
        card.accent = QStringLiteral("accent");
    } else {
        card.detail = core::AppStrings::homeCardRecordedBy(owner);
        if (!owner.isEmpty()) {
            card.people.append(firstGrapheme(owner).toUpper());
        }
        card.accent = QStringLiteral("meetingCardAccent");
    }
    card.time = homeCardTimeText(meeting.startedAt, clock);
    card.duration = homeCardDurationText(meeting.durationSeconds.value_or(0), clock.locale);
    card.state = MeetingCard::State::complete;
    card.workspaceId = meeting.id;
    card.startedAt = meeting.startedAt;
    card.isVoiceNote = meeting.kind == QStringLiteral("quick_thought");
    card.nothingTranscribed = false;
    return card;
}

QString workspaceMeetingDisplayTitle(const WorkspaceMeeting& meeting, const QString& fallback) {
    if (meeting.isUntitled) {
        return meeting.kind == QStringLiteral("quick_thought") ? core::strings::appText("mac.recording.voice_note_title")
                                                               : fallback;
    }
    return meeting.title;
}

QString meetingIdText(const std::optional<QUuid>& id) {
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : QString();
}

std::optional<QUuid> meetingIdFromText(const QString& text) {
    const QUuid parsed = QUuid::fromString(text);
    if (parsed.isNull()) return std::nullopt;
    return parsed;
}

}  // namespace velto::ui::meeting
