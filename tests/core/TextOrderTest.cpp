// The reading order of names under several locales, the C locale among them: numbers by value,
// letter case ignored, equal names left to the stable sort.
#include "core/TextOrder.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using velto::core::text::StandardOrder;

TEST(StandardOrder, SortsDigitRunsByValueUnderEveryLocale) {
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Swedish, QLocale::Sweden),
                               QLocale(QLocale::Japanese, QLocale::Japan)};
    struct Case {
        QStringList given, sorted;
    };
    const Case cases[] = {
        {{"Team 10", "Team 2", "team 3"}, {"Team 2", "team 3", "Team 10"}},
        {{"v1.10", "v1.9", "v1.10.1", "v1"}, {"v1", "v1.9", "v1.10", "v1.10.1"}},
        {{"Room 100", "Room 20", "Room 3", "room"}, {"room", "Room 3", "Room 20", "Room 100"}},
        {{"Q12345678901234567890", "Q9"}, {"Q9", "Q12345678901234567890"}},  // beyond any integer type
        {{"b", "B", "a"}, {"a", "b", "B"}},                                   // case ignored, order kept
        {{"Team 02", "Team 2", "Team 1"}, {"Team 1", "Team 02", "Team 2"}},    // equal values keep their order
        {{"Batch \u0661\u0660", "Batch 9"}, {"Batch 9", "Batch \u0661\u0660"}},  // Arabic-Indic ten
    };
    for (const QLocale& locale : locales) {
        const StandardOrder order(locale);
        for (const Case& c : cases) {
            QStringList names = c.given;
            std::stable_sort(names.begin(), names.end(), order);
            EXPECT_EQ(names, c.sorted) << locale.name().toStdString() << ": " << c.given.join(", ").toStdString();
        }
        EXPECT_EQ(order.compare("Team 2", "Team 2"), 0);
        EXPECT_LT(order.compare("", "a"), 0);
        EXPECT_GT(order.compare("Team 2a", "Team 2"), 0);
    }
}
