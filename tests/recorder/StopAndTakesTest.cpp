// Audio takes of a recording, and what stopping and discarding do around the stored meeting: the
// notebook, the take sealing, the hand-offs after the stop, the in-person report, the naming log
// and the diagnostics of the end-of-meeting report.
#include "FinishingFakes.h"

#include "core/Paths.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "diagnostics/RecordingAnalyticsClient.h"
#include "platform/audio/FakeSoundServer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using platform::audio::FakeSoundServer;
namespace a = velto::diagnostics::analytics;

namespace {

class StopAndTakesTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Preferences preferences;
    std::shared_ptr<FakeSoundServer> server = std::make_shared<FakeSoundServer>();
    std::shared_ptr<FakePolicy> policy = std::make_shared<FakePolicy>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeFinishing> finishing = std::make_shared<FakeFinishing>(dir.path());
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    std::shared_ptr<a::RecordingAnalyticsClient> analytics = std::make_shared<a::RecordingAnalyticsClient>();
    std::unique_ptr<MeetingRecorder> recorder;

    void SetUp() override {
        Preferences::setShared(&preferences);
        a::setEnvironment({analytics, [](const char* name) -> std::optional<QString> {
                               if (std::string(name) == a::kAnalyticsKeySetting) return QStringLiteral("phc_test");
                               return std::nullopt;
                           }});
        a::configureAnalytics();
        policy->mode = RecordingPolicy::Mode::local;
        MeetingRecorder::Services services = headlessServices();
        services.soundServer = server;
        services.policy = policy;
        services.library = library;
        services.engines = engines;
        services.finishing = finishing;
        recorder = std::make_unique<MeetingRecorder>(std::move(services));
    }
    void TearDown() override {
        if (recorder && recorder->isBusy()) runToEnd(recorder->tearDown(0, 0));
        recorder.reset();
        a::setEnvironment({std::make_shared<a::RecordingAnalyticsClient>(), [](const char*) { return std::optional<QString>(); }});
        Preferences::setShared(nullptr);
    }

    void startRecording(RecordingKind kind = RecordingKind::meeting) {
        runToEnd(recorder->start(std::nullopt, kind));
        ASSERT_EQ(recorder->state().kind, RecorderState::Kind::recording);
        ASSERT_TRUE(recorder->meetingId().has_value());
    }
    void waitForSealing() { runToEnd(recorder->waitForSealing()); }
    // The clocks pad real-time silence into the tracks; stopped, only what a test writes counts.
    void holdClocks() {
        for (const auto& clock : recorder->channelClocks()) clock->stop();
    }
    std::vector<a::RecordingAnalyticsClient::Call> events(const QString& name) const {
        std::vector<a::RecordingAnalyticsClient::Call> found;
        for (const auto& call : analytics->of(QStringLiteral("capture")))
            if (call.name == name) found.push_back(call);
        return found;
    }
    void send(AudioChannel channel, const QString& text, double start, double end) {
        transcription::TranscriptUpdate update(channel, text, start, end, true, std::nullopt, std::nullopt);
        recorder->handleUpdate(update, channel);
    }
};

// ---- Audio takes

