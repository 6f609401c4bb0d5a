#include "platform/screen/ScreenCapture.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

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
}  // namespace

GrabError::GrabError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

QCoro::Task<QByteArray> QtScreenGrabber::captureDisplayPNG() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) throw GrabError(GrabError::Kind::noDisplay);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) throw GrabError(GrabError::Kind::noDisplay);
    // The root window's area of this screen, in its own pixels; the cursor is never drawn.
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull()) throw GrabError(GrabError::Kind::failed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || png.isEmpty()) throw GrabError(GrabError::Kind::failed);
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

QString DesktopShutterSound::player() { return QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play")); }

void DesktopShutterSound::play() {
    const QString program = player();
    if (program.isEmpty()) return;
    QProcess::startDetached(program, {QStringLiteral("--id=screen-capture"), QStringLiteral("--description=Screenshot")});
}

}  // namespace velto::platform::screen
