// Window visibility reports that are still queued when their watch goes are dropped.
#include "ui/kit/WindowVisibility.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace velto::ui::kit {
namespace {

TEST(WindowVisibilityWatch, AReportQueuedWhenTheWatchGoesIsDropped) {
    QQuickWindow window;
    window.resize(100, 80);
    window.show();
    int reports = 0;
    const int before = WindowVisibilityWatch::registrations();
    {
        auto* watch = new WindowVisibilityWatch;
        QObject::connect(watch, &WindowVisibilityWatch::reported, [&reports](bool) { ++reports; });
        watch->setWindow(&window);
        EXPECT_EQ(WindowVisibilityWatch::registrations(), before + 1);
        delete watch;
    }
    EXPECT_EQ(WindowVisibilityWatch::registrations(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
}

TEST(WindowVisibilityWatch, ReportsInOrderWithTheValueOfTheirMoment) {
    auto* window = new QQuickWindow;
    window->resize(100, 80);
    window->show();
    for (int i = 0; i < 200 && !window->isExposed(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(window->isExposed());
    WindowVisibilityWatch watch;
    std::vector<bool> seen;
    QObject::connect(&watch, &WindowVisibilityWatch::reported, [&seen](bool v) { seen.push_back(v); });
    watch.setWindow(window);
    window->hide();
    watch.setWindow(nullptr);
    QCoreApplication::processEvents();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(seen.front());  // entering the shown window
    EXPECT_FALSE(seen.back());
    EXPECT_FALSE(seen[seen.size() - 2]);  // hidden before it was left
    delete window;
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.window(), nullptr);
}

TEST(WindowVisibilityWatch, AWindowThatGoesAwayIsLeft) {
    auto* window = new QQuickWindow;
    WindowVisibilityWatch watch;
    const int before = WindowVisibilityWatch::registrations();
    watch.setWindow(window);
    delete window;
    EXPECT_EQ(watch.window(), nullptr);
    EXPECT_EQ(WindowVisibilityWatch::registrations(), before);
}

}  // namespace
}  // namespace velto::ui::kit
