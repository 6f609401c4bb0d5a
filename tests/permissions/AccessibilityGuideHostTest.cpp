// The guide's window on the virtual display: one panel however often it shows, at the bottom
// centre of the primary screen, taking the keyboard so Escape closes it at once.
#include "permissions/views/AccessibilityGuideHost.h"

#include "permissions/AccessibilityGuide.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include "GuidePlugins.inc"

using velto::permissions::AccessibilityGuide;
using velto::permissions::views::AccessibilityGuideHost;

namespace {

int visiblePanels() {
    int count = 0;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->objectName() == QLatin1String("accessibilityGuidePanel") && window->isVisible()) ++count;
    return count;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(AccessibilityGuideHost, PlacementIsTheBottomCentre) {
    EXPECT_EQ(AccessibilityGuideHost::placement(QRect(0, 0, 1280, 800), QSize(420, 150)), QPoint(430, 626));
    EXPECT_EQ(AccessibilityGuideHost::placement(QRect(100, 30, 1000, 700), QSize(420, 100)), QPoint(390, 606));
}

TEST(AccessibilityGuideHost, OnePanelAtTheBottomCentreThatEscapeCloses) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    AccessibilityGuide guide;
    AccessibilityGuideHost host;
    host.setEngine(&engine);
    host.setGuide(&guide);
    EXPECT_EQ(host.window(), nullptr);

    guide.show();
    QQuickWindow* first = host.window();
    ASSERT_NE(first, nullptr);
    guide.show();  // rebuilt, not added
    settle();
    QQuickWindow* window = host.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(visiblePanels(), 1);
    EXPECT_EQ(window->width(), 420);
    EXPECT_TRUE(window->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const int bottom = available.bottom() + 1 - AccessibilityGuideHost::kBottomMargin;
    QTest::qWaitFor([&] { return window->y() + window->height() == bottom; }, 2000);
    EXPECT_EQ(window->y() + window->height(), bottom);
    EXPECT_EQ(window->x() + window->width() / 2, available.x() + available.width() / 2);

    // Focused as shown, so Escape works without a click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(guide.isShowing());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(visiblePanels(), 0);

    // Shown again, then ordered out by a refresh that sees the permission.
    guide.show();
    settle();
    EXPECT_EQ(visiblePanels(), 1);
    guide.orderOut();
    EXPECT_EQ(visiblePanels(), 0);
}
