// When the kit's marks move, what the listening line and dot draw, the aurora's variants and
// loop, the dot texture, and the conversation filter's values.
#include "ui/kit/ConversationFilter.h"
#include "ui/kit/MarkRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace velto::ui::kit {
namespace {

TEST(MarkGates, ListeningDotFirstClosedGateDecides) {
    // active, reduce motion, visible, window visible, application active → animating
    struct Case {
        bool active, reduce, visible, windowVisible, appActive, animating;
    };
    const Case cases[] = {
        {true, false, true, true, true, true},   {false, false, true, true, true, false},
        {true, true, true, true, true, false},   {true, false, false, true, true, false},
        {true, false, true, false, true, false}, {true, false, true, true, false, false},
        {false, true, false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listeningDotAnimating(c.active, c.reduce, c.visible, c.windowVisible, c.appActive), c.animating)
            << c.active << c.reduce << c.visible << c.windowVisible << c.appActive;
}

TEST(MarkGates, AuroraComposerIgnoresTheApplicationState) {
    struct Case {
        AuroraPlacement placement;
        bool reduce, visible, windowVisible, appActive, running;
    };
    using P = AuroraPlacement;
    const Case cases[] = {
        {P::capture, false, true, true, true, true},    {P::capture, false, true, true, false, false},
        {P::composer, false, true, true, false, true},  {P::composer, false, true, true, true, true},
        {P::composer, true, true, true, true, false},   {P::capture, true, true, true, true, false},
        {P::composer, false, false, true, true, false}, {P::composer, false, true, false, true, false},
        {P::capture, false, true, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(auroraRunning(c.placement, c.reduce, c.visible, c.windowVisible, c.appActive), c.running)
            << int(c.placement) << c.reduce << c.visible << c.windowVisible << c.appActive;
}

TEST(MarkGates, LineRunsWhileActiveAndNotReduced) {
    EXPECT_TRUE(listeningLineRunning(true, false));
    EXPECT_FALSE(listeningLineRunning(false, false));
    EXPECT_FALSE(listeningLineRunning(true, true));
    EXPECT_FALSE(listeningLineRunning(false, true));
}

TEST(ListeningDot, HaloBreathsBetweenItsBounds) {
    // sin(t·π/1.2) = −1 at t = 1.8, +1 at t = 0.6
    struct Case {
        bool animating;
        double t, opacity, scale;
    };
    const Case cases[] = {{true, 1.8, 0.12, 0.7}, {true, 0.6, 0.24, 1.2}, {true, 1.2, 0.18, 0.95}, {false, 0.6, 0, 0.7}};
    for (const Case& c : cases) {
        const ListeningDotLook look = listeningDotLook(c.animating, c.t);
        EXPECT_NEAR(look.haloOpacity, c.opacity, 1e-12) << c.t;
        EXPECT_NEAR(look.haloScale, c.scale, 1e-12) << c.t;
    }
}

TEST(MarkClock, CountsFromTheStartOf2001) {
    EXPECT_NEAR(markClockSeconds(), double(std::time(nullptr)) - 978307200.0, 2);
}

double widestSwing(const std::vector<ListeningLineStroke>& strokes, double h) {
    double most = 0;
    for (const auto& s : strokes)
        for (const auto& p : s.points) most = std::max(most, std::abs(p.y - h / 2));
    return most;
}

TEST(ListeningLine, StrokeSetsFollowTheLevel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        bool active, reduce;
        double level;
        size_t strokes;
        bool flat;
    };
    const Case cases[] = {
        {"silent", true, false, 0, 1, true},
        {"below the threshold", true, false, 0.00002, 1, false},
        {"at the threshold", true, false, 0.0001, 3, false},
        {"speaking", true, false, 0.5, 3, false},
        {"negative", true, false, -1, 1, true},
        {"not a number", true, false, nan, 1, true},
        {"inactive", false, false, 0.8, 1, true},
        {"reduce motion", true, true, 0.8, 1, false},
    };
    for (const Case& c : cases) {
        const auto strokes = listeningLineStrokes(120, 24, 12345.678, c.active, c.reduce, c.level);
        ASSERT_EQ(strokes.size(), c.strokes) << c.what;
        if (c.strokes == 1) {
            EXPECT_DOUBLE_EQ(strokes[0].width, 1.8) << c.what;
            EXPECT_DOUBLE_EQ(strokes[0].opacity, 1) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(strokes[0].width, 1.05);
            EXPECT_DOUBLE_EQ(strokes[0].opacity, 0.2);
            EXPECT_DOUBLE_EQ(strokes[1].width, 1.35);
            EXPECT_DOUBLE_EQ(strokes[1].opacity, 0.45);
            EXPECT_DOUBLE_EQ(strokes[2].width, 1.8);
        }
        EXPECT_EQ(widestSwing(strokes, 24) == 0, c.flat) << c.what;
        for (const auto& s : strokes) {
            EXPECT_DOUBLE_EQ(s.points.front().x, 0);
            EXPECT_DOUBLE_EQ(s.points.back().x, 120);
            EXPECT_NEAR(s.points.front().y, 12, 1e-12) << c.what;  // both ends on the centre line
            EXPECT_NEAR(s.points.back().y, 12, 1e-12) << c.what;
        }
    }
    // A resting stroke at level 0.00002 swings only hundredths of a point; at most 9.375·m·A.
    EXPECT_LT(widestSwing(listeningLineStrokes(120, 24, 7, true, false, 0.00002), 24), 0.05);
    EXPECT_LE(widestSwing(listeningLineStrokes(120, 24, 7, true, false, 1), 24), 9.375 + 1e-9);
    // A level of 2 draws as 1.
    const auto one = listeningLineStrokes(120, 24, 99.5, true, false, 1);
    const auto two = listeningLineStrokes(120, 24, 99.5, true, false, 2);
    for (size_t s = 0; s < 3; ++s)
        for (size_t j = 0; j < 49; ++j) EXPECT_DOUBLE_EQ(one[s].points[j].y, two[s].points[j].y);
}

TEST(ListeningLine, MiddlePointByHand) {
    // Resting stroke, level 1, T = 0 (reduce motion): u = 0.5, e = 1, θ = π/2:
    // y = H/2 − 7.5·(sin(3.1·π/2) + 0.25·sin(6.2·π/2))
    const auto strokes = listeningLineStrokes(96, 20, 500, true, true, 1);
    const double expected = 10 - 7.5 * (std::sin(3.1 * std::numbers::pi / 2) + 0.25 * std::sin(6.2 * std::numbers::pi / 2));
    EXPECT_NEAR(strokes[0].points[24].y, expected, 1e-12);
    EXPECT_DOUBLE_EQ(strokes[0].points[24].x, 48);
    // The wave with reduce motion changes only with the level, not with the time.
    const auto later = listeningLineStrokes(96, 20, 9000, true, true, 1);
    EXPECT_DOUBLE_EQ(later[0].points[10].y, strokes[0].points[10].y);
}

TEST(Aurora, VariantsOfTheTable) {
    struct Case {
        bool composer, active;
        AuroraVariant v;
    };
    const Case cases[] = {
        {false, false, {2, 11, 0.14, 0.03, 7, false}},
        {false, true, {2, 14, 0.24, 0.03, 7, false}},
        {true, false, {4, 16, 0.13, 0.025, 6, true}},
        {true, true, {4, 20, 0.22, 0.04, 6, true}},
    };
    for (const Case& c : cases) {
        const AuroraVariant v = auroraVariant(c.composer, c.active);
        EXPECT_EQ(v.outset, c.v.outset);
        EXPECT_EQ(v.blurRadius, c.v.blurRadius);
        EXPECT_EQ(v.opacity, c.v.opacity);
        EXPECT_EQ(v.amplitude, c.v.amplitude);
        EXPECT_EQ(v.periodSeconds, c.v.periodSeconds);
        EXPECT_EQ(v.drift, c.v.drift);
    }
}

TEST(Aurora, BreathingKeyframesLoopSeamlessly) {
    const AuroraVariant composer = auroraVariant(true, true);
    const AuroraVariant capture = auroraVariant(false, false);
    // k = 15: θ = π/2
    const AuroraPose quarter = auroraKeyframe(composer, 40, 15);
    EXPECT_NEAR(quarter.opacity, 0.26, 1e-12);
    EXPECT_NEAR(quarter.scaleY, 1 + 10.0 / 48, 1e-12);
    EXPECT_NEAR(quarter.translateX, 10, 1e-12);
    EXPECT_NEAR(quarter.translateY, 0, 1e-12);
    EXPECT_NEAR(auroraKeyframe(composer, 40, 0).translateY, 2, 1e-12);
    EXPECT_NEAR(auroraKeyframe(composer, -20, 15).scaleY, 11, 1e-12);  // max(h + 8, 1)
    const AuroraPose still = auroraKeyframe(capture, 40, 45);
    EXPECT_NEAR(still.opacity, 0.11, 1e-12);
    EXPECT_EQ(still.scaleY, 1);
    EXPECT_EQ(still.translateX, 0);
    EXPECT_EQ(still.translateY, 0);
    for (const AuroraVariant& v : {composer, capture}) {
        const AuroraPose first = auroraKeyframe(v, 40, 0);
        const AuroraPose last = auroraKeyframe(v, 40, 60);
        EXPECT_NEAR(first.opacity, last.opacity, 1e-12);
        EXPECT_NEAR(first.translateX, last.translateX, 1e-12);
        EXPECT_NEAR(auroraPoseAt(v, 40, 60).opacity, first.opacity, 1e-12);
    }
    // Linear between keyframes.
    const AuroraPose between = auroraPoseAt(composer, 40, 15.5);
    EXPECT_NEAR(between.opacity, (auroraKeyframe(composer, 40, 15).opacity + auroraKeyframe(composer, 40, 16).opacity) / 2,
                1e-12);
}

// A breathing glow draws only steps that can be seen: over a loop it takes a few a second, each
// within the step, and it still reaches the loop's far ends.
TEST(Aurora, BreathingDrawsOnlyVisibleSteps) {
    for (const bool composer : {true, false})
        for (const bool active : {false, true}) {
            const AuroraVariant v = auroraVariant(composer, active);
            const double h = 54;
            // Follow one loop on the 12-a-second beat as the layer does.
            const int beats = int(std::lround(v.periodSeconds * 1000 / markRedrawIntervalMs));
            AuroraPose drawn = auroraPoseAt(v, h, 0);
            int steps = 0;
            double lowest = drawn.opacity, highest = drawn.opacity;
            for (int b = 1; b <= beats; ++b) {
                const AuroraPose next = auroraPoseAt(v, h, 60.0 * b / beats);
                const double change = auroraPoseChange(v, h, drawn, next);
                if (change < auroraStepLevels) continue;
                EXPECT_LT(change, 2 * auroraStepLevels) << "one step jumps too far";
                drawn = next;
                ++steps;
                lowest = std::min(lowest, drawn.opacity);
                highest = std::max(highest, drawn.opacity);
            }
            const double perSecond = steps / v.periodSeconds;
            EXPECT_GT(perSecond, 0.5) << composer << active;
            EXPECT_LT(perSecond, 6) << composer << active;
            // The drawn breath spans the loop but for less than one step at each end.
            const double stepOpacity = auroraStepLevels / 255;
            EXPECT_LT(v.opacity - v.amplitude, lowest + stepOpacity) << composer << active;
            EXPECT_GT(v.opacity + v.amplitude, highest - stepOpacity) << composer << active;
        }
    // Equal poses differ by nothing; a drift of the soft edge counts less than its opacity would.
    const AuroraVariant v = auroraVariant(true, false);
    const AuroraPose a = auroraPoseAt(v, 54, 7);
    EXPECT_EQ(auroraPoseChange(v, 54, a, a), 0);
    AuroraPose moved = a;
    moved.translateX += 1;
    EXPECT_GT(auroraPoseChange(v, 54, a, moved), 0.5);
    EXPECT_LT(auroraPoseChange(v, 54, a, moved), auroraStepLevels);
}

TEST(DotTexture, GridAndFade) {
    struct Case {
        double w, h;
        size_t dots;
    };
    const Case cases[] = {{6, 6, 1}, {5, 100, 0}, {100, 5, 0}, {4, 4, 0}, {14, 14, 4}, {13, 13, 1}, {200, 21, 50}};
    for (const Case& c : cases) EXPECT_EQ(dotTextureDots(c.w, c.h).size(), c.dots) << c.w << "x" << c.h;
    const auto one = dotTextureDots(6, 6);
    EXPECT_DOUBLE_EQ(one[0].x, 5);
    EXPECT_DOUBLE_EQ(one[0].y, 5);
    EXPECT_NEAR(one[0].opacity, 0.0839283, 1e-6);
    EXPECT_NEAR(dotTextureOpacity(5, 200), 0.0000185780, 1e-9);
    EXPECT_NEAR(dotTextureOpacity(197, 200), 0.1253690, 1e-6);
    const auto wide = dotTextureDots(200, 21);
    EXPECT_DOUBLE_EQ(wide.back().x, 197);
    EXPECT_DOUBLE_EQ(wide.back().y, 13);
    for (const auto& d : wide) EXPECT_DOUBLE_EQ(d.opacity, dotTextureOpacity(d.x, 200));
}

TEST(ConversationFilterValues, RawValuesAreExact) {
    struct Case {
        const char* raw;
        std::optional<ConversationFilter> filter;
    };
    const Case cases[] = {{"all", ConversationFilter::all},
                          {"meetings", ConversationFilter::meetings},
                          {"voiceNotes", ConversationFilter::voiceNotes},
                          {"VoiceNotes", std::nullopt},
                          {"ALL", std::nullopt},
                          {"voice_notes", std::nullopt},
                          {"", std::nullopt},
                          {" all", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(conversationFilterFromRawValue(QString::fromUtf8(c.raw)), c.filter) << c.raw;
    for (ConversationFilter f : allConversationFilters)
        EXPECT_EQ(conversationFilterFromRawValue(conversationFilterRawValue(f)), f);
    EXPECT_EQ(allConversationFilters[0], ConversationFilter::all);
    EXPECT_EQ(allConversationFilters[2], ConversationFilter::voiceNotes);
}

TEST(ConversationFilterValues, TitlesAndMeaning) {
    EXPECT_STREQ(conversationFilterTitleKey(ConversationFilter::voiceNotes), "mac.conversations.filter.voice_notes");
    EXPECT_EQ(conversationFilterTitle(ConversationFilter::all), QStringLiteral("All"));
    EXPECT_EQ(conversationFilterTitle(ConversationFilter::voiceNotes), QStringLiteral("Voice notes"));
    struct Case {
        ConversationFilter f;
        bool keepsMeeting, keepsVoiceNote;
    };
    const Case cases[] = {{ConversationFilter::all, true, true},
                          {ConversationFilter::meetings, true, false},
                          {ConversationFilter::voiceNotes, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(conversationFilterKeeps(c.f, false), c.keepsMeeting);
        EXPECT_EQ(conversationFilterKeeps(c.f, true), c.keepsVoiceNote);
    }
}

}  // namespace
}  // namespace velto::ui::kit
