#include "speakers/readers/SpeakingMarker.h"

#include <gtest/gtest.h>

using namespace velto::speakers;
using namespace velto::speakers::readers;

namespace {
// Two tiles; `lit` (when set) carries the class "talk".
TileClasses look(const std::string& lit, const std::string& cls = "talk") {
    TileClasses t{{"A", {"tile"}}, {"B", {"tile"}}};
    if (!lit.empty()) t[lit].insert(cls);
    return t;
}
}  // namespace

TEST(SpeakingMarker, ARememberedClassIsAdoptedAfterOneToggle) {
    SpeakingMarker m(std::string("talk"));
    EXPECT_EQ(m.update(look(""), true), std::nullopt) << "the first look has nothing to compare with";
    EXPECT_EQ(m.update(look("A"), true), (std::set<std::string>{"A"}));
    EXPECT_EQ(m.marker(), "talk");
}

TEST(SpeakingMarker, AnyOtherClassNeedsSixTogglesOnTwoTiles) {
    SpeakingMarker m;
    m.update(look(""), true);
    // Toggles on tile A only: on, off, on, off, on, off = 6, but only one tile.
    for (int i = 0; i < 6; ++i) m.update(look(i % 2 == 0 ? "A" : ""), true);
    EXPECT_EQ(m.marker(), std::nullopt);
    EXPECT_EQ(m.tallies().at("talk").toggles, 6);
    // Seen on B as well: adopted.
    EXPECT_EQ(m.update(look("B"), true), (std::set<std::string>{"B"}));
    EXPECT_EQ(m.marker(), "talk");
    // An unstable look gives nothing but keeps the marker.
    EXPECT_EQ(m.update(look("A"), false), std::nullopt);
    EXPECT_EQ(m.marker(), "talk");
    // A known marker that no tile carries gives an empty set.
    EXPECT_EQ(m.update(look(""), true), (std::set<std::string>{}));
    // One tile: nothing is counted, the marker stays.
    EXPECT_EQ(m.update({{"A", {"tile", "talk"}}}, true), (std::set<std::string>{"A"}));
}

TEST(SpeakingMarker, CrowdingAndTies) {
    SpeakingMarker::Tally t;
    t.tiles = {"A", "B"};
    t.toggles = 6;
    t.looks = 10;
    t.crowded = 1;
    SpeakingMarker m;
    EXPECT_TRUE(m.qualifies("x", t));
    t.crowded = 2;
    EXPECT_FALSE(m.qualifies("x", t));

    // Two classes toggling together on two tiles: the one sorting last wins.
    SpeakingMarker tie;
    auto both = [](const std::string& lit) {
        TileClasses t{{"A", {"tile"}}, {"B", {"tile"}}};
        if (!lit.empty()) t[lit].insert({"alpha", "beta"});
        return t;
    };
    for (const auto& l : {"", "A", "", "B", "", "A", "", "B"}) tie.update(both(l), true);
    EXPECT_EQ(tie.marker(), "beta");

    // A class every tile carries never counts.
    SpeakingMarker common;
    for (int i = 0; i < 10; ++i) {
        common.update(i % 2 ? TileClasses{{"A", {"x"}}, {"B", {"x"}}} : TileClasses{{"A", {}}, {"B", {}}}, true);
    }
    EXPECT_FALSE(common.tallies().contains("x") && common.tallies().at("x").looks > 0);
}

TEST(TileActivity, CountsReshapedTilesOnlyBetweenLooksWithTheSameTiles) {
    TileActivity a;
    a.update({{"A", {1}}, {"B", {2}}});
    EXPECT_EQ(a.reshaped(), 0);
    a.update({{"A", {5}}, {"B", {6}}});
    EXPECT_EQ(a.reshaped(), 2);
    a.update({{"A", {7}}, {"C", {6}}});
    EXPECT_EQ(a.reshaped(), 0);
    a.reset();
    a.update({{"A", {8}}, {"C", {9}}});
    EXPECT_EQ(a.reshaped(), 0);
}
