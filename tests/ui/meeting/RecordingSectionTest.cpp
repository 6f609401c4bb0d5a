#include "ui/meeting/RecordingSection.h"
#include "ui/meeting/RecordingUploadLine.h"

#include "core/Ids.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "platform/network/Connectivity.h"
#include "platform/playback/FakeTrackPlayer.h"
#include "store/AppDatabase.h"
#include "support/FakeClock.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace velto::ui::meeting {
namespace {

using namespace std::chrono_literals;
using uploads::MeetingRecordingTake;
using api::RecordingTrack;

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(RecordingSectionTexts, TimeSpeedPartsAndNames) {
    EXPECT_EQ(recordingTimeText(-2, 125.4), QStringLiteral("0:00 / 2:05"));
    EXPECT_EQ(recordingTimeText(65.9, 3600), QStringLiteral("1:05 / 60:00"));
    const std::pair<double, const char*> speeds[] = {{1, "1×"}, {1.5, "1.5×"}, {2, "2×"}, {3, "3×"}};
    for (const auto& [speed, text] : speeds) EXPECT_EQ(recordingSpeedText(speed), QString::fromUtf8(text));
    RecordingSectionModel section;
    EXPECT_EQ(section.partsText(1), QString());
    EXPECT_EQ(section.partsText(3), core::strings::format("mac.recording.section.parts", {3}));
    EXPECT_EQ(recordingSaveBaseName(QStringLiteral("Design / review")), QStringLiteral("Design - review"));
    EXPECT_EQ(recordingSaveBaseName(std::nullopt), core::strings::text("mac.recording.save.default_title"));
    EXPECT_EQ(recordingSaveBaseName(QString()), core::strings::text("mac.recording.save.default_title"));
    // The card's own failure hides the playback's.
    EXPECT_EQ(section.failureLine(QStringLiteral("player")), QStringLiteral("player"));
}

class SaveTest : public ::testing::Test {
protected:
    test::TempDir temp;
};

TEST_F(SaveTest, CopiesGoToTheChosenAndNumberedNames) {
    const QString a = temp.file("a.m4a"), b = temp.file("b.m4a"), c = temp.file("c.m4a");
    writeFile(a, "first");
    writeFile(b, "second");
    writeFile(c, "third");
    const QString chosen = temp.file("out/Weekly review.m4a");
    QDir().mkpath(temp.file("out"));
    writeFile(chosen, "replaced after the dialog asked");
    EXPECT_TRUE(saveRecordingFiles({a, b, c}, chosen).isEmpty());
    EXPECT_EQ(contents(chosen), "first");
    EXPECT_EQ(contents(temp.file("out/Weekly review 2.m4a")), "second");
    EXPECT_EQ(contents(temp.file("out/Weekly review 3.m4a")), "third");
    EXPECT_EQ(QDir(temp.file("out")).entryList(QDir::Files).size(), 3);  // no temporary file left
}

TEST_F(SaveTest, ATakenNumberedNameIsNeverOverwritten) {
    const QString a = temp.file("a.m4a"), b = temp.file("b.m4a");
    writeFile(a, "first");
    writeFile(b, "second");
    const QString chosen = temp.file("Notes.m4a");
    writeFile(temp.file("Notes 2.m4a"), "someone else's");
    writeFile(temp.file("Notes 2 (2).m4a"), "also taken");
    EXPECT_TRUE(saveRecordingFiles({a, b}, chosen).isEmpty());
    EXPECT_EQ(contents(temp.file("Notes 2.m4a")), "someone else's");
    EXPECT_EQ(contents(temp.file("Notes 2 (2).m4a")), "also taken");
    EXPECT_EQ(contents(temp.file("Notes 2 (3).m4a")), "second");
}

TEST_F(SaveTest, AFailingCopyKeepsTheFileAlreadyThereAndTheOthersStillGo) {
    const QString b = temp.file("b.m4a");
    writeFile(b, "second");
    const QString chosen = temp.file("Keep.m4a");
    writeFile(chosen, "the original");
    const QStringList failures = saveRecordingFiles({temp.file("gone.m4a"), b}, chosen);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.front(), core::strings::format("mac.recording.save.failed", {QStringLiteral("Keep.m4a")}));
    EXPECT_EQ(contents(chosen), "the original");
    EXPECT_EQ(contents(temp.file("Keep 2.m4a")), "second");
    // A folder that cannot be written keeps nothing half-written either.
    EXPECT_EQ(saveRecordingFiles({b}, temp.file("no/such/folder/x.m4a")).size(), 1);
}

