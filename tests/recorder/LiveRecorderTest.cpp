// The recorder on a real sound server (scripts/with-services pulse): no audio lost while the
// engine is made, the bounded policy wait, and a quit-time teardown against a service that never
// answers.
#include "RecorderFakes.h"

#include "api/VeltoClient.h"
#include "fakes/FakeVeltoService.h"
#include "platform/audio/SoundServer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using Kind = RecorderState::Kind;

namespace {

class LiveRecorderTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::audio::SoundServer> server = platform::audio::connectSoundServer("VeltoRecorderTest");
    std::shared_ptr<FakePermission> permission = std::make_shared<FakePermission>();
    std::shared_ptr<FakePolicy> policy = std::make_shared<FakePolicy>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();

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
};

TEST_F(LiveRecorderTest, AModelLoadOfTwentySecondsLosesNoAudio) {
    policy->mode = MeetingRecorder::Mode::local;
    engines->builtInDelayMs = 10000;  // per channel: 20 s until both engines are made
    auto recorder = makeRecorder();
    QElapsedTimer elapsed;
    elapsed.start();
    runToEnd(recorder->start());
    ASSERT_EQ(recorder->state().kind, Kind::recording) << recorder->state().message.toStdString();
    ASSERT_TRUE(recorder->hasSystemCapture());
    ASSERT_TRUE(spinUntil([&] { return !recorder->isPreparingTranscription(); }, 30000));
    // Everything heard while the engines were made is held: at least their 20 s, and no more than
    // the time they took (a busy machine can hand them over late).
    const double ready = double(elapsed.elapsed()) / 1000.0;
    EXPECT_GE(recorder->backlogSeconds(), 19.0);
    EXPECT_LE(recorder->backlogSeconds(), ready + 0.5);
    spinFor(1000);
    const double captured = double(elapsed.elapsed()) / 1000.0;
    runToEnd(recorder->tearDown(15, 0));
    ASSERT_EQ(engines->made.size(), 2u);
    for (const auto& transcriber : engines->made) {
        // The channel clocks keep each timeline within 0.3 s of real time; the rest is the 1 %.
        EXPECT_NEAR(transcriber->seconds() * 16000, captured * 16000, captured * 160 + 0.3 * 16000)
            << "channel " << int(transcriber->channel());
        EXPECT_EQ(transcriber->sampleRate(), 16000.0);
    }
}

TEST_F(LiveRecorderTest, APolicyFetchThatNeverAnswersDelaysTheStartByFiveSeconds) {
    policy->mode = MeetingRecorder::Mode::local;
    policy->refreshNeverEnds = true;
    auto recorder = makeRecorder();
    QElapsedTimer elapsed;
    elapsed.start();
    runToEnd(recorder->start());
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    EXPECT_GE(seconds, 4.9);
    EXPECT_LT(seconds, 6.0);
    runToEnd(recorder->tearDown(0, 0));
}

TEST_F(LiveRecorderTest, AQuitTeardownAgainstASilentServiceReturnsWithinItsBounds) {
    fakes::FakeVeltoService silent;
    ASSERT_TRUE(silent.listen());
    const auto user = silent.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
    const auto tokens = silent.issueTokens(user);
    auto store = std::make_shared<api::InMemoryTokenStore>();
    store->save({tokens.accessToken, tokens.refreshToken});
    api::VeltoClient client(silent.rootUrl(), store, api::VeltoClient::sharedSession(),
                            std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("key")), QStringLiteral("en"));
    silent.authed("POST", QStringLiteral("meetings/{id}/segments/live"), [](const fakes::HttpRequest&, const QString&) {
        return fakes::HttpResponse::empty(204).after(60000);
    });

    auto recorder = makeRecorder(std::make_shared<uploads::VeltoLiveSegments>(client));
    runToEnd(recorder->start());
    ASSERT_EQ(recorder->state().kind, Kind::recording);
    ASSERT_NE(recorder->uploader(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !recorder->isPreparingTranscription(); }));
    auto* microphone = static_cast<FakeTranscriber*>(recorder->transcribers()[0].get());
    microphone->finishNeverEnds = true;
    microphone->emitUpdate(transcription::TranscriptUpdate(AudioChannel::microphone, "Before the quit", 0.5, 1.5, true));
    ASSERT_TRUE(spinUntil([&] { return library->segments.size() == 1; }));

    QElapsedTimer elapsed;
    elapsed.start();
    runToEnd(recorder->tearDown(4, 4));
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    // At most 3 s for the uploader and 4 s for the transcribers (no setup was in flight).
    EXPECT_LT(seconds, 7.8);
    EXPECT_GE(seconds, 6.9) << "the stuck transcriber was given its 4 s";
    EXPECT_EQ(silent.http().count("POST", silent.v1(QStringLiteral("meetings/{id}/segments/live"))), 1);
}

}  // namespace
