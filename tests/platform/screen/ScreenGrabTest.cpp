// The real screen layer on a virtual X display: a grab of the display under the pointer, the
// application's windows hidden for it and shown again, the desktop's shutter sound.
#include "platform/screen/ScreenCapture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace velto::platform::screen;

namespace {

QByteArray grab() {
    QtScreenGrabber grabber;
    QByteArray png;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        auto capturing = grabber.captureDisplayPNG();
        png = co_await capturing;
        done = true;
    };
    auto task = run();
    EXPECT_TRUE(done) << "the grab runs at once";
    return png;
}

TEST(ScreenGrab, ThePictureIsTheWholeDisplayAtItsPixelSize) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QByteArray png = grab();
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    EXPECT_EQ(image.size(), pixels);
    EXPECT_EQ(image.size(), QSize(1280, 800)) << "the virtual display's size";
}

TEST(ScreenGrab, OwnWindowsAreHiddenForTheGrabAndShownAfter) {
    QRasterWindow panel;
    panel.resize(200, 100);
    panel.show();
    QRasterWindow closed;  // never shown: stays hidden
    ApplicationWindows windows;
    EXPECT_TRUE(windows.hideForGrab());
    EXPECT_FALSE(panel.isVisible());
    windows.restoreAfterGrab();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(closed.isVisible());
    panel.hide();
    EXPECT_FALSE(windows.hideForGrab()) << "nothing to hide";
}

TEST(ShutterSound, PlaysTheThemesEventWhenThePlayerExistsAndNothingOtherwise) {
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("played"));
    const QString player = bin.filePath(QStringLiteral("canberra-gtk-play"));
    {
        QFile script(player);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(log).toUtf8());
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    EXPECT_EQ(DesktopShutterSound::player(), player);
    DesktopShutterSound().play();
    for (int i = 0; i < 100 && !QFile::exists(log); ++i) QThread::msleep(20);
    QFile played(log);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    EXPECT_EQ(played.readAll().trimmed(), QByteArray("--id=screen-capture --description=Screenshot"));

    qputenv("PATH", QFile::encodeName(QDir::tempPath() + QStringLiteral("/velto-no-such-folder")));
    EXPECT_TRUE(DesktopShutterSound::player().isEmpty());
    DesktopShutterSound().play();  // nothing to run, nothing fails
    qputenv("PATH", path);
}

}  // namespace

int main(int argc, char** argv) {
    // The grab needs the X11 platform; the test runner asks for offscreen.
    if (qEnvironmentVariableIsSet("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