TEST_F(StopAndTakesTest, TakeEndsAtTheLongerTrackAndBecomesItsM4aFiles) {
    startRecording();
    ASSERT_TRUE(recorder->systemTrack());
    holdClocks();
    recorder->startAudioTake();
    ASSERT_TRUE(recorder->isRecordingAudio());
    const RecorderTake take = *recorder->audioTake();
    recorder->startAudioTake();
    EXPECT_EQ(recorder->audioTake()->id, take.id) << "a second start with a take open does nothing";
    ASSERT_EQ(finishing->inserted, std::vector<RecorderTake>{take});
    EXPECT_EQ(take.end, take.start);
    EXPECT_EQ(take.meetingId, *recorder->meetingId());
    const QString folder = finishing->recordingsFolder(*recorder->meetingId());
    EXPECT_EQ(take.microphoneAudioFile, folder + "/" + take.id.toString(QUuid::WithoutBraces).toUpper() + "-microphone.m4a");
    ASSERT_TRUE(take.systemAudioFile.has_value());
    EXPECT_TRUE(take.systemAudioFile->endsWith(QStringLiteral("-system.m4a")));
    EXPECT_TRUE(QFile::exists(audio::RecordingTrack::aacLocation(take.microphoneAudioFile)));

    recorder->micTrack()->write(tone(12.0));
    recorder->systemTrack()->write(tone(11.5));
    recorder->stopAudioTake();
    EXPECT_FALSE(recorder->isRecordingAudio());
    recorder->stopAudioTake();  // nothing open: nothing happens
    waitForSealing();

    ASSERT_EQ(finishing->sealed.size(), 1u);
    EXPECT_EQ(finishing->sealed[0].first, take.id);
    EXPECT_NEAR(finishing->sealed[0].second, take.start + 12.0, 0.01) << "the longer track, not the shorter";
    EXPECT_TRUE(QFile::exists(take.microphoneAudioFile));
    EXPECT_TRUE(QFile::exists(*take.systemAudioFile));
    EXPECT_FALSE(QFile::exists(audio::RecordingTrack::aacLocation(take.microphoneAudioFile)));
    EXPECT_TRUE(finishing->deleted.empty());
    EXPECT_FALSE(recorder->warning().has_value());
}

// The take of every recording opens once the start is through (the policy, the service's
// meeting): what was heard while the service took its time is in it, from the recording's start.
TEST_F(StopAndTakesTest, TheTakeOfEveryRecordingBeginsWhereTheRecordingDidThoughTheServiceWasSlow) {
    preferences.setValue("recording.audioInEveryMeeting", true);
    policy->mode = RecordingPolicy::Mode::cloud;
    auto service = std::make_shared<FakeService>();
    MeetingRecorder::Services services = headlessServices();
    services.soundServer = server;
    services.policy = policy;
    services.library = library;
    services.engines = engines;
    services.finishing = finishing;
    services.service = service;
    recorder = std::make_unique<MeetingRecorder>(std::move(services));
    // Three seconds heard on each side while the service makes the meeting.
    service->whileCreating = [&] {
        recorder->micTrack()->write(tone(3.0));
        if (recorder->systemTrack()) recorder->systemTrack()->write(tone(3.0));
    };
    startRecording();
    holdClocks();
    ASSERT_TRUE(recorder->remoteId().has_value()) << "a cloud meeting";
    ASSERT_TRUE(recorder->isRecordingAudio());
    const RecorderTake take = *recorder->audioTake();
    EXPECT_LT(take.start, 0.5) << "the take begins after what was heard first";
    recorder->micTrack()->write(tone(1.0));
    recorder->systemTrack()->write(tone(1.0));
    recorder->stopAudioTake();
    waitForSealing();
    ASSERT_EQ(finishing->sealed.size(), 1u);
    EXPECT_GE(finishing->sealed[0].second - take.start, 4.0);
    const auto microphone = audio::decodeAudioFile(take.microphoneAudioFile);
    EXPECT_GE(double(microphone.samples.size()) / microphone.sampleRate, 3.9) << "the file lacks the first seconds";

    // A take opened later begins where it is opened: nothing more is held.
    recorder->micTrack()->write(tone(2.0));
    recorder->systemTrack()->write(tone(2.0));
    recorder->startAudioTake();
    ASSERT_TRUE(recorder->isRecordingAudio());
    // Where the longer of the two tracks stands: before the clocks were held, a slow start may
    // have let one channel deliver more than the other.
    EXPECT_NEAR(recorder->audioTake()->start,
                std::max(recorder->micTrack()->position(), recorder->systemTrack()->position()), 0.05);
}

