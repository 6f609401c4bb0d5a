#include "store/annotations/AnnotationQueue.h"

#include <QHash>
#include <QMutex>
#include <cmath>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>

namespace velto::store::annotations {

namespace {

struct Separators {
    QString hours = QStringLiteral(":");    // between hours and minutes
    QString minutes = QStringLiteral(":");  // between minutes and seconds
};

// The literal text after the first run of `field` in an ICU pattern, up to the next field letter;
// quotes dropped. Empty when the field is absent or nothing follows it.
QString literalAfter(const QString& pattern, QChar field) {
    const qsizetype start = pattern.indexOf(field);
    if (start < 0) return {};
    qsizetype i = start;
    while (i < pattern.size() && pattern[i] == field) ++i;
    QString out;
    for (; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c.isLetter() && c.unicode() < 128) break;
        if (c != QLatin1Char('\'')) out += c;
    }
    return out;
}

// The separators of the locale's 24-hour hours-minutes-seconds pattern (":" where ICU gives none).
Separators separatorsOf(const QLocale& locale) {
    static QMutex mutex;
    static QHash<QString, Separators> known;
    const QMutexLocker lock(&mutex);
    const auto found = known.constFind(locale.name());
    if (found != known.constEnd()) return *found;
    Separators result;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.name().toStdString().c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString("Hms"), status);
        if (U_SUCCESS(status)) {
            const QString pattern = QString::fromUtf16(reinterpret_cast<const char16_t*>(best.getBuffer()), best.length());
            const QString afterHours = literalAfter(pattern, QLatin1Char('H'));
            const QString afterMinutes = literalAfter(pattern, QLatin1Char('m'));
            if (!afterHours.isEmpty()) result.hours = afterHours;
            if (!afterMinutes.isEmpty()) result.minutes = afterMinutes;
        }
    }
    known.insert(locale.name(), result);
    return result;
}

}  // namespace

QString positionalTimeLabel(double seconds, const QLocale& locale) {
    const double at = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    const auto total = static_cast<long long>(std::floor(at));
    const long long hours = total / 3600, minutes = (total % 3600) / 60, rest = total % 60;
    const Separators separators = separatorsOf(locale);
    const QString secondsText = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    if (at < 3600) return QString::number(minutes) + separators.minutes + secondsText;
    return QString::number(hours) + separators.hours + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) +
           separators.minutes + secondsText;
}

QString PersonalNote::timeLabel() const { return positionalTimeLabel(at); }

}  // namespace velto::store::annotations
