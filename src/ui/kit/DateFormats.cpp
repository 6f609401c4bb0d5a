#include "ui/kit/DateFormats.h"

#include <unicode/datefmt.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace velto::ui::kit::formats {

namespace {

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale& locale) { return icu::Locale(locale.name().toStdString().c_str()); }

icu::TimeZone* icuZone(const QTimeZone& zone) {
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.id().toStdString()));
}

using Key = std::tuple<std::string, QByteArray, std::string, int>;  // locale, zone, pattern or skeleton, kind

// A small per-thread cache of built formatters; a page uses a handful of them. Formatters built
// ahead on another thread (while the application starts) wait in a pool for the first thread
// that asks for them.
template <class Format>
struct FormatCache {
    using Map = std::map<Key, std::unique_ptr<Format>>;
    static Map& local() {
        thread_local Map formats;
        return formats;
    }
    static inline std::mutex mutex;
    static inline Map pool;

    static void handOver() {
        std::lock_guard guard(mutex);
        for (auto& [key, format] : local())
            if (format) pool.try_emplace(key, std::move(format));
        local().clear();
    }
};

template <class Format>
Format* cached(const Key& key, const std::function<Format*()>& build) {
    auto& formats = FormatCache<Format>::local();
    auto it = formats.find(key);
    if (it == formats.end()) {
        if (formats.size() > 64) formats.clear();
        std::unique_ptr<Format> made;
        {
            std::lock_guard guard(FormatCache<Format>::mutex);
            auto& pool = FormatCache<Format>::pool;
            if (const auto ready = pool.find(key); ready != pool.end()) {
                made = std::move(ready->second);
                pool.erase(ready);
            }
        }
        if (!made) made.reset(build());
        it = formats.emplace(key, std::move(made)).first;
    }
    return it->second.get();
}

icu::UnicodeString bestPattern(const icu::Locale& where, const char* skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status)) return icu::UnicodeString(skeleton);
    const icu::UnicodeString out = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    return U_FAILURE(status) ? icu::UnicodeString(skeleton) : out;
}

icu::SimpleDateFormat* patternFormat(const QLocale& locale, const QTimeZone& zone, const char* text, bool isSkeleton) {
    return cached<icu::SimpleDateFormat>(Key{locale.name().toStdString(), zone.id(), text, isSkeleton ? 1 : 0},
                                         [&]() -> icu::SimpleDateFormat* {
                                             const icu::Locale where = icuLocale(locale);
                                             UErrorCode status = U_ZERO_ERROR;
                                             const icu::UnicodeString p =
                                                 isSkeleton ? bestPattern(where, text) : icu::UnicodeString(text);
                                             auto* format = new icu::SimpleDateFormat(p, where, status);
                                             if (U_FAILURE(status)) {
                                                 delete format;
                                                 return nullptr;
                                             }
                                             format->adoptTimeZone(icuZone(zone));
                                             return format;
                                         });
}

QString formatWith(icu::DateFormat* format, const QDateTime& at) {
    if (!format) return at.toString(Qt::ISODate);
    icu::UnicodeString out;
    format->format(UDate(at.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

}  // namespace

QString skeleton(const QDateTime& at, const char* text, const QLocale& locale, const QTimeZone& zone) {
    return formatWith(patternFormat(locale, zone, text, true), at);
}

QString abbreviatedDate(const QDateTime& at, const QLocale& locale, const QTimeZone& zone) {
    auto* format = cached<icu::DateFormat>(Key{locale.name().toStdString(), zone.id(), "medium", 2}, [&]() -> icu::DateFormat* {
        icu::DateFormat* made = icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icuLocale(locale));
        if (made) made->adoptTimeZone(icuZone(zone));
        return made;
    });
    return formatWith(format, at);
}

QString pattern(const QDateTime& at, const char* text, const QLocale& locale, const QTimeZone& zone) {
    return formatWith(patternFormat(locale, zone, text, false), at);
}

QString shortTime(const QDateTime& at, const QLocale& locale, const QTimeZone& zone) {
    auto* format = cached<icu::DateFormat>(Key{locale.name().toStdString(), zone.id(), "", 2}, [&]() -> icu::DateFormat* {
        icu::DateFormat* f = icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale(locale));
        if (f) f->adoptTimeZone(icuZone(zone));
        return f;
    });
    if (!format) return at.toTimeZone(zone).time().toString(QStringLiteral("HH:mm"));
    return formatWith(format, at);
}

namespace {

// The pattern without its day-period fields (a, b, B) and the spaces beside them.
icu::UnicodeString withoutDayPeriod(const icu::UnicodeString& pattern) {
    icu::UnicodeString out;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') quoted = !quoted;
        if (!quoted && (c == u'a' || c == u'b' || c == u'B')) continue;
        out.append(c);
    }
    const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\u00A0' || c == u'\u202F'; };
    int32_t first = 0, last = out.length();
    while (first < last && isSpace(out.charAt(first))) ++first;
    while (last > first && isSpace(out.charAt(last - 1))) --last;
    return icu::UnicodeString(out, first, last - first);
}

}  // namespace

