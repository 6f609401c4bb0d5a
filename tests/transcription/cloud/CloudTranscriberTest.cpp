#include "api/APIError.h"
#include "core/EventWait.h"
#include "fakes/speech/FakeSpeechServer.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "transcription/cloud/CloudChannelTranscriber.h"
#include "transcription/cloud/CloudStreamDialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <cmath>

using namespace velto;
using namespace velto::core;
using namespace velto::transcription;
using namespace velto::store::model;
using namespace velto::transcription::cloud;
using fakes::FakeSpeechServer;

namespace {

// Answers every request with the same grant, counting them.
class FixedGrants final : public TranscriptionGrants {
public:
    TranscriptionSession grant;
    int requests = 0;
    QCoro::Task<TranscriptionSession> createTranscriptionSession(std::optional<QString>, QStringList, bool inPerson,
                                                                 TranscriptionPurpose) override {
        ++requests;
        lastInPerson = inPerson;
        TranscriptionSession copy = grant;
        co_return copy;
    }
    bool lastInPerson = false;
};

// The device model's stand-in: records what it is given and emits one line per append.
class FakeDevice final : public LiveTranscriber {
public:
    explicit FakeDevice(AudioChannel channel) : channel_(channel) {}
    AudioChannel channel() const override { return channel_; }
    QCoro::Task<void> prepare() override { co_return; }
    TranscriptUpdates updates() override { return stream_; }
    void append(const audio::PcmBuffer& buffer) override {
        std::lock_guard guard(mutex);
        samples += buffer.frames();
        zeros += std::count(buffer.channel(0).begin(), buffer.channel(0).end(), 0.0f);
        stream_->yield(TranscriptUpdate(channel_, QStringLiteral("device"), 0, 1, true));
    }
    QCoro::Task<void> finish() override {
        finished = true;
        stream_->finish();
        co_return;
    }
    void forceLanguage(std::optional<QString>) override {}

    std::mutex mutex;
    std::size_t samples = 0;
    std::size_t zeros = 0;
    std::atomic<bool> finished = false;

private:
    AudioChannel channel_;
    TranscriptUpdates stream_ = TranscriptUpdateStream::make();
};

bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000) { return waitForEvents(done, timeoutMs); }

audio::PcmBuffer tone(std::size_t frames, float level = 0.2f) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) samples[i] = level * float(std::sin((double(i) + 0.5) * 0.05));
    return audio::PcmBuffer::mono(std::move(samples), 16000);
}
audio::PcmBuffer silence(std::size_t frames) { return audio::PcmBuffer::mono(std::vector<float>(frames, 0.0f), 16000); }

QCoro::Task<std::vector<TranscriptUpdate>> readAll(TranscriptUpdates updates, std::exception_ptr* error) {
    std::vector<TranscriptUpdate> out;
    try {
        while (true) {
            QCoro::Task<std::optional<TranscriptUpdate>> next = updates->next();
            auto update = co_await next;
            if (!update) break;
            out.push_back(*update);
        }
    } catch (...) {
        *error = std::current_exception();
    }
    co_return out;
}

struct CloudTranscriberTest : ::testing::Test {
    std::unique_ptr<FakeSpeechServer> server;
    std::shared_ptr<FixedGrants> grants = std::make_shared<FixedGrants>();
    std::shared_ptr<CloudTranscriptionSessions> sessions;
    std::shared_ptr<FakeDevice> device;
    std::vector<std::pair<AudioChannel, double>> fallbacks;  // factory calls
    int onFallbackCalls = 0;
    bool factoryThrows = false;
    test::FakeClock clock;

    void serve(FakeSpeechServer::Dialect dialect, const QString& provider, std::optional<QUrl> url = std::nullopt) {
        server = std::make_unique<FakeSpeechServer>(dialect);
        ASSERT_TRUE(server->listen());
        grants->grant = {"ep-1", provider, "stt-rt", url.value_or(server->url()), "auth", "tok-9",
                         QDateTime::currentDateTimeUtc().addSecs(3600)};
        sessions = QCoro::waitFor(CloudTranscriptionSessions::create(grants, std::nullopt, TranscriptionPurpose::meeting));
    }

