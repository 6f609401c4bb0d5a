#include "uploads/RecordingLibrary.h"

#include "api/APIError.h"
#include "audio/AacFile.h"
#include "audio/RecordingTrack.h"
#include "core/Dates.h"
#include "core/Ids.h"
#include "core/Preferences.h"
#include "platform/network/Connectivity.h"
#include "store/MeetingLibrary.h"
#include "support/FakeClock.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <variant>

using namespace std::chrono_literals;
using velto::api::APIError;
using velto::api::RecordingTrack;
using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::uploads;
using velto::test::waitOrThrow;

namespace {

// Delivers queued work until the condition holds (or three seconds pass).
bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

class NoMeetingService final : public store::MeetingService {
public:
    QCoro::Task<DeleteOutcome> deleteMeeting(QString) override { co_return DeleteOutcome::deleted; }
};

// Records each upload; fails by script (one entry per call, nullopt = success).
class FakeRecordingService final : public RecordingService {
public:
    struct Upload {
        QString remoteId, clientId;
        RecordingTrack track;
        int64_t startMs, endMs;
        QString file;
    };
    using Failure = std::function<void()>;
    std::vector<Upload> uploads;
    std::deque<Failure> script;
    std::vector<QString> deletions;
    Failure deleteFailure;
    std::function<void()> duringUpload;

    QCoro::Task<void> uploadRecordingTrack(QString remoteId, QString clientId, RecordingTrack track, int64_t startMs,
                                           int64_t endMs, QString file) override {
        uploads.push_back({remoteId, clientId, track, startMs, endMs, file});
        if (duringUpload) duringUpload();
        Failure failure;
        if (!script.empty()) {
            failure = script.front();
            script.pop_front();
        }
        if (failure) failure();
        co_return;
    }
    QCoro::Task<void> deleteRecordings(QString remoteId) override {
        deletions.push_back(remoteId);
        if (deleteFailure) deleteFailure();
        co_return;
    }
};

template <class E>
FakeRecordingService::Failure fails(E error) {
    return [error] { throw error; };
}

struct MeetingOptions {
    QString mode = QStringLiteral("cloud");
    std::optional<QString> remoteId = QStringLiteral("R-1");
    QString owner = QStringLiteral("user-1");
    bool completed = true;
    std::optional<QString> organization;
};

class RecordingsTest : public ::testing::Test {
protected:
    test::TempDir temp;
    test::FakeClock clock;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::shared_ptr<FakeRecordingService> service = std::make_shared<FakeRecordingService>();
    std::unique_ptr<store::MeetingLibrary> library;
    std::unique_ptr<RecordingLibrary> recordings;
    std::atomic<int> mixes{0};
    std::atomic<bool> mixFails{false};

    void SetUp() override {
        library = std::make_unique<store::MeetingLibrary>(db, std::make_shared<NoMeetingService>(), &preferences);
        library->setClock(&clock);
        library->setOwnerId(QStringLiteral("user-1"));
        library->setSyncEnabled(true);
        recordings = std::make_unique<RecordingLibrary>(*library, service);
        recordings->setClock(&clock);
        recordings->setMixer([this](const audio::RecordingTakeFiles& take, std::span<const TranscriptSegment>) {
            ++mixes;
            std::this_thread::sleep_for(50ms);
            if (mixFails) throw audio::MixError::failed(QStringLiteral("no audio"));
            QFile file(take.mixedFileLocation());
            file.open(QIODevice::WriteOnly);
            file.write("mixed");
        });
    }

    QUuid addMeeting(MeetingOptions o = MeetingOptions()) {
        const QUuid id = ids::newUuid();
        db->queue().write([&](store::Database& d) {
            const QDateTime t = clock.now();
            std::optional<QDateTime> completed;
            if (o.completed) completed = t;
            d.execute(
                "INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, remote_id, "
                "created_at, updated_at, completed_at, mode, organization_id) VALUES (?, ?, 'M', ?, ?, 'w', ?, ?, ?, ?, ?, ?)",
                ids::upper(id), o.owner, t, t, o.remoteId, t, t, completed, o.mode, o.organization);
        });
        return id;
    }

