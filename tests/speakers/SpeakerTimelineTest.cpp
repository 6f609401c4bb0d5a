#include "speakers/SpeakerTimeline.h"

#include <gtest/gtest.h>

using namespace velto::speakers;

namespace {
std::vector<TimeSpan> spansOf(const SpeakerTimeline& t, const std::string& name) {
    auto it = t.activity.find(name);
    return it == t.activity.end() ? std::vector<TimeSpan>{} : it->second.spans();
}
void lit(SpeakerTimeline& t, const std::string& name, double at) { t.record({name}, {name}, false, {}, false, at, 0.2); }
}  // namespace

TEST(SpeakerTimeline, ReadingsExtendOrStartSpansAcrossGapsOfAtMostEightTenths) {
    struct Case {
        double first;
        double second;
        std::vector<TimeSpan> expected;
    };
    const std::vector<Case> cases{
        {10.0, 10.2, {{9.8, 10.2}}},
        {10.0, 10.8, {{9.8, 10.8}}},
        {10.0, 11.2, {{9.8, 10.0}, {11.0, 11.2}}},
        // 11.0 − 0.2 − 10.0 is a little above 0.8 in floating point: a new span.
        {10.0, 11.0, {{9.8, 10.0}, {10.8, 11.0}}},
    };
    for (const auto& c : cases) {
        SpeakerTimeline t;
        lit(t, "Ann", c.first);
        lit(t, "Ann", c.second);
        EXPECT_EQ(spansOf(t, "Ann"), c.expected) << c.first << " then " << c.second;
    }
    SpanList exact{{0.0, 0.5}};
    exact.append(1.3, 1.5);
    EXPECT_EQ(exact.spans(), (std::vector<TimeSpan>{{0.0, 1.5}})) << "a gap of exactly 0.8 s is bridged";

    SpeakerTimeline early;
    lit(early, "Ann", 0.1);
    EXPECT_EQ(spansOf(early, "Ann"), (std::vector<TimeSpan>{{0.0, 0.1}}));
}

TEST(SpeakerTimeline, RosterAndLocalParticipant) {
    SpeakerTimeline t;
    t.record({"Ann", "Ann", "Bob"}, {"Ann", "Cy"}, true, std::string("Me Myself"), true, 5, 0.2);
    EXPECT_EQ(t.roster, (std::vector<std::string>{"Me Myself", "Ann", "Bob"}));
    EXPECT_EQ(t.visible.at("Ann").size(), 1u);
    EXPECT_EQ(t.activity.at("Cy").size(), 1u) << "an active-only name gets activity but no roster entry";
    EXPECT_FALSE(t.visible.contains("Me Myself"));
    EXPECT_EQ(t.marked.size(), 1u);
    EXPECT_EQ(t.muted.size(), 1u);
    t.record({}, {}, false, std::nullopt, false, 5.2, 0.2);
    EXPECT_EQ(t.localParticipant, "Me Myself");
    t.record({}, {}, false, std::string("Other Me"), false, 5.4, 0.2);
    EXPECT_EQ(t.localParticipant, "Other Me");
    EXPECT_EQ(t.roster.size(), 4u);
    EXPECT_EQ(t.litSeconds("Nobody", 0, 100), 0.0);
}

TEST(SpeakerTimeline, CopiesAreIndependentSnapshotsAndShareLongHistories) {
    SpeakerTimeline t;
    for (int i = 1; i <= 1000; ++i) lit(t, "Ann", 1.5 * i);  // a new span every reading
    const SpeakerTimeline copy = t;
    EXPECT_EQ(copy, t);
    lit(t, "Ann", 2000);
    lit(t, "Bob", 2000);
    EXPECT_EQ(copy.activity.at("Ann").size(), 1000u);
    EXPECT_EQ(t.activity.at("Ann").size(), 1001u);
    EXPECT_FALSE(copy.activity.contains("Bob"));
    EXPECT_NE(copy, t);
    EXPECT_NEAR(overlapSeconds(copy.activity.at("Ann"), 0, 3000), 200, 1e-6);
}

// ---- naming

namespace {
SpeakerTimeline scored(double a, double b) {
    SpeakerTimeline t;
    t.roster = {"Me", "A", "B"};
    t.activity["A"] = SpanList{{9.5, 9.5 + a}};
    t.activity["B"] = SpanList{{9.5, 9.5 + b}};
    return t;
}
const std::set<std::string> kMe{"Me"};
}  // namespace

TEST(RemoteNaming, TheFirstContenderMustLeadBySixTenths) {
    EXPECT_EQ(scored(5.0, 3.0).attribute(kMe, {}, 10, 20), RemoteNaming(Unnamed{UnnamedReason::tooLittle}));
    EXPECT_EQ(scored(5.0, 2.9).attribute(kMe, {}, 10, 20), RemoteNaming(Named{"A", NamingBasis::clear}));
    EXPECT_EQ(scored(5.0, 2.9).speaker(kMe, 10, 20), "A");
    EXPECT_EQ(scored(5.0, 3.0).speaker(kMe, 10, 20), std::nullopt);
}

