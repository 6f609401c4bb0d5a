// The application graph recording on the real sound server (scripts/with-services pulse) with the
// on-device recogniser (PocketSphinx), the real meeting store and the fake service: a local meeting
// stored end to end, a cloud meeting posting its live lines, a slow engine set-up losing no audio,
// and the quitting stop against a service that never answers.
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "api/VeltoClient.h"
#include "app/wiring/VeltoApp.h"
#include "core/Ids.h"
#include "core/Preferences.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/NoteRoutes.h"
#include "notes/writer/NoteWriter.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "fakes/TranscriptionRoutes.h"
#include "fakes/speech/FakeSpeechServer.h"
#include "platform/screen/FakeScreenCapture.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/system/FakePermissionProbes.h"
#include "audio/Capture.h"
#include "core/Strings.h"
#include "recorder/MeetingRecorder.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "support/RecordingGraph.h"
#include "support/TempDir.h"
#include "transcription/ondevice/ModelLibrary.h"
#include "uploads/RecordingLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using Kind = recorder::RecorderState::Kind;
using nlohmann::json;
using namespace velto::test::recording;

namespace {

// The system's recogniser, counting the samples each run is given; a set-up can be made slow.
class CountingRecognition final : public platform::speech::SpeechRecognition {
public:
    explicit CountingRecognition(std::shared_ptr<platform::speech::SpeechRecognition> inner) : inner_(std::move(inner)) {}

    std::atomic<int> setupDelayMs{0};
    // Samples per run, in the order the runs were made (microphone first).
    std::shared_ptr<std::atomic<int64_t>> samples(std::size_t run) {
        std::lock_guard guard(lock_);
        return run < counts_.size() ? counts_[run] : nullptr;
    }
    std::size_t runs() {
        std::lock_guard guard(lock_);
        return counts_.size();
    }

    bool isAvailable() const override { return inner_->isAvailable(); }
    QStringList supportedLocales() const override { return inner_->supportedLocales(); }
    std::optional<QString> supportedLocale(const QString& locale) const override { return inner_->supportedLocale(locale); }
    platform::speech::AssetStatus assetStatus(const QString& locale) const override { return inner_->assetStatus(locale); }
    double sampleRate() const override { return inner_->sampleRate(); }
    std::unique_ptr<platform::speech::SpeechRecognizer> makeRecognizer(const QString& locale) override {
        if (const int delay = setupDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        auto count = std::make_shared<std::atomic<int64_t>>(0);
        {
            std::lock_guard guard(lock_);
            counts_.push_back(count);
        }
        return std::make_unique<Counting>(inner_->makeRecognizer(locale), count);
    }

private:
    class Counting final : public platform::speech::SpeechRecognizer {
    public:
        Counting(std::unique_ptr<platform::speech::SpeechRecognizer> inner, std::shared_ptr<std::atomic<int64_t>> count)
            : inner_(std::move(inner)), count_(std::move(count)) {}
        std::vector<platform::speech::RecognitionResult> process(std::span<const float> samples) override {
            *count_ += int64_t(samples.size());
            return inner_->process(samples);
        }
        std::vector<platform::speech::RecognitionResult> finish() override { return inner_->finish(); }

    private:
        std::unique_ptr<platform::speech::SpeechRecognizer> inner_;
        std::shared_ptr<std::atomic<int64_t>> count_;
    };

    std::shared_ptr<platform::speech::SpeechRecognition> inner_;
    std::mutex lock_;
    std::vector<std::shared_ptr<std::atomic<int64_t>>> counts_;
};

class RecordingEndToEndTest : public ::testing::Test {
protected:
    test::TempDir temp;
    Preferences preferences;
    fakes::FakeVeltoService service;
    std::shared_ptr<CountingRecognition> speech =
        std::make_shared<CountingRecognition>(platform::speech::SpeechRecognition::system());
    std::unique_ptr<app::wiring::VeltoApp> graph;
    platform::system::FakePermissionProbes probes;
    std::shared_ptr<platform::screen::FakeScreenGrabber> grabber = std::make_shared<platform::screen::FakeScreenGrabber>();
    QProcess speaker;  // plays speech into the virtual microphone
    QString speechFile;

    void SetUp() override {
        probes.microphoneStatus = platform::system::ProbeStatus::granted;
        probes.systemAudioStatus = platform::system::ProbeStatus::granted;
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty())
            GTEST_SKIP() << "espeak-ng or paplay missing";
        ASSERT_TRUE(service.listen());
        installCloudService(service);
        const QString user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        const auto issued = service.issueTokens(user);