    static void touch(const QString& path, const QByteArray& bytes = "audio") {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    // A sealed take (end > start unless open) with its track files on disk.
    MeetingRecordingTake addTake(const QUuid& meeting, double start, double end, bool system = true,
                                 bool files = true) {
        MeetingRecordingTake take;
        take.id = ids::newUuid();
        take.meetingId = meeting;
        take.start = start;
        take.end = end;
        const QString folder = RecordingLibrary::recordingsFolder(meeting);
        take.microphoneAudioFile = trackFilePath(folder, take.id, RecordingTrack::microphone);
        if (system) take.systemAudioFile = trackFilePath(folder, take.id, RecordingTrack::system);
        db->queue().write([&](store::Database& d) {
            RecordingTakeStore::insertRecordingTake(d, take, clock.now());
            if (end > start) RecordingTakeStore::sealRecordingTake(d, take.id, end);
        });
        clock.advance(1ms);  // created_at orders takes
        if (files) {
            touch(take.microphoneAudioFile);
            if (system) touch(*take.systemAudioFile);
        }
        return take;
    }

    std::string column(const MeetingRecordingTake& take, const std::string& name) {
        return db->queue().read([&](store::Database& d) {
            auto v = d.fetchOne<std::optional<QString>>("SELECT CAST(" + name + " AS TEXT) FROM meeting_recordings WHERE id = ?",
                                                        ids::upper(take.id));
            if (!v) return std::string("<none>");
            return *v ? (*v)->toStdString() : std::string("NULL");
        });
    }
    std::optional<QDateTime> nextUploadAt(const MeetingRecordingTake& take) {
        return db->queue().read([&](store::Database& d) {
            return *d.fetchOne<std::optional<QDateTime>>("SELECT next_upload_at FROM meeting_recordings WHERE id = ?",
                                                         ids::upper(take.id));
        });
    }
    void upload(std::optional<QUuid> meeting = std::nullopt, bool force = false) {
        waitOrThrow(recordings->uploadPendingRecordings(meeting, force));
    }
    std::vector<RecordingTrack> tracksSent() const {
        std::vector<RecordingTrack> out;
        for (const auto& u : service->uploads) out.push_back(u.track);
        return out;
    }
};

// ---- Takes store ----

TEST_F(RecordingsTest, InsertedTakeIsOpenUntilSealedAndRowsThatAreNotTakesAreNeverListed) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 3, 3);
    auto takes = recordings->recordingTakes(meeting);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_TRUE(takes[0].isOpen());
    EXPECT_EQ(takes[0].end, 3);

    const QString folder = RecordingLibrary::recordingsFolder(meeting);
    db->queue().write([&](store::Database& d) {
        const QDateTime t = clock.now();
        // Not a UUID; NULL-free but pointing outside the folder; escaping with "..".
        d.execute("INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds, microphone_audio_file, "
                  "created_at) VALUES ('not-a-uuid', ?, 'audio', 0, 1, ?, ?)",
                  ids::upper(meeting), folder + "/a-microphone.m4a", t);
        d.execute("INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds, microphone_audio_file, "
                  "created_at) VALUES (?, ?, 'audio', 1, 2, ?, ?)",
                  ids::newUpper(), ids::upper(meeting), QStringLiteral("/etc/passwd"), t);
        d.execute("INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds, microphone_audio_file, "
                  "created_at) VALUES (?, ?, 'audio', 2, 3, ?, ?)",
                  ids::newUpper(), ids::upper(meeting), folder + "/../../velto.sqlite", t);
        d.execute("UPDATE meeting_recordings SET mixed_uploaded_at = ?, system_audio_file = NULL WHERE id = ?", t,
                  ids::upper(take.id));
    });
    takes = recordings->recordingTakes(meeting);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].id, take.id);
    EXPECT_FALSE(takes[0].systemAudioFile);
    EXPECT_EQ(takes[0].uploadedTracks, std::set<RecordingTrack>{RecordingTrack::mixed});
    EXPECT_TRUE(recordings->recordingTakes(ids::newUuid()).empty());
}

// A track file in the folder that is a link to a file elsewhere is refused like a path outside it:
// the take is not listed, so nothing reads, uploads or deletes through it.
TEST_F(RecordingsTest, ATakeWhoseTrackLinksOutOfTheFolderIsRefused) {
    const QUuid meeting = addMeeting();
    const QString folder = RecordingLibrary::recordingsFolder(meeting);
    QDir().mkpath(folder);
    const QString outside = QDir(folder).filePath("../../outside.m4a");
    touch(outside);
    const QString link = QDir(folder).filePath(ids::newUpper() + "-microphone.m4a");
    ASSERT_TRUE(QFile::link(QDir::cleanPath(outside), link));
    const QString inner = QDir(folder).filePath("inner.m4a");
    touch(inner);
    const QString innerLink = QDir(folder).filePath(ids::newUpper() + "-microphone.m4a");
    ASSERT_TRUE(QFile::link(inner, innerLink));
    db->queue().write([&](store::Database& d) {
        const QDateTime t = clock.now();
        for (const auto& [file, start] : {std::pair{link, 0}, std::pair{innerLink, 5}})
            d.execute("INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds, "
                      "microphone_audio_file, created_at) VALUES (?, ?, 'audio', ?, ?, ?, ?)",
                      ids::newUpper(), ids::upper(meeting), start, start + 1, file, t);
    });
    const auto takes = recordings->recordingTakes(meeting);
    ASSERT_EQ(takes.size(), 1u) << "only the link that stays in the folder";
    EXPECT_EQ(takes[0].microphoneAudioFile, innerLink);
    EXPECT_FALSE(isInsideRecordingsFolder(link, meeting));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(RecordingsTest, DeletingOneTakeRemovesTrackAndWorkingFilesButLeavesTheMix) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 5);
    touch(workingFilePath(take.microphoneAudioFile));
    touch(take.fileURL());
    recordings->deleteRecordingTake(take);
    EXPECT_TRUE(recordings->recordingTakes(meeting).empty());
    EXPECT_FALSE(QFileInfo::exists(take.microphoneAudioFile));
    EXPECT_FALSE(QFileInfo::exists(workingFilePath(take.microphoneAudioFile)));
    EXPECT_FALSE(QFileInfo::exists(*take.systemAudioFile));
    EXPECT_TRUE(QFileInfo::exists(take.fileURL()));
}

