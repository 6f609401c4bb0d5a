// The X11 back ends: key grabs on the root window, XInput 2 raw button presses, and the window
// hints of a floating panel, all on the application's own display connection.
#include "platform/hotkeys/HotKeys.h"

#include "core/Logging.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <vector>
#include <xcb/xcb.h>

VELTO_LOGGING_CATEGORY(lcHotKeys, "velto.hotkeys")

namespace velto::platform::hotkeys {

namespace {

constexpr quint32 kNumLockSym = 0xff7f;

QNativeInterface::QX11Application* x11() {
    auto* app = qGuiApp;
    return app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The keyboard's keysym table, read once per grab.
class KeyboardMap {
public:
    explicit KeyboardMap(xcb_connection_t* c) {
        const auto* setup = xcb_get_setup(c);
        min_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto cookie = xcb_get_keyboard_mapping(c, min_, uint8_t(count));
        reply_.reset(xcb_get_keyboard_mapping_reply(c, cookie, nullptr));
        count_ = count;
    }
    // The first key code that yields the keysym in any of its columns; 0 when none does.
    [[nodiscard]] xcb_keycode_t keycode(quint32 sym) const {
        if (!reply_) return 0;
        const int per = reply_->keysyms_per_keycode;
        const auto* syms = xcb_get_keyboard_mapping_keysyms(reply_.get());
        for (int column = 0; column < per; ++column)
            for (int i = 0; i < count_; ++i)
                if (syms[i * per + column] == sym) return xcb_keycode_t(min_ + i);
        return 0;
    }

private:
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> reply_{nullptr, &free};
    xcb_keycode_t min_ = 0;
    int count_ = 0;
};

// The modifier bit that NumLock sets (Mod2 on most keyboards).
uint16_t numLockMask(xcb_connection_t* c, const KeyboardMap& map) {
    const xcb_keycode_t numLock = map.keycode(kNumLockSym);
    auto cookie = xcb_get_modifier_mapping(c);
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&free)> reply(
        xcb_get_modifier_mapping_reply(c, cookie, nullptr), &free);
    if (!reply || !numLock) return XCB_MOD_MASK_2;
    const auto* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int per = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int k = 0; k < per; ++k)
            if (codes[modifier * per + k] == numLock) return uint16_t(1u << modifier);
    return XCB_MOD_MASK_2;
}

uint16_t xMask(quint32 modifiers) {
    uint16_t mask = 0;
    if (modifiers & shift) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & control) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & alt) mask |= XCB_MOD_MASK_1;
    if (modifiers & super) mask |= XCB_MOD_MASK_4;
    return mask;
}

class X11HotKeys final : public HotKeyBackend, public QAbstractNativeEventFilter {
public:
    explicit X11HotKeys(xcb_connection_t* c) : c_(c), root_(rootOf(c)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11HotKeys() override {
        if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
        for (auto it = grabs_.cbegin(); it != grabs_.cend(); ++it) ungrab(it.value());
        xcb_flush(c_);
    }

    bool grab(quint32 id, const KeyCombination& combination) override {
        release(id);
        const KeyboardMap map(c_);
        Grab g;
        g.keycode = map.keycode(combination.keySym);
        if (!g.keycode) {
            qCInfo(lcHotKeys, "No key gives %s on this keyboard", qUtf8Printable(describe(combination)));
            return false;
        }
        g.mask = xMask(combination.modifiers);
        g.numLock = numLockMask(c_, map);
        // Each combination is grabbed with and without Caps Lock and NumLock, so that it works
        // whatever those two say; a refusal of any of them (another client holds it) undoes all.
        std::vector<xcb_void_cookie_t> cookies;
        for (uint16_t extra : g.lockVariants())
            cookies.push_back(xcb_grab_key_checked(c_, 1, root_, uint16_t(g.mask | extra), g.keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        for (auto cookie : cookies)
            if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
                refused = true;
                free(error);
            }
        if (refused) {
            ungrab(g);
            xcb_flush(c_);
            qCInfo(lcHotKeys, "%s is held by another client", qUtf8Printable(describe(combination)));
            return false;
        }
        grabs_.insert(id, g);
        return true;
    }

    void release(quint32 id) override {
        const auto it = grabs_.constFind(id);
        if (it == grabs_.cend()) return;
        ungrab(it.value());
        grabs_.erase(it);
        xcb_flush(c_);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != root_) return false;
        for (auto it = grabs_.cbegin(); it != grabs_.cend(); ++it) {
            const Grab& g = it.value();
            const uint16_t state = key->state & ~(XCB_MOD_MASK_LOCK | g.numLock) & 0xff;
            if (key->detail == g.keycode && state == g.mask) {
                // Run after the event, on the main loop, so that an action may change the grabs.
                const quint32 id = it.key();
                QTimer::singleShot(0, this, [this, id] { emit pressed(id); });
                return true;
            }
        }
        return false;
    }

private:
    struct Grab {
        xcb_keycode_t keycode = 0;
        uint16_t mask = 0;
        uint16_t numLock = XCB_MOD_MASK_2;
        [[nodiscard]] std::vector<uint16_t> lockVariants() const {
            return {0, XCB_MOD_MASK_LOCK, numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)};
        }
    };

