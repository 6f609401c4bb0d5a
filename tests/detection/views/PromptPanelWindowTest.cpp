// The prompt panel in its real window, under the virtual display.
#include "detection/views/PromptActions.h"
#include "detection/views/PromptPanelWindow.h"
#include "platform/screen/ScreenCapture.h"
#include "support/FakeClock.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace velto;
using namespace velto::detection::prompts;
using namespace velto::detection::views;
using namespace std::chrono_literals;
using detection::Meeting;
using detection::MeetingService;
using detection::Trigger;

namespace {

const Meeting zoomPage{MeetingService::zoom, "Zoom", "page:/j/123", Trigger::pageOpen};

QQuickItem* child(QQuickItem* root, const char* name) { return root->findChild<QQuickItem*>(QLatin1String(name)); }

QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

uint32_t desktopOf(QWindow* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return 0;
    xcb_connection_t* c = x11->connection();
    const char* name = "_NET_WM_DESKTOP";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    const uint32_t value = reply && xcb_get_property_value_length(reply) == 4
                               ? *static_cast<uint32_t*>(xcb_get_property_value(reply))
                               : 0;
    std::free(reply);
    std::free(atom);
    return value;
}

class PromptWindowTest : public ::testing::Test {
protected:
    test::FakeClock clock;
    PromptPanelWindow* window = nullptr;
    MeetingPromptPanel panel{[this] {
                                 auto w = std::make_unique<PromptPanelWindow>();
                                 window = w.get();
                                 return w;
                             },
                             clock};
    int transcribes = 0, dismisses = 0, ignores = 0, keeps = 0, stops = 0;

    void offer() {
        panel.showOffer(zoomPage, "Don't ask for Zoom", [this] { ++transcribes; }, [this] { ++dismisses; },
                        [this] { ++ignores; });
    }
    void ended() {
        panel.showEnded([this] { ++keeps; }, [this] { ++stops; });
    }
};

}  // namespace

TEST_F(PromptWindowTest, SitsSixteenInFromTheTopRightAndLeavesFocusWhereItWas) {
    QWindow other;
    other.resize(300, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    offer();
    ASSERT_NE(window, nullptr);
    QQuickWindow* w = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_COMPARE(w->geometry().topRight(), QPoint(area.right() - 16, area.top() + 16));
    EXPECT_EQ(w->size(), QSize(22 + 420 + 20, int(std::ceil(window->view()->implicitHeight()))));
    EXPECT_TRUE(w->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w->flags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(desktopOf(w), 0xFFFFFFFFu);
    QTest::qWait(50);
    EXPECT_EQ(QGuiApplication::focusWindow(), &other);
    EXPECT_FALSE(w->isActive());

    // The meeting-ended prompt is wider; it ends 16 in from the right as well.
    ended();
    QTRY_COMPARE(w->geometry().topRight(), QPoint(area.right() - 16, area.top() + 16));
    EXPECT_EQ(w->width(), 20 + 520 + 20);
    EXPECT_EQ(QGuiApplication::focusWindow(), &other);
}

TEST_F(PromptWindowTest, AReplacedOfferClosesItsMenuAndItsEntriesAnswerNothing) {
    offer();
    QQuickWindow* w = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QPointer<QQuickItem> more = child(window->view(), "moreOptions");
    ASSERT_TRUE(more);
    QMetaObject::invokeMethod(more, "open");
    QTRY_VERIFY(more->property("isPresented").toBool());
    QPointer<QQuickItem> notNow = child(window->view(), "notNowEntry");
    QPointer<PromptActions> oldActions = window->actions();

    // The offer times out: not now once, the panel hides, and the menu went with it.
    clock.advance(45s);
    EXPECT_EQ(dismisses, 1);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(more);
    EXPECT_FALSE(more->property("isPresented").toBool());
    ASSERT_TRUE(notNow && oldActions);
    EXPECT_TRUE(oldActions->retired());
    QMetaObject::invokeMethod(notNow, "activate");
    oldActions->dismiss();
    EXPECT_EQ(dismisses, 1);  // no second answer

    // The same for an offer that the meeting-ended prompt replaces.
    offer();
    more = child(window->view(), "moreOptions");
    QMetaObject::invokeMethod(more, "open");
    QTRY_VERIFY(more->property("isPresented").toBool());
    notNow = child(window->view(), "notNowEntry");
    ended();
    EXPECT_FALSE(more->property("isPresented").toBool());
    QMetaObject::invokeMethod(notNow, "activate");
    EXPECT_EQ(dismisses, 1);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(PromptWindowTest, EndedButtonsAnswerOnceAndHideWithNoTimeOutAfter) {
    for (const char* button : {"keepButton", "stopButton"}) {
        SCOPED_TRACE(button);
        keeps = stops = 0;
        ended();
        QQuickWindow* w = window->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QQuickItem* control = child(window->view(), button);
        ASSERT_NE(control, nullptr);
        const QPoint at = centreOf(control);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        EXPECT_EQ(keeps + stops, 1);
        EXPECT_EQ(std::strcmp(button, "keepButton") == 0 ? keeps : stops, 1);
        EXPECT_FALSE(panel.showingEnding());
        EXPECT_FALSE(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton, {}, at);  // a late click where the old view was
        clock.advance(30s);
        EXPECT_EQ(keeps + stops, 1);
    }
}

// No desktop facility keeps a window out of other programs' captures; Velto's own meeting
// screenshots hide its windows for the grab, the prompt among them, and show it again unfocused.
TEST_F(PromptWindowTest, LeftOutOfVeltosOwnScreenshots) {
    QWindow other;
    other.resize(300, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    offer();
    QQuickWindow* w = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    platform::screen::ApplicationWindows own;
    EXPECT_TRUE(own.hideForGrab());
    EXPECT_FALSE(w->isVisible());
    own.restoreAfterGrab();
    EXPECT_TRUE(w->isVisible());
    QTest::qWait(50);
    EXPECT_EQ(QGuiApplication::focusWindow(), &other);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
