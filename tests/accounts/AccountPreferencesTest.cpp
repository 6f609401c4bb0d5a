#include "accounts/AccountPreferences.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using nlohmann::json;

TEST(AccountPreferences, AdoptsADeviceWideValueOnceForAnAdoptableKey) {
    Preferences defaults;
    defaults.setValue("notes.afterEachMeeting", false);
    defaults.setValue("detection.stopWhenCallEnds", true);
    const std::set<std::string> adopting{"notes.afterEachMeeting"};
    AccountPreferences a(QStringLiteral("A"), defaults, adopting);
    AccountPreferences b(QStringLiteral("B"), defaults, adopting);

    EXPECT_EQ(a.boolean("detection.stopWhenCallEnds"), std::nullopt);  // not adoptable
    EXPECT_EQ(a.boolean("notes.afterEachMeeting"), false);
    EXPECT_EQ(defaults.boolValue("account.A.notes.afterEachMeeting"), false);
    EXPECT_FALSE(defaults.contains("notes.afterEachMeeting"));
    EXPECT_EQ(b.boolean("notes.afterEachMeeting"), std::nullopt);
    EXPECT_TRUE(defaults.contains("detection.stopWhenCallEnds"));
}

TEST(AccountPreferences, TypedReadsWritesAndSeparateAccounts) {
    Preferences defaults;
    AccountPreferences a(QStringLiteral("A"), defaults);
    AccountPreferences b(QStringLiteral("B"), defaults);
    a.setBool(true, "models.cloud");
    EXPECT_EQ(a.string("models.cloud"), std::nullopt);  // another type reads as absent…
    EXPECT_TRUE(defaults.contains("account.A.models.cloud"));  // …and stays stored
    EXPECT_EQ(a.boolean("models.cloud"), true);

    a.setString(QStringLiteral("local"), "meetings.defaultMode");
    b.setString(QStringLiteral("cloud"), "meetings.defaultMode");
    EXPECT_EQ(a.string("meetings.defaultMode"), QStringLiteral("local"));
    EXPECT_EQ(b.string("meetings.defaultMode"), QStringLiteral("cloud"));

    const QByteArray bytes("{\"x\":1}\x00\xff", 9);
    a.setData(bytes, "policy.lastKnown.none");
    EXPECT_EQ(a.data("policy.lastKnown.none"), bytes);
    EXPECT_EQ(a.string("policy.lastKnown.none"), std::nullopt);
    EXPECT_EQ(a.data("meetings.defaultMode"), std::nullopt);

    a.setStrings(QStringList{QStringLiteral("zoom"), QStringLiteral("teams")}, "detection.ignored");
    EXPECT_EQ(a.strings("detection.ignored"), (QStringList{QStringLiteral("zoom"), QStringLiteral("teams")}));
    a.setStrings(QStringList{QStringLiteral("one")}, "detection.ignored");
    EXPECT_EQ(a.strings("detection.ignored"), QStringList{QStringLiteral("one")});
}

TEST(AccountPreferences, RemovingLeavesTheDeviceWideKey) {
    Preferences defaults;
    defaults.setValue("assist.sendScreen", false);
    AccountPreferences a(QStringLiteral("A"), defaults, {"assist.sendScreen"});
    a.setBool(true, "assist.sendScreen");
    a.set(std::nullopt, "assist.sendScreen");
    EXPECT_FALSE(defaults.contains("account.A.assist.sendScreen"));
    EXPECT_EQ(defaults.boolValue("assist.sendScreen"), false);
}