QString hourAndMinute(const QDateTime& at, const QLocale& locale, const QTimeZone& zone) {
    auto* format = cached<icu::SimpleDateFormat>(Key{locale.name().toStdString(), zone.id(), "", 4}, [&]() -> icu::SimpleDateFormat* {
        const icu::Locale where = icuLocale(locale);
        UErrorCode status = U_ZERO_ERROR;
        auto* f = new icu::SimpleDateFormat(withoutDayPeriod(bestPattern(where, "jmm")), where, status);
        if (U_FAILURE(status)) {
            delete f;
            return nullptr;
        }
        f->adoptTimeZone(icuZone(zone));
        return f;
    });
    if (!format) return at.toTimeZone(zone).time().toString(QStringLiteral("HH:mm"));
    return formatWith(format, at);
}

QString interval(const QDateTime& start, const QDateTime& end, const char* text, const QLocale& locale,
                 const QTimeZone& zone) {
    auto* format = cached<icu::DateIntervalFormat>(Key{locale.name().toStdString(), zone.id(), text, 3},
                                                   [&]() -> icu::DateIntervalFormat* {
                                                       UErrorCode status = U_ZERO_ERROR;
                                                       icu::DateIntervalFormat* f = icu::DateIntervalFormat::createInstance(
                                                           icu::UnicodeString(text), icuLocale(locale), status);
                                                       if (U_FAILURE(status)) {
                                                           delete f;
                                                           return nullptr;
                                                       }
                                                       f->adoptTimeZone(icuZone(zone));
                                                       return f;
                                                   });
    if (!format) return skeleton(start, text, locale, zone) + QStringLiteral(" – ") + skeleton(end, text, locale, zone);
    UErrorCode status = U_ZERO_ERROR;
    icu::DateInterval range(UDate(start.toMSecsSinceEpoch()), UDate(end.toMSecsSinceEpoch()));
    icu::UnicodeString out;
    icu::FieldPosition position;
    format->format(&range, out, position, status);
    if (U_FAILURE(status)) return skeleton(start, text, locale, zone);
    return fromIcu(out);
}

bool usesDayPeriod(const QLocale& locale) {
    const icu::UnicodeString p = bestPattern(icuLocale(locale), "j");
    bool quoted = false;
    for (int32_t i = 0; i < p.length(); ++i) {
        const char16_t c = p.charAt(i);
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && c == u'a') return true;
    }
    return false;
}

QString hoursAndMinutes(qint64 seconds, const QLocale& locale) {
    struct Units {
        std::unique_ptr<icu::MeasureFormat> format;
        std::unique_ptr<icu::MeasureUnit> hour;
        std::unique_ptr<icu::MeasureUnit> minute;
    };
    thread_local std::string cachedLocale;
    thread_local std::unique_ptr<Units> units;
    const std::string name = locale.name().toStdString();
    if (!units || cachedLocale != name) {
        auto built = std::make_unique<Units>();
        UErrorCode status = U_ZERO_ERROR;
        built->format = std::make_unique<icu::MeasureFormat>(icu::Locale(name.c_str()), UMEASFMT_WIDTH_SHORT, status);
        built->hour.reset(icu::MeasureUnit::createHour(status));
        built->minute.reset(icu::MeasureUnit::createMinute(status));
        units = U_FAILURE(status) ? nullptr : std::move(built);
        cachedLocale = name;
    }
    if (!units) return {};
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> measures;
    if (hours > 0) measures.emplace_back(icu::Formattable(int64_t(hours)), units->hour->clone(), status);
    if (minutes > 0 || hours == 0) measures.emplace_back(icu::Formattable(int64_t(minutes)), units->minute->clone(), status);
    icu::UnicodeString out;
    icu::FieldPosition position;
    units->format->formatMeasures(measures.data(), int32_t(measures.size()), out, position, status);
    return U_FAILURE(status) ? QString() : fromIcu(out);
}

std::optional<QString> zoneName(const QTimeZone& zone, const QLocale& locale, const QDateTime& at) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZoneNames> names(icu::TimeZoneNames::createInstance(icuLocale(locale), status));
    if (U_FAILURE(status) || !names) return std::nullopt;
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(zone.id().toStdString());
    icu::UnicodeString canonical;
    icu::TimeZone::getCanonicalID(id, canonical, status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString out;
    names->getDisplayName(canonical, UTZNM_LONG_STANDARD, UDate(at.toMSecsSinceEpoch()), out);
    if (out.isBogus() || out.isEmpty()) return std::nullopt;
    return fromIcu(out);
}

void handOverFormats() {
    FormatCache<icu::SimpleDateFormat>::handOver();
    FormatCache<icu::DateFormat>::handOver();
    FormatCache<icu::DateIntervalFormat>::handOver();
}

}  // namespace velto::ui::kit::formats