    void ungrab(const Grab& g) {
        for (uint16_t extra : g.lockVariants()) xcb_ungrab_key(c_, g.keycode, root_, uint16_t(g.mask | extra));
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    QHash<quint32, Grab> grabs_;
};

// XInput 2 raw button presses on the root window: every press on the display, whoever's window
// it lands in. Those over the application's own top-level windows are skipped.
class X11ClickMonitor final : public ClickMonitor, public QAbstractNativeEventFilter {
public:
    X11ClickMonitor(xcb_connection_t* c, Display* display, int opcode, ClickHandler handler)
        : c_(c), display_(display), opcode_(opcode), root_(rootOf(c)), handler_(std::move(handler)) {
        select(true);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11ClickMonitor() override {
        if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
        select(false);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != opcode_ || generic->event_type != XI_RawButtonPress) return false;
        // Where the pointer is, and which top-level window lies under it.
        auto cookie = xcb_query_pointer(c_, root_);
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&free)> pointer(xcb_query_pointer_reply(c_, cookie, nullptr),
                                                                             &free);
        if (!pointer || ownsTopLevel(pointer->child)) return true;
        const QPoint native(pointer->root_x, pointer->root_y);
        QPoint position = native;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect nativeRect(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio());
            if (nativeRect.contains(native)) {
                position = screen->geometry().topLeft() + (native - nativeRect.topLeft()) / screen->devicePixelRatio();
                break;
            }
        }
        QTimer::singleShot(0, qApp, [handler = handler_, position] { handler(position); });
        return true;
    }

private:
    void select(bool on) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        if (on) XISetMask(bits, XI_RawButtonPress);
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof(bits);
        mask.mask = bits;
        XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
        XFlush(display_);
    }

    // The child of the root that holds one of the application's windows (its own, or the frame
    // the window manager put around it).
    bool ownsTopLevel(xcb_window_t child) const {
        if (child == XCB_WINDOW_NONE) return false;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible() || !window->handle()) continue;
            xcb_window_t w = xcb_window_t(window->winId());
            for (int depth = 0; depth < 8 && w != XCB_WINDOW_NONE; ++depth) {
                if (w == child) return true;
                auto cookie = xcb_query_tree(c_, w);
                std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(xcb_query_tree_reply(c_, cookie, nullptr),
                                                                               &free);
                if (!tree || tree->parent == root_) break;
                w = tree->parent;
            }
        }
        return false;
    }

    xcb_connection_t* c_;
    Display* display_;
    int opcode_;
    xcb_window_t root_;
    ClickHandler handler_;
};

void sendState(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::vector<uint32_t>& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (size_t i = 0; i < data.size() && i < 5; ++i) message.data.data32[i] = data[i];
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

}  // namespace

bool onX11() { return x11() != nullptr && x11()->connection() != nullptr; }

std::unique_ptr<HotKeyBackend> makeSystemHotKeys() {
    if (onX11()) return std::make_unique<X11HotKeys>(x11()->connection());
    qCInfo(lcHotKeys, "Not on an X display (%s): the panel has no global shortcuts",
           qGuiApp ? qUtf8Printable(QGuiApplication::platformName()) : "no application");
    return std::make_unique<NullHotKeys>();
}

std::unique_ptr<ClickMonitor> makeGlobalClickMonitor(ClickHandler handler) {
    if (!onX11() || !x11()->display()) return nullptr;
    Display* display = x11()->display();
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return nullptr;
    // Raw events need XInput 2 on this connection; Qt may have asked for a later version already,
    // which the server keeps (Qt's handler swallows the error an older server would send).
    int major = 2, minor = 0;
    XIQueryVersion(display, &major, &minor);
    return std::make_unique<X11ClickMonitor>(x11()->connection(), display, opcode, std::move(handler));
}

void makeStickyWithoutActivation(QWindow* window) {
    if (!window) return;
    // Mapped with a user time of 0, the window manager does not give it the focus.
    window->setProperty("_q_showWithoutActivating", true);
    if (!onX11()) return;
    xcb_connection_t* c = x11()->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(c, "_NET_WM_STATE_STICKY");
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    const uint32_t allDesktops = 0xffffffffu;
    if (window->isVisible()) {
        sendState(c, id, state, {1 /* add */, sticky, 0, 1, 0});
        sendState(c, id, desktop, {allDesktops, 1, 0, 0, 0});
    } else {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &sticky);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    }
    xcb_flush(c);
}

QString describe(const KeyCombination& combination) {
    QStringList parts;
    if (combination.modifiers & control) parts << QStringLiteral("Ctrl");
    if (combination.modifiers & alt) parts << QStringLiteral("Alt");
    if (combination.modifiers & shift) parts << QStringLiteral("Shift");
    if (combination.modifiers & super) parts << QStringLiteral("Super");
    switch (combination.keySym) {
    case keysym::backslash: parts << QStringLiteral("\\"); break;
    case keysym::left: parts << QStringLiteral("Left"); break;
    case keysym::right: parts << QStringLiteral("Right"); break;
    case keysym::up: parts << QStringLiteral("Up"); break;
    case keysym::down: parts << QStringLiteral("Down"); break;
    default:
        if (combination.keySym >= 0x20 && combination.keySym < 0x7f) parts << QString(QChar(char16_t(combination.keySym))).toUpper();
        else parts << QStringLiteral("0x%1").arg(combination.keySym, 0, 16);
    }
    return parts.join(QLatin1Char('+'));
}

}  // namespace velto::platform::hotkeys
