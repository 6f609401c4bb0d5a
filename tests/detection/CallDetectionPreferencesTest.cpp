#include "detection/CallDetectionPreferences.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::detection;
using Source = CallDetectionPreferences::Source;
using nlohmann::json;

namespace {
const std::string ignoredKey = "account.u1.detection.ignored";
const std::string stopKey = "account.u1.detection.stopWhenCallEnds";
}  // namespace

TEST(CallDetectionPreferences, SourceTextFormsAreTheCaseNames) {
    const QStringList texts{"googleMeet", "zoom", "teams", "slack", "webex", "faceTime", "discord"};
    for (size_t i = 0; i < CallDetectionPreferences::allSources.size(); ++i) {
        const auto source = CallDetectionPreferences::allSources[i];
        EXPECT_EQ(CallDetectionPreferences::rawText(source), texts[int(i)]);
        EXPECT_EQ(CallDetectionPreferences::sourceFromText(texts[int(i)]), source);
        EXPECT_EQ(CallDetectionPreferences::serviceOf(source), allMeetingServices[i]);
        EXPECT_EQ(CallDetectionPreferences::sourceOf(allMeetingServices[i]), source);
    }
    EXPECT_EQ(CallDetectionPreferences::sourceFromText(u"Zoom"), std::nullopt);
    EXPECT_EQ(CallDetectionPreferences::sourceFromText(u"facetime"), std::nullopt);
}

TEST(CallDetectionPreferences, LoadDropsUnknownTextsWithoutRewritingTheStore) {
    Preferences store;
    store.setValue(ignoredKey, json::array({"zoom", "Zoom", "other", "teams"}));
    CallDetectionPreferences prefs(store);
    QSignalSpy changed(&prefs, &CallDetectionPreferences::ignoredChanged);
    prefs.reloadDetectionPreferences(QString("u1"));
    EXPECT_EQ(prefs.ignored(), (std::set<Source>{Source::zoom, Source::teams}));
    EXPECT_EQ(prefs.ignoredServices(), (std::set<MeetingService>{MeetingService::zoom, MeetingService::teams}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.value(ignoredKey), json::array({"zoom", "Zoom", "other", "teams"}));
    EXPECT_TRUE(prefs.stopsWhenCallEnds());
    EXPECT_FALSE(store.contains(stopKey));
}

TEST(CallDetectionPreferences, SwitchingSourcesWritesTheSortedListAndAnEmptyOne) {
    Preferences store;
    CallDetectionPreferences prefs(store);
    prefs.reloadDetectionPreferences(QString("u1"));
    QSignalSpy changed(&prefs, &CallDetectionPreferences::ignoredChanged);
    prefs.setEnabled(false, Source::webex);
    prefs.setEnabled(false, Source::discord);
    EXPECT_EQ(store.value(ignoredKey), json::array({"discord", "webex"}));
    EXPECT_EQ(prefs.ignoredSources(), (QStringList{"discord", "webex"}));
    prefs.setEnabled(true, Source::webex);
    prefs.setEnabled(true, Source::discord);
    EXPECT_EQ(store.value(ignoredKey), json::array());
    prefs.setEnabled(true, Source::discord);  // no change, still heard
    EXPECT_EQ(changed.count(), 5);
}

TEST(CallDetectionPreferences, StopWhenCallEndsDefaultsToTrueAndIsStoredWhenSet) {
    Preferences store;
    store.setValue(stopKey, "no");  // another type counts as absent
    CallDetectionPreferences prefs(store);
    prefs.reloadDetectionPreferences(QString("u1"));
    EXPECT_TRUE(prefs.stopsWhenCallEnds());
    QSignalSpy changed(&prefs, &CallDetectionPreferences::stopsWhenCallEndsChanged);
    prefs.setStopsWhenCallEnds(true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(store.value(stopKey), json(true)) << "written even when unchanged";
    prefs.setStopsWhenCallEnds(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.value(stopKey), json(false));
}

TEST(CallDetectionPreferences, ReloadFollowsTheAccount) {
    Preferences store;
    store.setValue(ignoredKey, json::array({"slack"}));
    store.setValue(stopKey, false);
    store.setValue("account.u2.detection.ignored", json::array({"discord"}));
    CallDetectionPreferences prefs(store);

    // Signed out: changes stay in memory until the next sign-in replaces them.
    const auto keys = store.keys();
    prefs.setEnabled(false, Source::zoom);
    EXPECT_EQ(store.keys(), keys);
    EXPECT_EQ(store.value(ignoredKey), json::array({"slack"}));
    prefs.reloadDetectionPreferences(std::nullopt);
    EXPECT_EQ(prefs.ignored(), (std::set<Source>{Source::zoom})) << "none to none re-reads nothing";
    prefs.reloadDetectionPreferences(QString("u1"));
    EXPECT_EQ(prefs.ignored(), (std::set<Source>{Source::slack}));
    EXPECT_FALSE(prefs.stopsWhenCallEnds());

    // The same account again re-reads nothing.
    store.setValue(ignoredKey, json::array({"webex"}));
    prefs.reloadDetectionPreferences(QString("u1"));
    EXPECT_EQ(prefs.ignored(), (std::set<Source>{Source::slack}));

    prefs.reloadDetectionPreferences(QString("u2"));
    EXPECT_EQ(prefs.ignored(), (std::set<Source>{Source::discord}));
    EXPECT_TRUE(prefs.stopsWhenCallEnds());
    ASSERT_TRUE(prefs.preferences());
    EXPECT_EQ(prefs.preferences()->account(), "u2");

    QSignalSpy stops(&prefs, &CallDetectionPreferences::stopsWhenCallEndsChanged);
    prefs.reloadDetectionPreferences(std::nullopt);
    EXPECT_FALSE(prefs.preferences());
    EXPECT_TRUE(prefs.ignored().empty());
    EXPECT_TRUE(prefs.stopsWhenCallEnds());
    EXPECT_EQ(stops.count(), 0) << "an equal value is stored silently";
    EXPECT_EQ(store.value(ignoredKey), json::array({"webex"})) << "the previous user's values stay";
}

TEST(CallDetectionPreferences, AListHoldingANonStringCountsAsAbsent) {
    Preferences store;
    store.setValue(ignoredKey, json::array({"zoom", 3}));
    CallDetectionPreferences prefs(store);
    prefs.reloadDetectionPreferences(QString("u1"));
    EXPECT_TRUE(prefs.ignored().empty());
}
