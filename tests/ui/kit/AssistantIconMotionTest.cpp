// The assistant icon's figures, spring and animation rules against values worked out by hand.
#include "ui/kit/AssistantIcon.h"
#include "ui/kit/AssistantIconMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace velto::ui::kit {
namespace {

using S = AssistantIconState;

void expectStroke(const IconStroke& actual, const std::array<double, 11>& expected, const char* what) {
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " value " << i;
}

void expectNear(const IconFigure& a, const IconFigure& b, const char* what) {
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 11; ++v) EXPECT_NEAR(a[s][v], b[s][v], 1e-6) << what << " stroke " << s << " value " << v;
}

void expectFlat(const IconFigure& f) {
    for (const auto& s : f) expectStroke(s, {4, 18, 11, 18, 18, 18, 25, 18, 32, 18, 1}, "flat line");
}

TEST(AssistantIconFigures, MatchTheFormulasAtFixedTimes) {
    struct Case {
        const char* what;
        S state;
        double time;
        double level;
        int stroke;
        std::array<double, 11> expected;
    };
    const Case cases[] = {
        // idle at 1.2τ = π/2: f0 = 0.45, f1 = 0.45·cos 0.8
        {"idle 0", S::idle, std::numbers::pi / 2.4, 0, 0, {7.2, 19.05, 8.0, 19.25, 8.8, 19.35, 9.6, 19.35, 10.4, 19.25, 1}},
        {"idle 1", S::idle, std::numbers::pi / 2.4, 0, 1,
         {16.4, 19.513518, 17.2, 19.663518, 18.0, 19.713518, 18.8, 19.663518, 19.6, 19.513518, 1}},
        {"listening 0", S::listening, 0.5, 1, 0,
         {4, 17.201098, 11.2, 20.203005, 17.8, 15.721335, 24.5, 22.996142, 32, 18.697884, 0.24}},
        {"listening 2", S::listening, 0.5, 1, 2,
         {4, 18.567052, 10.5, 20.974760, 16.8, 19.069067, 23.6, 16.037920, 32, 19.028267, 1}},
        // p = 0.65: inside the merge window (m1 = m2 = 1), the strokes are the ring's arcs
        {"thinking 0", S::thinking, 2.73, 0, 0,
         {12.094075, 20.245129, 11.115424, 17.999332, 11.437579, 15.489902, 12.979968, 13.484394, 15.258093, 12.583556, 0.808349}},
        {"thinking 2", S::thinking, 2.73, 0, 2,
         {22.724096, 22.292116, 21.268505, 24.262552, 18.934197, 25.238272, 16.426181, 24.905278, 14.50697, 23.382783, 0.744825}},
        {"writing t0 0", S::writing, 0, 0, 0, {9.0, 26.5, 9.02, 26.5, 9.04, 26.5, 9.06, 26.5, 9.08, 26.5, 0}},
        {"writing t0 1", S::writing, 0, 0, 1,
         {7.5, 20.465285, 9.219284, 20.583725, 10.938569, 20.612314, 12.657853, 20.551052, 14.377137, 20.399939, 1}},
        {"writing t1 0", S::writing, 1, 0, 0,
         {7.5, 20.074683, 10.643175, 19.877283, 13.786351, 19.829634, 16.929526, 19.931738, 20.072702, 20.183594, 1}},
        {"writing t1 2", S::writing, 1, 0, 2,
         {8.835615, 26.309978, 8.855615, 26.309978, 8.875615, 26.309978, 8.895615, 26.309978, 8.915615, 26.309978, 0}},
        {"still listening", S::listening, 3, 1, 0, {4, 18, 11, 15, 18, 14, 25, 15, 32, 18, 0.24}},
    };
    for (const Case& c : cases) {
        const bool still = std::string_view(c.what).starts_with("still");
        expectStroke(AssistantIconMotion::shape(c.state, still, c.time, c.level)[c.stroke], c.expected, c.what);
    }
    expectFlat(AssistantIconMotion::shape(S::notListening, false, 1.3, 1));
}

TEST(AssistantIconFigures, ListeningLevelsOutsideTheRangeAreClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (bool still : {false, true}) {
        const IconFigure silent = AssistantIconMotion::shape(S::listening, still, 0.7, 0);
        for (const auto& s : silent)
            for (int i = 1; i < 10; i += 2) EXPECT_DOUBLE_EQ(s[i], 18);
        for (double level : {-0.5, nan, inf, -inf})
            EXPECT_EQ(AssistantIconMotion::shape(S::listening, still, 0.7, level), silent) << level;
        EXPECT_EQ(AssistantIconMotion::shape(S::listening, still, 0.7, 2),
                  AssistantIconMotion::shape(S::listening, still, 0.7, 1));
    }
}