TEST_F(RecordingsTest, DeletingAMeetingsRecordingsCallsTheServiceOnlyForUploadedTakes) {
    // No takes: the folder stays.
    const QUuid empty = addMeeting();
    touch(RecordingLibrary::recordingsFolder(empty) + "/keep.txt");
    waitOrThrow(recordings->deleteRecordings(empty));
    EXPECT_TRUE(QFileInfo::exists(RecordingLibrary::recordingsFolder(empty) + "/keep.txt"));

    // Nothing uploaded: local deletion only.
    const QUuid local = addMeeting();
    addTake(local, 0, 2);
    waitOrThrow(recordings->deleteRecordings(local));
    EXPECT_TRUE(service->deletions.empty());
    EXPECT_TRUE(recordings->recordingTakes(local).empty());
    EXPECT_FALSE(QFileInfo::exists(RecordingLibrary::recordingsFolder(local)));

    // Uploaded, service offline: nothing changes locally.
    const QUuid cloud = addMeeting();
    auto take = addTake(cloud, 0, 2);
    db->queue().write([&](store::Database& d) {
        d.execute("UPDATE meeting_recordings SET microphone_uploaded_at = ? WHERE id = ?", clock.now(), ids::upper(take.id));
    });
    service->deleteFailure = [] { throw APIError::network("offline"); };
    EXPECT_THROW(waitOrThrow(recordings->deleteRecordings(cloud)), store::DeleteError);
    EXPECT_EQ(recordings->recordingTakes(cloud).size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(take.microphoneAudioFile));

    // Not found counts as deleted.
    service->deleteFailure = [] { throw APIError::notFound(); };
    waitOrThrow(recordings->deleteRecordings(cloud));
    EXPECT_EQ(service->deletions, (std::vector<QString>{"R-1", "R-1"}));
    EXPECT_TRUE(recordings->recordingTakes(cloud).empty());
}

TEST_F(RecordingsTest, DeletionWaitsForTheUploadInFlightAndNoFurtherTrackGoesUp) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2);
    touch(take.fileURL());  // mixed, microphone, system
    bool deleted = false;
    std::optional<QCoro::Task<>> deletion;
    service->duringUpload = [&] {
        if (deletion) return;
        deletion.emplace(recordings->deleteRecordings(meeting));
        deleted = true;
    };
    upload(meeting, true);
    ASSERT_TRUE(deleted);
    waitOrThrow(std::move(*deletion));
    EXPECT_EQ(tracksSent(), std::vector<RecordingTrack>{RecordingTrack::mixed});
    EXPECT_EQ(service->deletions.size(), 1u);  // the mixed track went up before the deletion ran
    EXPECT_TRUE(recordings->recordingTakes(meeting).empty());
}

// ---- Mixing ----

TEST_F(RecordingsTest, TakesWithoutSystemOrAlreadyMixedNeedNoMixer) {
    const QUuid meeting = addMeeting();
    auto voice = addTake(meeting, 0, 2, false);
    auto mixed = addTake(meeting, 2, 4);
    touch(mixed.fileURL());
    EXPECT_TRUE(waitOrThrow(recordings->mixRecordingTake(voice)));
    EXPECT_TRUE(waitOrThrow(recordings->mixRecordingTake(mixed)));
    recordings->mixedRecording(meeting);
    EXPECT_EQ(mixes.load(), 0);
    EXPECT_EQ(recordings->recordingMixRevision(meeting), 0);
}

TEST_F(RecordingsTest, TwoConcurrentMixesOfOneTakeRunTheMixerOnce) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2);
    auto first = recordings->mixRecordingTake(take);
    auto second = recordings->mixRecordingTake(take);
    EXPECT_TRUE(waitOrThrow(std::move(first)));
    EXPECT_TRUE(waitOrThrow(std::move(second)));
    EXPECT_EQ(mixes.load(), 1);
    EXPECT_EQ(recordings->recordingMixRevision(meeting), 1);
    EXPECT_TRUE(QFileInfo::exists(take.fileURL()));
}

