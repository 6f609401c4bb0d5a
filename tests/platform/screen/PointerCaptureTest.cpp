// The picture a question takes along, on a virtual X server of two screens: a 1440 × 900 one and
// a wide 2560 × 1440 one.
#include "platform/screen/FakeScreenCapture.h"
#include "platform/screen/PointerCapture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace velto::platform::screen;

namespace {

// Throws what the capture throws (waitFor itself would wait for ever on a thrown error).
std::optional<QByteArray> capture(ScreenGrabber& grabber, OwnWindows* windows, bool allowed = true) {
    PointerCaptureDevices devices;
    devices.grabber = &grabber;
    devices.windows = windows;
    devices.screenAllowed = [allowed] { return allowed; };
    std::exception_ptr error;
    auto guarded = [&]() -> QCoro::Task<std::optional<QByteArray>> {
        try {
            auto capturing = captureScreenUnderPointer(devices);
            co_return co_await capturing;
        } catch (...) {
            error = std::current_exception();
        }
        co_return std::nullopt;
    };
    auto result = QCoro::waitFor(guarded());
    if (error) std::rethrow_exception(error);
    return result;
}

QImage decode(const std::optional<QByteArray>& png) {
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

// The screens of the X screen that is not the primary one.
QScreen* otherScreen() {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) return screen;
    }
    return nullptr;
}

// Qt moves the pointer on its first X screen only: the server is asked directly.
void movePointer(QScreen* screen) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    const int index = screen == QGuiApplication::primaryScreen() ? 0 : 1;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < index; ++i) xcb_screen_next(&it);
    const QPoint centre = screen->geometry().center();
    xcb_warp_pointer(connection, XCB_NONE, it.data->root, 0, 0, 0, 0, static_cast<int16_t>(centre.x()),
                     static_cast<int16_t>(centre.y()));
    xcb_flush(connection);
    QTest::qWait(50);
}

class Panel final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::magenta); }
};

int magentaPixels(const QImage& image) {
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 4) {
        for (int x = 0; x < rgb.width(); x += 4) {
            if (rgb.pixelColor(x, y) == QColor(Qt::magenta)) ++count;
        }
    }
    return count;
}

TEST(PointerCapture, WidthIsScaledToAtMost1600AndNeverEnlarged) {
    const struct {
        QSize logical, expected;
    } cases[] = {
        {{1440, 900}, {1440, 900}},
        {{1600, 1000}, {1600, 1000}},
        {{2560, 1440}, {1600, 900}},
        {{1728, 1117}, {1600, 1034}},  // the height truncated after scaling
        {{0, 0}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(pointerCaptureSize(c.logical), c.expected) << c.logical.width();
}

TEST(PointerCapture, TheDisplayUnderThePointerIsCapturedAndScaled) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QScreen* wide = otherScreen();
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->geometry().size(), QSize(2560, 1440));
    QtScreenGrabber grabber;

    movePointer(wide);
    EXPECT_EQ(screenUnderPointer(), wide);
    const QImage onWide = decode(capture(grabber, nullptr));
    EXPECT_EQ(onWide.size(), QSize(1600, 900));

    movePointer(QGuiApplication::primaryScreen());
    EXPECT_EQ(screenUnderPointer(), QGuiApplication::primaryScreen());
    const QImage onPrimary = decode(capture(grabber, nullptr));
    EXPECT_EQ(onPrimary.size(), QSize(1440, 900)) << "a narrower display keeps its size";
}

TEST(PointerCapture, TheApplicationsOwnWindowsAreLeftOut) {
    QScreen* primary = QGuiApplication::primaryScreen();
    movePointer(primary);
    Panel panel;
    panel.setScreen(primary);
    panel.setGeometry(100, 100, 400, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::qWait(100);
    QtScreenGrabber grabber;
    EXPECT_GT(magentaPixels(decode(capture(grabber, nullptr))), 1000) << "the panel shows when nothing hides it";

    ApplicationWindows windows;
    const QImage image = decode(capture(grabber, &windows));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(magentaPixels(image), 0);
    EXPECT_TRUE(panel.isVisible()) << "shown again after the grab";
}

TEST(PointerCapture, NothingIsCapturedWithoutPermissionOrDisplay) {
    FakeScreenGrabber grabber;
    FakeOwnWindows windows;
    EXPECT_FALSE(capture(grabber, &windows, false));
    EXPECT_EQ(grabber.grabs, 0);
    EXPECT_EQ(windows.hides, 0);

    grabber.failure = GrabError::Kind::noDisplay;
    EXPECT_FALSE(capture(grabber, &windows));
    EXPECT_EQ(windows.restores, 1);

    grabber.failure = GrabError::Kind::failed;
    EXPECT_THROW(capture(grabber, &windows), GrabError);
    EXPECT_FALSE(windows.hidden);
}

}  // namespace

int main(int argc, char** argv) {
    // Runs itself on a private virtual X server with two screens.
    if (!qEnvironmentVariableIsSet("VELTO_TWO_SCREENS")) {
        setenv("VELTO_TWO_SCREENS", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1440x900x24 -screen 1 2560x1440x24 -noreset"), argv[0]};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        perror("xvfb-run");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
