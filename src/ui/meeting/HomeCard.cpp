#include "ui/meeting/HomeCard.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "ui/meeting/TitleTransition.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto::ui {
namespace {

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU formatters are costly to build (a card list builds two texts per card), so each thread keeps
// the last one it built for a locale and time zone and formats with it until either changes.
template <class Format>
struct CachedFormat {
    std::string locale;
    QByteArray zone;
    std::unique_ptr<Format> format;
    std::unordered_map<qint64, QString> texts;  // made with this format, by instant
};

// Keeps a text made for a key, forgetting all of them when there are too many.
QString& remember(std::unordered_map<qint64, QString>& texts, qint64 key, QString text) {
    if (texts.size() >= 8192) {
        texts.clear();
    }
    return texts.insert_or_assign(key, std::move(text)).first->second;
}

// The abbreviated date with the short time ("Mar 4, 2025, 9:15 AM"): QLocale has no medium date style.
CachedFormat<icu::DateFormat>& abbreviatedDateTimeFormat(const CardClock& clock) {
    thread_local CachedFormat<icu::DateFormat> cached;
    const std::string locale = clock.locale.name().toStdString();
    const QByteArray zone = clock.zone.id();
    if (!cached.format || cached.locale != locale || cached.zone != zone) {
        cached.format.reset(
            icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(locale.c_str())));
        if (cached.format) {
            cached.format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.toStdString())));
        }
        cached.locale = locale;
        cached.zone = zone;
        cached.texts.clear();
    }
    return cached;
}

QString abbreviatedDateTime(const QDateTime& local, const CardClock& clock) {
    CachedFormat<icu::DateFormat>& cached = abbreviatedDateTimeFormat(clock);
    if (!cached.format) {
        return clock.locale.toString(local, QLocale::ShortFormat);
    }
    const qint64 at = local.toMSecsSinceEpoch();
    if (const auto it = cached.texts.find(at); it != cached.texts.end()) {
        return it->second;
    }
    icu::UnicodeString out;
    cached.format->format(static_cast<UDate>(at), out);
    return remember(cached.texts, at, fromIcu(out));
}

// The short measure format of a locale with its three units, built once per thread and locale.
struct DurationFormat {
    std::unique_ptr<icu::MeasureFormat> format;
    std::unique_ptr<icu::MeasureUnit> units[3];
    // Texts already made, by seconds and unit count: the formatter builds a number formatter on
    // every call, and a list of cards shows the same durations each time it is rebuilt.
    std::unordered_map<qint64, QString> texts;
};

DurationFormat* durationFormat(const QLocale& locale) {
    thread_local std::string cachedLocale;
    thread_local std::unique_ptr<DurationFormat> cached;
    const std::string name = locale.name().toStdString();
    if (!cached || cachedLocale != name) {
        auto built = std::make_unique<DurationFormat>();
        UErrorCode status = U_ZERO_ERROR;
        built->format = std::make_unique<icu::MeasureFormat>(icu::Locale(name.c_str()), UMEASFMT_WIDTH_SHORT, status);
        built->units[0].reset(icu::MeasureUnit::createHour(status));
        built->units[1].reset(icu::MeasureUnit::createMinute(status));
        built->units[2].reset(icu::MeasureUnit::createSecond(status));
        if (U_FAILURE(status)) {
            built.reset();
        }
        cached = std::move(built);
        cachedLocale = name;
    }
    return cached.get();
}

}  // namespace

QString FixtureMeeting::displayTitle(const QString& fallback) const {
    if (title) {
        return *title;
    }
    return isVoiceNote ? strings::appText("mac.recording.voice_note_title") : fallback;
}

QString FixtureMeeting::rowKey() const {
    if (meetingId) {
        return QStringLiteral("local:") + meetingId->toString(QUuid::WithoutBraces).toUpper();
    }
    if (workspaceId) {
        return QStringLiteral("workspace:") + *workspaceId;
    }
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString homeCardTimeText(const QDateTime& start, const CardClock& clock) {
    const QDateTime local = start.toTimeZone(clock.zone);
    const QDateTime now = clock.now.toTimeZone(clock.zone);
    const auto t = [&] { return clock.locale.toString(local.time(), QLocale::ShortFormat); };
    const qint64 dayGap = local.date().daysTo(now.date());
    if (dayGap == 0) {
        return AppStrings::homeCardTimeToday(t());
    }
    if (dayGap == 1) {
        return AppStrings::homeCardTimeYesterday(t());
    }
    // Whole days from the start to now, as the calendar counts them.
    qint64 wholeDays = dayGap;
    if (dayGap > 0 && now.time() < local.time()) {
        --wholeDays;
    } else if (dayGap < 0 && now.time() > local.time()) {
        ++wholeDays;
    }
    if (!start.isValid() || wholeDays > 6) {
        return abbreviatedDateTime(local, clock);
    }
    return AppStrings::homeCardTimeWeekday(clock.locale.dayName(local.date().dayOfWeek(), QLocale::LongFormat), t());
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

FixtureMeeting makeHomeCard(const StoredMeeting& meeting, const std::optional<QString>& preview,
                            const QStringList& participantNames, const CardClock& clock) {
    FixtureMeeting card;
    card.id = meeting.id;
    card.title = meeting.title;
    card.detail = preview ? *preview : strings::appText("mac.home.card.nothing_transcribed");
    card.time = homeCardTimeText(meeting.startedAt, clock);
    const double seconds = static_cast<double>(meeting.startedAt.msecsTo(meeting.endedAt)) / 1000.0;
    card.duration = homeCardDurationText(roundedSeconds(seconds), clock.locale);
    card.state = FixtureMeeting::State::complete;
    card.accent = QStringLiteral("accent");
    card.meetingId = meeting.id;
    card.startedAt = meeting.startedAt;
    card.participantNames = participantNames;
    card.isVoiceNote = meeting.kind == MeetingKind::voiceNote;
    card.nothingTranscribed = !preview.has_value();
    return card;
}

FixtureMeeting makeWorkspaceHomeCard(const WorkspaceMeeting& meeting, bool isOwnMeeting, const CardClock& clock) {
    FixtureMeeting card;
    card.id = QUuid::createUuid();
    if (!meeting.isUntitled) {
        card.title = meeting.title;
    }
    const QString owner = meeting.ownerName ? *meeting.ownerName : strings::appText("mac.home.card.someone");
    if (isOwnMeeting) {
        card.detail = strings::appText("mac.home.card.recorded_on_another_device");
        card.accent = QStringLiteral("accent");
    } else {
        card.detail = AppStrings::homeCardRecordedBy(owner);
        if (!owner.isEmpty()) {
            card.people.append(graphemePrefix(owner, 1).toUpper());
        }
        card.accent = QStringLiteral("meetingCardAccent");
    }
    card.time = homeCardTimeText(meeting.startedAt, clock);
    card.duration = homeCardDurationText(meeting.durationSeconds.value_or(0), clock.locale);
    card.state = FixtureMeeting::State::complete;
    card.workspaceId = meeting.id;
    card.startedAt = meeting.startedAt;
    card.isVoiceNote = meeting.kind == QStringLiteral("quick_thought");
    card.nothingTranscribed = false;
    return card;
}

QString workspaceMeetingDisplayTitle(const WorkspaceMeeting& meeting, const QString& fallback) {
    if (meeting.isUntitled) {
        return meeting.kind == QStringLiteral("quick_thought") ? strings::appText("mac.recording.voice_note_title")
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

}  // namespace velto::ui