TEST_F(StopAndTakesTest, AStopWhileThePreviousMeetingsTakeStillSealsEndsTheNewRecording) {
    preferences.setValue("recording.audioInEveryMeeting", true);
    startRecording();
    recorder->micTrack()->write(tone(1.0));
    recorder->systemTrack()->write(tone(1.0));
    finishing->sealDelayMs = 400;
    auto first = recorder->stop(true);
    ASSERT_TRUE(test::spinUntil([&] { return recorder->state().kind == RecorderState::Kind::idle; }, 10000));
    finishing->sealDelayMs = 0;

    // A voice note started and ended while the meeting's take is still being sealed.
    startRecording(RecordingKind::voiceNote);
    const QUuid note = *recorder->meetingId();
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state().kind, RecorderState::Kind::idle) << "the second stop only waited for the first";
    EXPECT_EQ(recorder->lastFinished(), std::optional<QUuid>(note));
    runToEnd(std::move(first));
}

TEST_F(StopAndTakesTest, TakeUnderHalfASecondLeavesNoRowAndNoFiles) {
    startRecording();
    holdClocks();
    recorder->startAudioTake();
    const RecorderTake take = *recorder->audioTake();
    recorder->micTrack()->write(tone(0.4));
    recorder->systemTrack()->write(tone(0.3));
    recorder->stopAudioTake();
    waitForSealing();
    EXPECT_EQ(finishing->deleted, std::vector<RecorderTake>{take});
    EXPECT_TRUE(finishing->sealed.empty());
    EXPECT_TRUE(QDir(finishing->recordingsFolder(take.meetingId)).entryList(QDir::Files).isEmpty());
}

TEST_F(StopAndTakesTest, TakesOpenOnlyWhileRecordingAndAVoiceNoteHasOnlyAMicrophoneFile) {
    recorder->startAudioTake();
    EXPECT_FALSE(recorder->isRecordingAudio()) << "idle";

    preferences.setValue("recording.audioInEveryMeeting", true);
    startRecording(RecordingKind::voiceNote);
    ASSERT_TRUE(recorder->isRecordingAudio()) << "the preference opens a take in every recording";
    EXPECT_FALSE(recorder->audioTake()->systemAudioFile.has_value());
    EXPECT_TRUE(recorder->audioTakeStartedAt().has_value());
    recorder->micTrack()->write(tone(1.0));
    runToEnd(recorder->stop(false));
    EXPECT_FALSE(recorder->isRecordingAudio());
    ASSERT_EQ(finishing->sealed.size(), 1u) << "the stop closed and sealed the take";
    recorder->startAudioTake();
    EXPECT_FALSE(recorder->isRecordingAudio()) << "after the stop";
}

TEST_F(StopAndTakesTest, SealingsRunInTheOrderTheTakesClosedAndAFailureLeavesTheNextOneAlone) {
    startRecording();
    finishing->sealDelayMs = 150;
    finishing->sealFailure = QStringLiteral("database is locked");
    std::vector<QUuid> order;
    for (int i = 0; i < 2; ++i) {
        recorder->startAudioTake();
        order.push_back(recorder->audioTake()->id);
        recorder->micTrack()->write(tone(0.8));
        recorder->systemTrack()->write(tone(0.8));
        recorder->stopAudioTake();
    }
    finishing->sealDelayMs = 0;  // the second one would overtake the first if it did not wait
    waitForSealing();
    ASSERT_EQ(finishing->sealed.size(), 1u);
    EXPECT_EQ(finishing->sealed[0].first, order[1]);
    ASSERT_TRUE(recorder->warning().has_value());
    EXPECT_TRUE(recorder->warning()->contains(QStringLiteral("database is locked")));
}

TEST_F(StopAndTakesTest, TrackFileWithoutAudioIsASealingErrorAndTheRowStaysOpen) {
    startRecording();
    recorder->startAudioTake();
    const RecorderTake take = *recorder->audioTake();
    recorder->micTrack()->write(tone(2.0));  // the system side stays silent and unwritten
    recorder->stopAudioTake();
    waitForSealing();
    EXPECT_TRUE(finishing->sealed.empty());
    EXPECT_TRUE(finishing->deleted.empty()) << "the take is kept for the repair";
    ASSERT_TRUE(recorder->warning().has_value());
    EXPECT_TRUE(recorder->warning()->startsWith(strings::format("mac.recording.warning.save_failed", {QString()})));
    EXPECT_TRUE(QFile::exists(take.microphoneAudioFile));
}

