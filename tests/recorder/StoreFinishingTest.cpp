// The recorder's audio takes, voice-note discard and raw microphone file against the real meeting
// library and takes store: what is left in the database and on disk.
#include "RecorderFakes.h"

#include "core/Ids.h"
#include "core/Preferences.h"
#include "platform/audio/FakeSoundServer.h"
#include "recorder/LibraryRecorderFinishing.h"
#include "store/MeetingLibrary.h"
#include "support/TempDir.h"
#include "uploads/RecordingLibrary.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using platform::audio::FakeSoundServer;

namespace {

class NoMeetingService final : public store::MeetingService {
public:
    QCoro::Task<DeleteOutcome> deleteMeeting(QString) override { co_return DeleteOutcome::deleted; }
};

class NoRecordingService final : public uploads::RecordingService {
public:
    QCoro::Task<void> uploadRecordingTrack(QString, QString, api::RecordingTrack, int64_t, int64_t, QString) override {
        co_return;
    }
    QCoro::Task<void> deleteRecordings(QString) override { co_return; }
};

class StoreFinishingTest : public ::testing::Test {
protected:
    test::TempDir temp;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::unique_ptr<store::MeetingLibrary> library;
    std::unique_ptr<uploads::RecordingLibrary> recordings;
    std::shared_ptr<LibraryRecorderFinishing> finishing;
    std::shared_ptr<FakePolicy> policy = std::make_shared<FakePolicy>();
    std::unique_ptr<MeetingRecorder> recorder;

    void SetUp() override {
        Preferences::setShared(&preferences);
        library = std::make_unique<store::MeetingLibrary>(db, std::make_shared<NoMeetingService>(), &preferences);
        library->setOwnerId(QStringLiteral("user-1"));
        recordings = std::make_unique<uploads::RecordingLibrary>(*library, std::make_shared<NoRecordingService>());
        finishing = std::make_shared<LibraryRecorderFinishing>(*library, *recordings);
        policy->mode = RecordingPolicy::Mode::local;
        makeRecorder(false);
    }
    void TearDown() override {
        if (recorder && recorder->isBusy()) runToEnd(recorder->tearDown(0, 0));
        recorder.reset();
        Preferences::setShared(nullptr);
    }
    void makeRecorder(bool keepsRawMicrophone) {
        MeetingRecorder::Services services = headlessServices();
        services.policy = policy;
        services.keepsRawMicrophoneLocation = keepsRawMicrophone;
        services.finishing = finishing;
        recorder = std::make_unique<MeetingRecorder>(std::move(services));
    }
    // Starts a recording and stores its unfinished row, as the library does at a start.
    QUuid startRecording(RecordingKind kind = RecordingKind::meeting) {
        runToEnd(recorder->start(std::nullopt, kind));
        EXPECT_EQ(recorder->state().kind, RecorderState::Kind::recording);
        const QUuid id = recorder->meetingId().value_or(QUuid());
        db->queue().write([&](store::Database& d) {
            const QDateTime t = QDateTime::currentDateTimeUtc();
            d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                      "updated_at, mode, kind) VALUES (?, 'user-1', 'M', ?, ?, 'w', ?, ?, 'local', ?)",
                      ids::upper(id), t, t, t, t,
                      kind == RecordingKind::voiceNote ? QStringLiteral("quick_thought") : QStringLiteral("meeting"));
        });
        return id;
    }
    bool meetingRowExists(const QUuid& id) {
        return db->queue().read([&](store::Database& d) {
            return *d.fetchOne<bool>("SELECT EXISTS(SELECT 1 FROM meetings WHERE id = ?)", ids::upper(id));
        });
    }
    QStringList filesOf(const QUuid& meeting) const {
        return QDir(uploads::RecordingLibrary::recordingsFolder(meeting)).entryList(QDir::Files);
    }
};

TEST_F(StoreFinishingTest, SealedTakeEndsAtTheLongerTrackWithItsFilesFinished) {
    const QUuid id = startRecording();
    for (const auto& clock : recorder->channelClocks()) clock->stop();  // only what is written here counts
    recorder->startAudioTake();
    ASSERT_TRUE(recorder->isRecordingAudio());
    const auto start = recorder->audioTake()->start;
    ASSERT_EQ(recordings->recordingTakes(id).size(), 1u);
    EXPECT_TRUE(recordings->recordingTakes(id)[0].isOpen());
    recorder->micTrack()->write(tone(12.0));
    recorder->systemTrack()->write(tone(11.5));
    recorder->stopAudioTake();
    runToEnd(recorder->waitForSealing());

    const auto takes = recordings->recordingTakes(id);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].start, start);
    EXPECT_NEAR(takes[0].end, start + 12.0, 0.01);
    const QString stem = ids::upper(takes[0].id);
    EXPECT_EQ(filesOf(id), (QStringList{stem + "-microphone.m4a", stem + "-system.m4a"}));
}

TEST_F(StoreFinishingTest, TakeOfFourTenthsOfASecondLeavesNoRowAndNoFiles) {
    const QUuid id = startRecording();
    for (const auto& clock : recorder->channelClocks()) clock->stop();
    recorder->startAudioTake();
    ASSERT_EQ(filesOf(id).size(), 2) << "both working files are written while the take records";
    recorder->micTrack()->write(tone(0.4));
    recorder->systemTrack()->write(tone(0.4));
    recorder->stopAudioTake();
    runToEnd(recorder->waitForSealing());
    EXPECT_TRUE(recordings->recordingTakes(id).empty());
    EXPECT_TRUE(filesOf(id).isEmpty());
}

TEST_F(StoreFinishingTest, DiscardedVoiceNoteTakesItsRowAndRecordingsAlong) {
    const QUuid id = startRecording(RecordingKind::voiceNote);
    recorder->startAudioTake();
    recorder->micTrack()->write(tone(1.0));
    runToEnd(recorder->discardVoiceNote());
    EXPECT_EQ(recorder->state(), RecorderState::idle());
    EXPECT_FALSE(meetingRowExists(id));
    EXPECT_FALSE(QDir(uploads::RecordingLibrary::recordingsFolder(id)).exists());
}

TEST_F(StoreFinishingTest, RawMicrophoneFileGoesWithTheMeeting) {
    preferences.setValue("debug.keepRawMicrophone", true);
    makeRecorder(true);
    const QUuid id = startRecording();
    runToEnd(recorder->stop(false));
    ASSERT_EQ(QDir(uploads::RecordingLibrary::recordingsFolder(id))
                  .entryList({QStringLiteral("*-raw-microphone.m4a")}, QDir::Files)
                  .size(),
              1);
    library->deleteUnfinishedMeeting(id);
    EXPECT_FALSE(meetingRowExists(id));
    EXPECT_FALSE(QDir(uploads::RecordingLibrary::recordingsFolder(id)).exists()) << "no debug file outlives its meeting";
}

}  // namespace
