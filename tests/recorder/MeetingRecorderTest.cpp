// The recorder's start roads, audio path, engine choice and teardown, on the in-memory sound server.
#include "RecorderFakes.h"

#include "core/Strings.h"
#include "platform/audio/FakeSoundServer.h"
#include "transcription/ondevice/FakeWhisperEngine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using platform::audio::CaptureSource;
using platform::audio::FakeSoundServer;
using platform::audio::SoundServerError;
using Kind = RecorderState::Kind;

namespace {

class RecordingSender final : public uploads::LiveSegmentsSender {
public:
    std::vector<std::vector<uploads::LiveLine>> batches;
    QCoro::Task<void> appendLiveSegments(QString, std::vector<uploads::LiveLine> lines, std::vector<QString>) override {
        batches.push_back(std::move(lines));
        co_return;
    }
};

class RecorderTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeSoundServer> server = std::make_shared<FakeSoundServer>();
    std::shared_ptr<FakePermission> permission = std::make_shared<FakePermission>();
    std::shared_ptr<FakePolicy> policy = std::make_shared<FakePolicy>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    std::unique_ptr<MeetingRecorder> recorder;

    void SetUp() override { recorder = makeRecorder(); }
    void TearDown() override {
        if (recorder && recorder->isBusy()) runToEnd(recorder->tearDown(0, 0));
    }

    std::unique_ptr<MeetingRecorder> makeRecorder(std::shared_ptr<uploads::LiveSegmentsSender> live = {}) {
        MeetingRecorder::Services services = headlessServices();
        services.soundServer = server;
        services.permission = permission;
        services.policy = policy;
        services.library = library;
        services.service = service;
        services.liveSegments = std::move(live);
        services.engines = engines;
        return std::make_unique<MeetingRecorder>(std::move(services));
    }

    void start(std::optional<QString> title = std::nullopt, RecordingKind kind = RecordingKind::meeting,
               std::optional<CallApp> app = std::nullopt) {
        runToEnd(recorder->start(title, kind, QStringLiteral("folder-1"), QStringLiteral("series-1"), app));
    }
    void waitAttached() {
        ASSERT_TRUE(spinUntil([&] { return !recorder->isPreparingTranscription(); })) << "transcribers never attached";
    }
};

TEST_F(RecorderTest, ANewRecorderIsIdleLocalAndEmpty) {
    EXPECT_EQ(recorder->state(), RecorderState::idle());
    EXPECT_FALSE(recorder->isBusy());
    EXPECT_FALSE(recorder->isRecordingMeeting());
    EXPECT_EQ(recorder->kind(), RecordingKind::meeting);
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_EQ(recorder->transcriberId(), QStringLiteral("apple-speechtranscriber"));
    EXPECT_FALSE(recorder->callApp().has_value());
    EXPECT_TRUE(recorder->lines().empty());
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 0);
}

TEST(RecorderValues, StatesLineKeysAndAlphanumericText) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    EXPECT_EQ(RecorderState::recording(at), RecorderState::recording(at));
    EXPECT_NE(RecorderState::recording(at), RecorderState::recording(at.addSecs(1)));
    EXPECT_NE(RecorderState::failed("a"), RecorderState::failed("b"));
    EXPECT_EQ(RecorderState::idle(), RecorderState::idle());

    Line line;
    line.channel = AudioChannel::microphone;
    const QString dot(QChar(0x00B7));
    EXPECT_EQ(line.passageKey(), "microphone" + dot + dot + dot);
    EXPECT_EQ(line.passageKeyWithoutLanguage(), "microphone" + dot + dot);
    line.channel = AudioChannel::room;
    line.speaker = "Ada";
    line.speakerId = "s1";
    line.language = "en";
    EXPECT_EQ(line.passageKey(), "room" + dot + "Ada" + dot + "s1" + dot + "en");

    for (const auto& [text, expected] : std::vector<std::pair<QString, bool>>{
             {"", false}, {"...", false}, {" \n\t", false}, {"?!", false}, {"7", true}, {"a", true},
             {QString::fromUtf8("…ж"), true}, {QString::fromUtf8("日本"), true}}) {
        EXPECT_EQ(containsAlphanumeric(text), expected) << text.toStdString();
    }
}

// ---- Roads that end before anything is captured

