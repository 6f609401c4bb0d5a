#include "detection/CallEndWatch.h"

#include <gtest/gtest.h>

using namespace velto::detection;

namespace {
const std::set<std::string> on{"us.zoom.Zoom", "firefox"};
const std::set<std::string> off{"firefox"};

std::vector<bool> run(CallEndWatch& watch, const std::vector<std::pair<double, bool>>& snapshots) {
    std::vector<bool> out;
    for (const auto& [t, live] : snapshots) out.push_back(watch.update(live ? on : off, t));
    return out;
}

CallEndWatch zoomWatch() {
    CallEndWatch watch;
    watch.follow({"us.zoom."});
    return watch;
}
}  // namespace

TEST(CallEndWatch, EndsOneSecondAfterTheFirstSnapshotWithoutAHolder) {
    auto watch = zoomWatch();
    EXPECT_EQ(run(watch, {{0, true}, {1, false}, {1.5, false}, {2, false}}),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(watch.update(off, 3)) << "stays ended while released";
    EXPECT_FALSE(watch.update(on, 4)) << "a holder takes the microphone back";
    EXPECT_FALSE(watch.releasedSince);
}

TEST(CallEndWatch, AReturnBeforeTheSecondRestartsTheWait) {
    auto watch = zoomWatch();
    EXPECT_EQ(run(watch, {{0, true}, {1, false}, {1.6, true}, {2, false}, {2.5, false}, {3, false}}),
              (std::vector<bool>{false, false, false, false, false, true}));
}

TEST(CallEndWatch, NoEndWithoutHoldersOrBeforeAHolderWasLive) {
    CallEndWatch none;
    EXPECT_EQ(run(none, {{0, true}, {1, false}, {5, false}}), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(none, CallEndWatch{});

    auto neverLive = zoomWatch();
    EXPECT_EQ(run(neverLive, {{0, false}, {1, false}, {5, false}}), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(neverLive.releasedSince);
}

TEST(CallEndWatch, FollowTakesOnlyTheFirstNonEmptyHolders) {
    CallEndWatch watch;
    watch.follow({});
    EXPECT_FALSE(watch.holders);
    watch.follow({"us.zoom."});
    watch.follow({"chrome", "firefox"});
    EXPECT_EQ(watch.holders, (std::vector<std::string>{"us.zoom."}));
    watch.reset();
    EXPECT_EQ(watch, CallEndWatch{});
}

TEST(CallEndWatch, AnEmptySnapshotReleasesEveryHolder) {
    CallEndWatch watch;
    watch.follow({"chrome", "firefox"});
    EXPECT_FALSE(watch.update({"chromium"}, 0));  // "chrome" is not a prefix of "chromium"
    EXPECT_FALSE(watch.wasLive);
    EXPECT_FALSE(watch.update({"firefox-esr"}, 1));
    EXPECT_FALSE(watch.update({}, 2));
    EXPECT_TRUE(watch.update({}, 3));
}

TEST(CallEndWatch, AfterKeepNoEndIsReportedAgain) {
    auto watch = zoomWatch();
    EXPECT_EQ(run(watch, {{0, true}, {1, false}, {2, false}}), (std::vector<bool>{false, false, true}));
    watch.keep();
    EXPECT_FALSE(watch.update(off, 3));
    EXPECT_FALSE(watch.update(on, 4));
    EXPECT_FALSE(watch.releasedSince);
    EXPECT_TRUE(watch.wasLive);
    EXPECT_EQ(run(watch, {{5, false}, {7, false}, {9, false}}), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(watch.releasedSince) << "not set again once kept";
}

TEST(CallEndWatch, AnIdentifierThatOnlyContainsAHolderDoesNotHold) {
    auto watch = zoomWatch();
    EXPECT_FALSE(watch.update({"com.us.zoom.helper"}, 0));
    EXPECT_FALSE(watch.wasLive);
}