// A library over a temporary database with one meeting and its takes.
class RecordingLibraryTest : public ::testing::Test {
protected:
    class NoService final : public store::MeetingService {
    public:
        QCoro::Task<DeleteOutcome> deleteMeeting(QString) override { co_return DeleteOutcome::deleted; }
    };
    class FakeRecordings final : public uploads::RecordingService {
    public:
        int deletions = 0;
        bool offline = false;
        QCoro::Task<void> uploadRecordingTrack(QString, QString, api::RecordingTrack, int64_t, int64_t, QString) override {
            co_return;
        }
        QCoro::Task<void> deleteRecordings(QString) override {
            ++deletions;
            if (offline) throw store::DeleteError(store::DeleteError::Kind::offline);
            co_return;
        }
    };

    test::TempDir temp;
    test::FakeClock clock;
    core::Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::shared_ptr<FakeRecordings> service = std::make_shared<FakeRecordings>();
    std::unique_ptr<store::MeetingLibrary> library;
    std::unique_ptr<uploads::RecordingLibrary> recordings;
    QUuid meeting;

    void SetUp() override {
        library = std::make_unique<store::MeetingLibrary>(db, std::make_shared<NoService>(), &preferences);
        library->setClock(&clock);
        library->setOwnerId(QStringLiteral("user-1"));
        library->setSyncEnabled(true);
        recordings = std::make_unique<uploads::RecordingLibrary>(*library, service);
        recordings->setClock(&clock);
        meeting = addMeeting(QStringLiteral("cloud"));
    }

    QUuid addMeeting(const QString& mode) {
        const QUuid id = core::ids::newUuid();
        db->queue().write([&](store::Database& d) {
            const QDateTime t = clock.now();
            d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, remote_id, "
                      "created_at, updated_at, completed_at, mode) VALUES (?, 'user-1', 'M', ?, ?, 'w', 'R-1', ?, ?, ?, ?)",
                      core::ids::upper(id), t, t, t, t, t, mode);
        });
        return id;
    }

    MeetingRecordingTake addTake(const QUuid& m, double start, double end, bool system = false) {
        MeetingRecordingTake take;
        take.id = core::ids::newUuid();
        take.meetingId = m;
        take.start = start;
        take.end = end;
        const QString folder = uploads::RecordingLibrary::recordingsFolder(m);
        take.microphoneAudioFile = uploads::trackFilePath(folder, take.id, RecordingTrack::microphone);
        if (system) take.systemAudioFile = uploads::trackFilePath(folder, take.id, RecordingTrack::system);
        db->queue().write([&](store::Database& d) {
            uploads::RecordingTakeStore::insertRecordingTake(d, take, clock.now());
            if (end > start) uploads::RecordingTakeStore::sealRecordingTake(d, take.id, end);
        });
        clock.advance(1ms);
        writeFile(take.microphoneAudioFile, "mic");
        if (system) writeFile(*take.systemAudioFile, "system");
        return take;
    }

    void setColumns(const MeetingRecordingTake& take, const std::string& assignments) {
        db->queue().write([&](store::Database& d) {
            d.execute("UPDATE meeting_recordings SET " + assignments + " WHERE id = ?", core::ids::upper(take.id));
        });
    }
};

TEST_F(RecordingLibraryTest, TheFileListOffersOnlyPlayableFilesOnDisk) {
    const auto micOnly = addTake(meeting, 0, 10);
    const auto unmixed = addTake(meeting, 20, 30, true);
    const auto mixed = addTake(meeting, 40, 50, true);
    writeFile(mixed.fileURL(), "mixed");
    auto missing = addTake(meeting, 60, 70);
    QFile::remove(missing.microphoneAudioFile);
    EXPECT_EQ(recordingFiles({micOnly, unmixed, mixed, missing}), (QStringList{micOnly.microphoneAudioFile, mixed.fileURL()}));
    EXPECT_TRUE(recordingFiles({unmixed, missing}).isEmpty());
}

