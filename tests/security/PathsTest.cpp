// What the recordings code deletes and uploads: only files directly inside the meeting's own
// recordings folder, however a stored path is written.
#include "store/MeetingLibrary.h"
#include "support/TempDir.h"
#include "uploads/RecordingTake.h"

#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace velto;

TEST(RecordingPaths, OnlyFilesDirectlyInsideTheMeetingsFolderCount) {
    test::TempDir temp;
    const QUuid meeting = QUuid::createUuid();
    const QString folder = QDir::cleanPath(store::MeetingLibrary::recordingsFolder(meeting));
    const QString other = QDir::cleanPath(store::MeetingLibrary::recordingsFolder(QUuid::createUuid()));
    struct Case {
        QString path;
        bool inside;
    };
    const Case cases[] = {
        {folder + "/take.m4a", true},
        {folder + "//take.m4a", true},
        {folder + "/./take.m4a", true},
        {folder + "/sub/take.m4a", false},
        {folder + "/../take.m4a", false},
        {folder + "/../" + QFileInfo(other).fileName() + "/take.m4a", false},
        {other + "/take.m4a", false},
        {folder + "-evil/take.m4a", false},
        {folder, false},
        {folder + "/", false},
        {"take.m4a", false},
        {QFileInfo(folder).fileName() + "/take.m4a", false},
        {"", false},
        {"/etc/passwd", false},
        {temp.file("velto.sqlite"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(uploads::isInsideRecordingsFolder(c.path, meeting), c.inside) << c.path.toStdString();
}