    std::shared_ptr<CloudChannelTranscriber> make(AudioChannel channel = AudioChannel::microphone,
                                                  std::chrono::milliseconds grace = std::chrono::milliseconds(10000)) {
        CloudChannelTranscriber::Tuning tuning;
        tuning.clock = &clock;
        tuning.closingGrace = grace;
        auto made = CloudChannelTranscriber::make(
            channel, sessions, CloudStreamOptions({"en"}, {"Kubernetes"}, "en", false), [] { return QStringList(); },
            [this](AudioChannel which, double start) -> QCoro::Task<std::shared_ptr<LiveTranscriber>> {
                fallbacks.emplace_back(which, start);
                if (factoryThrows) throw std::runtime_error("no model on disk");
                device = std::make_shared<FakeDevice>(which);
                std::shared_ptr<LiveTranscriber> made = device;
                co_return made;
            },
            15, [this](AudioChannel) { ++onFallbackCalls; }, tuning);
        QCoro::waitFor(made->prepare());
        return made;
    }

    const FakeSpeechServer::Connection& connection(int index) { return server->connections().at(std::size_t(index)); }
};

}  // namespace

TEST(CloudWire, SampleConversionTable) {
    const std::pair<float, int> table[] = {{1.0f, 32767}, {1.5f, 32767}, {-1.0f, -32767}, {-2.0f, -32767},
                                           {0.5f, 16384}, {0.0f, 0},     {NAN, 32767}};
    for (const auto& [in, out] : table) EXPECT_EQ(CloudChannelTranscriber::wireSample(in), out) << in;
    EXPECT_FALSE(CloudChannelTranscriber::isVoice({}));
    EXPECT_FALSE(CloudChannelTranscriber::isVoice(std::vector<float>(100, 0.0059f)));
    EXPECT_TRUE(CloudChannelTranscriber::isVoice(std::vector<float>(100, 0.006f)));
}

TEST_F(CloudTranscriberTest, SonioxStreamSendsFullFramesThenTheRestAndEnds) {
    serve(FakeSpeechServer::Dialect::soniox, "soniox");
    auto transcriber = make();
    std::exception_ptr error;
    auto reading = readAll(transcriber->updates(), &error);

    transcriber->append(tone(5000));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && connection(0).binarySizes().size() == 2; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(connection(0).binarySizes(), (std::vector<qsizetype>{3840, 3840})) << "1160 samples wait";
    EXPECT_EQ(connection(0).authorization, "Bearer tok-9");
    const auto first = connection(0).texts().at(0);
    EXPECT_EQ(first, CloudStreamDialect::sonioxFirstMessage("stt-rt", CloudStreamOptions({"en"}, {"Kubernetes"}, "en", false)));

    server->sendText(0, R"({"tokens":[{"text":"Hel","start_ms":0,"end_ms":200,"is_final":true},{"text":"lo","start_ms":200,"end_ms":300,"is_final":false}]})");
    QCoro::waitFor(transcriber->finish());
    EXPECT_EQ(connection(0).binarySizes(), (std::vector<qsizetype>{3840, 3840, 2320}));
    EXPECT_EQ(connection(0).texts().back(), "") << "the Soniox end text";
    ASSERT_TRUE(spinUntil([&] { return !connection(0).open; }));
    EXPECT_EQ(connection(0).closeCode, 1000);

    const auto updates = QCoro::waitFor(reading);
    EXPECT_FALSE(error);
    // The finishing response drops the non-final token from the preview, then the end settles the line.
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0].text, "Hello");
    EXPECT_FALSE(updates[0].isFinal);
    EXPECT_EQ(updates[1].text, "Hel");
    EXPECT_FALSE(updates[1].isFinal);
    EXPECT_EQ(updates[2].text, "Hel");
    EXPECT_TRUE(updates[2].isFinal);
    ASSERT_TRUE(updates[0].streamID);
    for (const auto& update : updates) EXPECT_EQ(update.streamID, updates[0].streamID);
    EXPECT_DOUBLE_EQ(updates[2].start, 0.0);
}

