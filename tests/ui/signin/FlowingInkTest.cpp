// The ink field's rules, and the item in a window: pausing freezes the picture and resuming
// continues from it; under reduce motion nothing is asked for after the first frame.
#include "core/EventWait.h"
#include "ui/kit/AccessibilitySettings.h"
#include "ui/signin/AuthFlowingInk.h"
#include "ui/signin/FlowingInk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace velto::ui::signin {
namespace {

TEST(FlowingInk, LevelsOfADot) {
    // The brightest moment of the wave: sin(phase − 0.92 t) = 1.
    const double brightest = inkBrightness(std::numbers::pi / 2, 0, false);
    EXPECT_DOUBLE_EQ(brightest, 1);
    struct Case {
        const char* what;
        double strength, brightness;
        int level;
    } cases[] = {
        {"full strength at full brightness", 1, brightest, 18},
        {"full strength under reduce motion", 1, inkBrightness(0, 123, true), 12},
        {"just below one", 0.05, 1, 0},
        {"exactly one", 1.0 / ink::levelScale + 1e-9, 1, 1},
        {"dark", 1, 0, 0},
        {"above 18 is 19", 1.05, 1, 19},
    };
    for (const auto& c : cases) EXPECT_EQ(inkLevel(c.strength, c.brightness), c.level) << c.what;
    EXPECT_DOUBLE_EQ(inkLevelOpacity(18), 18.0 / 32);
    // The darkest part of the wave clamps to 0, and brightness moves with time.
    EXPECT_DOUBLE_EQ(inkBrightness(-std::numbers::pi / 2, 0, false), 0);
    EXPECT_NE(inkBrightness(1, 0, false), inkBrightness(1, 1, false));
}

TEST(FlowingInk, AFrameDrawsOnlyLevelsAboveZero) {
    std::vector<InkDot> dots = {
        {QRectF(0, 0, 4.1, 4.1), std::numbers::pi / 2, 1},     // level 18 at t = 0
        {QRectF(9, 0, 4.1, 4.1), std::numbers::pi / 2, 0.04},  // computes to 0
        {QRectF(18, 0, 4.1, 4.1), std::numbers::pi / 2, 0.5},  // level 9
    };
    InkFrame frame;
    frame.build(dots, 0, false);
    EXPECT_EQ(frame.drawnDots(), 2);
    EXPECT_EQ(frame.fillCount(), 2);
    EXPECT_EQ(frame.level(18), std::vector<int>{0});
    EXPECT_EQ(frame.level(9), std::vector<int>{2});
    EXPECT_TRUE(frame.level(0).empty());
}

TEST(FlowingInk, Patterns) {
    struct Case {
        const char* what;
        InkPattern pattern;
        QSizeF size;
        bool any;
    } cases[] = {
        {"circulating at 94 tall", InkPattern::circulating, {600, 94}, false},
        {"circulating, a low field", InkPattern::circulating, {600, 200}, true},
        {"circulating with no width", InkPattern::circulating, {0, 600}, false},
        {"circulating, a field", InkPattern::circulating, {544, 752}, true},
        {"waves at 4 tall", InkPattern::permissionWaves, {600, 4}, false},
        {"waves with no width", InkPattern::permissionWaves, {0, 300}, false},
        {"waves, a field", InkPattern::permissionWaves, {600, 400}, true},
    };
    for (const auto& c : cases) {
        const auto dots = inkDots(c.pattern, c.size);
        EXPECT_EQ(!dots.empty(), c.any) << c.what;
        for (const InkDot& d : dots) {
            ASSERT_GT(d.strength, ink::minStrength) << c.what;
            ASSERT_LE(d.strength, 1.0) << c.what;
            const QPointF p = d.rect.center();
            // On the 9-pt grid from x = 4, inside the field.
            ASSERT_NEAR(std::fmod(p.x() - 4, 9), 0, 1e-9) << c.what;
            ASSERT_LT(p.x(), c.size.width());
            ASSERT_LT(p.y(), c.size.height());
            ASSERT_DOUBLE_EQ(d.rect.width(), 4.1);
            ASSERT_GE(p.y(), c.pattern == InkPattern::circulating ? 94 : 4) << c.what;
        }
    }
    // The ring's top rows fade in: nothing on the first row of a circulating field.
    for (const InkDot& d : inkDots(InkPattern::circulating, {544, 752})) ASSERT_GT(d.rect.center().y(), 94);
}

TEST(FlowingInk, PermissionWavesFollowTheirBands) {
    // At x where a = π/2 the middle band is at 0.5 + 0.14 cos(π + 0.4); a dot there has strength 1.
    const QSizeF size(900, 900);
    const auto dots = inkDots(InkPattern::permissionWaves, size);
    double strongest = 0;
    for (const InkDot& d : dots) strongest = std::max(strongest, d.strength);
    EXPECT_NEAR(strongest, 1, 1e-9);
    for (const InkDot& d : dots) {
        const QPointF p = d.rect.center();
        EXPECT_NEAR(d.phase, 4 * std::numbers::pi * p.x() / size.width() - 2 * p.y() / size.height(), 1e-9);
    }
}

TEST(FlowingInk, StudioMeasures) {
    struct Case {
        QSizeF size;
        double side, icon;
    } cases[] = {
        {{400, 600}, 400, 104},
        {{5000, 5000}, 465, 116},
        {{500, 300}, 236, 236 * 0.26},
        {{400, 63}, 0, 0},
        {{0, 600}, 0, 0},
    };
    for (const auto& c : cases) {
        const StudioLayout s = StudioLayout::forSize(c.size);
        EXPECT_DOUBLE_EQ(s.side, c.side) << c.size.width() << "x" << c.size.height();
        EXPECT_DOUBLE_EQ(s.icon, c.icon) << c.size.width() << "x" << c.size.height();
    }
    EXPECT_STREQ(studioIcons[2].name, "ask");
    EXPECT_DOUBLE_EQ(studioIcons[1].x, 0.87);
}

TEST(FlowingInk, ClockAccumulatesRunningPeriodsOnly) {
    InkClock clock;
    EXPECT_DOUBLE_EQ(clock.time(5), 0);
    clock.setRunning(true, 10);
    EXPECT_DOUBLE_EQ(clock.time(12), 2);
    clock.setRunning(false, 13);
    EXPECT_DOUBLE_EQ(clock.elapsed(), 3);
    EXPECT_FALSE(clock.runningSince());
    EXPECT_DOUBLE_EQ(clock.time(100), 3);  // frozen while paused
    clock.setRunning(true, 100);
    clock.setRunning(true, 150);  // already running: the period keeps its start
    EXPECT_DOUBLE_EQ(clock.time(101), 4);
    EXPECT_TRUE(inkRunning(false, true, true));
    EXPECT_FALSE(inkRunning(true, true, true));
    EXPECT_FALSE(inkRunning(false, false, true));
    EXPECT_FALSE(inkRunning(false, true, false));
}

// ---- The item in a window, on a clock the test moves.

double fakeNow = 1000;

bool waitFor(const std::function<bool()>& done, int ms = 5000) { return core::waitForEvents(done, ms); }

class InkInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        AuthFlowingInk::setClockForTesting([] { return fakeNow; });
        AuthFlowingInk::setApplicationActiveForTesting(true);
        window = std::make_unique<QQuickWindow>();
        window->resize(500, 400);
        inkItem = new AuthFlowingInk(window->contentItem());
        inkItem->setSize(QSizeF(500, 400));
    }
    void TearDown() override {
        window.reset();
        AuthFlowingInk::setClockForTesting({});
        AuthFlowingInk::setApplicationActiveForTesting(std::nullopt);
        kit::AccessibilitySettings::shared().followDesktop();
    }
    void show() {
        window->show();
        ASSERT_TRUE(waitFor([&] { return window->isExposed() && inkItem->frames() > 0; }));
    }
    std::unique_ptr<QQuickWindow> window;
    AuthFlowingInk* inkItem = nullptr;
};