// The disk refuses the rest of a take (here a file size limit, as a full disk or a quota does):
// what reached it stays, with its row open for the repair of the next start, instead of going
// with a take deleted as if it had no length.
TEST_F(StopAndTakesTest, ATakeTheDiskRefusesIsKeptForTheRepair) {
    startRecording();
    holdClocks();
    recorder->startAudioTake();
    const RecorderTake take = *recorder->audioTake();
    recorder->micTrack()->write(tone(3.0));
    recorder->systemTrack()->write(tone(3.0));
    const QString aac = audio::RecordingTrack::aacLocation(take.microphoneAudioFile);
    const qint64 reached = QFileInfo(aac).size();
    ASSERT_GT(reached, 0);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = rlim_t(std::max(reached, QFileInfo(audio::RecordingTrack::aacLocation(*take.systemAudioFile)).size()));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    recorder->micTrack()->write(tone(20.0));
    recorder->systemTrack()->write(tone(20.0));
    recorder->stopAudioTake();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    waitForSealing();
    EXPECT_TRUE(finishing->deleted.empty()) << "the take and what reached the disk were deleted";
    EXPECT_TRUE(finishing->sealed.empty()) << "the repair seals it from its files";
    EXPECT_TRUE(QFile::exists(aac));
    EXPECT_GE(QFileInfo(aac).size(), reached);
}

TEST_F(StopAndTakesTest, TakeThatCannotBeStoredLeavesNothingAndWarns) {
    startRecording();
    finishing->insertFailure = QStringLiteral("disk full");
    recorder->startAudioTake();
    EXPECT_FALSE(recorder->isRecordingAudio());
    ASSERT_EQ(finishing->deleted.size(), 1u);
    EXPECT_FALSE(recorder->micTrack()->isRecording()) << "the track no longer writes a file";
    EXPECT_FALSE(QFile::exists(audio::RecordingTrack::aacLocation(finishing->deleted[0].microphoneAudioFile)));
    EXPECT_EQ(recorder->warning(), strings::format("mac.recording.warning.start_failed", {QStringLiteral("disk full")}));
}

TEST_F(StopAndTakesTest, FailedTranscriptionSetupDeletesTheOpenTakeSoTheNextRecordingTakesAudio) {
    preferences.setValue("recording.audioInEveryMeeting", true);
    engines->builtInDelayMs = 50;
    engines->prepareFailure = QStringLiteral("no language pack");
    runToEnd(recorder->start());
    ASSERT_TRUE(recorder->isRecordingAudio());
    const RecorderTake take = *recorder->audioTake();
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == RecorderState::Kind::failed; }));
    EXPECT_FALSE(recorder->isRecordingAudio());
    EXPECT_EQ(finishing->deleted, std::vector<RecorderTake>{take});
    EXPECT_FALSE(QFile::exists(audio::RecordingTrack::aacLocation(take.microphoneAudioFile)));

    engines->prepareFailure.reset();
    engines->builtInDelayMs = 0;
    startRecording();
    EXPECT_TRUE(recorder->isRecordingAudio()) << "a stale take would keep the new one from opening";
    EXPECT_NE(recorder->audioTake()->id, take.id);
}

// ---- Stopping

TEST_F(StopAndTakesTest, SecondStopWaitsForTheFirstAndOneMeetingIsStored) {
    startRecording();
    finishing->notebookDelayMs = 100;
    bool firstEnded = false, secondEnded = false, firstEndedBeforeSecond = false;
    auto first = [&]() -> QCoro::Task<void> {
        auto stopping = recorder->stop(true);
        co_await stopping;
        firstEnded = true;
    };
    auto second = [&]() -> QCoro::Task<void> {
        auto stopping = recorder->stop(false);
        co_await stopping;
        firstEndedBeforeSecond = firstEnded;
        secondEnded = true;
    };
    auto runFirst = first();
    auto runSecond = second();
    ASSERT_TRUE(spinUntil([&] { return firstEnded && secondEnded; }));
    EXPECT_TRUE(firstEndedBeforeSecond);
    EXPECT_EQ(library->finished.size(), 1u);
    EXPECT_EQ(finishing->calls.count(QStringLiteral("notebook")), 1);
    EXPECT_TRUE(finishing->calls.contains(QStringLiteral("upload meeting"))) << "the first, thorough stop ran";
}


