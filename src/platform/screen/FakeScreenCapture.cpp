#include "platform/screen/FakeScreenCapture.h"

#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace velto::platform::screen {

QByteArray FakeScreenGrabber::defaultPicture() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QCoro::Task<QByteArray> FakeScreenGrabber::captureDisplayPNG() {
    ++grabs;
    if (delayMs > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delayMs);
        auto waiting = qCoro(&timer).waitForTimeout();
        co_await waiting;
    }
    if (duringGrab) duringGrab();
    if (failure) throw GrabError(*failure);
    QByteArray copy = png;  // the picture stays for the next grab
    co_return copy;
}

}  // namespace velto::platform::screen