        auto options = graphOptions({service.rootUrl(), issued.accessToken, issued.refreshToken, temp.file("velto.sqlite"),
                                     temp.file("Models")},
                                    preferences);
        options.speech = speech;
        options.permissionProbes = &probes;
        options.screenGrabber = grabber;
        options.shutterSound = std::make_shared<platform::screen::FakeShutterSound>();
        options.screenshotsFolder = temp.file("Screenshots");
        graph = makeGraph(std::move(options));
        ASSERT_TRUE(startSignedIn(*graph, 10000));

        speechFile = temp.file("speech.wav");
        ASSERT_EQ(QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "140", "-w", speechFile,
                                                  "the meeting starts now. we talk about the budget."}),
                  0);
    }

    void TearDown() override {
        if (speaker.state() != QProcess::NotRunning) {
            speaker.kill();
            speaker.waitForFinished(2000);
        }
        if (graph && graph->recorder().isBusy()) runToEnd(graph->recorder().tearDown(0, 0));
        graph.reset();
        Preferences::setShared(nullptr);
    }

    void startSpeaking() {
        speaker.start("sh", {"-c", QStringLiteral("while :; do paplay --device=micfeed '%1'; sleep 0.5; done").arg(speechFile)});
        ASSERT_TRUE(speaker.waitForStarted(2000));
    }

    void useCloudMeetings() {
        graph->assist().setPreferredMode(accounts::MeetingMode::cloud);
        ASSERT_TRUE(runToEnd(graph->assist().refreshPolicy(), 10000));
        ASSERT_EQ(graph->assist().effectiveMode(), accounts::MeetingMode::cloud);
    }

    std::vector<TranscriptSegment> storedLines(const QUuid& id) { return graph->library().transcript(id).segments; }
};

TEST_F(RecordingEndToEndTest, ALocalMeetingIsRecordedIntoTheStore) {
    // With its audio kept: the take is sealed by the stop.
    keepAudioOfEveryMeeting(preferences);
    graph->assist().setPreferredMode(accounts::MeetingMode::local);
    auto& recorder = graph->recorder();
    startSpeaking();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("Budget review"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    EXPECT_FALSE(recorder.isCloud());
    const QUuid id = *recorder.meetingId();
    ASSERT_TRUE(spinUntil([&] { return !storedLines(id).empty(); }, 30000)) << "no line was stored while recording";

    // A screenshot is written to its file and kept as the meeting's annotation.
    bool took = false;
    ASSERT_TRUE(runToEnd([](recorder::MeetingRecorder& recorder, bool& took) -> QCoro::Task<void> {
        auto taking = recorder.takeScreenshot();
        took = co_await taking;
    }(recorder, took)));
    ASSERT_TRUE(took) << recorder.warning().value_or(QString()).toStdString();
    ASSERT_EQ(recorder.screenshots().size(), 1u);
    EXPECT_TRUE(QFileInfo(recorder.screenshots().front().filePath).size() > 0);
    EXPECT_TRUE(recorder.screenshots().front().filePath.startsWith(temp.file("Screenshots")));
    const auto annotations = graph->database().queue().read([&](store::Database& db) {
        return *db.fetchOne<int64_t>("SELECT COUNT(*) FROM meeting_annotations WHERE meeting_id = ? AND kind = 'screenshot'",
                                     ids::upper(id));
    });
    EXPECT_EQ(annotations, 1);

    ASSERT_TRUE(runToEnd(recorder.stop(true)));
    ASSERT_EQ(recorder.state().kind, Kind::idle) << recorder.state().message.toStdString();
    ASSERT_EQ(recorder.lastFinished(), id);
    const auto stored = graph->library().storedMeeting(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->title, QStringLiteral("Budget review"));
    EXPECT_EQ(stored->transcriberId, recorder::MeetingRecorder::builtInTranscriberId);
    EXPECT_FALSE(stored->remoteId);
    const auto lines = storedLines(id);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().channel, AudioChannel::microphone);
    EXPECT_FALSE(lines.front().text.trimmed().isEmpty());
    // The finished meeting is listed (completed) and its report is kept for the diagnostics queue.
    const auto completed = graph->database().queue().read([&](store::Database& db) {
        return *db.fetchOne<bool>("SELECT completed_at IS NOT NULL FROM meetings WHERE id = ?", ids::upper(id));
    });
    EXPECT_TRUE(completed);
    const auto reports = graph->database().queue().read([&](store::Database& db) {
        return *db.fetchOne<int64_t>("SELECT COUNT(*) FROM meeting_diagnostics WHERE meeting_id = ?", ids::upper(id));
    });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(service.http().count("POST", service.v1(QStringLiteral("meetings"))), 0) << "a local meeting stays local";
    const auto takes = graph->recordings().recordingTakes(id);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_FALSE(takes.front().isOpen()) << "the stop seals the take";
    EXPECT_GT(takes.front().end - takes.front().start, 1.0);
}