TEST_F(RecorderTest, MissingMicrophonePermissionFailsWithoutCapturing) {
    permission->authorized = false;
    QSignalSpy states(recorder.get(), &MeetingRecorder::stateChanged);
    start();
    EXPECT_EQ(recorder->state(), RecorderState::failed(strings::text("mac.capture.microphone.denied")));
    EXPECT_EQ(states.count(), 2) << "preparing, then failed";
    EXPECT_TRUE(library->inserted.empty());
    EXPECT_FALSE(recorder->hasMicrophoneCapture());
}

TEST_F(RecorderTest, PolicyThatBlocksRecordingFailsWithItsMessage) {
    policy->blocked[PolicyFeatureKind::recording] = QStringLiteral("Recording is off in this workspace.");
    start();
    EXPECT_EQ(recorder->state(), RecorderState::failed(QStringLiteral("Recording is off in this workspace.")));
    EXPECT_TRUE(library->inserted.empty());
}

// ---- Roads that fail after capture began

TEST_F(RecorderTest, MicrophoneThatDoesNotStartFailsAfterTheTeardown) {
    server->setDefaultInput(std::nullopt);
    start();
    EXPECT_EQ(recorder->state(), RecorderState::failed(strings::text("mac.capture.microphone.not_ready")));
    EXPECT_TRUE(library->inserted.empty());
    EXPECT_EQ(recorder->clockCount(), 0u);
    EXPECT_FALSE(recorder->hasEchoStage());
}

TEST_F(RecorderTest, SignedOutLibraryFailsAndLeavesNoRowOrCapture) {
    library->signedOutMessage = strings::text("mac.meeting.library.signed_out");
    start();
    EXPECT_EQ(recorder->state(), RecorderState::failed(strings::text("mac.meeting.library.signed_out")));
    EXPECT_FALSE(recorder->meetingId().has_value());
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 0);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultOutputMonitor), 0);
}

TEST_F(RecorderTest, PolicyBlockingRecordingAfterTheRefreshDeletesTheRow) {
    policy->mode = MeetingRecorder::Mode::local;
    policy->blockedAfterRefresh[PolicyFeatureKind::recording] = QStringLiteral("Blocked now.");
    start();
    EXPECT_EQ(recorder->state(), RecorderState::failed(QStringLiteral("Blocked now.")));
    ASSERT_EQ(library->inserted.size(), 1u);
    EXPECT_EQ(library->deleted, std::vector<QUuid>{library->inserted[0].id});
    EXPECT_FALSE(recorder->meetingId().has_value());
    EXPECT_FALSE(recorder->hasMicrophoneCapture());
}

TEST_F(RecorderTest, ForbiddenCreationWithABlockingPolicyFailsAndDeletesTheRow) {
    service->failure = api::APIError::forbidden();
    policy->blockedAfterRefresh.clear();
    service->whileCreating = [&] { policy->blockedAfterRefresh[PolicyFeatureKind::recording] = "No recording."; };
    start();
    EXPECT_EQ(recorder->state(), RecorderState::failed(QStringLiteral("No recording.")));
    ASSERT_EQ(library->inserted.size(), 1u);
    EXPECT_EQ(library->deleted.size(), 1u);
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_EQ(recorder->uploader(), nullptr);
}

// ---- Roads that record

TEST_F(RecorderTest, LocalMeetingRecordsBothChannelsAndStoresItsRow) {
    policy->mode = MeetingRecorder::Mode::local;
    start(QStringLiteral("  Weekly sync "), RecordingKind::meeting, CallApp::zoomApp);
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_TRUE(recorder->isRecordingMeeting());
    EXPECT_EQ(recorder->title(), QStringLiteral("  Weekly sync "));
    EXPECT_TRUE(recorder->isOnlineCall());
    EXPECT_EQ(recorder->accountName(), QStringLiteral("Ada Lovelace"));
    ASSERT_EQ(library->inserted.size(), 1u);
    const auto& row = library->inserted[0];
    EXPECT_EQ(row.id, recorder->meetingId());
    EXPECT_EQ(row.startedAt, row.endedAt);
    EXPECT_EQ(row.folderIds, std::vector<QString>{"folder-1"});
    EXPECT_EQ(row.seriesUid, QStringLiteral("series-1"));
    ASSERT_EQ(library->callApps.size(), 1u);
    EXPECT_EQ(library->callApps[0].first, CallApp::zoomApp);
    EXPECT_TRUE(recorder->hasMicrophoneCapture());
    EXPECT_TRUE(recorder->hasSystemCapture());
    EXPECT_TRUE(recorder->hasEchoStage());
    EXPECT_TRUE(recorder->hasDeviceWatcher());
    EXPECT_EQ(recorder->clockCount(), 2u);
    EXPECT_EQ(recorder->transcriberSlots().size(), 2u);
    EXPECT_TRUE(service->requests.empty()) << "a local meeting is not created on the service";
    waitAttached();
    ASSERT_EQ(recorder->transcribers().size(), 2u);
    EXPECT_EQ(recorder->transcribers()[0]->channel(), AudioChannel::microphone);
    EXPECT_EQ(recorder->transcribers()[1]->channel(), AudioChannel::system);
}

