#pragma once
// The screen as a screenshot sees it: one still image of the display under the pointer, the
// application's own windows kept out of it, and the desktop's shutter sound.
//
// QtScreenGrabber reads the X11 screen through Qt (the display the pointer is on, at its pixel
// size, without the cursor). A Wayland session offers no such grab to an ordinary client: there
// the grab fails and the caller reports it. ApplicationWindows hides the application's visible
// windows for the moment of the grab (X11 has no capture filter that leaves windows out).
// DesktopShutterSound plays the sound theme's "screen-capture" event through canberra-gtk-play
// when the desktop has it, and nothing otherwise.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWindow>
#include <qcoro/qcorotask.h>
#include <functional>
#include <stdexcept>

namespace velto::platform::screen {

class GrabError : public std::runtime_error {
public:
    enum class Kind { needsPermission, noDisplay, failed };
    explicit GrabError(Kind kind);
    [[nodiscard]] Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Takes PNG pictures of the display under the pointer. Main thread.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The PNG bytes of the whole display under the pointer (the primary display when the pointer is
    // on none) at its pixel size. Throws GrabError.
    virtual QCoro::Task<QByteArray> captureDisplayPNG() = 0;

    // The same grab as a picture with the display's logical size (its size in points); unless a
    // grabber knows better, the logical size is the picture's own.
    struct DisplayPicture {
        QImage image;
        QSize logicalSize;
    };
    virtual QCoro::Task<DisplayPicture> captureDisplayPicture();
};

class QtScreenGrabber final : public ScreenGrabber {
public:
    QCoro::Task<QByteArray> captureDisplayPNG() override;
    QCoro::Task<DisplayPicture> captureDisplayPicture() override;
};

// The screen the pointer is on: the first of the application's screens whose frame holds the
// pointer, on the X screen that holds it; the primary screen when none does. Null without a display.
QScreen* screenUnderPointer();

// Keeps the application's own windows out of a grab. Main thread.
class OwnWindows {
public:
    virtual ~OwnWindows() = default;
    // Hides what would show in a grab; true when something was hidden.
    virtual bool hideForGrab() = 0;
    // Shows again what hideForGrab hid.
    virtual void restoreAfterGrab() = 0;
};

// Every visible top-level window of the application.
class ApplicationWindows final : public OwnWindows {
public:
    bool hideForGrab() override;
    void restoreAfterGrab() override;

private:
    QList<QPointer<QWindow>> hidden_;
};

// Runs a grab with the application's windows (when given) hidden and the display server given a
// moment to repaint what they covered; shows them again however the grab ends.
QCoro::Task<> withOwnWindowsHidden(OwnWindows* windows, std::function<QCoro::Task<>()> grab);

class ShutterSound {
public:
    virtual ~ShutterSound() = default;
    // Plays without waiting; nothing when the desktop has no such sound.
    virtual void play() = 0;
};

class DesktopShutterSound final : public ShutterSound {
public:
    // The sound theme's player, searched on PATH at every play; empty when absent.
    static QString player();
    void play() override;
};

}  // namespace velto::platform::screen