TEST(AssistantIconSpring, StepsAreCutAndSplit) {
    struct Case {
        double dt;
        int substeps;
        double advanced;
    };
    const Case cases[] = {{0.2, 6, 0.05}, {1.0 / 30, 4, 1.0 / 30}, {0.05, 6, 0.05}, {0.004, 1, 0.004},
                          {0, 1, 0}, {-1, 1, 0}, {std::numeric_limits<double>::quiet_NaN(), 1, 0},
                          {std::numeric_limits<double>::infinity(), 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(AssistantIconMotion::substeps(c.dt), c.substeps) << c.dt;
        AssistantIconMotion m(S::idle, 2);
        m.advance(S::listening, c.dt, 0.5);
        EXPECT_NEAR(m.time, 2 + c.advanced, 1e-12) << c.dt;
    }
}

TEST(AssistantIconSpring, OneSubstepMovesByTheSpringLaw) {
    AssistantIconMotion m(S::idle, 0);
    m.snap(S::idle, 0);
    m.advance(S::notListening, 1.0 / 120, 0);
    // v = h·300·(18 − 18.6); y = 18.6 + h·v
    EXPECT_NEAR(m.velocity[0][1], -1.5, 1e-12);
    EXPECT_NEAR(m.strokes[0][1], 18.5875, 1e-12);
    EXPECT_NEAR(m.strokes[0][10], 1, 1e-12);
    // The spring settles on a still target.
    for (int i = 0; i < 120; ++i) m.advance(S::notListening, 1.0 / 30, 0);
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 11; ++v) EXPECT_NEAR(m.strokes[s][v], AssistantIconMotion::shape(S::notListening, true, 0, 0)[s][v], 1e-4);
}

TEST(AssistantIconSpring, SnapShowsTheStillFigureAndKeepsTime) {
    AssistantIconMotion m(S::thinking, 1.5);
    m.advance(S::thinking, 1.0 / 30, 0);
    m.snap(S::listening, 1);
    EXPECT_EQ(m.strokes, AssistantIconMotion::shape(S::listening, true, 0, 1));
    EXPECT_EQ(m.velocity, IconFigure{});
    EXPECT_NEAR(m.time, 1.5 + 1.0 / 30, 1e-12);
}

TEST(AssistantIconPath, CubicsThroughThePointsWithScaledTangents) {
    const IconStroke s{4, 18, 11, 18, 18, 10, 25, 18, 32, 18, 1};
    const IconStrokePath p = assistantStrokePath(s, {2, 3}, 0.5);
    const double k = 0.52 / 3;
    EXPECT_DOUBLE_EQ(p.start.x, 4);
    EXPECT_DOUBLE_EQ(p.start.y, 12);
    // P0 = (4, 12), P1 = (7.5, 12), P2 = (11, 8): T0 = P1 − P0, T1 = P2 − P0
    EXPECT_NEAR(p.segments[0].c1.x, 4 + k * 3.5, 1e-12);
    EXPECT_NEAR(p.segments[0].c1.y, 12, 1e-12);
    EXPECT_NEAR(p.segments[0].c2.x, 7.5 - k * 7, 1e-12);
    EXPECT_NEAR(p.segments[0].c2.y, 12 - k * -4, 1e-12);
    EXPECT_DOUBLE_EQ(p.segments[3].end.x, 18);
    EXPECT_DOUBLE_EQ(p.segments[3].end.y, 12);
    // The last tangent repeats P4: T4 = P4 − P3.
    EXPECT_NEAR(p.segments[3].c2.x, 18 - k * 3.5, 1e-12);
}

TEST(AssistantIconPath, TheDesignSquareIsCentred) {
    const IconLayout l = assistantIconLayout(23, 18);
    EXPECT_DOUBLE_EQ(l.unit, 0.5);
    EXPECT_DOUBLE_EQ(l.originX, 2.5);
    EXPECT_DOUBLE_EQ(l.originY, 0);
    EXPECT_DOUBLE_EQ(3.4 * l.unit, 1.7);
    EXPECT_EQ(assistantIconLayout(0, 18).unit, 0);
}

TEST(AssistantIconPath, OpacityFloorExceptInWriting) {
    for (S state : allAssistantIconStates) {
        const double floor = state == S::writing ? 0 : 0.12;
        EXPECT_DOUBLE_EQ(assistantStrokeOpacity(0, state), floor);
        EXPECT_DOUBLE_EQ(assistantStrokeOpacity(-1, state), floor);
        EXPECT_DOUBLE_EQ(assistantStrokeOpacity(0.5, state), 0.5);
        EXPECT_DOUBLE_EQ(assistantStrokeOpacity(1.7, state), 1);
    }
}