TEST(RemoteNaming, ThresholdIsAQuarterOfTheLineOrThreeTenths) {
    // Line 10–14: threshold 1.0 s. 0.9 s lit is too little; 1.0 s names.
    EXPECT_EQ(scored(0.9, 0).attribute(kMe, {}, 10, 14), RemoteNaming(Unnamed{UnnamedReason::tooLittle}));
    EXPECT_EQ(scored(1.0, 0).attribute(kMe, {}, 10, 14), RemoteNaming(Named{"A", NamingBasis::clear}));
    // Line 10–11: threshold 0.3 s.
    EXPECT_EQ(scored(0.3, 0).attribute(kMe, {}, 10, 11), RemoteNaming(Named{"A", NamingBasis::clear}));
    EXPECT_EQ(scored(0, 0).attribute(kMe, {}, 10, 11), RemoteNaming(Unnamed{UnnamedReason::noIndicator}));
}

TEST(RemoteNaming, SteadyTilesAreDiscountedButALoneContenderIsStillNamed) {
    // Window 11 s; B is steady at 0.5 → adjusted max(0, 6 − 5.5) = 0.5, so A (3.0) leads.
    auto t = scored(3.0, 6.0);
    EXPECT_EQ(t.attribute(kMe, {{"B", 0.5}}, 10, 20), RemoteNaming(Named{"A", NamingBasis::clear}));
    EXPECT_EQ(t.attribute(kMe, {}, 10, 20), RemoteNaming(Named{"B", NamingBasis::clear}));
    auto lone = scored(0, 6.0);
    EXPECT_EQ(lone.attribute(kMe, {{"B", 1.0}}, 10, 20), RemoteNaming(Named{"B", NamingBasis::clear}));
}

TEST(RemoteNaming, WithoutTheUserKnownOnlyAMutedMicrophoneAllowsNaming) {
    SpeakerTimeline t;
    t.roster = {"A"};
    t.activity["A"] = SpanList{{0, 100}};
    EXPECT_EQ(t.attribute({}, {}, 10, 20), RemoteNaming(Unnamed{UnnamedReason::tooLittle}));
    t.muted = SpanList{{9.51, 20.5}};  // 0.01 s short of the widened window: still enough
    EXPECT_EQ(t.attribute({}, {}, 10, 20), RemoteNaming(Named{"A", NamingBasis::clear}));
    t.muted = SpanList{{9.52, 20.5}};
    EXPECT_EQ(t.attribute({}, {}, 10, 20), RemoteNaming(Unnamed{UnnamedReason::tooLittle}));
}

TEST(RemoteNaming, FallbacksWithoutContenders) {
    SpeakerTimeline pair;
    pair.roster = {"Me", "Dana"};
    EXPECT_EQ(pair.attribute(kMe, {}, 10, 20), RemoteNaming(Named{"Dana", NamingBasis::onlyOtherPerson}));
    SpeakerTimeline empty;
    EXPECT_EQ(empty.attribute(kMe, {}, 10, 20), RemoteNaming(Unnamed{UnnamedReason::noIndicator}));
    const auto e = empty.evidence(kMe, 10, 20);
    EXPECT_TRUE(e.lit.empty());
    EXPECT_EQ(e.farEnd, 0);
}

TEST(NamingEvidence, SummaryReadsExactly) {
    NamingEvidence e;
    e.lit = {{"Ann", 3.3, 0.4}, {"Bob", 0.6, 0}};
    e.onScreen = {"Ann", "Bob", "Cy"};
    e.farEnd = 3;
    const std::map<std::string, std::string> ids{{"Ann", "p1"}, {"Bob", "r2"}, {"Cy", "r3"}};
    auto render = [&](const std::string& n) { return ids.at(n); };
    EXPECT_EQ(e.summary(render), "lit p1 3.3s (before 40%), r2 0.6s (before 0%) | on screen 3 of 3: p1 r2 r3 | by change");

    NamingEvidence none;
    none.farEnd = 2;
    none.byMarker = true;
    EXPECT_EQ(none.summary(render), "lit none | on screen 0 of 2:  | by marker");

    NamingEvidence five;
    for (auto n : {"Ann", "Bob", "Cy", "Ann", "Bob"}) five.lit.push_back({n, 1, 0.125});
    EXPECT_EQ(five.summary(render).substr(0, 60), "lit p1 1.0s (before 13%), r2 1.0s (before 13%), r3 1.0s (bef");
    EXPECT_EQ(five.summary(render).find("p1 1.0s", 10), std::string::npos) << "only three entries";
}

