#include "platform/screen/PointerCapture.h"

#include "core/Clock.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <chrono>
#include <cmath>

namespace velto::platform::screen {

Q_LOGGING_CATEGORY(lcPointerCapture, "velto.screen")

QSize pointerCaptureSize(QSize logical) {
    if (logical.width() <= 0 || logical.height() <= 0) return {};
    const double scale = std::min(1600.0 / logical.width(), 1.0);
    return {static_cast<int>(std::floor(scale * logical.width())), static_cast<int>(std::floor(scale * logical.height()))};
}

QCoro::Task<std::optional<QByteArray>> captureScreenUnderPointer(PointerCaptureDevices devices) {
    using namespace std::chrono_literals;
    if (!devices.screenAllowed || !devices.screenAllowed()) co_return std::nullopt;
    if (!devices.grabber || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) co_return std::nullopt;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) co_return std::nullopt;

    ScreenGrabber::DisplayPicture picture;
    std::optional<GrabError> failure;
    const bool hid = devices.windows && devices.windows->hideForGrab();
    try {
        if (hid) {
            // The display server repaints what the hidden windows covered.
            auto settle = Clock::system().sleep(150ms);
            co_await settle;
        }
        auto grabbing = devices.grabber->captureDisplayPicture();
        picture = co_await grabbing;
    } catch (const GrabError& error) {
        failure = error;
    }
    if (hid) devices.windows->restoreAfterGrab();
    if (failure) {
        if (failure->kind() == GrabError::Kind::failed) throw *failure;
        qCInfo(lcPointerCapture) << "no screen for the question:" << failure->what();
        co_return std::nullopt;
    }

    const QSize size = pointerCaptureSize(picture.logicalSize);
    if (picture.image.isNull() || size.isEmpty()) co_return std::nullopt;
    const QImage scaled = picture.image.size() == size
                              ? picture.image
                              : picture.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "PNG") || png.isEmpty()) co_return std::nullopt;
    co_return png;
}

}  // namespace velto::platform::screen
