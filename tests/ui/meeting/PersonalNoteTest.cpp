// A personal note's time label (rounded down, the pattern chosen before rounding, the locale's
// separators) and whether it waits for its upload; the meeting page shows both.
#include "store/annotations/AnnotationQueue.h"

#include <QLocale>
#include <gtest/gtest.h>

using velto::store::annotations::AnnotationUploadError;
using velto::store::annotations::PersonalNote;

namespace {

PersonalNote noteAt(double at) {
    PersonalNote note;
    note.at = at;
    return note;
}

TEST(PersonalNote, TheTimeLabelRoundsDownAndPicksItsPatternBeforeRounding) {
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(noteAt(0).timeLabel(), QStringLiteral("0:00"));
    EXPECT_EQ(noteAt(65.9).timeLabel(), QStringLiteral("1:05"));
    EXPECT_EQ(noteAt(3599.9).timeLabel(), QStringLiteral("59:59"));
    EXPECT_EQ(noteAt(3600).timeLabel(), QStringLiteral("1:00:00"));
    EXPECT_EQ(noteAt(3725).timeLabel(), QStringLiteral("1:02:05"));
    EXPECT_EQ(noteAt(-4).timeLabel(), QStringLiteral("0:00"));
    QLocale::setDefault(QLocale(before));
}

TEST(PersonalNote, TheSeparatorsAreTheLocalesPositionalOnes) {
    // Finnish writes times with full stops.
    EXPECT_EQ(velto::store::annotations::positionalTimeLabel(3725, QLocale(QStringLiteral("fi_FI"))), QStringLiteral("1.02.05"));
    EXPECT_EQ(velto::store::annotations::positionalTimeLabel(65, QLocale(QStringLiteral("de_DE"))), QStringLiteral("1:05"));
}

TEST(PersonalNote, OnlyACloudNoteWithNeitherUploadNorErrorWaits) {
    PersonalNote local = noteAt(10);
    EXPECT_FALSE(local.isWaitingForUpload());

    PersonalNote cloud = noteAt(10);
    cloud.belongsToCloudMeeting = true;
    EXPECT_TRUE(cloud.isWaitingForUpload());
    PersonalNote uploaded = cloud;
    uploaded.uploadedAt = QDateTime::currentDateTimeUtc();
    EXPECT_FALSE(uploaded.isWaitingForUpload());
    PersonalNote failed = cloud;
    failed.uploadError = AnnotationUploadError::refused;
    EXPECT_FALSE(failed.isWaitingForUpload());
}

}  // namespace