TEST(NamingEvidence, MeasuresTheWidenedWindowAndTheThirtySecondsBefore) {
    SpeakerTimeline t;
    t.roster = {"Me", "A", "B"};
    t.activity["A"] = SpanList{{0, 6}, {10, 11}};
    t.activity["B"] = SpanList{{11.9, 13}};
    t.visible["A"] = SpanList{{0, 20}};
    t.marked = SpanList{{9.5, 11}};
    const auto e = t.evidence(kMe, 12, 12.5);  // window [11.5, 13]
    ASSERT_EQ(e.lit.size(), 1u);
    EXPECT_EQ(e.lit[0].name, "B");
    EXPECT_DOUBLE_EQ(e.lit[0].seconds, 1.1);
    EXPECT_NEAR(e.lit[0].before, 0.1 / 12, 1e-12);  // B lit 0.1 s of [0, 12]
    EXPECT_EQ(e.onScreen, (std::vector<std::string>{"A"}));
    EXPECT_EQ(e.farEnd, 2);
    EXPECT_FALSE(e.byMarker);
    const auto atStart = t.evidence(kMe, 0, 3);
    ASSERT_FALSE(atStart.lit.empty());
    EXPECT_EQ(atStart.lit[0].before, 0.0);
    EXPECT_TRUE(t.evidence(kMe, 10, 10.5).byMarker);
}

// ---- local participant and steady tiles

TEST(LocalNames, RulesInOrder) {
    SpeakerTimeline t;
    t.roster = {"Ann Éxample", "Bob"};
    EXPECT_EQ(t.localNames(std::string("  ann   EXAMPLE "), {}, {}, std::nullopt), std::set<std::string>{"Ann Éxample"});
    EXPECT_EQ(t.localNames(std::nullopt, {}, {}, std::string("Bob")), std::set<std::string>{"Bob"});
    EXPECT_TRUE(t.localNames(std::nullopt, {}, {}, std::string("Carl")).empty());
    t.roster.push_back("ann example");
    EXPECT_EQ(t.localNames(std::string("Ann Example"), {}, {}, std::string("Bob")), std::set<std::string>{"Bob"})
        << "two roster names match the account: the later rules decide";
    t.localParticipant = "Bob";
    EXPECT_EQ(t.localNames(std::string("Ann Example"), {}, {}, std::nullopt), std::set<std::string>{"Bob"});
}

TEST(LocalNames, TheTileThatLightsWhileOnlyTheMicrophoneSpeaks) {
    SpeakerTimeline t;
    t.roster = {"Me?", "Far"};
    // Microphone alone 0–10, far end alone 20–30.
    const std::vector<TimeSpan> mic{{0, 10}}, far{{20, 30}};
    t.activity["Me?"] = SpanList{{1, 4}, {21, 22}};  // m = 3, f = 1: a pick
    t.activity["Far"] = SpanList{{22, 24}};          // f = 2 > m = 0
    EXPECT_EQ(t.localNames(std::nullopt, mic, far, std::nullopt), std::set<std::string>{"Me?"});
    EXPECT_TRUE(t.localNames(std::nullopt, mic, {}, std::nullopt).empty()) << "needs far-end lines";
    t.activity["Far"] = SpanList{{22, 22.9}};
    EXPECT_TRUE(t.localNames(std::nullopt, mic, far, std::nullopt).empty()) << "nobody else lights for the far end";
    t.activity["Far"] = SpanList{{2, 5}, {22, 24}};  // a second pick? m = 3, f = 2: no (4 ≥ 3)
    EXPECT_TRUE(t.localNames(std::nullopt, mic, far, std::nullopt).empty());
}

TEST(SteadyTiles, ShareOfTheFarEndsSilence) {
    SpeakerTimeline t;
    t.roster = {"A", "B", "C"};
    t.visible["A"] = SpanList{{0, 50}};
    t.activity["A"] = SpanList{{0, 30}};  // far end speaks 39.5–50.5 widened: silence shown 39.5
    t.visible["B"] = SpanList{{0, 29.9}};
    t.activity["B"] = SpanList{{0, 29.9}};
    t.visible["C"] = SpanList{{0, 40}};
    t.activity["C"] = SpanList{{0, 19.7}};
    const auto steady = t.steadyTiles({{40, 60}}, {});
    ASSERT_EQ(steady.size(), 1u);
    EXPECT_DOUBLE_EQ(steady.at("A"), 30 / 39.5);
    EXPECT_TRUE(t.steadyTiles({{40, 60}}, {"A"}).empty());
    EXPECT_EQ(mergedSpans({{2, 3}, {1, 2}}), (std::vector<TimeSpan>{{1, 3}}));
    EXPECT_EQ(exclusiveSpans({{14, 15}}, {{10, 20}}), (std::vector<TimeSpan>{{10, 13.5}, {15.5, 20}}));
    EXPECT_EQ(exclusiveSpans({{14, 15}}, {{13.5, 15.5}}), (std::vector<TimeSpan>{}));
}
