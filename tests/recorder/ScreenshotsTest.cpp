// Meeting screenshots: their names and folders, and the recorder taking them.
#include "InMeetingFixture.h"

#include "core/Strings.h"
#include "recorder/MeetingScreenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

using namespace velto;
using namespace velto::core;
using namespace velto::recorder;
using namespace velto::recorder::testing;
namespace shots = velto::recorder::MeetingScreenshots;

namespace {

TEST(ScreenshotNames, FilesAreNamedByTheWholeSecondsOfTheirOffset) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "00.00.png"},      {59.99, "00.59.png"},     {65.9, "01.05.png"},  {3599, "59.59.png"},
        {3600, "1.00.00.png"}, {3725, "1.02.05.png"},   {36000, "10.00.00.png"}, {-2, "00.00.png"},
    };
    for (const auto& [offset, name] : cases) EXPECT_EQ(shots::fileName(offset), QString::fromUtf8(name)) << offset;
}

TEST(ScreenshotNames, OffsetLabelsRoundToWholeSeconds) {
    const std::vector<std::pair<double, const char*>> cases = {
        {65.4, "1:05"}, {3725, "1:02:05"}, {0, "0:00"}, {59.6, "1:00"}, {36000, "10:00:00"}};
    for (const auto& [at, label] : cases) {
        MeetingScreenshot shot;
        shot.at = at;
        EXPECT_EQ(shot.offsetLabel(), QString::fromUtf8(label)) << at;
    }
}

TEST(ScreenshotNames, FolderIsTheStartAndTheCleanedTitle) {
    const QDateTime start(QDate(2025, 3, 4), QTime(9, 5, 30), Qt::LocalTime);
    EXPECT_EQ(shots::folderName(start, QStringLiteral("Design: review/Q2")),
              QStringLiteral("2025-03-04 09.05 \u2013 Design- review-Q2"));
    EXPECT_EQ(shots::folderTitle(QStringLiteral("  \n ")), strings::text("mac.screenshots.folder_fallback_name"));
    EXPECT_EQ(shots::folderTitle(QString()), strings::text("mac.screenshots.folder_fallback_name"));
    EXPECT_EQ(shots::folderTitle(QString(100, QLatin1Char('a'))), QString(80, QLatin1Char('a')));
    EXPECT_EQ(shots::folderPath(start, QStringLiteral("Plan"), QStringLiteral("/pics/Velto")),
              QStringLiteral("/pics/Velto/2025-03-04 09.05 \u2013 Plan"));
}

TEST(ScreenshotNames, LongTitlesInWideScriptsStayWithinAFolderNamesBytes) {
    const QDateTime start(QDate(2025, 3, 4), QTime(9, 5), Qt::LocalTime);
    // 80 characters of four bytes each (a family emoji is seven code points, 25 bytes).
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    for (const QString& title : {QString(100, QChar(0x4F1A)), QString(QStringLiteral("\U0001F600")).repeated(100),
                                 family.repeated(40)}) {
        const QString name = shots::folderName(start, title);
        EXPECT_LE(name.toUtf8().size(), shots::maxFolderNameBytes);
        const QString cut = shots::folderTitle(title);
        EXPECT_TRUE(title.startsWith(cut));
        EXPECT_FALSE(cut.isEmpty());
        EXPECT_FALSE(cut.back().isHighSurrogate()) << "cut inside a character";
    }
    // Family emoji are cut between whole families.
    EXPECT_EQ(shots::folderTitle(family.repeated(40)).size() % family.size(), 0);
    // CJK: 3 bytes each, 78 fit in 234 bytes.
    EXPECT_EQ(shots::folderTitle(QString(100, QChar(0x4F1A))).size(), 78);
}

TEST(ScreenshotNames, AClashGetsTheNextFreeNumber) {
    test::TempDir dir;
    const QString name = shots::fileName(42.4);
    const QString first = shots::uniqueFilePath(dir.path(), name);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("00.42.png"));
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = shots::uniqueFilePath(dir.path(), name);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("00.42 2.png"));
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(shots::uniqueFilePath(dir.path(), name)).fileName(), QStringLiteral("00.42 3.png"));
}

TEST(ScreenshotNames, UploadErrorsByRawValue) {
    EXPECT_EQ(rawValue(AnnotationUploadError::fileMissing), QStringLiteral("file_missing"));
    EXPECT_EQ(annotationUploadError(QStringLiteral("meeting_deleted")), AnnotationUploadError::meetingDeleted);
    EXPECT_EQ(annotationUploadError(QStringLiteral("refused")), AnnotationUploadError::refused);
    EXPECT_FALSE(annotationUploadError(QStringLiteral("lost")).has_value());
    EXPECT_EQ(message(AnnotationUploadError::refused), strings::text("mac.screenshots.upload.refused"));
    MeetingScreenshot shot;
    shot.belongsToCloudMeeting = true;
    EXPECT_TRUE(shot.isWaitingForUpload());
    shot.uploadError = AnnotationUploadError::refused;
    EXPECT_FALSE(shot.isWaitingForUpload());
}