TEST_F(RecordingsTest, AFailedMixIsRememberedAndTheNextLoadTriesAgain) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2);
    mixFails = true;
    EXPECT_FALSE(waitOrThrow(recordings->mixRecordingTake(take)));
    EXPECT_TRUE(recordings->unmixableRecordings().contains(take.id));
    EXPECT_EQ(recordings->recordingMixRevision(meeting), 1);
    mixFails = false;
    recordings->mixedRecording(meeting);
    EXPECT_FALSE(recordings->unmixableRecordings().contains(take.id));
    waitOrThrow(recordings->mixPendingTakes(meeting));
    EXPECT_EQ(mixes.load(), 2);
    EXPECT_TRUE(QFileInfo::exists(take.fileURL()));
}

// What a page shows while a meeting's pass runs: the sealed takes' mixes are coming from its start
// until each ends; a take still open is finished by no one in this run.
TEST_F(RecordingsTest, APassKnowsTheMixesToComeAndTheTakesLeftOpen) {
    const QUuid meeting = addMeeting();
    auto first = addTake(meeting, 0, 2);
    auto second = addTake(meeting, 2, 4);
    auto open = addTake(meeting, 4, 4);
    QSignalSpy changes(recordings.get(), &RecordingLibrary::mixingRecordingsChanged);
    auto pass = recordings->mixPendingTakes(meeting);
    EXPECT_TRUE(recordings->isMixing(first.id));
    EXPECT_TRUE(recordings->isMixing(second.id));
    EXPECT_FALSE(recordings->isMixing(open.id));
    EXPECT_TRUE(recordings->unfinishedRecordings().contains(open.id));
    EXPECT_FALSE(recordings->unfinishedRecordings().contains(first.id));
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).value<QUuid>(), meeting);
    waitOrThrow(std::move(pass));
    EXPECT_FALSE(recordings->isMixing(first.id));
    EXPECT_FALSE(recordings->isMixing(second.id));
    EXPECT_EQ(mixes.load(), 2);
    EXPECT_TRUE(recordings->unfinishedRecordings().contains(open.id));
}

TEST_F(RecordingsTest, AMixOfAnUploadedTakeReopensItForTheMixedTrackOnly) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2);
    mixFails = true;
    upload();  // the mix fails: microphone and system go up
    EXPECT_EQ(tracksSent(), (std::vector<RecordingTrack>{RecordingTrack::microphone, RecordingTrack::system}));
    EXPECT_NE(column(take, "uploaded_at"), "NULL");
    mixFails = false;
    EXPECT_TRUE(waitOrThrow(recordings->mixRecordingTake(take)));
    // The reopened take is sent by a forced pass of its own.
    pumpUntil([&] { return service->uploads.size() >= 3 && !recordings->drainingRecordings(); });
    ASSERT_EQ(service->uploads.size(), 3u);
    EXPECT_EQ(service->uploads[2].track, RecordingTrack::mixed);
}

// ---- Repair ----

class RepairTest : public RecordingsTest {
protected:
    // An open take whose microphone (and system) working files hold `seconds` of tone.
    MeetingRecordingTake openTake(const QUuid& meeting, double start, double seconds) {
        auto take = addTake(meeting, start, start, true, false);
        for (const auto& path : {take.microphoneAudioFile, *take.systemAudioFile}) {
            QDir().mkpath(QFileInfo(path).path());
            audio::AacFileWriter writer(workingFilePath(path), audio::trackFileSettings());
            std::vector<float> samples(static_cast<size_t>(seconds * 24000));
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(float(i) * 0.05f);
            writer.write(samples);
            writer.close();
        }
        return take;
    }
    double endOf(const MeetingRecordingTake& take) {
        for (const auto& t : recordings->recordingTakes(take.meetingId))
            if (t.id == take.id) return t.end;
        return -1;
    }
};

TEST_F(RepairTest, SealsFromTheMicrophoneDeletesShortTakesAndSkipsTheMeetingBeingRecorded) {
    const QUuid meeting = addMeeting();
    const QUuid recording = addMeeting();
    const QUuid other = addMeeting({.owner = QStringLiteral("user-2")});
    auto half = openTake(meeting, 10, 0.45);  // 0.512 s after AAC framing would count as more
    auto longer = openTake(meeting, 20, 0.6);
    auto live = openTake(recording, 0, 2);
    auto foreign = openTake(other, 0, 2);
    waitOrThrow(recordings->cleanUpEmptyTakes(recording));

    EXPECT_EQ(endOf(half), -1);
    EXPECT_FALSE(QFileInfo::exists(workingFilePath(half.microphoneAudioFile)));
    EXPECT_FALSE(QFileInfo::exists(half.microphoneAudioFile));
    EXPECT_NEAR(endOf(longer), 20.6, 1024.0 / 24000);
    EXPECT_TRUE(QFileInfo::exists(longer.microphoneAudioFile));
    EXPECT_TRUE(QFileInfo::exists(*longer.systemAudioFile));
    EXPECT_FALSE(QFileInfo::exists(workingFilePath(longer.microphoneAudioFile)));
    // Left alone: the meeting being recorded, and another account's take.
    EXPECT_EQ(endOf(live), 0);
    EXPECT_TRUE(QFileInfo::exists(workingFilePath(live.microphoneAudioFile)));
    EXPECT_TRUE(QFileInfo::exists(workingFilePath(foreign.microphoneAudioFile)));
}

