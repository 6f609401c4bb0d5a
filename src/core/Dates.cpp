#include "core/Dates.h"

#include <QTimeZone>
#include <cmath>
#include <cstdio>

namespace velto::core::dates {
namespace {

bool digits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// Parses "YYYY-MM-DDTHH:MM:SS[.f+](Z|±HH:MM)". fraction: -1 forbids it, 1 requires it.
std::optional<QDateTime> parse(std::string_view s, int fraction) {
    int year, month, day, hour, minute, second;
    if (!digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't') || !digits(s, 11, 2, hour) || s[13] != ':' ||
        !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second))
        return std::nullopt;
    size_t pos = 19;
    int millis = 0;
    if (pos < s.size() && s[pos] == '.') {
        if (fraction < 0) return std::nullopt;
        ++pos;
        size_t start = pos;
        int scale = 100;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (scale > 0) millis += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    } else if (fraction > 0) {
        return std::nullopt;
    }
    if (pos >= s.size()) return std::nullopt;
    int offsetSeconds = 0;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        int oh, om;
        if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' || !digits(s, pos + 4, 2, om))
            return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        offsetSeconds = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    // A leap second reads as the last millisecond-exact second before the next minute.
    const QTime time(hour, minute, second == 60 ? 59 : second, millis);
    if (!time.isValid()) return std::nullopt;
    QDateTime result(date, time, Qt::UTC);
    result = result.addSecs(-offsetSeconds);
    return result;
}

}  // namespace

std::optional<QDateTime> parseInternetDateTimeFractional(std::string_view text) { return parse(text, 1); }
std::optional<QDateTime> parseInternetDateTimeWhole(std::string_view text) { return parse(text, -1); }
std::optional<QDateTime> parseInternetDateTime(std::string_view text) {
    if (auto d = parseInternetDateTimeFractional(text)) return d;
    return parseInternetDateTimeWhole(text);
}

std::optional<QDateTime> parseInternetDateTime(const QString& text) {
    const std::string utf8 = text.toStdString();
    return parseInternetDateTime(std::string_view(utf8));
}

QDateTime utc(const QDateTime& date) { return date.toUTC(); }

std::string formatInternetDateTime(const QDateTime& date) {
    return utc(date).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

std::string formatInternetDateTimeWhole(const QDateTime& date) {
    return utc(date).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
}

std::string formatDatabaseDate(const QDateTime& date) {
    return utc(date).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

std::optional<QDateTime> parseDatabaseDate(std::string_view s) {
    int year, month, day, hour, minute, second, millis = 0;
    if (s.size() < 19 || !digits(s, 0, 4, year) || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day) || (s[10] != ' ' && s[10] != 'T') || !digits(s, 11, 2, hour) || s[13] != ':' ||
        !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second))
        return std::nullopt;
    if (s.size() > 19) {
        if (s[19] != '.') return std::nullopt;
        size_t pos = 20;
        int scale = 100;
        if (pos >= s.size()) return std::nullopt;
        for (; pos < s.size(); ++pos) {
            if (s[pos] < '0' || s[pos] > '9') return std::nullopt;
            if (scale > 0) millis += (s[pos] - '0') * scale;
            scale /= 10;
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

double secondsSince1970(const QDateTime& date) { return double(date.toMSecsSinceEpoch()) / 1000.0; }

QDateTime fromSecondsSince1970(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(seconds * 1000.0 + 1e-6)), Qt::UTC);
}

}  // namespace velto::core::dates