TEST_F(RecorderTest, TitleOfWhiteSpaceIsNoTitleAndVoiceNotesIgnoreMeetingArguments) {
    start(QStringLiteral(" \n "));
    EXPECT_FALSE(recorder->title().has_value());
    runToEnd(recorder->tearDown(0, 0));

    auto voice = makeRecorder();
    runToEnd(voice->start(QStringLiteral("Title"), RecordingKind::voiceNote, QStringLiteral("f"), QStringLiteral("s"),
                          CallApp::googleMeet));
    ASSERT_EQ(voice->state().kind, Kind::recording);
    EXPECT_FALSE(voice->isRecordingMeeting());
    EXPECT_FALSE(voice->title().has_value());
    EXPECT_TRUE(voice->folderIds().empty());
    EXPECT_FALSE(voice->seriesUid().has_value());
    EXPECT_FALSE(voice->isOnlineCall());
    EXPECT_EQ(voice->mode(), MeetingRecorder::Mode::local);
    EXPECT_FALSE(voice->hasEchoStage());
    EXPECT_FALSE(voice->hasSystemCapture());
    EXPECT_EQ(voice->transcriberSlots().size(), 1u);
    ASSERT_TRUE(spinUntil([&] { return !voice->isPreparingTranscription(); }));
    EXPECT_EQ(voice->transcribers().size(), 1u);
    runToEnd(voice->tearDown(0, 0));
}

TEST_F(RecorderTest, StartWhileBusyIsIgnored) {
    engines->builtInDelayMs = 200;
    policy->mode = MeetingRecorder::Mode::local;
    policy->refreshNeverEnds = true;
    auto first = recorder->start();
    EXPECT_EQ(recorder->state().kind, Kind::preparing);
    auto second = recorder->start();  // while preparing
    runToEnd(std::move(first), 10000);
    runToEnd(std::move(second));
    EXPECT_EQ(library->inserted.size(), 1u);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 1);
    start();  // while recording
    EXPECT_EQ(library->inserted.size(), 1u);
}

// Quitting while a start waits for the policy: the preparation ends at once, nothing captures,
// the row that held nothing yet goes, and the start in flight goes no further.
TEST_F(RecorderTest, EndingThePreparationStopsTheCapturesAndLeavesNoRow) {
    policy->mode = MeetingRecorder::Mode::local;
    policy->refreshNeverEnds = true;
    auto starting = recorder->start();
    ASSERT_EQ(recorder->state().kind, Kind::preparing);
    ASSERT_EQ(library->inserted.size(), 1u);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 1);
    runToEnd(recorder->stop(false));  // a stop leaves a preparation alone
    EXPECT_EQ(recorder->state().kind, Kind::preparing);

    runToEnd(recorder->endPreparation(), 2000);
    EXPECT_EQ(recorder->state().kind, Kind::idle);
    EXPECT_FALSE(recorder->isBusy());
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 0);
    EXPECT_FALSE(recorder->hasMicrophoneCapture());
    EXPECT_FALSE(recorder->meetingId().has_value());
    ASSERT_EQ(library->deleted.size(), 1u);
    EXPECT_EQ(library->deleted[0], library->inserted[0].id);

    runToEnd(std::move(starting), 10000);
    EXPECT_EQ(recorder->state().kind, Kind::idle) << "the start in flight does not record";
    EXPECT_EQ(library->inserted.size(), 1u);
    runToEnd(recorder->endPreparation());  // nothing to end
    EXPECT_EQ(recorder->state().kind, Kind::idle);
}