// A page asked for the mix of a take still open (the start's repair had not reached it yet): the
// repair seals it and mixes it, and the page's section waits no longer.
TEST_F(RepairTest, ARepairedTakeIsNoLongerUnfinishedAndAMixAskedForComes) {
    const QUuid meeting = addMeeting();
    auto take = openTake(meeting, 0, 0.6);
    recordings->mixedRecording(meeting);
    EXPECT_TRUE(recordings->unfinishedRecordings().contains(take.id));
    waitOrThrow(recordings->cleanUpEmptyTakes(std::nullopt));
    EXPECT_GT(endOf(take), 0);
    EXPECT_FALSE(recordings->unfinishedRecordings().contains(take.id));
    EXPECT_TRUE(test::spinUntil([&] { return recordings->recordingMixRevision(meeting) == 1; }, 10000));
    EXPECT_EQ(mixes.load(), 1);
    EXPECT_TRUE(QFileInfo::exists(take.fileURL()));
}

TEST_F(RepairTest, AClosedTakeEndsAtTheLongerTrackAndAShortOneLeavesNothing) {
    const QUuid meeting = addMeeting();
    auto take = openTake(meeting, 4, 12.0);
    auto end = waitOrThrow(recordings->finishTake(take, 12.0, 11.5));
    ASSERT_TRUE(end);
    EXPECT_DOUBLE_EQ(*end, 16.0);
    EXPECT_DOUBLE_EQ(endOf(take), 16.0);
    const auto decoded = audio::decodeAudioFile(take.microphoneAudioFile);
    EXPECT_NEAR(double(decoded.samples.size()) / decoded.sampleRate, 12.0, 1024.0 / 24000);
    EXPECT_FALSE(QFileInfo::exists(workingFilePath(take.microphoneAudioFile)));

    auto shortTake = openTake(meeting, 30, 0.4);
    EXPECT_FALSE(waitOrThrow(recordings->finishTake(shortTake, 0.4, 0.4)));
    EXPECT_EQ(endOf(shortTake), -1);
    for (const auto& f : {shortTake.microphoneAudioFile, *shortTake.systemAudioFile}) {
        EXPECT_FALSE(QFileInfo::exists(f));
        EXPECT_FALSE(QFileInfo::exists(workingFilePath(f)));
    }
}

// The library can go (the app closing, an account switch) while a take's files are finished on
// its queue: the finishing stops after the file in hand and never reaches into the library.
TEST_F(RepairTest, FinishingAndRepairStopWhenTheLibraryIsGone) {
    const QUuid meeting = addMeeting();
    auto take = openTake(meeting, 4, 1.0);
    auto finishing = recordings->finishTake(take, 1.0, 1.0);
    recordings.reset();
    ASSERT_TRUE(pumpUntil([&] { return finishing.isReady(); }));
    EXPECT_FALSE(waitOrThrow(std::move(finishing)));
    EXPECT_TRUE(QFileInfo::exists(take.microphoneAudioFile));
    EXPECT_TRUE(QFileInfo::exists(workingFilePath(*take.systemAudioFile)));  // left for the next repair

    // The repair at the next start goes the same way when its library goes while a file is finished.
    recordings = std::make_unique<RecordingLibrary>(*library, service);
    std::atomic<int> finished{0};
    recordings->setTrackFinisher([&finished](const QString&) {
        ++finished;
        std::this_thread::sleep_for(50ms);
    });
    auto repairing = recordings->cleanUpEmptyTakes(std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return finished > 0; }));
    recordings.reset();
    ASSERT_TRUE(pumpUntil([&] { return repairing.isReady(); }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(column(take, "end_seconds"), column(take, "start_seconds"));  // still open: the next start seals it
}

TEST_F(RepairTest, ATakeWithoutReadableMicrophoneIsDeletedAndAFinishedOneIsMeasured) {
    const QUuid meeting = addMeeting();
    auto unreadable = addTake(meeting, 0, 0, false, false);
    touch(workingFilePath(unreadable.microphoneAudioFile), "garbage");
    auto finished = openTake(meeting, 5, 1.0);
    audio::exportTrackFile(finished.microphoneAudioFile);  // the working file is gone, the m4a remains
    waitOrThrow(recordings->cleanUpEmptyTakes(std::nullopt));
    EXPECT_EQ(endOf(unreadable), -1);
    EXPECT_NEAR(endOf(finished), 6.0, 1024.0 / 24000);
}

// ---- Upload queue ----

TEST_F(RecordingsTest, TracksGoUpInOrderWithClientIdsAndMilliseconds) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 1.2345, 12.0005);
    upload(meeting, true);
    ASSERT_EQ(tracksSent(), (std::vector<RecordingTrack>{RecordingTrack::mixed, RecordingTrack::microphone,
                                                         RecordingTrack::system}));
    EXPECT_EQ(service->uploads[1].clientId, ids::upper(take.id) + ":microphone");
    EXPECT_EQ(service->uploads[1].remoteId, "R-1");
    EXPECT_EQ(service->uploads[1].startMs, 1235);
    EXPECT_EQ(service->uploads[1].endMs, 12001);
    EXPECT_EQ(service->uploads[1].file, take.microphoneAudioFile);
    EXPECT_NE(column(take, "uploaded_at"), "NULL");
    EXPECT_EQ(recordings->recordingUploadRevision(meeting), 1);
    EXPECT_FALSE(recordings->drainingRecordings());
    EXPECT_FALSE(recordings->uploadingRecordingsOf());
}