TEST_F(StopAndTakesTest, NotebookThatCannotBeFinalizedKeepsTheMeetingRecording) {
    startRecording();
    const QDateTime startedAt = recorder->startedAt();
    recorder->setNoteDraft(QStringLiteral("- ask about the budget"));
    finishing->notebookFailure = QStringLiteral("database is locked");
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state(), RecorderState::recording(startedAt));
    EXPECT_EQ(recorder->noteSaveProblem(), QStringLiteral("database is locked"));
    EXPECT_TRUE(recorder->hasMicrophoneCapture()) << "nothing was torn down";
    EXPECT_TRUE(library->finished.empty());

    finishing->notebookFailure.reset();
    const QUuid id = *recorder->meetingId();
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state(), RecorderState::idle());
    EXPECT_FALSE(recorder->noteSaveProblem().has_value());
    ASSERT_EQ(finishing->notebooks.size(), 1u);
    EXPECT_EQ(finishing->notebooks[0], std::make_pair(QStringLiteral("- ask about the budget"), id));
    ASSERT_TRUE(recorder->finishingMeeting().has_value());
    EXPECT_EQ(recorder->finishingMeeting()->meeting.id, id);
}

TEST_F(StopAndTakesTest, ThoroughStopSealsThenMixesBeforeTheRecordingsAndDiagnosticsGoUp) {
    startRecording();
    const QUuid id = *recorder->meetingId();
    recorder->startAudioTake();
    recorder->micTrack()->write(tone(1.0));
    recorder->systemTrack()->write(tone(1.0));
    finishing->sealDelayMs = 100;
    runToEnd(recorder->stop(true));
    ASSERT_TRUE(spinUntil([&] { return finishing->calls.contains(QStringLiteral("diagnostics")); }));
    EXPECT_EQ(finishing->calls, (QStringList{"notebook", "seal", "mix", "meeting times", "upload meeting",
                                             "meeting uploaded", "recordings forced", "diagnostics"}));
    EXPECT_EQ(finishing->mixed, std::vector<QUuid>{id});
    EXPECT_EQ(finishing->recordings, std::vector<QUuid>{id});
    EXPECT_FALSE(recorder->micTrack());
}

TEST_F(StopAndTakesTest, StopEndsBeforeTheUploadSoTheNextRecordingCanBeStopped) {
    startRecording();
    finishing->uploadDelayMs = 2000;
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state(), RecorderState::idle());
    EXPECT_FALSE(finishing->calls.contains(QStringLiteral("meeting uploaded"))) << "the stop did not wait for it";

    startRecording();
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state(), RecorderState::idle()) << "the second meeting's stop was not swallowed";
    EXPECT_EQ(library->finished.size(), 2u);
}

TEST_F(StopAndTakesTest, StopAtQuittingLeavesTheUploadsToTheQueues) {
    startRecording();
    runToEnd(recorder->stop(false));
    spinFor(50);
    EXPECT_EQ(finishing->calls, (QStringList{"notebook", "mix", "meeting times"}));
    EXPECT_TRUE(library->uploads.empty());
}