TEST_F(RecorderTest, SystemAudioThatFailsLeavesAMicrophoneOnlyMeeting) {
    server->failNextStart(CaptureSource::defaultOutputMonitor, SoundServerError("connect stream", -3));
    policy->mode = MeetingRecorder::Mode::local;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_TRUE(recorder->warning().has_value());
    EXPECT_TRUE(recorder->warning()->startsWith(strings::format("mac.recording.warning.microphone_only", {""}).left(10)));
    EXPECT_FALSE(recorder->hasSystemCapture());
    EXPECT_EQ(recorder->systemTrack(), nullptr);
    EXPECT_EQ(recorder->clockCount(), 1u);
    EXPECT_EQ(recorder->transcriberSlots().size(), 1u);
    waitAttached();
    EXPECT_EQ(recorder->transcribers().size(), 1u);
}

TEST_F(RecorderTest, SignedOutOrWithoutTheCapabilityAMeetingStaysLocal) {
    policy->canRecord = false;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_TRUE(service->requests.empty());
}

TEST_F(RecorderTest, CloudMeetingIsCreatedOnTheServiceWithItsUploader) {
    recorder = makeRecorder(std::make_shared<RecordingSender>());
    start(QStringLiteral("Plan"), RecordingKind::meeting, CallApp::googleMeet);
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::cloud);
    EXPECT_EQ(recorder->remoteId(), QStringLiteral("remote-42"));
    ASSERT_NE(recorder->uploader(), nullptr);
    EXPECT_EQ(recorder->uploader()->meetingId(), QStringLiteral("remote-42"));
    const QUuid id = *recorder->meetingId();
    EXPECT_EQ(library->markedCloud, std::vector<QUuid>{id});
    ASSERT_EQ(library->remoteIds.size(), 1u);
    EXPECT_EQ(library->remoteIds[0].first, QStringLiteral("remote-42"));
    ASSERT_EQ(service->requests.size(), 1u);
    const auto& request = service->requests[0];
    EXPECT_EQ(request.clientId, id);
    EXPECT_EQ(request.folderId, QStringLiteral("folder-1"));
    EXPECT_TRUE(request.transcriberIsLocal);
    EXPECT_EQ(request.transcriberId, QStringLiteral("apple-speechtranscriber"));
    EXPECT_EQ(request.channels, (std::vector<AudioChannel>{AudioChannel::microphone, AudioChannel::system}));
    EXPECT_EQ(request.callApp, CallApp::googleMeet);
    ASSERT_EQ(library->clearedPending.size(), 1u) << "the call app went with the meeting";
    EXPECT_EQ(library->pushes, 0);
}

TEST_F(RecorderTest, CallAppRecognisedWhileCreatingIsPushedAfterwards) {
    service->whileCreating = [&] { recorder->noteCall(CallApp::teamsWeb); };
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_TRUE(library->clearedPending.empty());
    EXPECT_TRUE(spinUntil([&] { return library->pushes == 1; }));
}

TEST_F(RecorderTest, CloudCreationFailureKeepsRecordingLocally) {
    service->failure = api::APIError::network(QStringLiteral("offline"));
    engines->cloudPreferred = true;
    policy->cloudTranscription = true;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_EQ(recorder->assistProblem(), api::APIError::network(QStringLiteral("offline")).localizedDescription());
    EXPECT_EQ(recorder->transcriptionNotice(), strings::text("mac.recording.transcription_on_this_mac"));
    EXPECT_EQ(recorder->cloudSessions(), nullptr);
    EXPECT_EQ(library->markedLocal.size(), 1u);
    EXPECT_EQ(recorder->uploader(), nullptr);
    waitAttached();
    EXPECT_FALSE(recorder->transcribesInCloud());
}

TEST_F(RecorderTest, CloudMeetingsRefusedByThePolicyBecomeLocal) {
    policy->cloudMeetingsAllowed = false;
    start();
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_FALSE(recorder->assistProblem().has_value());
    runToEnd(recorder->tearDown(0, 0));

    policy->couldNotCheck = true;
    recorder = makeRecorder();
    start();
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_EQ(recorder->assistProblem(), strings::text("mac.meeting.policy.meeting_stays_local"));
}