TEST(AssistantIconWriting, FramesArePrecomputedAndInterpolated) {
    const auto& frames = assistantWritingFrames();
    expectNear(frames.front(), frames.back(), "last frame");
    const auto before = AssistantIconMotion::figureEvaluations();
    const IconFigure mid = assistantWritingPose(2.7 * 10.5 / 162);
    const IconFigure wrapped = assistantWritingPose(2.7 + 2.7 * 10.5 / 162);
    EXPECT_EQ(AssistantIconMotion::figureEvaluations(), before);
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 11; ++v) {
            EXPECT_NEAR(mid[s][v], (frames[10][s][v] + frames[11][s][v]) / 2, 1e-12);
            EXPECT_NEAR(wrapped[s][v], mid[s][v], 1e-9);
        }
}

// ---- The icon's animation rules, on a clock of the test's own ------------------------------

struct Icon {
    AssistantIconAnimator a;
    double now = 100;
    AssistantIconAnimator::Inputs in;
    Icon(S state, bool running = true, bool reduced = false) {
        in = {state, 1, running, reduced};
        a.setHost(true, 36, 36, now);
        a.update(in, now);
    }
    void set(S state) {
        in.state = state;
        a.update(in, now);
    }
    void run(bool on) {
        in.running = on;
        a.update(in, now);
    }
    void ticks(double seconds) {
        const double end = now + seconds;
        while (now + 1.0 / 30 <= end + 1e-9) {
            now += 1.0 / 30;
            a.tick(now);
        }
    }
};

TEST(AssistantIconAnimation, NotListeningFlattensWithinTheSettleTimeAndStops) {
    Icon icon(S::listening);
    EXPECT_TRUE(icon.a.ticking());
    icon.ticks(1);
    icon.set(S::notListening);
    icon.ticks(0.6);
    EXPECT_TRUE(icon.a.ticking());
    icon.ticks(0.1);
    EXPECT_FALSE(icon.a.ticking());
    expectFlat(icon.a.figure(icon.now));
    icon.set(S::listening);
    EXPECT_TRUE(icon.a.ticking());
}

TEST(AssistantIconAnimation, AnIconThatDidNotRunWhileSettlingShowsTheFlatLine) {
    Icon icon(S::listening);
    icon.ticks(0.5);
    icon.run(false);
    EXPECT_FALSE(icon.a.ticking());
    icon.set(S::notListening);
    const IconFigure old = icon.a.figure(icon.now);
    icon.now += 0.5;
    icon.run(true);  // still inside the settle time: the spring runs on
    EXPECT_TRUE(icon.a.ticking());
    EXPECT_EQ(icon.a.figure(icon.now), old);
    icon.run(false);
    icon.now += 1;
    icon.run(true);
    EXPECT_FALSE(icon.a.ticking());
    expectFlat(icon.a.figure(icon.now));
}

TEST(AssistantIconAnimation, ReduceMotionShowsTheNewFigureAtOnce) {
    Icon icon(S::idle, true, true);
    EXPECT_FALSE(icon.a.ticking());
    for (S state : allAssistantIconStates) {
        icon.set(state);
        EXPECT_EQ(icon.a.figure(icon.now), AssistantIconMotion::shape(state, true, 0, 1));
        EXPECT_FALSE(icon.a.ticking());
        EXPECT_FALSE(icon.a.writingAnimating());
    }
}

TEST(AssistantIconAnimation, TheTimerRunsOnlyWhileSeenAndMoving) {
    Icon icon(S::thinking);
    EXPECT_TRUE(icon.a.ticking());
    icon.run(false);
    EXPECT_FALSE(icon.a.ticking());
    icon.run(true);
    icon.a.setHost(true, 0, 36, icon.now);
    EXPECT_FALSE(icon.a.ticking());
    icon.a.setHost(false, 36, 36, icon.now);
    EXPECT_FALSE(icon.a.ticking());
    icon.a.setHost(true, 36, 36, icon.now);
    EXPECT_TRUE(icon.a.ticking());
}

