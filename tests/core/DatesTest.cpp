#include "core/Dates.h"

#include <gtest/gtest.h>

using namespace velto::core::dates;

TEST(Dates, InternetDateTimeParsing) {
    struct Case {
        const char* text;
        bool ok;
        qint64 msecs;  // since the epoch, when ok
    };
    const Case cases[] = {
        {"2025-03-04T09:15:30.250Z", true, 1741079730250},
        {"2025-03-04T09:15:30Z", true, 1741079730000},
        {"2025-03-04T10:15:30.250+01:00", true, 1741079730250},
        {"2025-03-04T04:15:30-05:00", true, 1741079730000},
        {"2025-03-04T09:15:30.123456Z", true, 1741079730123},  // cut, not rounded
        {"2025-03-04", false, 0},
        {"2025-03-04T09:15Z", false, 0},
        {"2025-03-04T09:15:30", false, 0},        // no zone
        {"2025-03-04T09:15:30.Z", false, 0},
        {"2025-03-04T09:15:30+0100", false, 0},   // offset without colon
        {"2025-02-30T09:15:30Z", false, 0},
        {"2025-03-04T24:00:00Z", false, 0},
        {"2025-03-04T09:15:30Z ", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        auto parsed = parseInternetDateTime(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        if (parsed && c.ok) {
            EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.msecs) << c.text;
        }
    }
    EXPECT_FALSE(parseInternetDateTimeWhole("2025-03-04T09:15:30.250Z"));
    EXPECT_FALSE(parseInternetDateTimeFractional("2025-03-04T09:15:30Z"));
}

TEST(Dates, FormsRoundTrip) {
    const auto date = QDateTime::fromMSecsSinceEpoch(1741079730250, Qt::UTC);
    EXPECT_EQ(formatInternetDateTime(date), "2025-03-04T09:15:30.250Z");
    EXPECT_EQ(formatInternetDateTimeWhole(date), "2025-03-04T09:15:30Z");
    EXPECT_EQ(formatDatabaseDate(date), "2025-03-04 09:15:30.250");
    EXPECT_EQ(parseDatabaseDate("2025-03-04 09:15:30.250")->toMSecsSinceEpoch(), 1741079730250);
    EXPECT_EQ(parseDatabaseDate("2025-03-04 09:15:30")->toMSecsSinceEpoch(), 1741079730000);
    EXPECT_FALSE(parseDatabaseDate("2025-03-04"));
    EXPECT_FALSE(parseDatabaseDate("garbage"));
    // A local time is written in UTC.
    const auto local = date.toOffsetFromUtc(3600);
    EXPECT_EQ(formatDatabaseDate(local), "2025-03-04 09:15:30.250");
    EXPECT_EQ(fromSecondsSince1970(1741079730.25).toMSecsSinceEpoch(), 1741079730250);
}