TEST_F(RecordingLibraryTest, SavingAsksForANameFromTheTitleAndShowingListsTheFiles) {
    const auto take = addTake(meeting, 0, 10);
    db->queue().write([&](store::Database& d) {
        d.execute("UPDATE meetings SET title = 'Design / review' WHERE id = ?", core::ids::upper(meeting));
    });
    platform::files::FakeFileLocations locations;
    RecordingSectionModel section;
    section.setLibrary(library.get());
    section.setFileLocations(&locations);
    section.setMeeting(meeting, {take});
    locations.answer = temp.file("Saved.m4a");
    test::waitOrThrow(section.saveAudioTask());
    ASSERT_EQ(locations.requests.size(), 1u);
    EXPECT_EQ(locations.requests[0].suggestedName,
              core::strings::format("mac.recording.save.filename", {QStringLiteral("Design - review")}) + ".m4a");
    EXPECT_EQ(locations.requests[0].patterns, QStringList{QStringLiteral("*.m4a")});
    EXPECT_EQ(contents(temp.file("Saved.m4a")), "mic");
    EXPECT_FALSE(section.hasFailure());
    // A cancelled dialog changes nothing.
    locations.answer.reset();
    QFile::remove(temp.file("Saved.m4a"));
    test::waitOrThrow(section.saveAudioTask());
    EXPECT_FALSE(QFileInfo::exists(temp.file("Saved.m4a")));
    section.showInFinder();
    ASSERT_EQ(locations.shown.size(), 1u);
    EXPECT_EQ(locations.shown[0], QStringList{take.microphoneAudioFile});
}

TEST_F(RecordingLibraryTest, DeletingPausesThePlaybackAndReportsAFailure) {
    const auto take = addTake(meeting, 0, 10);
    setColumns(take, "uploaded_at = '2025-03-04 09:00:00.000'");
    platform::playback::FakeTrackPlayerFactory players(clock);
    RecordingStripPlayback playback;
    playback.setClock(&clock);
    playback.setPlayerFactory(&players);
    playback.setDurationProbe([](const QString&) { return 10.0; });
    playback.load({take}, {});
    playback.togglePlay();
    ASSERT_TRUE(playback.isPlaying());

    RecordingSectionModel section;
    section.setRecordings(recordings.get());
    section.setPlayback(&playback);
    section.setMeeting(meeting, {take});
    section.setCanDelete(true);
    int deleted = 0;
    QObject::connect(&section, &RecordingSectionModel::deleted, [&] { ++deleted; });

    service->offline = true;
    section.requestDelete();
    EXPECT_TRUE(section.confirmsDelete());
    section.confirmDelete();
    EXPECT_FALSE(section.confirmsDelete());
    EXPECT_FALSE(playback.isPlaying());
    ASSERT_TRUE(test::spinUntil([&] { return !section.deleting(); }, 3000));
    EXPECT_EQ(section.failure(), store::DeleteError(store::DeleteError::Kind::offline).localizedDescription());
    EXPECT_EQ(section.failureLine(QStringLiteral("player")), section.failureText());
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(recordings->recordingTakes(meeting).size(), 1u);

    service->offline = false;
    section.confirmDelete();
    ASSERT_TRUE(test::spinUntil([&] { return deleted == 1; }, 3000));
    EXPECT_TRUE(recordings->recordingTakes(meeting).empty());
}

