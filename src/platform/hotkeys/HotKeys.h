#pragma once
// System-wide keyboard shortcuts and clicks outside the application, for the floating live panel.
// A back end grabs key combinations for the whole desktop and reports each press of one of them,
// by the identifier it was grabbed under, on the main thread. The X11 back end grabs on the root
// window of the application's own display connection; a session without one (Wayland without
// XWayland, the offscreen platform) gets the null back end, which refuses every grab.

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QWindow;

namespace velto::platform::hotkeys {

// Modifier flags of a combination (Super is the key the desktop calls Meta or Windows).
enum Modifier : quint32 { shift = 1u << 0, control = 1u << 1, alt = 1u << 2, super = 1u << 3 };

// One combination: an X keysym (lower-case letters, "backslash", arrows …) and modifier flags.
struct KeyCombination {
    quint32 keySym = 0;
    quint32 modifiers = 0;
    bool operator==(const KeyCombination&) const = default;
};

// A few keysyms the application uses.
namespace keysym {
constexpr quint32 backslash = 0x5c;
constexpr quint32 a = 0x61;
constexpr quint32 p = 0x70;
constexpr quint32 s = 0x73;
constexpr quint32 left = 0xff51;
constexpr quint32 up = 0xff52;
constexpr quint32 right = 0xff53;
constexpr quint32 down = 0xff54;
}  // namespace keysym

// "Ctrl+Shift+Super+S": the modifiers in the order control, alt, shift, super, then the key.
[[nodiscard]] QString describe(const KeyCombination& combination);

class HotKeyBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Grabs the combination under the identifier; false when the desktop refuses it (another
    // client holds it, or there is no way to grab keys here).
    virtual bool grab(quint32 id, const KeyCombination& combination) = 0;
    // Releases the identifier's grab; an unknown identifier is ignored.
    virtual void release(quint32 id) = 0;

signals:
    // A grabbed combination was pressed (main thread).
    void pressed(quint32 id);
};

// Refuses every grab.
class NullHotKeys final : public HotKeyBackend {
public:
    using HotKeyBackend::HotKeyBackend;
    bool grab(quint32, const KeyCombination&) override { return false; }
    void release(quint32) override {}
};

// The desktop's back end: X11 when the application runs on an X display, else the null one.
[[nodiscard]] std::unique_ptr<HotKeyBackend> makeSystemHotKeys();

// Mouse-button presses anywhere on the desktop. The handler gets the pointer's position in the
// application's (device-independent) screen coordinates, on the main thread.
class ClickMonitor {
public:
    virtual ~ClickMonitor() = default;
};
using ClickHandler = std::function<void(QPoint globalPosition)>;
// Presses in other clients' windows only (those in the application's own top-level windows are
// left to its own event filter); none when the desktop offers no such monitor (not on X11, or no
// XInput 2 on the display).
[[nodiscard]] std::unique_ptr<ClickMonitor> makeGlobalClickMonitor(ClickHandler handler);

// X11 window-manager hints for a floating window: on every desktop (_NET_WM_STATE_STICKY and
// _NET_WM_DESKTOP all), and mapped without taking the focus (_NET_WM_USER_TIME 0). Nothing off X11.
void makeStickyWithoutActivation(QWindow* window);
// Whether the application runs on an X display (the window hints and the grabs then work).
[[nodiscard]] bool onX11();

}  // namespace velto::platform::hotkeys