TEST_F(RecorderTest, CloudTranscriptionFallsBackOnceForBothChannels) {
    engines->cloudPreferred = true;
    policy->cloudTranscription = true;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    ASSERT_NE(recorder->cloudSessions(), nullptr);
    EXPECT_EQ(recorder->transcriberId(), QStringLiteral("soniox-eu"));
    waitAttached();
    EXPECT_TRUE(recorder->transcribesInCloud());
    ASSERT_EQ(engines->cloud.size(), 2u);
    engines->modelReady = false;
    engines->cloud[0]->setup->onFallback(AudioChannel::microphone);
    engines->cloud[1]->setup->onFallback(AudioChannel::system);
    EXPECT_TRUE(spinUntil([&] { return !recorder->transcribesInCloud(); }));
    spinFor(50);
    EXPECT_EQ(recorder->transcriptionNotice(), strings::text("mac.recording.transcription_stopped_no_model"));
    EXPECT_TRUE(engines->cloud[0]->moved);
    EXPECT_TRUE(engines->cloud[1]->moved);

    // The fall-back factory makes a time-shifted on-device transcriber and keeps it.
    std::shared_ptr<transcription::LiveTranscriber> takeover;
    runToEnd([&]() -> QCoro::Task<void> {
        auto making = engines->cloud[0]->setup->fallback(AudioChannel::microphone, 12.5);
        takeover = co_await making;
    }());
    ASSERT_NE(takeover, nullptr);
    EXPECT_EQ(recorder->takeovers().size(), 1u);
}

// ---- Engines

TEST_F(RecorderTest, AudioWaitsInTheSlotsWhileTheEngineIsMadeAndIsReplayed) {
    policy->mode = MeetingRecorder::Mode::local;
    engines->builtInDelayMs = 1500;
    QElapsedTimer elapsed;
    elapsed.start();
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    // The capture runs untimed here; the channel clocks pad silence to keep up with real time.
    waitAttached();
    EXPECT_GE(recorder->backlogSeconds(), 1.2);
    spinFor(300);
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    runToEnd(recorder->tearDown(1, 0));
    ASSERT_EQ(engines->made.size(), 2u);
    for (const auto& transcriber : engines->made) {
        // With no captured audio the clocks pad silence 0.3 s behind real time, every 0.25 s.
        EXPECT_NEAR(transcriber->seconds(), seconds, 0.6) << "channel " << int(transcriber->channel());
        EXPECT_EQ(transcriber->sampleRate(), 16000.0) << "the echo stage hands both channels on at 16 kHz";
    }
}

TEST_F(RecorderTest, WhisperMeetingsShareOnePipelineAndReportTheirCounts) {
    policy->mode = MeetingRecorder::Mode::local;
    engines->model = transcription::TranscriptionModel::whisperLargeTurbo;
    start();
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == Kind::failed; })) << "no model: the setup fails";
    EXPECT_TRUE(recorder->state().message.contains(QStringLiteral("no model")));

    auto whisper = std::make_shared<test::FakeWhisperEngine>();
    engines->whisper = whisper;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_EQ(recorder->transcriberId(), MeetingRecorder::whisperTranscriberId);
    waitAttached();
    ASSERT_EQ(recorder->transcribers().size(), 2u);
    for (const auto& transcriber : recorder->transcribers())
        EXPECT_NE(std::dynamic_pointer_cast<transcription::ondevice::WhisperChannelTranscriber>(transcriber), nullptr);
    EXPECT_EQ(whisper->releases, 0) << "the engine keeps its working memory while the meeting runs";
    TeardownCounts counts;
    runToEnd([&]() -> QCoro::Task<void> {
        auto teardown = recorder->tearDown(15, 0);
        counts = co_await teardown;
    }());
    ASSERT_EQ(counts.whisper.size(), 2u);
    EXPECT_EQ(counts.whisper[0].channel, AudioChannel::microphone);
    EXPECT_EQ(counts.whisper[1].channel, AudioChannel::system);
    // The meeting's end lets the engine free it, once its work chain has run dry (the next decode
    // makes it again: the engine's test).
    EXPECT_TRUE(spinUntil([&] { return whisper->releases == 1; }));
    spinFor(100);
    EXPECT_EQ(whisper->releases, 1) << "one work chain, one release";
}