// The idle dots bob by a third of a pixel at the pill's 26 points: stepped on the beat, a frame
// is asked only for a step that shows, a few a second; the waves of a loud voice move on every beat.
TEST(AssistantIconAnimation, OnlyStepsThatShowAskForAFrame) {
    const double pixelsPerUnit = 26.0 / 36;
    auto framesPerSecond = [&](S state) {
        Icon icon(state);
        IconFigure drawn = icon.a.figure(icon.now);
        int frames = 0;
        const double beat = markRedrawIntervalMs / 1000.0;
        const int beats = int(10 / beat);
        for (int b = 0; b < beats; ++b) {
            icon.now += beat / 2;
            icon.a.tick(icon.now);
            icon.now += beat / 2;
            icon.a.tick(icon.now);
            const IconFigure next = icon.a.figure(icon.now);
            if (!assistantIconStepShows(drawn, next, pixelsPerUnit)) continue;
            if (state == S::idle)  // slow motion shows in small steps, not jumps
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 10; ++k)
                        EXPECT_LT(std::abs(next[i][k] - drawn[i][k]) * pixelsPerUnit, 2 * iconStepPixels) << "a jump";
            drawn = next;
            ++frames;
        }
        return frames / 10.0;
    };
    const double idle = framesPerSecond(S::idle);
    EXPECT_GT(idle, 0.5);
    EXPECT_LT(idle, 5);
    EXPECT_GT(framesPerSecond(S::listening), 1000.0 / markRedrawIntervalMs - 1);

    IconFigure a = AssistantIconMotion(S::idle, 0).strokes;
    IconFigure b = a;
    b[1][3] += 0.01;  // a hundredth of a unit: below an eighth of a pixel, but a change
    EXPECT_FALSE(assistantIconStepShows(a, b, pixelsPerUnit));
    EXPECT_TRUE(assistantIconStepShows(a, b, 0));
    b[1][3] += 0.2;
    EXPECT_TRUE(assistantIconStepShows(a, b, pixelsPerUnit));
    IconFigure c = a;
    c[2][10] -= 0.02;
    EXPECT_TRUE(assistantIconStepShows(a, c, pixelsPerUnit));
}

TEST(AssistantIconAnimation, NoStrokeBelowTheFloorOutsideWriting) {
    Icon icon(S::writing);
    icon.now += 0.1;  // the first stroke is still fading in
    icon.set(S::idle);
    bool sawLowValue = icon.a.figure(icon.now)[0][10] < 0.12;
    EXPECT_GE(icon.a.strokeOpacity(icon.a.figure(icon.now), 0), 0.12);
    for (int i = 0; i < 40; ++i) {
        icon.ticks(1.0 / 30);
        const IconFigure f = icon.a.figure(icon.now);
        for (int s = 0; s < 3; ++s) {
            sawLowValue = sawLowValue || f[s][10] < 0.12;
            EXPECT_GE(icon.a.strokeOpacity(f, s), 0.12);
        }
    }
    EXPECT_TRUE(sawLowValue);
}

TEST(AssistantIconAnimation, WritingPlaysFramesByElapsedTime) {
    Icon icon(S::idle);
    icon.ticks(0.5);
    icon.set(S::writing);
    EXPECT_FALSE(icon.a.ticking());
    EXPECT_TRUE(icon.a.writingAnimating());
    EXPECT_EQ(icon.a.figure(icon.now), assistantWritingPose(0));  // starts at its first frame, no spring

    icon.now += 1.1;
    const IconFigure shown = icon.a.figure(icon.now);
    expectNear(shown, assistantWritingPose(1.1), "writing pose");
    const auto evaluated = AssistantIconMotion::figureEvaluations();
    for (int i = 0; i < 60; ++i) (void)icon.a.figure(icon.now + i / 60.0);
    EXPECT_EQ(AssistantIconMotion::figureEvaluations(), evaluated);

    icon.a.setHost(true, 80, 50, icon.now);  // a new size keeps the phase
    EXPECT_EQ(icon.a.figure(icon.now), shown);

    icon.set(S::idle);  // the spring starts from the pose the loop shows
    EXPECT_FALSE(icon.a.writingAnimating());
    EXPECT_TRUE(icon.a.ticking());
    EXPECT_NEAR(icon.a.motion().time, 1.1, 1e-9);
    expectNear(icon.a.motion().strokes, AssistantIconMotion::shape(S::writing, false, 1.1, 0), "seeded pose");
}

TEST(AssistantIconAnimation, WritingInAHiddenWindowStartsOnlyWhenShown) {
    Icon icon(S::idle, false);
    icon.set(S::writing);
    EXPECT_FALSE(icon.a.writingAnimating());
    icon.now += 3;
    icon.run(true);
    EXPECT_TRUE(icon.a.writingAnimating());
    EXPECT_EQ(icon.a.figure(icon.now), assistantWritingPose(0));
    icon.now += 0.4;
    icon.run(false);
    icon.now += 1;
    icon.run(true);  // runs again from its first frame
    EXPECT_EQ(icon.a.figure(icon.now), assistantWritingPose(0));
}

}  // namespace
}  // namespace velto::ui::kit