TEST_F(RecordingLibraryTest, TheUploadLineFollowsTheStoredTakes) {
    platform::network::FakeNetworkPathMonitor* monitor = nullptr;
    auto owned = std::make_unique<platform::network::FakeNetworkPathMonitor>();
    monitor = owned.get();
    platform::network::Connectivity connectivity(std::move(owned));
    RecordingUploadLine line;
    line.setClock(&clock);
    line.setConnectivity(&connectivity);

    // Nothing for a local meeting, nor for takes that are up or never ended.
    const QUuid local = addMeeting(QStringLiteral("local"));
    addTake(local, 0, 10);
    line.attach(library.get(), recordings.get(), local);
    EXPECT_FALSE(line.shown());
    const auto open = addTake(meeting, 0, 0);
    auto first = addTake(meeting, 0, 10);
    auto second = addTake(meeting, 20, 30);
    setColumns(first, "uploaded_at = '2025-03-04 09:00:00.000'");
    setColumns(second, "uploaded_at = '2025-03-04 09:00:00.000'");
    line.attach(library.get(), recordings.get(), meeting);
    EXPECT_FALSE(line.shown());

    // Pending with a next attempt: the time; a time in the past: the plain waiting text.
    setColumns(second, "uploaded_at = NULL, next_upload_at = '2025-03-04 10:00:00.000'");
    line.refreshPending();
    ASSERT_TRUE(line.shown());
    EXPECT_EQ(line.kind(), QStringLiteral("waitingToRetry"));
    EXPECT_TRUE(line.showsRetry());
    EXPECT_EQ(line.icon(), QStringLiteral("clock.arrow.circlepath"));
    clock.advance(24h);
    EXPECT_EQ(line.text(), core::strings::text("mac.recording.upload.waiting"));

    // An unknown error gives no reason and no next attempt; a known one fails even online.
    setColumns(first, "uploaded_at = NULL, upload_error = 'timeout', next_upload_at = '2025-03-04 09:30:00.000'");
    setColumns(second, "upload_error = 'file_missing'");
    line.refreshPending();
    ASSERT_TRUE(line.pending());
    EXPECT_EQ(line.pending()->stopReason, AnnotationUploadError::fileMissing);
    EXPECT_FALSE(line.pending()->nextAttempt);
    EXPECT_EQ(line.kind(), QStringLiteral("failed"));
    EXPECT_TRUE(line.warning());
    EXPECT_EQ(line.text(), core::strings::text("mac.recording.upload.failed_file_missing"));

    // Offline without a reason: the connection text, even with a next attempt known.
    setColumns(second, "upload_error = NULL");
    line.refreshPending();
    monitor->update(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(line.kind(), QStringLiteral("waitingForConnection"));
    EXPECT_FALSE(line.showsRetry());

    // Sync off: nothing.
    library->setSyncEnabled(false);
    EXPECT_FALSE(line.shown());
    library->setSyncEnabled(true);

    // A retry shows uploading at once, without the retry button, until the library's retry ends;
    // the line then reads the takes as stored (the retry cleared the errors).
    monitor->update(true);
    QCoreApplication::processEvents();
    setColumns(second, "upload_error = 'refused'");
    line.refreshPending();
    ASSERT_EQ(line.kind(), QStringLiteral("failed"));
    EXPECT_EQ(line.text(), core::strings::text("mac.recording.upload.failed_refused"));
    line.retry();
    EXPECT_TRUE(line.retrying());
    EXPECT_EQ(line.kind(), QStringLiteral("uploading"));
    EXPECT_TRUE(line.showsProgress());
    EXPECT_FALSE(line.showsRetry());
    ASSERT_TRUE(test::spinUntil([&] { return !line.retrying(); }, 5000));
    EXPECT_NE(line.kind(), QStringLiteral("failed"));
    Q_UNUSED(open);
}

TEST(RecordingUploadPending, FirstKnownReasonAndEarliestAttemptOfTheOpenTakes) {
    auto take = [](double start, double end, std::optional<QString> error, std::optional<QDateTime> next) {
        MeetingRecordingTake t;
        t.start = start;
        t.end = end;
        t.uploadError = std::move(error);
        t.nextUploadAt = std::move(next);
        return t;
    };
    const QDateTime early = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC), late = early.addSecs(60);
    auto pending = recordingUploadPending({take(0, 5, QStringLiteral("refused"), std::nullopt),
                                           take(5, 9, QStringLiteral("file_missing"), std::nullopt),
                                           take(9, 12, std::nullopt, late), take(12, 14, std::nullopt, early),
                                           take(14, 14, std::nullopt, early.addSecs(-5))});
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->stopReason, AnnotationUploadError::refused);
    EXPECT_EQ(pending->nextAttempt, early);
    EXPECT_FALSE(recordingUploadPending({take(3, 3, std::nullopt, early)}));
    EXPECT_EQ(recordingUploadFailureText(QStringLiteral("anything")), core::strings::text("mac.recording.upload.failed_refused"));
}

}  // namespace
}  // namespace velto::ui::meeting