// Whisper decoding slower than both sides talk: the live page is told the transcription is
// behind, and no longer once the finals have caught up.
TEST_F(RecorderTest, AWhisperMeetingSaysWhenItsTranscriptionFallsBehind) {
    policy->mode = MeetingRecorder::Mode::local;
    engines->model = transcription::TranscriptionModel::whisperLargeTurbo;
    auto whisper = std::make_shared<test::FakeWhisperEngine>();
    whisper->finalSeconds = 1.0;  // each chunk waits a second for the one before it
    engines->whisper = whisper;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    waitAttached();
    EXPECT_FALSE(recorder->isTranscriptionBehind());
    for (int sentence = 0; sentence < 3; ++sentence) {
        for (const auto& transcriber : recorder->transcribers()) {
            auto whisperChannel = std::dynamic_pointer_cast<transcription::ondevice::WhisperChannelTranscriber>(transcriber);
            ASSERT_NE(whisperChannel, nullptr);
            whisperChannel->appendSpeechSamples(std::vector<float>(48000, 0.1f));  // 3 s of speech
            whisperChannel->appendSpeechSamples(std::vector<float>(11200, 0.0f));  // and a pause
        }
    }
    EXPECT_TRUE(spinUntil([&] { return recorder->isTranscriptionBehind(); })) << "about 22 s of speech wait";
    // Catching up takes as long as the decodes do, retries included (slower in the instrumented build).
    EXPECT_TRUE(spinUntil([&] { return !recorder->isTranscriptionBehind(); }, 60000)) << "caught up";
    runToEnd([&]() -> QCoro::Task<void> {
        auto teardown = recorder->tearDown(15, 0);
        co_await teardown;
    }());
}

TEST_F(RecorderTest, FailedSetupFailsTheRecordingAndDeletesItsRow) {
    policy->mode = MeetingRecorder::Mode::local;
    engines->prepareFailure = QStringLiteral("no language pack");
    start();
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == Kind::failed; }));
    EXPECT_EQ(recorder->state().message,
              strings::format("mac.recording.error.transcription_start", {QStringLiteral("no language pack")}));
    ASSERT_EQ(library->inserted.size(), 1u);
    EXPECT_EQ(library->deleted, std::vector<QUuid>{library->inserted[0].id});
    EXPECT_FALSE(recorder->meetingId().has_value());
    EXPECT_FALSE(recorder->hasMicrophoneCapture());
    EXPECT_FALSE(recorder->hasTranscriberSetup());

    // The next recording starts clean.
    engines->prepareFailure.reset();
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_FALSE(recorder->warning().has_value());
    waitAttached();
}

TEST_F(RecorderTest, TeardownDuringTheSetupDiscardsTheSlotsAndFinishesLateTranscribers) {
    policy->mode = MeetingRecorder::Mode::local;
    engines->builtInDelayMs = 600;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    auto held = recorder->transcriberSlots();
    runToEnd(recorder->tearDown(0, 0.05));
    for (const auto& slot : held) EXPECT_TRUE(slot->isDiscarded());
    EXPECT_FALSE(recorder->hasTranscriberSetup());
    EXPECT_FALSE(recorder->isPreparingTranscription());
    ASSERT_TRUE(spinUntil([&] { return engines->made.size() == 2 && engines->made[1]->finished == 1; }));
    EXPECT_EQ(engines->made[0]->finished, 1);
    EXPECT_TRUE(recorder->transcribers().empty());
    EXPECT_NE(recorder->state().kind, Kind::failed);
}

// ---- Lines and live upload

