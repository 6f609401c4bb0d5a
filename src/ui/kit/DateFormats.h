#pragma once
// The ICU formats of the pages' dates and times, for one locale and time zone. Each formatter
// is built once per thread for a locale, zone and pattern and reused, since building one costs far
// more than formatting with it; one built ahead on another thread can be handed over.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace velto::ui::kit::formats {

// The instant with the locale's best pattern for an ICU skeleton ("EEEEMMMMd", "Jmm", …).
QString skeleton(const QDateTime& at, const char* skeleton, const QLocale& locale, const QTimeZone& zone);
// The locale's abbreviated date without a time ("Dec 16, 2026").
QString abbreviatedDate(const QDateTime& at, const QLocale& locale = {}, const QTimeZone& zone = QTimeZone::systemTimeZone());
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

// Hands the date formatters this thread built to the threads that next ask for the same ones: a
// thread that builds them at start-up spares the first frame that shows them the cost.
void handOverFormats();

}  // namespace velto::ui::kit::formats