// The library can go while a sent track is being marked in the database: the pass ends there and
// the take is left for the next library to finish.
TEST_F(RecordingsTest, AnUploadThatResumesAfterTheLibraryIsGoneStops) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 5, false);
    // The database is busy for a moment after the track went up, so the mark waits.
    service->duringUpload = [this] { db->queue().writeDetached([](store::Database&) { std::this_thread::sleep_for(200ms); }); };
    auto uploading = recordings->uploadPendingRecordings(meeting, true);
    ASSERT_TRUE(pumpUntil([&] { return service->uploads.size() == 1; }));
    recordings.reset();
    ASSERT_TRUE(pumpUntil([&] { return uploading.isReady(); }));
    db->queue().drain();
    EXPECT_EQ(service->uploads.size(), 1u);
    EXPECT_NE(column(take, "microphone_uploaded_at"), "NULL");
    EXPECT_EQ(column(take, "uploaded_at"), "NULL");
}

TEST_F(RecordingsTest, TransientFailuresBackOffAndAUserRetryKeepsTheCount) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2, false);
    const int expected[] = {60, 300, 900, 3600, 3600};
    for (int delay : expected) {
        service->script.push_back(fails(APIError::server(500)));
        const QDateTime now = clock.now();
        upload(meeting, true);
        EXPECT_EQ(nextUploadAt(take), now.addSecs(delay));
        clock.advance(1s);
    }
    // Not forced and not due yet: not selected.
    const auto sent = service->uploads.size();
    upload();
    EXPECT_EQ(service->uploads.size(), sent);

    const QUuid second = addMeeting();
    auto other = addTake(second, 0, 2, false);
    for (int i = 0; i < 3; ++i) {
        service->script.push_back(fails(APIError::network("down")));
        upload(second, true);
    }
    service->script.push_back(fails(APIError::unauthorized()));
    const QDateTime now = clock.now();
    waitOrThrow(recordings->retryRecordingUpload(second));
    EXPECT_EQ(column(other, "upload_attempts"), "4");
    EXPECT_EQ(nextUploadAt(other), now.addSecs(3600));
}

TEST_F(RecordingsTest, FailuresEitherStopTheTakeOrScheduleARetry) {
    struct Case {
        const char* name;
        FakeRecordingService::Failure failure;
        const char* error;  // "NULL": retried
    };
    const std::vector<Case> cases{
        {"403", fails(APIError::forbidden()), "refused"},
        {"400", fails(APIError::server(400)), "refused"},
        {"413", fails(APIError::server(413)), "refused"},
        {"415", fails(APIError::server(415)), "refused"},
        {"422", fails(APIError::server(422)), "refused"},
        {"404", fails(APIError::notFound()), "meeting_deleted"},
        {"401", fails(APIError::unauthorized()), "NULL"},
        {"500", fails(APIError::server(500)), "NULL"},
        {"transport", fails(APIError::network("reset")), "NULL"},
        {"sso", fails(api::SingleSignOnRequired(QStringLiteral("sso"))), "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid meeting = addMeeting();
        auto take = addTake(meeting, 0, 2, false);
        service->script.push_back(c.failure);
        upload(meeting, true);
        EXPECT_EQ(column(take, "upload_error"), c.error);
        EXPECT_EQ(column(take, "upload_attempts"), std::string(c.error) == "NULL" ? "1" : "0");
        EXPECT_EQ(column(take, "uploaded_at"), "NULL");
    }
}

TEST_F(RecordingsTest, AFailureOnTheSystemTrackResendsOnlyTheSystemTrack) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2);
    service->script = {nullptr, nullptr, fails(APIError::server(503))};
    upload(meeting, true);
    EXPECT_EQ(tracksSent().size(), 3u);
    EXPECT_NE(column(take, "mixed_uploaded_at"), "NULL");
    EXPECT_NE(column(take, "microphone_uploaded_at"), "NULL");
    service->uploads.clear();
    upload(meeting, true);
    EXPECT_EQ(tracksSent(), std::vector<RecordingTrack>{RecordingTrack::system});
    EXPECT_NE(column(take, "uploaded_at"), "NULL");
}