TEST_F(CloudTranscriberTest, KeepAliveOnlyAfterTenIdleSeconds) {
    serve(FakeSpeechServer::Dialect::deepgram, "deepgram");
    auto transcriber = make();
    transcriber->append(tone(2000));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && connection(0).binarySizes().size() == 1; }));
    auto keepalives = [&] {
        const auto texts = connection(0).texts();
        return std::count(texts.begin(), texts.end(), QStringLiteral(R"({"type":"KeepAlive"})"));
    };
    clock.advance(std::chrono::milliseconds(9900));
    transcriber->keepAliveTick();
    transcriber->sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(keepalives(), 0);
    clock.advance(std::chrono::milliseconds(100));
    transcriber->keepAliveTick();
    ASSERT_TRUE(spinUntil([&] { return keepalives() == 1; }));
    transcriber->keepAliveTick();
    transcriber->sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(keepalives(), 1) << "the keep-alive itself counts as sent";

    EXPECT_EQ(connection(0).target.section('?', 1),
              "encoding=linear16&sample_rate=16000&channels=1&interim_results=true&endpointing=300&smart_format=true&"
              "punctuate=true&language=en");
    EXPECT_TRUE(connection(0).texts().front() != QString()) << "no first message for Deepgram";
    QCoro::waitFor(transcriber->finish());
    EXPECT_EQ(connection(0).texts().back(), R"({"type":"CloseStream"})");
}

TEST_F(CloudTranscriberTest, DroppedSocketReopensAndReplaysWithANewStreamId) {
    serve(FakeSpeechServer::Dialect::soniox, "soniox");
    auto transcriber = make();
    std::exception_ptr error;
    auto reading = readAll(transcriber->updates(), &error);

    transcriber->append(tone(4000));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && connection(0).binarySizes().size() == 2; }));
    // Confirms the first 0.1 s (1600 samples): the replacement replays from there.
    server->sendText(0, R"({"tokens":[{"text":"One","start_ms":0,"end_ms":100,"is_final":true}]})");
    ASSERT_TRUE(spinUntil([&] { return true; }, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    transcriber->sync();
    server->drop(0);
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 2 && connection(1).binarySizes().size() == 1; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(grants->requests, 1) << "the grant in hand is reused";
    EXPECT_EQ(connection(1).binarySizes(), (std::vector<qsizetype>{3840})) << "2400 unconfirmed samples: one frame and 480 waiting";
    server->sendText(1, R"({"tokens":[{"text":"Two","start_ms":0,"end_ms":100,"is_final":true}]})");
    QCoro::waitFor(transcriber->finish());
    EXPECT_EQ(connection(1).audioBytes(), 4800);

    const auto updates = QCoro::waitFor(reading);
    EXPECT_FALSE(error);
    ASSERT_GE(updates.size(), 4u);
    const auto firstStream = updates.front().streamID;
    EXPECT_EQ(updates[1].text, "One");
    EXPECT_TRUE(updates[1].isFinal) << "the failed stream's flush";
    EXPECT_EQ(updates[1].streamID, firstStream);
    EXPECT_EQ(updates[2].text, "Two");
    EXPECT_NE(updates[2].streamID, firstStream);
    EXPECT_DOUBLE_EQ(updates[2].start, 0.1) << "the replacement's clock starts at the replayed audio";
}

TEST_F(CloudTranscriberTest, RefusedFourthReplacementMovesToTheDeviceOnce) {
    // A cleartext socket to another host is refused before anything is opened.
    serve(FakeSpeechServer::Dialect::soniox, "soniox", QUrl("ws://speech.example.invalid/s"));
    auto transcriber = make();
    std::exception_ptr error;
    auto reading = readAll(transcriber->updates(), &error);

    transcriber->append(silence(8000));
    transcriber->append(tone(3200));
    ASSERT_TRUE(spinUntil([&] { return transcriber->movedToDevice() && device; }));
    transcriber->moveToDevice();
    transcriber->append(tone(1600));
    transcriber->setSuspended(true);
    transcriber->append(tone(800));
    QCoro::waitFor(transcriber->finish());

    EXPECT_EQ(server->connectionCount(), 0);
    EXPECT_EQ(sessions->replacements(), 4);
    EXPECT_EQ(onFallbackCalls, 1);
    ASSERT_EQ(fallbacks.size(), 1u);
    EXPECT_EQ(fallbacks[0].first, AudioChannel::microphone);
    EXPECT_DOUBLE_EQ(fallbacks[0].second, 0.2) << "the unconfirmed audio: 0.3 s of pre-roll and the voiced buffer";
    EXPECT_EQ(device->samples, 4800u + 3200u + 1600u + 800u);
    EXPECT_EQ(device->zeros, 4800u + 800u) << "the silent pre-roll, and suspended audio as zeros";
    EXPECT_TRUE(device->finished);
    const auto updates = QCoro::waitFor(reading);
    EXPECT_FALSE(error);
    EXPECT_EQ(updates.size(), 3u);
    for (const auto& update : updates) EXPECT_EQ(update.text, "device");
}

TEST_F(CloudTranscriberTest, AFailingFallbackEndsTheUpdatesAndDropsLaterAudio) {
    test::LogCapture logs;
    serve(FakeSpeechServer::Dialect::soniox, "soniox");
    factoryThrows = true;
    auto transcriber = make(AudioChannel::system);
    std::exception_ptr error;
    auto reading = readAll(transcriber->updates(), &error);
    transcriber->append(tone(1600));
    transcriber->moveToDevice();
    ASSERT_TRUE(spinUntil([&] { return fallbacks.size() == 1; }));
    for (int i = 0; i < 20; ++i) transcriber->append(tone(1600));
    QCoro::waitFor(transcriber->finish());
    QCoro::waitFor(transcriber->finish());  // a second call also returns
    QCoro::waitFor(reading);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);
    EXPECT_EQ(onFallbackCalls, 1);
    EXPECT_TRUE(logs.contains("system: the device model couldn't take over: no model on disk"));
    EXPECT_EQ(logs.all().count("dropping audio"), 1) << "said once, however much audio follows";
}