TEST_F(InkInWindow, HidingFreezesThePictureAndShowingResumesFromIt) {
    show();
    ASSERT_TRUE(waitFor([&] { return inkItem->running(); }));
    EXPECT_GT(inkItem->dotCount(), 0);
    EXPECT_LE(inkItem->lastFillCount(), 19);
    fakeNow += 2.5;
    const int framesBefore = inkItem->frames();
    ASSERT_TRUE(waitFor([&] { return inkItem->frames() > framesBefore; }));  // frames keep coming
    EXPECT_DOUBLE_EQ(inkItem->frameTime(), 2.5);

    window->showMinimized();
    ASSERT_TRUE(waitFor([&] { return !inkItem->running(); }));
    EXPECT_FALSE(inkItem->hasRunningSince());
    fakeNow += 1;  // the window is minimised after a further second
    window->hide();
    ASSERT_TRUE(waitFor([&] { return !inkItem->windowVisible(); }));
    const double frozen = inkItem->elapsed();
    EXPECT_DOUBLE_EQ(frozen, 2.5);
    fakeNow += 600;  // ten minutes unseen
    EXPECT_DOUBLE_EQ(inkItem->currentTime(), frozen);

    window->showNormal();
    ASSERT_TRUE(waitFor([&] { return inkItem->running(); }));
    EXPECT_DOUBLE_EQ(inkItem->currentTime(), frozen);  // continues, no jump
    fakeNow += 0.5;
    const int framesAfter = inkItem->frames();
    ASSERT_TRUE(waitFor([&] { return inkItem->frames() > framesAfter; }));
    EXPECT_DOUBLE_EQ(inkItem->frameTime(), frozen + 0.5);
}