TEST_F(StopAndTakesTest, FailedStoreWritesTheFinalTranscriptForTheRecovery) {
    startRecording();
    const QUuid id = *recorder->meetingId();
    transcription::TranscriptUpdate preview(AudioChannel::system, "still in flight", 3, 4, false);
    recorder->handleUpdate(preview, AudioChannel::system);
    send(AudioChannel::microphone, "already appended", 1, 2);
    ASSERT_EQ(library->segments.size(), 1u);
    library->claimFailures = 2;
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state().kind, RecorderState::Kind::failed);
    EXPECT_EQ(library->recovering, std::vector<QUuid>{id});
    QStringList stored;
    for (const auto& segment : library->segments) stored << segment.text;
    EXPECT_TRUE(stored.contains(QStringLiteral("still in flight"))) << "a line that was only in memory is written too";
    EXPECT_TRUE(stored.contains(QStringLiteral("already appended")));
    EXPECT_FALSE(finishing->calls.contains(QStringLiteral("upload meeting")));
    EXPECT_FALSE(finishing->calls.contains(QStringLiteral("mix")));
}

// ---- Discarding a voice note

TEST_F(StopAndTakesTest, DiscardedVoiceNoteLeavesNothingAndAFailedDeleteKeepsItsRow) {
    startRecording();
    runToEnd(recorder->discardVoiceNote());
    EXPECT_EQ(recorder->state().kind, RecorderState::Kind::recording) << "a meeting is never discarded";
    runToEnd(recorder->stop(false));

    startRecording(RecordingKind::voiceNote);
    QUuid id = *recorder->meetingId();
    recorder->startAudioTake();
    recorder->micTrack()->write(tone(1.0));
    send(AudioChannel::microphone, "never mind", 0, 1);
    recorder->setNoteDraft(QStringLiteral("draft"));
    bool sawDiscarding = false;
    QObject::connect(recorder.get(), &MeetingRecorder::isDiscardingVoiceNoteChanged,
                     [&] { sawDiscarding |= recorder->isDiscardingVoiceNote(); });
    runToEnd(recorder->discardVoiceNote());
    EXPECT_TRUE(sawDiscarding);
    EXPECT_FALSE(recorder->isDiscardingVoiceNote());
    EXPECT_EQ(recorder->state(), RecorderState::idle());
    EXPECT_EQ(finishing->discarded, std::vector<QUuid>{id});
    EXPECT_TRUE(recorder->lines().empty());
    EXPECT_TRUE(recorder->noteDraft().isEmpty());
    EXPECT_FALSE(recorder->finishingMeeting().has_value());
    EXPECT_FALSE(recorder->micTrack());
    EXPECT_FALSE(recorder->hasMicrophoneCapture());
    EXPECT_EQ(finishing->sealed.size(), 1u) << "the take was sealed before the row went";

    startRecording(RecordingKind::voiceNote);
    id = *recorder->meetingId();
    finishing->discardFailure = QStringLiteral("database is locked");
    runToEnd(recorder->discardVoiceNote());
    EXPECT_EQ(recorder->state(), RecorderState::failed(strings::format("mac.recording.error.finish",
                                                                      {QStringLiteral("database is locked")})));
    EXPECT_EQ(recorder->meetingId(), id);
    EXPECT_FALSE(recorder->isDiscardingVoiceNote());
}

// ---- In-person report

