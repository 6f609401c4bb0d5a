#pragma once
// The ICU formats of the home page's dates and times, for one locale and time zone. Each formatter
// is built once per thread for a locale, zone and pattern and reused, since building one costs far
// more than formatting with it.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace velto::home::formats {

// The instant with the locale's best pattern for an ICU skeleton ("EEEEMMMMd", "Jmm", …).
QString skeleton(const QDateTime& at, const char* skeleton, const QLocale& locale, const QTimeZone& zone);
// The instant with an explicit ICU pattern ("a").
QString pattern(const QDateTime& at, const char* pattern, const QLocale& locale, const QTimeZone& zone);
// The locale's short time ("9:30 AM", "09:30").
QString shortTime(const QDateTime& at, const QLocale& locale, const QTimeZone& zone);
// The hour and minute as the locale writes them in its short time, without the day period
// ("9:30" in en_US, "09:30" in en_GB).
QString hourAndMinute(const QDateTime& at, const QLocale& locale, const QTimeZone& zone);
// The interval of two instants of one day with the skeleton's fields ("9:00 – 10:30 AM").
QString interval(const QDateTime& start, const QDateTime& end, const char* skeleton, const QLocale& locale,
                 const QTimeZone& zone);
// Whether the locale writes hours on a 12-hour clock (its "j" pattern has a day period).
bool usesDayPeriod(const QLocale& locale);
// Hours and minutes in abbreviated units ("1 hr, 30 min"); zero shows as zero minutes.
QString hoursAndMinutes(qint64 seconds, const QLocale& locale);
// The zone's localized standard name, none when the locale has no name for it.
std::optional<QString> zoneName(const QTimeZone& zone, const QLocale& locale, const QDateTime& at);

// Builds, on the calling thread, what the first formatting of the home page's dates would build:
// ICU's data of the locale and zone, the locale's patterns and the formats of the cards. Run at
// start-up on a thread of its own, so the first page does not pay for it.
void prepare(const QLocale& locale, const QTimeZone& zone);

}  // namespace velto::home::formats
