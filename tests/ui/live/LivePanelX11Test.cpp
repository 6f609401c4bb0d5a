// The panel on a real X display: hot keys grabbed on the root window and pressed through XTest
// (also with NumLock on, and the first press making the window), a combination another client
// holds, clicks in another client's window, and showing without taking the focus.
#include "LivePanelFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace velto::ui::live::testing {
namespace {

using Surface = LivePanelLayout::Surface;
using recorder::testing::spinUntil;
namespace hk = platform::hotkeys;

// Another client on the same display: it types through XTest, holds grabs and has a window.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (!display_) return;
        if (window_) XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    [[nodiscard]] bool connected() const { return display_ != nullptr; }

    void press(const hk::KeyCombination& combination) {
        std::vector<KeyCode> held;
        auto down = [&](KeySym sym) {
            const KeyCode code = XKeysymToKeycode(display_, sym);
            XTestFakeKeyEvent(display_, code, True, 0);
            held.push_back(code);
        };
        if (combination.modifiers & hk::control) down(XK_Control_L);
        if (combination.modifiers & hk::alt) down(XK_Alt_L);
        if (combination.modifiers & hk::shift) down(XK_Shift_L);
        if (combination.modifiers & hk::super) down(XK_Super_L);
        down(combination.keySym);
        for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, 0);
        XFlush(display_);
    }
    void toggleNumLock() {
        const KeyCode code = XKeysymToKeycode(display_, XK_Num_Lock);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XFlush(display_);
    }
    void grab(const hk::KeyCombination& combination) {
        unsigned mask = 0;
        if (combination.modifiers & hk::shift) mask |= ShiftMask;
        if (combination.modifiers & hk::control) mask |= ControlMask;
        if (combination.modifiers & hk::alt) mask |= Mod1Mask;
        if (combination.modifiers & hk::super) mask |= Mod4Mask;
        XGrabKey(display_, XKeysymToKeycode(display_, combination.keySym), mask, DefaultRootWindow(display_), True,
                 GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
    }
    // A plain window of this client, mapped at the rectangle.
    void showWindow(const QRect& rect) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), rect.x(), rect.y(), unsigned(rect.width()),
                                      unsigned(rect.height()), 0, 0, 0xffffff);
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    void click(const QPoint& at) {
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), 0);
        XTestFakeButtonEvent(display_, 1, True, 0);
        XTestFakeButtonEvent(display_, 1, False, 0);
        XFlush(display_);
    }
    [[nodiscard]] Window focus() const {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(display_, &window, &revert);
        return window;
    }

private:
    Display* display_;
    Window window_ = 0;
};

// A window manager on the display, as on a desktop (Openbox, where it is installed): it maps the
// windows it manages and hands the focus out.
class WindowManager {
public:
    WindowManager() {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return;
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        Display* display = XOpenDisplay(nullptr);
        if (!display) return;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        spinUntil(
            [&] {
                Atom type = 0;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                   &after, &data);
                if (data) XFree(data);
                return count > 0 || process_.state() == QProcess::NotRunning;
            },
            5000);
        XCloseDisplay(display);
    }
    ~WindowManager() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

class LivePanelX11Test : public LivePanelTest {
protected:
    OtherClient other;
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
        LivePanelTest::SetUp();
        ASSERT_TRUE(other.connected());
        useFakeKeys = false;
        // The real desktop: Qt's screens, the X pointer.
        screens.clear();
        for (QScreen* screen : QGuiApplication::screens()) screens.push_back({screen->geometry(), screen->availableGeometry()});
        hotKeys = std::make_unique<HotKeyCenter>([] { return hk::makeSystemHotKeys(); });
        HotKeyCenter::setShared(hotKeys.get());
    }
    void TearDown() override {
        HotKeyCenter::setShared(nullptr);
        LivePanelTest::TearDown();
    }
};

// Asked forward and hidden again at once: the panel asks for the focus only once it shows, so
// Qt never takes the hidden window for the active one (under a window manager, which maps the
// window after the hiding and hands the focus out; keys would then go to the hidden panel).
TEST_F(LivePanelX11Test, APanelShownAndHiddenAtOnceIsNeverTheActiveWindow) {
    const WindowManager manager;
    QQuickWindow main;
    main.setGeometry(300, 300, 320, 240);
    main.show();
    ASSERT_TRUE(spinUntil([&] { return main.isExposed(); }, 5000));
    // Activated as a person does, by a click (the window manager keeps the focus from a window
    // that only asks for it after the last key of another client).
    other.click(main.geometry().center());
    main.requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &main; }, 5000));
    make();
    bool panelActive = false;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, controller.get(),
                     [&](QWindow* window) { panelActive = panelActive || window == controller->window(); });
    controller->show(true);
    controller->orderOut();
    // Until the window manager has dealt with the map and the withdrawal.
    spinUntil([&] { return panelActive; }, 1500);
    EXPECT_FALSE(panelActive) << "the hidden panel became the active window";
    EXPECT_NE(QGuiApplication::focusWindow(), controller->window());
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(LivePanelX11Test, TheToggleKeyHidesAndShowsThePanelAlsoWithNumLock) {
    make();
    controller->show(false);
    layout->setActiveSurface(Surface::transcript);
    ASSERT_TRUE(spinUntil([&] { return controller->window()->isExposed(); }, 3000));
    other.press(row(1));
    ASSERT_TRUE(spinUntil([&] { return !controller->isVisible(); }, 3000)) << "Super+\\ hides";
    other.toggleNumLock();
    other.press(row(1));
    ASSERT_TRUE(spinUntil([&] { return controller->isVisible(); }, 3000)) << "and with NumLock on shows it again";
    EXPECT_EQ(layout->activeSurface(), Surface::transcript);
    other.toggleNumLock();
}