TEST_F(RecordingEndToEndTest, AStoppedRecordingGetsItsNotesWrittenWithPreviewsFirst) {
    fakes::installNoteRoutes(service);
    service.state["capabilities"][service.userByEmail(QStringLiteral("ada@example.com"))->id.toStdString()] = {
        {"meetings.view", true}, {"notes.view", true}};
    ASSERT_TRUE(runToEnd(graph->accounts().reload(), 10000));
    ASSERT_TRUE(graph->accounts().can(QStringLiteral("notes.view")));
    graph->assist().setPreferredMode(accounts::MeetingMode::local);
    ASSERT_TRUE(graph->assist().writesNotesAfterMeeting());
    auto& recorder = graph->recorder();
    startSpeaking();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("Budget review"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    const QUuid id = *recorder.meetingId();
    ASSERT_TRUE(spinUntil([&] { return !storedLines(id).empty(); }, 30000)) << "no line was stored while recording";

    auto& writer = graph->noteWriter();
    bool previewBeforeNote = false;
    QObject::connect(&writer, &notes::writer::NoteWriter::previewsChanged, &writer, [&] {
        if (writer.preview(id) && !graph->library().note(id)) previewBeforeNote = true;
    });
    graph->capture().stopMeeting();
    EXPECT_EQ(writer.pending(), id);
    ASSERT_TRUE(spinUntil([&] { return graph->library().note(id).has_value(); }, 60000)) << "no note was stored";
    EXPECT_TRUE(previewBeforeNote);
    ASSERT_TRUE(spinUntil([&] { return !writer.writing() && !writer.resuming(); }, 10000));
    EXPECT_EQ(writer.state(), notes::writer::NoteWriter::State::idle());
    EXPECT_EQ(writer.pending(), std::nullopt);
    EXPECT_TRUE(writer.pendingList(*writer.pendingKey()).empty());
}

TEST_F(RecordingEndToEndTest, ACloudMeetingPostsItsLiveLinesToTheService) {
    useCloudMeetings();
    auto& recorder = graph->recorder();
    startSpeaking();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("Budget review"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    ASSERT_TRUE(recorder.isCloud()) << recorder.assistProblemText().toStdString();
    ASSERT_EQ(recorder.remoteId(), QStringLiteral("mtg_1"));
    const QUuid id = *recorder.meetingId();
    const auto create = service.state["meetings"]["mtg_1"]["create"];
    EXPECT_EQ(create.value("client_id", ""), id.toString(QUuid::WithoutBraces).toLower().toStdString());
    EXPECT_EQ(create.value("title", ""), "Budget review");

    auto liveTexts = [&] {
        std::vector<std::string> texts;
        for (const auto& batch : service.state["meetings"]["mtg_1"]["live"])
            for (const auto& segment : batch.value("segments", json::array())) texts.push_back(segment.value("text", ""));
        return texts;
    };
    // The uploader sends every 5 s.
    ASSERT_TRUE(spinUntil([&] { return !liveTexts().empty(); }, 40000)) << "no live line reached the service";
    ASSERT_TRUE(runToEnd(recorder.stop(true)));
    ASSERT_EQ(recorder.state().kind, Kind::idle) << recorder.state().message.toStdString();

    const auto stored = graph->library().storedMeeting(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->remoteId, QStringLiteral("mtg_1"));
    // Every line sent live and not withdrawn is a stored line of the meeting, under its own identifier.
    std::set<std::string> storedIds, sent;
    for (const auto& line : storedLines(id)) storedIds.insert(ids::upper(line.id).toStdString());
    for (const auto& batch : service.state["meetings"]["mtg_1"]["live"]) {
        for (const auto& segment : batch.value("segments", json::array())) sent.insert(segment.value("client_id", ""));
        for (const auto& removed : batch.value("removed_client_ids", json::array())) sent.erase(removed.get<std::string>());
    }
    ASSERT_FALSE(sent.empty());
    for (const auto& clientId : sent) EXPECT_TRUE(storedIds.count(clientId)) << clientId;
    const auto cloudMode = graph->database().queue().read([&](store::Database& db) {
        return *db.fetchOne<QString>("SELECT mode FROM meetings WHERE id = ?", ids::upper(id));
    });
    EXPECT_EQ(cloudMode, "cloud");
}

TEST_F(RecordingEndToEndTest, ASlowEngineSetUpLosesNoAudio) {
    graph->assist().setPreferredMode(accounts::MeetingMode::local);
    speech->setupDelayMs = 10000;  // per channel: 20 s until both engines are made
    auto& recorder = graph->recorder();
    ASSERT_TRUE(runToEnd(recorder.start()));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    ASSERT_TRUE(recorder.hasSystemCapture());
    const QDateTime startedAt = recorder.startedAt();  // the captures' time zero
    ASSERT_TRUE(spinUntil([&] { return !recorder.isPreparingTranscription(); }, 40000));
    // The engines' own loading comes on top of the 20 s.
    EXPECT_GE(recorder.backlogSeconds(), 19.5);
    spinFor(2000);
    const double seconds = double(startedAt.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    ASSERT_TRUE(runToEnd(recorder.tearDown(15, 0)));
    ASSERT_EQ(speech->runs(), 2u);
    for (std::size_t run = 0; run < 2; ++run) {
        const double samples = double(speech->samples(run)->load());
        // Everything captured reached the engine: elapsed × 16000 within 1 %, plus the channel
        // clock's 0.3 s.
        EXPECT_NEAR(samples, seconds * 16000, seconds * 160 + 0.3 * 16000) << "run " << run;
    }
}

TEST_F(RecordingEndToEndTest, TheQuittingStopAgainstASilentServiceReturnsWithinItsBounds) {
    useCloudMeetings();
    service.authed("POST", QStringLiteral("meetings/{id}/segments/live"), [](const fakes::HttpRequest&, const QString&) {
        return fakes::HttpResponse::empty(204).after(60000);
    });
    auto& recorder = graph->recorder();
    startSpeaking();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("Late call"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording);
    ASSERT_TRUE(recorder.isCloud());
    const QUuid id = *recorder.meetingId();
    // A line waits in the uploader, whose request never gets an answer.
    ASSERT_TRUE(spinUntil([&] { return service.http().count("POST", service.v1(QStringLiteral("meetings/{id}/segments/live"))) > 0; },
                          40000));

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(runToEnd(graph->quit(), 30000));
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    // At quitting the uploader gets at most 3 s and the transcribers 4 s.
    EXPECT_LT(seconds, 8.0);
    EXPECT_EQ(recorder.state().kind, Kind::idle) << recorder.state().message.toStdString();
    EXPECT_TRUE(graph->library().storedMeeting(id).has_value()) << "the meeting is stored when quitting";
}

// Quitting while a cloud meeting waits for the service to create it: the preparation ends within
// 5 s, nothing captures, and no half-made row is left behind; the late answer changes nothing.
TEST_F(RecordingEndToEndTest, QuittingWhileARecordingPreparesEndsItWithinFiveSeconds) {
    useCloudMeetings();
    service.authed("POST", QStringLiteral("meetings"), [](const fakes::HttpRequest&, const QString&) {
        return fakes::HttpResponse::data({{"id", "late"}}, 201).after(60000);
    });
    auto& recorder = graph->recorder();
    auto rows = [&] {
        return graph->database().queue().read([](store::Database& db) { return *db.fetchOne<int64_t>("SELECT COUNT(*) FROM meetings"); });
    };
    auto starting = recorder.start(QStringLiteral("Slow service"));
    ASSERT_TRUE(spinUntil([&] { return service.http().count("POST", service.v1(QStringLiteral("meetings"))) > 0; }, 20000));
    ASSERT_EQ(recorder.state().kind, Kind::preparing);
    ASSERT_TRUE(recorder.hasMicrophoneCapture());

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(runToEnd(graph->quit(), 10000));
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(recorder.state().kind, Kind::idle) << recorder.state().message.toStdString();
    EXPECT_FALSE(recorder.hasMicrophoneCapture());
    EXPECT_EQ(rows(), 0) << "the row of a meeting that never recorded is not left behind";
}

// The roads of a start that end before recording, each in its state and message, leaving no row.
TEST_F(RecordingEndToEndTest, StartsThatCannotRecordEndInTheirStateAndMessage) {
    auto& recorder = graph->recorder();
    auto rows = [&] {
        return graph->database().queue().read([](store::Database& db) { return *db.fetchOne<int64_t>("SELECT COUNT(*) FROM meetings"); });
    };

    // The microphone is not allowed.
    probes.microphoneStatus = platform::system::ProbeStatus::denied;
    ASSERT_TRUE(runToEnd(recorder.start()));
    EXPECT_EQ(recorder.state().kind, Kind::failed);
    EXPECT_EQ(recorder.state().message,
              audio::MicrophoneCaptureError(audio::MicrophoneCaptureError::Kind::denied).localizedDescription());
    probes.microphoneStatus = platform::system::ProbeStatus::granted;

    // The organisation does not allow recording: the half-made row is deleted. A policy fetch the
    // account follower began is let finish first, so that the start's own fetch reads the change.
    ASSERT_TRUE(runToEnd(graph->assist().refreshPolicy(), 10000));
    json blocked = cloudMeetingsPolicy();
    blocked["features"]["recording"] = {{"available", false}, {"message", "Recording is off in this workspace"}};
    service.state["policy"] = blocked;
    service.state["policy_features"] = blocked["features"];
    ASSERT_TRUE(runToEnd(recorder.start()));
    EXPECT_EQ(recorder.state().kind, Kind::failed);
    EXPECT_EQ(recorder.state().message, "Recording is off in this workspace");
    EXPECT_EQ(rows(), 0);
    service.state["policy"] = cloudMeetingsPolicy();
    service.state["policy_features"] = cloudMeetingsPolicy()["features"];
    ASSERT_TRUE(runToEnd(graph->assist().refreshPolicy(), 10000));

    // Signed out, nothing is stored.
    ASSERT_TRUE(runToEnd(graph->accounts().signOut(), 10000));
    ASSERT_TRUE(spinUntil([&] { return !graph->library().ownerId(); }, 5000));
    ASSERT_TRUE(runToEnd(recorder.start()));
    EXPECT_EQ(recorder.state().kind, Kind::failed);
    EXPECT_EQ(recorder.state().message, strings::text("mac.meeting.library.signed_out"));
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(recorder.hasMicrophoneCapture()) << "a failed start leaves no capture running";
}

// A cloud meeting transcribed by the cloud provider (the fake Soniox stream): the grant comes
// from the service, the audio goes to the provider, and its line is stored under the endpoint.
TEST_F(RecordingEndToEndTest, ACloudMeetingIsTranscribedByTheCloudProvider) {
    fakes::FakeSpeechServer provider(fakes::FakeSpeechServer::Dialect::soniox);
    ASSERT_TRUE(provider.listen());
    fakes::installTranscriptionRoutes(service);
    service.state["transcription_socket_url"] = provider.url().toString().toStdString();
    json policy = cloudMeetingsPolicy();
    policy["features"]["cloud_transcription"] = {{"available", true}};
    service.state["policy"] = policy;
    service.state["policy_features"] = policy["features"];
    useCloudMeetings();
    graph->models().setPrefersCloud(true);
    bool answered = false;
    provider.onMessage = [&](int connection, const fakes::FakeSpeechServer::Message& message) {
        if (message.text || answered) return;
        answered = true;
        provider.sendText(connection,
                          R"({"tokens":[{"text":"The budget is fine.","start_ms":100,"end_ms":1400,"is_final":true}]})");
    };

    auto& recorder = graph->recorder();
    startSpeaking();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("Budget review"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    ASSERT_TRUE(recorder.isCloud());
    ASSERT_TRUE(spinUntil([&] { return recorder.transcribesInCloud(); }, 10000));
    EXPECT_EQ(recorder.transcriberId(), "soniox-1");
    const QUuid id = *recorder.meetingId();
    ASSERT_TRUE(spinUntil([&] { return answered; }, 30000)) << "no audio reached the provider";
    spinFor(1000);
    ASSERT_TRUE(runToEnd(recorder.stop(true)));
    ASSERT_EQ(recorder.state().kind, Kind::idle) << recorder.state().message.toStdString();

    const auto stored = graph->library().storedMeeting(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->transcriberId, "soniox-1");
    bool found = false;
    for (const auto& line : storedLines(id)) found = found || line.text.contains(QStringLiteral("budget is fine"));
    EXPECT_TRUE(found) << "the provider's line is not in the stored transcript";
    ASSERT_GE(provider.connectionCount(), 1);
    EXPECT_GT(provider.connections()[0].audioBytes(), 16000) << "the provider got less than half a second of audio";
}

}  // namespace
