#pragma once
// Date forms used across the system:
//  - the service's ISO 8601 internet date-times ("2025-03-04T09:15:30.250Z", or with an offset),
//    parsed strictly: a bare date or a missing seconds field is not a date-time;
//  - the database's text form "yyyy-MM-dd HH:mm:ss.SSS" in UTC, which compares as text.
// Every date is held as a QDateTime in UTC with millisecond precision.

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core::dates {

// "2025-03-04T09:15:30.250Z" or "…+01:00"; one or more fraction digits (cut to milliseconds).
std::optional<QDateTime> parseInternetDateTimeFractional(std::string_view text);
// "2025-03-04T09:15:30Z" or "…+01:00"; no fraction allowed.
std::optional<QDateTime> parseInternetDateTimeWhole(std::string_view text);
// The service's rule: with fractional seconds, failing that without.
std::optional<QDateTime> parseInternetDateTime(std::string_view text);
std::optional<QDateTime> parseInternetDateTime(const QString& text);
inline std::optional<QDateTime> parseInternetDateTime(const char* text) {
    return parseInternetDateTime(std::string_view(text));
}

// "2025-03-04T09:15:30.250Z" (UTC, three fraction digits).
std::string formatInternetDateTime(const QDateTime& date);
// "2025-03-04T09:15:30Z" (UTC, whole seconds, truncated).
std::string formatInternetDateTimeWhole(const QDateTime& date);

// Database form "yyyy-MM-dd HH:mm:ss.SSS", UTC.
std::string formatDatabaseDate(const QDateTime& date);
std::optional<QDateTime> parseDatabaseDate(std::string_view text);

// Cuts a date to whole milliseconds (QDateTime already holds milliseconds; this also forces UTC).
QDateTime utc(const QDateTime& date);

// Seconds since the Unix epoch as a 64-bit float, and back, to the millisecond.
double secondsSince1970(const QDateTime& date);
QDateTime fromSecondsSince1970(double seconds);

}  // namespace velto::core::dates
