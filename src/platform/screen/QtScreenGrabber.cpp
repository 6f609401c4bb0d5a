#include "platform/screen/ScreenCapture.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include "core/Clock.h"
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace velto::platform::screen {

namespace {
const char* describe(GrabError::Kind kind) {
    switch (kind) {
    case GrabError::Kind::needsPermission: return "the screen may not be recorded";
    case GrabError::Kind::noDisplay: return "no display to capture";
    case GrabError::Kind::failed: return "the screen capture failed";
    }
    return "the screen capture failed";
}

// The X screen that holds the pointer and the pointer's place on it (in device pixels), when the
// display is an X server with more than one screen; none otherwise.
struct XPointer {
    int screen = 0;
    QPoint position;
};
std::optional<XPointer> pointerXScreen() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (!setup || xcb_setup_roots_length(setup) < 2) return std::nullopt;
    int index = 0;
    for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it), ++index) {
        const auto cookie = xcb_query_pointer(connection, it.data->root);
        const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(connection, cookie, nullptr), &std::free);
        if (reply && reply->same_screen) return XPointer{index, QPoint(reply->root_x, reply->root_y)};
    }
    return std::nullopt;
}

// The application's screens of one X screen each, in X screen order. Qt lists the screens of each
// X screen together, in the server's order, with the primary one (on the connection's default
// X screen) moved to the front.
QList<QList<QScreen*>> screensByXScreen() {
    QList<QList<QScreen*>> groups;
    for (QScreen* screen : QGuiApplication::screens()) {
        bool placed = false;
        for (auto& group : groups) {
            if (group.front()->virtualSiblings().contains(screen)) {
                group.push_back(screen);
                placed = true;
                break;
            }
        }
        if (!placed) groups.push_back({screen});
    }
    int defaultScreen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &defaultScreen) == 0) defaultScreen = 0;
    std::free(host);
    if (!groups.isEmpty() && defaultScreen > 0 && defaultScreen < groups.size()) groups.move(0, defaultScreen);
    return groups;
}

QByteArray encodePNG(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}
}  // namespace

GrabError::GrabError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

QScreen* screenUnderPointer() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    QList<QScreen*> candidates = QGuiApplication::screens();
    QPoint pointer = QCursor::pos();
    std::optional<QPoint> devicePointer;
    if (const auto xPointer = pointerXScreen()) {
        const auto groups = screensByXScreen();
        if (xPointer->screen < groups.size()) {
            candidates = groups[xPointer->screen];
            devicePointer = xPointer->position;
        }
    }
    for (QScreen* screen : candidates) {
        // Qt places the pointer on its first X screen; on another one the server's answer holds.
        const QPoint place = devicePointer ? *devicePointer / screen->devicePixelRatio() : pointer;
        if (screen->geometry().contains(place)) return screen;
    }
    return QGuiApplication::primaryScreen();
}

QCoro::Task<ScreenGrabber::DisplayPicture> ScreenGrabber::captureDisplayPicture() {
    auto grabbing = captureDisplayPNG();
    const QByteArray png = co_await grabbing;
    DisplayPicture picture;
    picture.image = QImage::fromData(png, "PNG");
    if (picture.image.isNull()) throw GrabError(GrabError::Kind::failed);
    picture.logicalSize = picture.image.size();
    co_return picture;
}

QCoro::Task<ScreenGrabber::DisplayPicture> QtScreenGrabber::captureDisplayPicture() {
    QScreen* screen = screenUnderPointer();
    if (!screen) throw GrabError(GrabError::Kind::noDisplay);
    // The root window's area of this screen, in its own pixels; the cursor is never drawn.
    const QPixmap pixels = screen->grabWindow(0);
    if (pixels.isNull()) throw GrabError(GrabError::Kind::failed);
    DisplayPicture picture;
    picture.image = pixels.toImage();
    picture.logicalSize = screen->geometry().size();
    co_return picture;
}

QCoro::Task<QByteArray> QtScreenGrabber::captureDisplayPNG() {
    auto grabbing = captureDisplayPicture();
    const DisplayPicture picture = co_await grabbing;
    QByteArray png = encodePNG(picture.image);
    if (png.isEmpty()) throw GrabError(GrabError::Kind::failed);
    co_return png;
}

bool ApplicationWindows::hideForGrab() {
    hidden_.clear();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        window->hide();
        hidden_.push_back(window);
    }
    return !hidden_.isEmpty();
}

void ApplicationWindows::restoreAfterGrab() {
    for (const auto& window : hidden_) {
        if (window) window->show();
    }
    hidden_.clear();
}

QCoro::Task<> withOwnWindowsHidden(OwnWindows* windows, std::function<QCoro::Task<>()> grab) {
    using namespace std::chrono_literals;
    const bool hid = windows && windows->hideForGrab();
    std::exception_ptr failure;
    try {
        if (hid) {
            // Real time, whatever clock the caller runs on.
            auto settle = core::Clock::system().sleep(150ms);
            co_await settle;
        }
        auto grabbing = grab();
        co_await grabbing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (hid) windows->restoreAfterGrab();
    if (failure) std::rethrow_exception(failure);
}

QString DesktopShutterSound::player() { return QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play")); }

void DesktopShutterSound::play() {
    const QString program = player();
    if (program.isEmpty()) return;
    QProcess::startDetached(program, {QStringLiteral("--id=screen-capture"), QStringLiteral("--description=Screenshot")});
}

}  // namespace velto::platform::screen