TEST_F(CloudTranscriberTest, RoomSpeakersAreNumberedAcrossStreams) {
    serve(FakeSpeechServer::Dialect::soniox, "soniox");
    auto room = QCoro::waitFor(sessions->roomSessions());
    EXPECT_TRUE(grants->lastInPerson);
    auto transcriber = make();
    std::exception_ptr error;
    auto reading = readAll(transcriber->updates(), &error);
    transcriber->setInPerson(CloudChannelTranscriber::InPerson{room, RoomSpeakerNumbering::make()});
    transcriber->append(silence(2000));  // a room streams without the gate
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && !connection(0).texts().empty(); }));
    EXPECT_TRUE(connection(0).texts().front().contains(R"("enable_speaker_diarization":true)"));
    server->sendText(0, R"({"tokens":[{"text":"A","start_ms":0,"end_ms":50,"is_final":true,"speaker":"1"},{"text":" B","start_ms":60,"end_ms":100,"is_final":true,"speaker":"2"}]})");
    ASSERT_TRUE(spinUntil([&] { return true; }, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    transcriber->sync();
    server->drop(0);
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 2 && !connection(1).texts().empty(); }));
    server->sendText(1, R"({"tokens":[{"text":"C","start_ms":0,"end_ms":50,"is_final":true,"speaker":"1"}]})");
    QCoro::waitFor(transcriber->finish());
    const auto updates = QCoro::waitFor(reading);
    QStringList speakers;
    for (const auto& update : updates) {
        EXPECT_EQ(update.channel, AudioChannel::room);
        if (update.isFinal && update.speaker) speakers << *update.speaker;
    }
    EXPECT_EQ(speakers, QStringList({"s1", "s2", "s3"}));
}

TEST_F(CloudTranscriberTest, AClosingStreamThatNeverFinishesEndsAfterTheGrace) {
    serve(FakeSpeechServer::Dialect::deepgram, "deepgram");
    server->finishOnEnd = false;
    auto transcriber = make(AudioChannel::microphone, std::chrono::milliseconds(200));
    transcriber->append(tone(4000));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && connection(0).binarySizes().size() == 2; }));
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(transcriber->finish());
    EXPECT_GE(timer.elapsed(), 150);
    ASSERT_TRUE(spinUntil([&] { return !connection(0).open; }));
    EXPECT_EQ(connection(0).closeCode, 1000);
}

