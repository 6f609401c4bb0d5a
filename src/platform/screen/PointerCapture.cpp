#include "platform/screen/PointerCapture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <cmath>

namespace velto::platform::screen {

Q_LOGGING_CATEGORY(lcPointerCapture, "velto.screen")

QSize pointerCaptureSize(QSize logical) {
    if (logical.width() <= 0 || logical.height() <= 0) return {};
    const double scale = std::min(1600.0 / logical.width(), 1.0);
    return {static_cast<int>(std::floor(scale * logical.width())), static_cast<int>(std::floor(scale * logical.height()))};
}

QCoro::Task<std::optional<QByteArray>> captureScreenUnderPointer(PointerCaptureDevices devices) {
    if (!devices.screenAllowed || !devices.screenAllowed()) co_return std::nullopt;
    if (!devices.grabber || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) co_return std::nullopt;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) co_return std::nullopt;

    ScreenGrabber::DisplayPicture picture;
    std::optional<GrabError> failure;
    try {
        ScreenGrabber* grabber = devices.grabber;
        auto grabbing = withOwnWindowsHidden(devices.windows, [grabber, &picture]() -> QCoro::Task<> {
            auto capturing = grabber->captureDisplayPicture();
            picture = co_await capturing;
        });
        co_await grabbing;
    } catch (const GrabError& error) {
        failure = error;
    }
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