using ScreenshotsTest = InMeetingTest;

TEST_F(ScreenshotsTest, AScreenshotIsWrittenWithTheWindowsHiddenAndStoredAtItsOffset) {
    start(QStringLiteral("Design: review/Q2"));
    const QUuid id = *recorder->meetingId();
    bool hiddenAtGrab = false;
    grabber->duringGrab = [&] { hiddenAtGrab = windows->hidden; };
    advance(42.3);
    EXPECT_TRUE(resultOf(recorder->takeScreenshot()));
    EXPECT_TRUE(hiddenAtGrab);
    EXPECT_FALSE(windows->hidden);
    EXPECT_EQ(sound->plays, 1);
    ASSERT_EQ(recorder->screenshots().size(), 1u);
    const auto& shot = recorder->screenshots()[0];
    EXPECT_DOUBLE_EQ(shot.at, 42.3);
    EXPECT_EQ(shot.takenAt, clock.now());
    const QString folder = shots::folderPath(recorder->startedAt(), QStringLiteral("Design: review/Q2"),
                                             folders.file(QStringLiteral("Velto")));
    EXPECT_EQ(shot.filePath, QDir(folder).filePath(QStringLiteral("00.42.png")));
    QFile file(shot.filePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), grabber->png);
    ASSERT_EQ(extras->screenshots.size(), 1u);
    EXPECT_EQ(extras->screenshots[0].second, id);
    EXPECT_TRUE(extras->annotationUploads.empty()) << "a local meeting uploads nothing";

    advance(0.5);
    EXPECT_TRUE(resultOf(recorder->takeScreenshot()));
    EXPECT_EQ(QFileInfo(recorder->screenshots()[1].filePath).fileName(), QStringLiteral("00.42 2.png"));
    EXPECT_FALSE(recorder->isTakingScreenshot());
}

TEST_F(ScreenshotsTest, ACloudMeetingUploadsItsAnnotationsAtOnceAndAnUntitledOneUsesTheFallback) {
    policy->mode = RecordingPolicy::Mode::cloud;
    start(std::nullopt);
    ASSERT_EQ(recorder->mode(), MeetingRecorder::Mode::cloud);
    EXPECT_TRUE(resultOf(recorder->takeScreenshot()));
    EXPECT_TRUE(spinUntil([&] { return extras->annotationUploads.size() == 1; }));
    EXPECT_EQ(extras->annotationUploads[0].first, recorder->meetingId());
    EXPECT_TRUE(extras->annotationUploads[0].second);
    EXPECT_TRUE(recorder->screenshots()[0].filePath.contains(strings::text("mac.home.detail.untitled")));
}

TEST_F(ScreenshotsTest, FailuresAndRefusalsStoreNothing) {
    // Idle, then a voice note: refused without a grab.
    EXPECT_FALSE(resultOf(recorder->takeScreenshot()));
    start(std::nullopt, RecordingKind::voiceNote);
    EXPECT_FALSE(resultOf(recorder->takeScreenshot()));
    EXPECT_EQ(grabber->grabs, 0);
    runToEnd(recorder->stop());

    start();
    grabber->failure = platform::screen::GrabError::Kind::noDisplay;
    EXPECT_FALSE(resultOf(recorder->takeScreenshot()));
    EXPECT_EQ(recorder->warning(), strings::text("mac.screenshots.error.no_display"));
    EXPECT_FALSE(windows->hidden) << "the windows come back after a failed grab";
    EXPECT_TRUE(recorder->screenshots().empty());
    EXPECT_EQ(sound->plays, 0);

    // A second request while one runs is refused at once.
    grabber->failure.reset();
    grabber->delayMs = 100;
    auto first = recorder->takeScreenshot();
    EXPECT_TRUE(recorder->isTakingScreenshot());
    EXPECT_FALSE(resultOf(recorder->takeScreenshot()));
    EXPECT_TRUE(resultOf(std::move(first)));
    EXPECT_EQ(recorder->screenshots().size(), 1u);
}

TEST_F(ScreenshotsTest, AScreenshotThatEndsAfterItsMeetingIsNotStored) {
    start();
    grabber->delayMs = 150;
    auto taking = recorder->takeScreenshot();
    runToEnd(recorder->stop());
    EXPECT_FALSE(resultOf(std::move(taking)));
    EXPECT_TRUE(extras->screenshots.empty());
}

}  // namespace
