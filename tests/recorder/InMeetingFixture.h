#pragma once
// A recorder on fake time with every in-meeting service faked: the library's extras, the screen,
// the live sender, the dictation.
#include "RecorderFakes.h"

#include "platform/audio/FakeSoundServer.h"
#include "platform/screen/FakeScreenCapture.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace velto::recorder::testing {

class CollectingSender final : public uploads::LiveSegmentsSender {
public:
    std::vector<std::pair<QString, std::vector<uploads::LiveLine>>> batches;
    QCoro::Task<void> appendLiveSegments(QString id, std::vector<uploads::LiveLine> lines, std::vector<QString>) override {
        batches.emplace_back(id, std::move(lines));
        co_return;
    }
    [[nodiscard]] QStringList texts() const {
        QStringList all;
        for (const auto& [id, lines] : batches)
            for (const auto& line : lines) all << line.text;
        return all;
    }
};

class InMeetingTest : public ::testing::Test {
protected:
    test::TempDir folders;
    test::FakeClock clock;
    std::shared_ptr<platform::audio::FakeSoundServer> server = std::make_shared<platform::audio::FakeSoundServer>();
    std::shared_ptr<FakePolicy> policy = std::make_shared<FakePolicy>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    std::shared_ptr<FakeExtras> extras = std::make_shared<FakeExtras>();
    std::shared_ptr<CollectingSender> sender = std::make_shared<CollectingSender>();
    std::shared_ptr<platform::screen::FakeScreenGrabber> grabber = std::make_shared<platform::screen::FakeScreenGrabber>();
    std::shared_ptr<platform::screen::FakeOwnWindows> windows = std::make_shared<platform::screen::FakeOwnWindows>();
    std::shared_ptr<platform::screen::FakeShutterSound> sound = std::make_shared<platform::screen::FakeShutterSound>();
    std::shared_ptr<FakeDictation> dictation = std::make_shared<FakeDictation>();
    // The store's side of a stop and of audio takes; a recorder without it takes no audio.
    std::shared_ptr<RecorderFinishing> finishing;
    std::unique_ptr<MeetingRecorder> recorder;

    void SetUp() override {
        policy->mode = RecordingPolicy::Mode::local;
        recorder = makeRecorder();
    }
    void TearDown() override {
        if (recorder && recorder->isBusy()) runToEnd(recorder->tearDown(0, 0));
        // The readers of the transcribers' lines that the teardown ended resume on the next turns
        // of the event loop: they end here, not left suspended when the program exits.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }

    std::unique_ptr<MeetingRecorder> makeRecorder() {
        MeetingRecorder::Services services = headlessServices();
        services.soundServer = server;
        services.policy = policy;
        services.library = library;
        services.service = service;
        services.liveSegments = sender;
        services.engines = engines;
        services.clock = &clock;
        services.extras = extras;
        services.finishing = finishing;
        services.screenGrabber = grabber;
        services.ownWindows = windows;
        services.shutterSound = sound;
        services.screenshotsFolder = folders.file(QStringLiteral("Velto"));
        auto made = std::make_unique<MeetingRecorder>(std::move(services));
        made->setDictation(dictation);
        return made;
    }

    // A meeting transcribed in the cloud, recorded as a cloud meeting on the service.
    void startCloudTranscribed(std::optional<store::model::CallApp> app = std::nullopt) {
        policy->mode = RecordingPolicy::Mode::cloud;
        engines->cloudPreferred = true;
        policy->cloudTranscription = true;
        start(QStringLiteral("Room"), RecordingKind::meeting, app);
        waitAttached();
        ASSERT_TRUE(recorder->transcribesInCloud());
        ASSERT_EQ(engines->cloud.size(), 2u);
    }
    void start(std::optional<QString> title = QStringLiteral("Plan"), RecordingKind kind = RecordingKind::meeting,
               std::optional<store::model::CallApp> app = std::nullopt) {
        runToEnd(recorder->start(title, kind, QStringLiteral("folder-1"), QStringLiteral("series-1"), app));
        ASSERT_EQ(recorder->state().kind, RecorderState::Kind::recording);
    }
    void waitAttached() {
        ASSERT_TRUE(spinUntil([&] { return !recorder->isPreparingTranscription(); })) << "transcribers never attached";
    }
    void advance(double seconds) { clock.advance(std::chrono::milliseconds(std::llround(seconds * 1000))); }
    void send(store::model::AudioChannel channel, const QString& text, double start, double end, bool isFinal,
              std::optional<QString> language = std::nullopt) {
        transcription::TranscriptUpdate update(channel, text, start, end, isFinal, std::move(language), std::nullopt);
        recorder->handleUpdate(update, channel);
    }
    FakeTranscriber& microphoneCloud() { return *engines->cloud[0]; }
    FakeTranscriber& systemCloud() { return *engines->cloud[1]; }
};

// Runs a task on the event loop and hands back its result.
template <class T>
T resultOf(QCoro::Task<T>&& task) {
    std::optional<T> result;
    auto run = [&](QCoro::Task<T> inner) -> QCoro::Task<void> { result = co_await inner; };
    auto runner = run(std::move(task));
    spinUntil([&] { return result.has_value(); }, 60000);
    return result.value();
}

}  // namespace velto::recorder::testing