TEST_F(CloudTranscriberTest, ProviderErrorReplacesTheStreamAndLogsNoSecrets) {
    test::LogCapture logs;
    serve(FakeSpeechServer::Dialect::soniox, "soniox");
    auto transcriber = make();
    transcriber->append(silence(8000));
    transcriber->append(tone(1024));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && !connection(0).texts().empty(); }));
    server->sendText(0, R"({"error_code":408,"error_message":"Request timeout"})");
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 2 && !connection(1).texts().empty(); }));
    server->sendText(1, R"({"error_code":"503"})");
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 3 && !connection(2).texts().empty(); }));
    QCoro::waitFor(transcriber->finish());
    ASSERT_TRUE(spinUntil([&] { return !connection(0).open && !connection(1).open; }));
    EXPECT_EQ(connection(0).closeCode, 1001) << "a failed stream goes away";
    EXPECT_EQ(connection(2).audioBytes(), (4800 + 1024) * 2) << "pre-roll and voiced buffer, replayed";
    EXPECT_TRUE(logs.contains("microphone: stream open on ep-1 from 0.2 s"));
    EXPECT_TRUE(logs.contains("microphone: stream on ep-1 failed: Soniox 408: Request timeout"));
    EXPECT_TRUE(logs.contains("microphone: stream on ep-1 failed: Soniox 503: "));
    EXPECT_FALSE(logs.all().contains("tok-9"));
    EXPECT_FALSE(logs.all().contains("127.0.0.1"));
    EXPECT_FALSE(logs.all().contains(QString::number(server->url().port())));
}

TEST_F(CloudTranscriberTest, SilenceOpensNothingAndMetadataOnlyEndsAClosingStream) {
    serve(FakeSpeechServer::Dialect::deepgram, "deepgram");
    {
        auto quiet = make();
        for (int i = 0; i < 10; ++i) quiet->append(silence(1024));
        QCoro::waitFor(quiet->finish());
        EXPECT_EQ(grants->requests, 1) << "only the sessions' first grant";
        EXPECT_EQ(server->connectionCount(), 0);
    }
    auto transcriber = make(AudioChannel::system);
    std::exception_ptr error;
    auto reading = readAll(transcriber->updates(), &error);
    transcriber->append(tone(2000));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && connection(0).binarySizes().size() == 1; }));
    server->sendText(0, R"({"type":"Results","is_final":true,"channel":{"alternatives":[{"transcript":"hello"}]},"start":0,"duration":0.1})");
    server->sendText(0, R"({"type":"Metadata"})");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    transcriber->append(tone(1920));
    ASSERT_TRUE(spinUntil([&] { return connection(0).binarySizes().size() == 2; })) << "still streaming after Metadata";
    QCoro::waitFor(transcriber->finish());
    const auto updates = QCoro::waitFor(reading);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1], TranscriptUpdate(AudioChannel::system, "hello", 0, 0.1, true, "en").withStreamID(*updates[0].streamID));
}

TEST_F(CloudTranscriberTest, SuspensionAndRoomModeCloseTheStream) {
    serve(FakeSpeechServer::Dialect::soniox, "soniox");
    auto room = QCoro::waitFor(sessions->roomSessions());
    auto transcriber = make(AudioChannel::microphone, std::chrono::milliseconds(300));
    transcriber->append(tone(2000));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 1 && !connection(0).texts().empty(); }));
    transcriber->setSuspended(true);
    ASSERT_TRUE(spinUntil([&] { return connection(0).texts().size() == 2; }));
    EXPECT_EQ(connection(0).texts().back(), "");
    transcriber->append(tone(16000));  // dropped, but the clock moves
    transcriber->setSuspended(false);
    transcriber->append(tone(1600));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 2 && !connection(1).texts().empty(); }));
    transcriber->setInPerson(CloudChannelTranscriber::InPerson{room, RoomSpeakerNumbering::make()});
    transcriber->append(silence(320));
    ASSERT_TRUE(spinUntil([&] { return server->connectionCount() == 3 && !connection(2).texts().empty(); }));
    EXPECT_EQ(connection(1).texts().back(), "") << "the channel's stream was closed";
    server->finishOnEnd = false;
    QCoro::waitFor(transcriber->finish());
    EXPECT_EQ(connection(2).audioBytes(), 320 * 2) << "the room's first stream starts without the old tail";
    EXPECT_EQ(connection(1).audioBytes(), 1600 * 2) << "the pre-roll was emptied by the suspension";
}