TEST_F(RecordingsTest, AMissingFileStopsTheTakeAndARetryStopsItAgain) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2, false);
    QFile::remove(take.microphoneAudioFile);
    upload(meeting, true);
    EXPECT_TRUE(service->uploads.empty());
    EXPECT_EQ(column(take, "upload_error"), "file_missing");
    waitOrThrow(recordings->retryRecordingUpload(meeting));
    EXPECT_EQ(column(take, "upload_error"), "file_missing");
    EXPECT_EQ(recordings->recordingUploadRevision(meeting), 3);
}

TEST_F(RecordingsTest, TakesThatAreNotEligibleAreNeverSelected) {
    library->setOrganizationId(QStringLiteral("org-1"));
    std::vector<MeetingRecordingTake> never{
        addTake(addMeeting({.completed = false}), 0, 2, false),
        addTake(addMeeting({.mode = QStringLiteral("local")}), 0, 2, false),
        addTake(addMeeting({.remoteId = std::nullopt}), 0, 2, false),
        addTake(addMeeting({.owner = QStringLiteral("user-2")}), 0, 2, false),
        addTake(addMeeting(), 3, 3, false),
        addTake(addMeeting({.organization = QStringLiteral("org-2")}), 0, 2, false),
    };
    auto inOrg = addTake(addMeeting({.organization = QStringLiteral("org-1")}), 0, 2, false);
    auto noOrg = addTake(addMeeting(), 0, 2, false);
    upload(std::nullopt, true);
    ASSERT_EQ(service->uploads.size(), 2u);
    EXPECT_EQ(service->uploads[0].clientId, ids::upper(inOrg.id) + ":microphone");
    EXPECT_EQ(service->uploads[1].clientId, ids::upper(noOrg.id) + ":microphone");
    for (const auto& t : never) EXPECT_EQ(column(t, "uploaded_at"), "NULL");
}

TEST_F(RecordingsTest, SelectionTextAndRequestsMergedDuringAPass) {
    library->setOrganizationId(QStringLiteral("org-1"));
    RecordingUploadRequest two;
    const QUuid a = ids::newUuid(), b = ids::newUuid();
    two.merge(a, false);
    two.merge(b, false);
    EXPECT_EQ(recordings->selection(two).sql,
              "SELECT r.*, m.remote_id FROM meeting_recordings r JOIN meetings m ON m.id = r.meeting_id\n"
              "WHERE r.uploaded_at IS NULL AND r.upload_error IS NULL AND r.end_seconds > r.start_seconds\n"
              "  AND m.mode = 'cloud' AND m.remote_id IS NOT NULL AND m.owner_user_id = ?\n"
              "  AND m.completed_at IS NOT NULL AND (m.organization_id IS NULL OR m.organization_id = ?) AND "
              "r.meeting_id IN (?,?) AND (r.next_upload_at IS NULL OR r.next_upload_at <= ?) ORDER BY r.created_at");
    EXPECT_EQ(recordings->selection(two).arguments.size(), 5u);

    const QUuid meeting = addMeeting();
    addTake(meeting, 0, 2, false);
    std::optional<RecordingUploadRequest> seen;
    service->duringUpload = [&] {
        if (seen) return;
        recordings->uploadPendingRecordings(a, true);
        recordings->uploadPendingRecordings(std::nullopt, false);
        seen = recordings->queuedRecordingUploads();
    };
    upload();
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, (RecordingUploadRequest{true, {a}, false, {a}}));
    EXPECT_FALSE(recordings->queuedRecordingUploads());
}