TEST_F(InkInWindow, AnInactiveApplicationPausesTheField) {
    show();
    ASSERT_TRUE(waitFor([&] { return inkItem->running(); }));
    AuthFlowingInk::setApplicationActiveForTesting(false);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(inkItem->running());
}

TEST_F(InkInWindow, UnderReduceMotionNothingIsAskedForAfterTheFirstFrame) {
    kit::AccessibilitySettings::shared().setReduceMotion(true);
    show();
    EXPECT_FALSE(inkItem->running());
    const int frames = inkItem->frames();
    core::handleEventsFor(300);
    EXPECT_EQ(inkItem->frameRequests(), 0);
    EXPECT_EQ(inkItem->frames(), frames);
    EXPECT_DOUBLE_EQ(inkItem->frameTime(), 0);
    // Turning it off starts the clock.
    kit::AccessibilitySettings::shared().setReduceMotion(false);
    EXPECT_TRUE(inkItem->running());
}

TEST(InkMesh, PaintsEachLevelWithDotsOnce) {
    const auto dots = inkDots(InkPattern::circulating, {1090, 752});
    InkMesh mesh;
    mesh.build(dots);
    ASSERT_EQ(mesh.dotCount(), int(dots.size()));
    InkFrame frame;
    std::vector<std::vector<InkMesh::Vertex>> buffers(ink::levels);
    int asked = 0;
    const int fills = mesh.paint(frame, dots, 1.7, false, [&](int level, int count) {
        ++asked;
        buffers[size_t(level)].resize(size_t(count));
        return buffers[size_t(level)].data();
    });
    EXPECT_EQ(asked, 19);
    EXPECT_EQ(fills, frame.fillCount());
    EXPECT_LE(fills, 19);
    EXPECT_GT(fills, 1);
    // Each drawn dot's triangles lie inside its rectangle.
    for (int l = 1; l < ink::levels; ++l) {
        const auto& indices = frame.level(l);
        for (size_t k = 0; k < indices.size(); ++k) {
            const QRectF r = dots[size_t(indices[k])].rect.adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
            for (int v = 0; v < InkMesh::verticesPerDot; ++v) {
                const auto& p = buffers[size_t(l)][k * InkMesh::verticesPerDot + size_t(v)];
                ASSERT_TRUE(r.contains(QPointF(p.x, p.y)));
            }
        }
    }
}

}  // namespace
}  // namespace velto::ui::signin

namespace velto::ui::signin {
namespace {

TEST(AuthFlowingInkPalette, FollowsTheAppearanceUnlessGivenOne) {
    kit::VeltoTheme& theme = kit::VeltoTheme::shared();
    theme.setSystemColorScheme(2);
    AuthFlowingInk field;
    ASSERT_FALSE(theme.isDark());
    EXPECT_EQ(field.palette(), theme.light());
    theme.setSystemColorScheme(1);
    ASSERT_TRUE(theme.isDark());
    EXPECT_EQ(field.palette(), theme.dark());
    field.setPalette(theme.light());
    theme.setSystemColorScheme(2);
    theme.setSystemColorScheme(1);
    EXPECT_EQ(field.palette(), theme.light());
    theme.setSystemColorScheme(0);
}

}  // namespace
}  // namespace velto::ui::signin
