// A meeting screenshot taken from the virtual X display and written under Pictures.
#include "recorder/MeetingScreenshots.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::recorder;

namespace {

TEST(ScreenshotGrab, TheDisplayIsWrittenAsAPngOfItsSizeIntoTheMeetingsFolder) {
    test::TempDir pictures;
    platform::screen::QtScreenGrabber grabber;
    platform::screen::ApplicationWindows windows;
    MeetingScreenshots::Devices devices{&grabber, &windows, nullptr, nullptr, {}};
    const QDateTime start(QDate(2025, 3, 4), QTime(9, 5), Qt::LocalTime);
    std::optional<MeetingScreenshot> shot;
    std::exception_ptr failure;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto capturing = MeetingScreenshots::capture(devices, QStringLiteral("Design: review/Q2"), start, 65.9);
            shot = co_await capturing;
        } catch (...) {
            failure = std::current_exception();
        }
    };
    auto task = run();
    ASSERT_FALSE(failure);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(QFileInfo(shot->filePath).fileName(), QStringLiteral("01.05.png"));
    EXPECT_EQ(QFileInfo(shot->filePath).dir().dirName(), QStringLiteral("2025-03-04 09.05 \u2013 Design- review-Q2"));
    EXPECT_TRUE(shot->filePath.startsWith(MeetingScreenshots::baseFolder()));
    const QImage image(shot->filePath, "PNG");
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(image.size(), screen->geometry().size() * screen->devicePixelRatio());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