// The network state comes from the monitor the meeting library observes, and its return runs the
// forced pass the application installs.
TEST_F(RecordingsTest, AnOfflinePassSendsNothingAndSpendsNoAttemptAndTheReturnSendsAll) {
    auto* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    int forcedPasses = 0;
    library->setForcedRecordingPass([&] {
        ++forcedPasses;
        return recordings->uploadPendingRecordings(std::nullopt, true);
    });
    library->startObserving(&connectivity);
    auto setOnline = [&](bool online) {
        monitor->update(online);
        ASSERT_TRUE(pumpUntil([&] { return recordings->isOnline() == online; }));
    };

    const QUuid meeting = addMeeting();
    auto waiting = addTake(meeting, 0, 2, false);
    service->script.push_back(fails(APIError::server(500)));
    upload(meeting, true);  // now waits for its retry, one attempt spent
    ASSERT_EQ(column(waiting, "upload_attempts"), "1");
    auto due = addTake(meeting, 2, 4, false);

    setOnline(false);
    for (bool force : {false, true}) upload(meeting, force);
    upload(std::nullopt, true);
    EXPECT_EQ(service->uploads.size(), 1u) << "offline: nothing is sent";
    EXPECT_EQ(column(waiting, "upload_attempts"), "1");
    EXPECT_EQ(column(due, "upload_attempts"), "0");
    EXPECT_EQ(column(due, "next_upload_at"), "NULL");
    EXPECT_FALSE(recordings->drainingRecordings());

    setOnline(true);
    ASSERT_TRUE(pumpUntil([&] { return column(waiting, "uploaded_at") != "NULL" && column(due, "uploaded_at") != "NULL"; }));
    ASSERT_TRUE(pumpUntil([&] { return !recordings->drainingRecordings(); }));
    EXPECT_EQ(forcedPasses, 1) << "the return forces a pass, also over the take waiting for its retry";
    EXPECT_EQ(service->uploads.size(), 3u);

    // Going offline during a pass: the takes after it wait, unspent.
    auto first = addTake(meeting, 4, 6, false);
    auto second = addTake(meeting, 6, 8, false);
    service->duringUpload = [&] {
        monitor->update(false);
        QCoreApplication::processEvents();
    };
    upload(meeting, true);
    EXPECT_NE(column(first, "uploaded_at"), "NULL");
    EXPECT_EQ(column(second, "uploaded_at"), "NULL");
    EXPECT_EQ(column(second, "upload_attempts"), "0");
    EXPECT_EQ(service->uploads.size(), 4u);
}

TEST_F(RecordingsTest, ACancelledUploadIsNoAttempt) {
    const QUuid meeting = addMeeting();
    auto take = addTake(meeting, 0, 2, true);
    service->script.push_back(nullptr);  // the mixed track goes up
    service->script.push_back(fails(UploadCancelled()));
    upload(meeting, true);
    EXPECT_EQ(column(take, "upload_attempts"), "0");
    EXPECT_EQ(column(take, "next_upload_at"), "NULL");
    EXPECT_EQ(column(take, "upload_error"), "NULL");
    EXPECT_EQ(column(take, "uploaded_at"), "NULL");
    EXPECT_NE(column(take, "mixed_uploaded_at"), "NULL");
    EXPECT_EQ(tracksSent(), (std::vector<RecordingTrack>{RecordingTrack::mixed, RecordingTrack::microphone}));

    upload();  // due at once, not forced: the remaining tracks go up
    EXPECT_EQ(tracksSent(), (std::vector<RecordingTrack>{RecordingTrack::mixed, RecordingTrack::microphone,
                                                         RecordingTrack::microphone, RecordingTrack::system}));
    EXPECT_NE(column(take, "uploaded_at"), "NULL");
}

// ---- Plan and status ----

TEST(RecordingUploadPlanTest, TracksInUploadOrder) {
    using T = RecordingTrack;
    struct Case {
        bool system, mixed;
        std::set<T> uploaded;
        std::vector<T> plan;
    };
    const std::vector<Case> cases{
        {false, false, {}, {T::microphone}},
        {true, false, {}, {T::microphone, T::system}},
        {true, true, {}, {T::mixed, T::microphone, T::system}},
        {true, true, {T::mixed}, {T::microphone, T::system}},
        {true, true, {T::mixed, T::microphone}, {T::system}},
        {true, true, {T::mixed, T::microphone, T::system}, {}},
        {false, true, {}, {T::mixed, T::microphone}},
        {false, false, {T::system}, {T::microphone}},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordingUploadPlan::tracks(c.system, c.mixed, c.uploaded), c.plan);
}

TEST(RecordingUploadPlanTest, StatusRulesAndTexts) {
    using S = RecordingUploadStatus;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    const QString reason = QStringLiteral("refused");
    EXPECT_FALSE(RecordingUploadPlan::status(false, true, false, reason, now));
    EXPECT_EQ(RecordingUploadPlan::status(true, true, false, reason, now), S{S::Uploading{}});
    EXPECT_EQ(RecordingUploadPlan::status(true, false, false, reason, now), S{S::Failed{reason}});
    EXPECT_EQ(RecordingUploadPlan::status(true, false, false, std::nullopt, now), S{S::WaitingForConnection{}});
    EXPECT_EQ(RecordingUploadPlan::status(true, false, true, std::nullopt, std::nullopt), S{S::WaitingToRetry{}});
    EXPECT_NE((S{S::WaitingToRetry{}}), (S{S::WaitingToRetry{now}}));
    EXPECT_EQ(S{S::WaitingToRetry{}}.textKey(now), "mac.recording.upload.waiting");
    EXPECT_EQ(S{S::WaitingToRetry{now.addSecs(5)}}.textKey(now), "mac.recording.upload.waiting_retry");
    EXPECT_EQ(S{S::Failed{"other"}}.textKey(now), "mac.recording.upload.failed_refused");
    EXPECT_EQ(S{S::Failed{"file_missing"}}.textKey(now), "mac.recording.upload.failed_file_missing");
}

}  // namespace