TEST_F(RecorderTest, FinalLinesAreStoredAndSentLivePreviewsReplacedInPlace) {
    auto sender = std::make_shared<RecordingSender>();
    recorder = makeRecorder(sender);
    start();
    waitAttached();
    auto* microphone = static_cast<FakeTranscriber*>(recorder->transcribers()[0].get());
    microphone->emitUpdate(transcription::TranscriptUpdate(AudioChannel::microphone, "Hel", 1.0625, 1.5, false));
    ASSERT_TRUE(spinUntil([&] { return recorder->lines().size() == 1; }));
    microphone->emitUpdate(transcription::TranscriptUpdate(AudioChannel::microphone, "Hello there", 1.0625, 2.0, true, "en"));
    microphone->emitUpdate(transcription::TranscriptUpdate(AudioChannel::microphone, "...", 3, 4, true));
    ASSERT_TRUE(spinUntil([&] { return library->segments.size() == 1; }));
    spinFor(50);
    ASSERT_EQ(recorder->lines().size(), 1u) << "the preview became the final line; punctuation alone is no line";
    EXPECT_EQ(recorder->lines()[0].text, QStringLiteral("Hello there"));
    EXPECT_TRUE(recorder->lines()[0].isFinal);
    EXPECT_EQ(library->segments[0].id, recorder->lines()[0].id);
    EXPECT_EQ(library->segments[0].language, QStringLiteral("en"));

    runToEnd(recorder->tearDown(15, 0));
    ASSERT_EQ(sender->batches.size(), 1u) << "the teardown pushes what is queued";
    ASSERT_EQ(sender->batches[0].size(), 1u);
    EXPECT_EQ(sender->batches[0][0].startMs, 1063);
    EXPECT_EQ(sender->batches[0][0].clientId, recorder->lines()[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(recorder->uploader(), nullptr);
}

TEST_F(RecorderTest, UpdatesOfAnEarlierRecordingAreDropped) {
    policy->mode = MeetingRecorder::Mode::local;
    start();
    waitAttached();
    auto old = recorder->transcribers()[0];
    auto stream = old->updates();
    runToEnd(recorder->tearDown(0, 0));
    start();
    waitAttached();
    static_cast<FakeTranscriber*>(old.get())->emitUpdate(transcription::TranscriptUpdate(AudioChannel::microphone, "late", 0, 1, true));
    spinFor(100);
    EXPECT_TRUE(recorder->lines().empty());
    EXPECT_TRUE(library->segments.empty());
}

// ---- Teardown and the bounded wait

TEST(WaitAtMost, AnswersInTimeOrFalseAfterTheLimitAndIgnoresALateEnd) {
    bool inTime = false;
    runToEnd([&]() -> QCoro::Task<void> {
        auto quick = waitAtMost(1, sleepFor(10));
        inTime = co_await quick;
    }());
    EXPECT_TRUE(inTime);

    bool late = true;
    QElapsedTimer elapsed;
    elapsed.start();
    runToEnd([&]() -> QCoro::Task<void> {
        auto slow = waitAtMost(0.2, sleepFor(3'600'000));
        late = co_await slow;
    }());
    EXPECT_FALSE(late);
    EXPECT_LT(elapsed.elapsed(), 1500);

    bool failing = false;
    runToEnd([&]() -> QCoro::Task<void> {
        auto throwing = waitAtMost(1, []() -> QCoro::Task<void> {
            throw std::runtime_error("x");
            co_return;
        }());
        failing = co_await throwing;
    }());
    EXPECT_TRUE(failing) << "an operation that fails has still ended";
}

TEST_F(RecorderTest, TeardownGivesStuckTranscribersOnlyTheirTime) {
    policy->mode = MeetingRecorder::Mode::local;
    start();
    waitAttached();
    for (const auto& made : engines->made) made->finishNeverEnds = true;
    QElapsedTimer elapsed;
    elapsed.start();
    TeardownCounts counts;
    runToEnd([&]() -> QCoro::Task<void> {
        auto teardown = recorder->tearDown(0.5, 0);
        counts = co_await teardown;
    }());
    EXPECT_LT(elapsed.elapsed(), 3000);
    EXPECT_TRUE(counts.echo.has_value()) << "a meeting's echo stage reports";
    EXPECT_TRUE(counts.whisper.empty());
    EXPECT_FALSE(recorder->hasMicrophoneCapture());
    EXPECT_EQ(recorder->clockCount(), 0u);
    EXPECT_FALSE(recorder->hasEchoStage());
    EXPECT_TRUE(recorder->transcriberSlots().empty());
    EXPECT_EQ(recorder->state().kind, Kind::recording) << "the teardown never changes the state";
}

// ---- Device changes

TEST_F(RecorderTest, DevicePlansRestartCapturesShowTheNoticeAndWarnAfterTwoFailures) {
    audio::DeviceChangePlan plan{true, true, QStringLiteral("Now using Headset")};
    recorder->applyDevicePlan(plan);
    EXPECT_FALSE(recorder->deviceNotice().has_value()) << "ignored while idle";

    policy->mode = MeetingRecorder::Mode::local;
    start();
    waitAttached();
    recorder->applyDevicePlan(plan);
    EXPECT_EQ(recorder->deviceNotice(), QStringLiteral("Now using Headset"));
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 1);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultOutputMonitor), 1);

    server->setDefaultInput(std::nullopt);  // the microphone cannot restart, now or on the retry
    recorder->applyDevicePlan({true, false, std::nullopt});
    EXPECT_FALSE(recorder->hasMicrophoneCapture());
    EXPECT_FALSE(recorder->warning().has_value());
    ASSERT_TRUE(spinUntil([&] { return recorder->warning().has_value(); }, 3000));
    EXPECT_EQ(recorder->warning(), strings::text("mac.recording.warning.microphone_stopped"));
    EXPECT_TRUE(recorder->hasSystemCapture());
}