TEST_F(StopAndTakesTest, InPersonReportTruncatesItsSecondsAndCountsNamedRoomSpeakers) {
    for (const char* id : {"s1", "s2", "s3", "s4"}) recorder->registerRoomSpeaker(QString::fromLatin1(id));
    recorder->nameSpeaker("s1", "Speaker 03");
    recorder->nameSpeaker("s2", "Speaker 0");
    recorder->nameSpeaker("s4", "Dana Reyes");  // s3 keeps "Speaker 3"
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    recorder->reportInPersonFinished(start, start.addMSecs(600'900));
    EXPECT_TRUE(events("in_person_meeting_finished").empty()) << "no time in person, no event";

    recorder->setInPersonSeconds(60.0);
    recorder->setInPersonSince(start.addMSecs(595'100));  // 5.8 s more until the end
    recorder->reportInPersonFinished(start, start.addMSecs(600'900));
    const auto sent = events("in_person_meeting_finished");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].properties["duration_seconds"], 600);
    EXPECT_EQ(sent[0].properties["in_person_seconds"], 65);
    EXPECT_EQ(sent[0].properties["speakers"], 4);
    EXPECT_EQ(sent[0].properties["named_speakers"], 3);
    EXPECT_EQ(recorder->inPersonSeconds(), 0.0);
    EXPECT_FALSE(recorder->inPersonSince().has_value());
}

// ---- End-of-meeting report

TEST_F(StopAndTakesTest, MeetingEndedWithoutPerformanceDataReportsZeros) {
    startRecording(RecordingKind::voiceNote);
    send(AudioChannel::microphone, "one line", 0, 1);
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const auto report = recorder->endOfMeetingReport(std::nullopt, {}, end.addMSecs(-90'500), end);
    EXPECT_EQ(report.diagnostics.durationSeconds, 91) << "halves round away from zero";
    const auto sent = events("meeting_ended");
    ASSERT_EQ(sent.size(), 1u);
    const auto& p = sent[0].properties;
    EXPECT_EQ(p["kind"], "voice_note");
    EXPECT_EQ(p["mode"], "local");
    EXPECT_EQ(p["duration_seconds"], 91);
    EXPECT_EQ(p["line_count"], 1);
    EXPECT_EQ(p["stalls"], 0);
    EXPECT_EQ(p["worst_wait_ms"], 0);
    EXPECT_EQ(p["peak_memory_mb"], 0);
    EXPECT_EQ(p["lag_average_seconds"], 0.0);
    EXPECT_EQ(p["lag_worst_seconds"], 0.0);
    EXPECT_TRUE(p["stalls"].is_number_integer());
    EXPECT_TRUE(p["lag_worst_seconds"].is_number_float());
    EXPECT_EQ(p["platform"], a::kPlatform);
    EXPECT_EQ(report.diagnostics.echo, diagnostics::MeetingDiagnostics::Echo{});
    EXPECT_TRUE(report.diagnostics.whisper.empty());
    EXPECT_FALSE(report.diagnostics.speakers.callSeen);
}

TEST_F(StopAndTakesTest, ReportCarriesTheWhisperAndEchoSections) {
    TeardownCounts counts;
    transcription::ondevice::WhisperOutcomeCounts whisper;
    whisper.channel = AudioChannel::system;
    whisper.lostChunks = 2;
    whisper.lostSpeechSeconds = 4.5;
    whisper.redecoded = 1;
    counts.whisper.push_back(whisper);
    counts.echo = audio::EchoDiagnostics({12.0, 8.0, 20.0}, 480);
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const auto report = recorder->endOfMeetingReport(std::nullopt, counts, end, end);
    ASSERT_EQ(report.diagnostics.whisper.size(), 1u);
    EXPECT_EQ(report.diagnostics.whisper[0].channel, AudioChannel::system);
    EXPECT_EQ(report.diagnostics.whisper[0].lostChunks, 2);
    EXPECT_EQ(report.diagnostics.whisper[0].lostSpeechSeconds, 4.5);
    EXPECT_EQ(report.diagnostics.whisper[0].redecoded, 1);
    EXPECT_EQ(report.diagnostics.echo.checks, 3);
    EXPECT_EQ(report.diagnostics.echo.medianDbRemoved, 12.0);
    EXPECT_EQ(report.diagnostics.echo.passedThroughSamples, 480);
}

TEST_F(StopAndTakesTest, NamingLogTracesEveryFarEndLineByLabelAndCountsQuickSwitches) {
    startRecording();
    speakers::SpeakerTimeline timeline;
    for (double at = 0.5; at <= 30; at += 0.5) {
        const std::string active = at <= 10 || at > 20 ? "Ann Lee" : "Bo Park";
        timeline.record({"Ann Lee", "Bo Park", "Sam Hill"}, {active}, false, std::string("Sam Hill"), true, at, 0.5);
    }
    send(AudioChannel::system, "first remark here", 1, 9.8);
    send(AudioChannel::system, "an answer straight away", 10.3, 19.5);
    send(AudioChannel::system, "and back again later", 25, 28);
    test::LogCapture log;
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const auto report = recorder->endOfMeetingReport(timeline, {}, end, end);
    const auto& naming = report.diagnostics.speakers;
    EXPECT_TRUE(naming.callSeen);
    EXPECT_EQ(naming.quickSwitches, 1) << "Ann to Bo within a second; Bo to Ann after 5.5 s is no switch";

    QStringList traces;
    for (const auto& line : log.lines())
        if (line.category == QStringLiteral("velto.speakers") && line.message.startsWith(QStringLiteral("line ")))
            traces << line.message;
    ASSERT_EQ(traces.size(), 3) << qPrintable(log.all());
    EXPECT_TRUE(traces[0].startsWith(QStringLiteral("line 1.0\u20139.8 \u2192 p1 "))) << qPrintable(traces[0]);
    EXPECT_TRUE(traces[1].startsWith(QStringLiteral("line 10.3\u201319.5 \u2192 p2 "))) << qPrintable(traces[1]);
    EXPECT_TRUE(traces[1].contains(QStringLiteral(" | "))) << "the evidence follows the decision";
    for (const char* name : {"Ann Lee", "Bo Park", "Sam Hill"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(name))) << "names never reach the log: " << name;
    EXPECT_TRUE(log.contains(QStringLiteral("3 named (0 close, 0 the only other person), 0 with nobody's indicator "
                                            "moving, 0 with too little; 1 quick switches")))
        << qPrintable(log.all());
}

TEST_F(StopAndTakesTest, MeetingWithoutLinesReportsZerosAndALineEndingEarlyKeepsItsEndInTheTrace) {
    startRecording();
    test::LogCapture log;
    const QDateTime end = QDateTime::currentDateTimeUtc();
    auto report = recorder->endOfMeetingReport(speakers::SpeakerTimeline{}, {}, end, end);
    EXPECT_TRUE(report.segments.empty());
    EXPECT_EQ(events("meeting_ended").back().properties["line_count"], 0);
    EXPECT_TRUE(log.contains(QStringLiteral("far-end lines: 0 named (0 close, 0 the only other person), 0 with nobody's "
                                            "indicator moving, 0 with too little; 0 quick switches; 0 steady tiles; 0 "
                                            "people seen, 0 taken as this computer's user")))
        << qPrintable(log.all());

    send(AudioChannel::system, "a line that ends before it starts", 5, 4);
    report = recorder->endOfMeetingReport(speakers::SpeakerTimeline{}, {}, end, end);
    ASSERT_EQ(report.segments.size(), 1u);
    EXPECT_EQ(report.segments[0].end, 4.0);
    EXPECT_TRUE(log.contains(QStringLiteral("line 5.0\u20134.0 \u2192 unnamed "))) << qPrintable(log.all());
}

TEST_F(StopAndTakesTest, TimelineWithoutAnyoneOnScreenIsNoCallSeen) {
    startRecording();
    send(AudioChannel::system, "a far-end line", 1, 3);
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const auto report = recorder->endOfMeetingReport(speakers::SpeakerTimeline{}, {}, end, end);
    EXPECT_FALSE(report.diagnostics.speakers.callSeen);
    EXPECT_EQ(report.diagnostics.speakers.farEndLines, 1);
}

// ---- The raw microphone kept for debugging

TEST_F(StopAndTakesTest, RawMicrophoneFileLivesInTheMeetingsRecordingsFolder) {
    preferences.setValue("debug.keepRawMicrophone", true);
    MeetingRecorder::Services services = headlessServices();
    services.soundServer = server;
    services.policy = policy;
    services.library = library;
    services.keepsRawMicrophoneLocation = true;
    services.finishing = finishing;
    recorder = std::make_unique<MeetingRecorder>(std::move(services));
    startRecording();
    const QString folder = finishing->recordingsFolder(*recorder->meetingId());
    runToEnd(recorder->stop(false));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*-raw-microphone.m4a")}, QDir::Files);
    EXPECT_EQ(files.size(), 1) << "the meeting's deletion removes this folder, and the file with it";
    EXPECT_FALSE(QDir(paths::appSupportDirectory()).exists(QStringLiteral("Recordings/debug")));
}

}  // namespace
