#include "ui/meeting/HomeCardListModel.h"
#include "ui/meeting/ScreenshotViews.h"

#include "core/EventWait.h"
#include "core/Strings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::ui::meeting {
namespace {

QString writePicture(const QTemporaryDir& dir, const char* name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

TEST(ScreenshotThumbnail, DecodesAtMost640OnTheLongerSide) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QSize size, expected;
    } cases[] = {
        {"wide.png", {2880, 1800}, {640, 400}},
        {"tall.png", {900, 1600}, {360, 640}},
        {"small.png", {320, 200}, {320, 200}},  // never enlarged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadThumbnail(writePicture(dir, c.name, c.size), 640).size(), c.expected) << c.name;
    }
    QFile corrupt(dir.filePath("corrupt.png"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("\x89PNG\r\n\x1a\n not a picture");
    corrupt.close();
    EXPECT_TRUE(loadThumbnail(corrupt.fileName(), 640).isNull());
    EXPECT_TRUE(loadThumbnail(dir.filePath("gone.png"), 640).isNull());
}

TEST(ScreenshotThumbnail, ThePictureLoadsOffTheMainThreadAndFollowsThePath) {
    QTemporaryDir dir;
    ScreenshotThumbnailImage thumbnail;
    thumbnail.setPath(writePicture(dir, "big.png", {3000, 2000}));
    EXPECT_EQ(thumbnail.status(), ScreenshotThumbnailImage::Status::Loading);
    const auto loaded = [&] { return thumbnail.status() != ScreenshotThumbnailImage::Status::Loading; };
    core::waitForEvents(loaded, 5000);
    EXPECT_EQ(thumbnail.status(), ScreenshotThumbnailImage::Status::Ready);
    EXPECT_EQ(thumbnail.imageSize().width(), 640);
    EXPECT_NEAR(thumbnail.imageSize().height(), 427, 1);

    thumbnail.setPath(dir.filePath("missing.png"));
    core::waitForEvents(loaded, 5000);
    EXPECT_EQ(thumbnail.status(), ScreenshotThumbnailImage::Status::Missing);
}

TEST(ScreenshotList, RowsOfTheScreenshots) {
    MeetingScreenshot local, waiting, refused;
    local.at = 75;
    local.fileURL = QUrl::fromLocalFile("/tmp/a.png");
    waiting.at = 3725;
    waiting.belongsToCloudMeeting = true;
    refused.at = 59.5;
    refused.belongsToCloudMeeting = true;
    refused.uploadError = store::annotations::AnnotationUploadError::refused;
    ScreenshotListModel list;
    list.setScreenshots({local, waiting, refused});
    const auto role = [&](int row, ScreenshotListModel::Role r) { return list.data(list.index(row), r); };
    EXPECT_EQ(role(0, ScreenshotListModel::TimeLabelRole), "1:15");
    EXPECT_EQ(role(1, ScreenshotListModel::TimeLabelRole), "1:02:05");
    EXPECT_EQ(role(2, ScreenshotListModel::TimeLabelRole), "1:00");
    EXPECT_EQ(role(0, ScreenshotListModel::PathRole), "/tmp/a.png");
    EXPECT_EQ(role(0, ScreenshotListModel::WaitingRole), false) << "a local meeting never waits";
    EXPECT_EQ(role(1, ScreenshotListModel::WaitingRole), true);
    EXPECT_EQ(role(2, ScreenshotListModel::WaitingRole), false);
    EXPECT_EQ(role(2, ScreenshotListModel::UploadErrorRole), core::strings::appText("mac.screenshots.upload.refused"));
    const int before = list.revision();
    list.refresh();
    EXPECT_EQ(list.revision(), before + 1);
}

TEST(HomeCardList, RowsKeyOnTheMeetingAndTitleWithTheFallback) {
    MeetingCard local, service, voice;
    local.meetingId = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    local.title = QStringLiteral("Planning");
    service.workspaceId = QStringLiteral("mtg_1");
    voice.isVoiceNote = true;
    voice.id = QUuid::createUuid();
    HomeCardListModel list;
    list.setCards({local, service, voice});
    const auto role = [&](int row, HomeCardListModel::Role r) { return list.data(list.index(row), r).toString(); };
    EXPECT_EQ(role(0, HomeCardListModel::RowKeyRole), "local:0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(role(1, HomeCardListModel::RowKeyRole), "workspace:mtg_1");
    EXPECT_EQ(role(0, HomeCardListModel::TitleRole), "Planning");
    EXPECT_EQ(role(1, HomeCardListModel::TitleRole), core::strings::appText("mac.home.timeline.row.untitled"));
    EXPECT_EQ(role(2, HomeCardListModel::TitleRole), core::strings::appText("mac.recording.voice_note_title"));
    EXPECT_EQ(list.indexOfKey(QStringLiteral("workspace:mtg_1")), 1);
    EXPECT_EQ(list.indexOfKey(QStringLiteral("workspace:none")), -1);
}

}  // namespace
}  // namespace velto::ui::meeting