// The window made by the key's first press: in the stored corner, without the focus, and its
// clicks-outside monitor at work.
TEST_F(LivePanelX11Test, TheToggleKeysFirstPressMakesThePanelInItsCornerWithoutTheFocus) {
    preferences.setValue(LivePanelLayout::cornerKey, "bottomLeft");
    make();
    ASSERT_EQ(controller->window(), nullptr);
    const QRect corner = frame();
    const Window before = other.focus();
    other.press(row(1));
    ASSERT_TRUE(spinUntil([&] { return controller->window() && controller->window()->isExposed(); }, 3000));
    settle();
    EXPECT_EQ(controller->window()->geometry(), corner);
    EXPECT_EQ(layout->corner(), PanelCorner::bottomLeft) << "the window manager's placing adopted nothing else";
    EXPECT_NE(QGuiApplication::focusWindow(), controller->window());
    EXPECT_EQ(other.focus(), before);
    layout->setActiveSurface(Surface::transcript);
    other.showWindow(QRect(corner.right() + 40, 40, 200, 200));
    other.click(QPoint(corner.right() + 100, 100));
    ASSERT_TRUE(spinUntil([&] { return !layout->activeSurface(); }, 3000));
}

TEST_F(LivePanelX11Test, ACornerKeyWritesTheCornerAgainAndBringsTheCapsuleBack) {
    preferences.setValue(LivePanelLayout::cornerKey, "topLeft");
    make();
    controller->show(false);
    const QPoint home = controller->window()->position();
    controller->window()->setPosition(home + QPoint(150, 100));
    settle();
    ASSERT_EQ(layout->corner(), PanelCorner::topLeft);
    preferences.remove(LivePanelLayout::cornerKey);
    other.press(row(2));
    ASSERT_TRUE(spinUntil([&] { return preferences.stringValue(LivePanelLayout::cornerKey).has_value(); }, 3000));
    EXPECT_EQ(preferences.stringValue(LivePanelLayout::cornerKey), "topLeft");
    ASSERT_TRUE(spinUntil([&] { return controller->window()->position() == home; }, 3000));
}

TEST_F(LivePanelX11Test, ThePauseKeyResumesAPausedRecording) {
    make();
    other.press(row(6));
    settle();
    EXPECT_FALSE(recorder->isPaused());
    start();
    recorder->pause();
    ASSERT_TRUE(spinUntil([&] { return recorder->isPaused(); }, 3000));
    settle();
    other.press(row(6));
    ASSERT_TRUE(spinUntil([&] { return !recorder->isPaused(); }, 3000));
}

TEST_F(LivePanelX11Test, ACombinationHeldByAnotherClientAnswersFalseWhileTheOthersWork) {
    other.grab(row(6));
    preferences.setValue(LivePanelLayout::shortcutsKey, false);
    make();
    EXPECT_EQ(hotKeys->count(), 0u);
    layout->setShortcutsEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return hotKeys->count() > 0; }, 3000));
    EXPECT_EQ(hotKeys->count(), 6u) << "Super+Shift+P is held elsewhere";
    EXPECT_FALSE(hotKeys->registerHotKey(row(6), [] {}));
    controller->show(false);
    other.press(row(1));
    ASSERT_TRUE(spinUntil([&] { return !controller->isVisible(); }, 3000));
}

TEST_F(LivePanelX11Test, AClickInAnotherApplicationClosesAnOpenSurface) {
    make();
    controller->show(false);
    ASSERT_TRUE(spinUntil([&] { return controller->window()->isExposed(); }, 3000));
    other.showWindow(QRect(0, 0, 300, 300));
    layout->setActiveSurface(Surface::transcript);

    QObject dialog;
    dialog.setProperty("visible", true);
    OpenFileDialogs::shared().track(&dialog);
    other.click(QPoint(100, 100));
    settle();
    EXPECT_EQ(layout->activeSurface(), Surface::transcript) << "one of our open-file dialogs shows";
    OpenFileDialogs::shared().untrack(&dialog);

    other.click(QPoint(120, 120));
    ASSERT_TRUE(spinUntil([&] { return !layout->activeSurface(); }, 3000));
}

TEST_F(LivePanelX11Test, ShowingThePanelTakesNoFocus) {
    make();
    const Window before = other.focus();
    controller->show(false);
    ASSERT_TRUE(spinUntil([&] { return controller->window()->isExposed(); }, 3000));
    settle();
    EXPECT_NE(QGuiApplication::focusWindow(), controller->window());
    EXPECT_NE(other.focus(), Window(controller->window()->winId()));
    EXPECT_EQ(other.focus(), before);
}

TEST_F(LivePanelX11Test, OnTheDisplayTheWindowIsOnEveryDesktop) {
    make();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom sticky = XInternAtom(display, "_NET_WM_STATE_STICKY", False);
    controller->show(false);
    ASSERT_TRUE(spinUntil([&] { return controller->window()->isExposed(); }, 3000));
    XGetWindowProperty(display, Window(controller->window()->winId()), state, 0, 32, False, XA_ATOM, &type, &format,
                       &count, &after, &data);
    bool found = false;
    for (unsigned long i = 0; data && i < count; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == sticky;
    if (data) XFree(data);
    XCloseDisplay(display);
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace velto::ui::live::testing