// The server restarting, or the devices going away, ends the streams on the server's side; the
// recorder is told by the streams themselves and by the server's return, not by a device event.
TEST_F(RecorderTest, CapturesTheServerEndedAreRetriedWarnedAndBackWhenTheServerReturns) {
    policy->mode = MeetingRecorder::Mode::local;
    start();
    waitAttached();
    const auto input = server->defaultInput();
    const auto output = server->defaultOutput();
    struct Case {
        const char* what;
        bool microphone, system;
        const char* warning;
    };
    for (const Case& c : {Case{"both (the server restarted)", true, true, "mac.recording.warning.microphone_stopped"},
                          Case{"system audio alone", false, true, "mac.recording.warning.system_audio_stopped"}}) {
        SCOPED_TRACE(c.what);
        if (c.microphone) server->setDefaultInput(std::nullopt);
        if (c.system) server->setDefaultOutput(std::nullopt);
        if (c.microphone) EXPECT_EQ(server->endCaptures(CaptureSource::defaultInput), 1);
        if (c.system) EXPECT_EQ(server->endCaptures(CaptureSource::defaultOutputMonitor), 1);
        ASSERT_TRUE(spinUntil([&] { return recorder->warning().has_value(); }, 5000)) << "the stop is shown";
        EXPECT_EQ(recorder->warning(), strings::text(c.warning));
        EXPECT_EQ(recorder->state().kind, Kind::recording);

        server->setDefaultInput(input);
        server->setDefaultOutput(output);
        server->raise({platform::audio::ServerEvent::Kind::serverReturned, std::nullopt, 0});
        ASSERT_TRUE(spinUntil([&] { return !recorder->warning().has_value(); }, 5000)) << "the warning goes";
        EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 1);
        EXPECT_EQ(server->runningCaptures(CaptureSource::defaultOutputMonitor), 1);
        EXPECT_TRUE(recorder->hasMicrophoneCapture());
        EXPECT_TRUE(recorder->hasSystemCapture());
    }
}

}  // namespace

// ---- Pause, resume and mute

TEST_F(RecorderTest, PauseStopsBothCapturesAndResumeStartsThemAgain) {
    recorder->pause();
    recorder->resume();
    EXPECT_FALSE(recorder->isPaused()) << "nothing happens while idle";
    policy->mode = MeetingRecorder::Mode::local;
    start();
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    recorder->resume();
    EXPECT_FALSE(recorder->isPaused()) << "resume while not paused does nothing";
    QSignalSpy paused(recorder.get(), &MeetingRecorder::pausedChanged);
    recorder->pause();
    recorder->pause();
    EXPECT_EQ(paused.count(), 1) << "the second pause does nothing";
    EXPECT_TRUE(recorder->isPaused());
    EXPECT_TRUE(recorder->pausedAt().has_value());
    EXPECT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 0);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultOutputMonitor), 0);
    EXPECT_EQ(recorder->clockCount(), 2u) << "the clocks keep the timeline";
    EXPECT_EQ(recorder->microphoneLevel(), 0);

    recorder->resume();
    EXPECT_FALSE(recorder->isPaused());
    EXPECT_FALSE(recorder->pausedAt().has_value());
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 1);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultOutputMonitor), 1);
}

TEST_F(RecorderTest, FailedResumeStaysPausedWithItsWarningUntilAResumeSucceeds) {
    policy->mode = MeetingRecorder::Mode::local;
    start(std::nullopt, RecordingKind::voiceNote);
    recorder->pause();
    server->failNextStart(CaptureSource::defaultInput, SoundServerError("connect stream", -3));
    recorder->resume();
    EXPECT_TRUE(recorder->isPaused());
    EXPECT_TRUE(recorder->warningText().startsWith(strings::text("mac.recording.warning.resume_failed") + " "));
    EXPECT_GT(recorder->warningText().size(), strings::text("mac.recording.warning.resume_failed").size() + 1);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 0);
    recorder->resume();
    EXPECT_FALSE(recorder->isPaused());
    EXPECT_TRUE(recorder->warningText().isEmpty());
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 1);
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultOutputMonitor), 0) << "a voice note resumes the microphone only";

    // The mute works in any state; muting drops the level shown.
    recorder->toggleMicrophoneMute();
    EXPECT_TRUE(recorder->microphoneMute().isMuted());
    EXPECT_EQ(recorder->microphoneLevel(), 0);
    recorder->toggleMicrophoneMute();
    EXPECT_FALSE(recorder->microphoneMute().isMuted());
}
