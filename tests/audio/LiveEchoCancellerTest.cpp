#include "audio/LiveEchoCanceller.h"

#include "audio/AacFile.h"

#include "core/Preferences.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace velto::audio;
using Destination = MicOutputRouter::Destination;

namespace {

std::vector<float> whiteNoise(std::size_t n, unsigned seed, float amplitude = 0.3f) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, amplitude);
    std::vector<float> v(n);
    for (auto& s : v) s = std::clamp(dist(rng), -1.0f, 1.0f);
    return v;
}

std::vector<float> samplesOf(const PcmBuffer& b) { return {b.channel(0).begin(), b.channel(0).end()}; }

struct Sinks {
    std::mutex lock;
    std::vector<float> output, pairMic, pairCall, dictated;
    std::size_t pairs = 0;
    LiveEchoCanceller::PairSink transcription() {
        return [this](const PcmBuffer& m, const PcmBuffer& c) {
            std::lock_guard g(lock);
            EXPECT_EQ(m.frames(), c.frames());
            auto a = samplesOf(m), b = samplesOf(c);
            pairMic.insert(pairMic.end(), a.begin(), a.end());
            pairCall.insert(pairCall.end(), b.begin(), b.end());
            ++pairs;
        };
    }
    LiveEchoCanceller::BufferSink out() {
        return [this](const PcmBuffer& b) {
            std::lock_guard g(lock);
            EXPECT_EQ(b.format(), PcmFormat::speech());
            auto a = samplesOf(b);
            output.insert(output.end(), a.begin(), a.end());
        };
    }
    LiveEchoCanceller::BufferSink dictation() {
        return [this](const PcmBuffer& b) {
            std::lock_guard g(lock);
            auto a = samplesOf(b);
            dictated.insert(dictated.end(), a.begin(), a.end());
        };
    }
};

}  // namespace

TEST(MeetingAudioPairBuffer, AdvancesAsFarAsBothSidesAndPadsOnFlush) {
    MeetingAudioPairBuffer buffer;
    EXPECT_FALSE(buffer.addMicrophone(std::vector<float>{1, 2, 3}));
    auto pair = buffer.addCall(std::vector<float>{9, 8});
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->microphone, (std::vector<float>{1, 2}));
    EXPECT_EQ(pair->call, (std::vector<float>{9, 8}));
    pair = buffer.flush();
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->microphone, (std::vector<float>{3}));
    EXPECT_EQ(pair->call, (std::vector<float>{0}));
    EXPECT_FALSE(buffer.flush());

    (void)buffer.addCall(std::vector<float>{5, 5});
    pair = buffer.dropCall();
    EXPECT_FALSE(pair);  // nothing on the microphone side yet
    EXPECT_FALSE(buffer.addCall(std::vector<float>{1}));
    pair = buffer.addMicrophone(std::vector<float>{4, 4});
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->call, (std::vector<float>{0, 0}));
}

TEST(MicOutputRouter, RoutesByStretchAndSilencesTheUnaccounted) {
    MicOutputRouter router;
    router.note(2, Destination::meeting);
    router.note(1, Destination::meeting);
    router.note(0, Destination::dictation);
    router.note(2, Destination::dictation);
    router.note(1, Destination::silenced);
    auto routed = router.route(std::vector<float>{1, 2, 3, 4});
    EXPECT_EQ(routed, (MicOutputRouter::Routed{{1, 2, 3, 0}, {4}}));
    routed = router.route(std::vector<float>{5, 6, 7});
    EXPECT_EQ(routed, (MicOutputRouter::Routed{{0, 0, 0}, {5}}));
}

TEST(EchoDiagnostics, MedianOfFiniteMeasurements) {
    EchoDiagnostics a({3, -1, std::nan(""), 10}, 7);
    EXPECT_EQ(a.checks, 4);
    EXPECT_EQ(a.medianDbRemoved, 3);  // finite sorted {-1, 3, 10}: index 1
    EXPECT_EQ(a.passedThroughSamples, 7);
    EXPECT_EQ(EchoDiagnostics({-5, -2}, 0).medianDbRemoved, 0);
    EXPECT_EQ(EchoDiagnostics({}, 0).medianDbRemoved, 0);
    EXPECT_EQ(roomMix(std::vector<float>{0.8f, -0.9f, 0.2f}, std::vector<float>{1.6f, -1.5f}),
              (std::vector<float>{1.0f, -1.0f}));
}

// The far end, played and heard 30 ms later at half level, at 48 kHz stereo from the captures.
TEST(LiveEchoCanceller, CancelsEchoFromCaptureFormatsAndLogsTheDelay) {
    velto::test::LogCapture logs;
    Sinks sinks;
    LiveEchoCanceller stage(std::nullopt, sinks.transcription(), sinks.out());
    const std::size_t rate = 48000, seconds = 8, frames = 1024, echoDelay = 480 * 3;  // 30 ms
    const auto far = whiteNoise(rate * seconds, 7);
    std::size_t fed = 0;
    for (std::size_t at = 0; at + frames <= far.size(); at += frames) {
        std::vector<float> callInter, mic(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            callInter.push_back(far[at + i]);
            callInter.push_back(far[at + i]);
            mic[i] = at + i >= echoDelay ? 0.5f * far[at + i - echoDelay] : 0.0f;
        }
        stage.acceptCall(PcmBuffer::fromInterleaved(callInter, {48000, 2}));
        stage.acceptMicrophone(PcmBuffer::mono(mic, 48000), false);
        fed += frames;
    }
    stage.flush();
    const auto report = stage.echoReport();
    EXPECT_EQ(stage.delay(), 480);
    EXPECT_EQ(report.passedThroughSamples, 0);
    EXPECT_EQ(report.checks, 1);
    EXPECT_GT(report.medianDbRemoved, 20.0);

    const std::size_t expected = fed / 3;
    EXPECT_EQ(sinks.output.size(), expected);
    EXPECT_EQ(sinks.pairMic.size(), expected);
    EXPECT_EQ(sinks.pairCall.size(), expected);
    double in = 0, out = 0;
    for (std::size_t i = expected - 16000; i < expected - 1000; ++i) {
        out += double(sinks.output[i]) * sinks.output[i];
        in += 0.25 * double(sinks.pairCall[i]) * sinks.pairCall[i];
    }
    EXPECT_GT(10 * std::log10(in / out), 30.0);

    const auto lines = logs.lines();
    std::vector<QString> echo;
    for (const auto& l : lines)
        if (l.category == "velto.echo") echo.push_back(l.message);
    ASSERT_GE(echo.size(), 3u);
    EXPECT_TRUE(echo[0].startsWith("echo delay -30.0 ms at ")) << echo[0].toStdString();
    EXPECT_TRUE(echo[1].startsWith("echo delay 30.0 ms at ")) << echo[1].toStdString();
    EXPECT_TRUE(logs.anyContains("echo at 5 s: removes ", "velto.echo")) << logs.all().toStdString();
    EXPECT_TRUE(logs.anyContains(", last estimate 30.0 ms ×", "velto.echo"));
    EXPECT_TRUE(logs.anyContains(", passed through 0 samples", "velto.echo"));
}

TEST(LiveEchoCanceller, InPersonRoomMixesAndZerosTheCall) {
    struct Case { bool includesCall; };
    for (auto [includesCall] : {Case{true}, Case{false}}) {
        Sinks sinks;
        LiveEchoCanceller stage(std::nullopt, sinks.transcription(), sinks.out());
        stage.switchRoom(true, includesCall);
        const auto m = whiteNoise(32000, 8, 0.4f), c = whiteNoise(32000, 9, 0.6f);
        stage.acceptCall(PcmBuffer::mono(c, 16000));
        stage.acceptMicrophone(PcmBuffer::mono(m, 16000), false);
        stage.flush();
        ASSERT_EQ(sinks.pairMic.size(), 32000u) << includesCall;
        for (float s : sinks.pairCall) ASSERT_EQ(s, 0.0f);
        if (!includesCall) {
            EXPECT_EQ(sinks.pairMic, m);  // not cancelling: the microphone passes untouched
            EXPECT_EQ(stage.micSeen(), 0);
        } else {
            // The canceller ran on the microphone (no echo in it, so it passes); the pair's
            // microphone is the room mix of that and the call.
            EXPECT_EQ(stage.micSeen(), 32000);
            const auto mix = roomMix(sinks.output, c);
            for (std::size_t i = 0; i < mix.size(); ++i) ASSERT_FLOAT_EQ(sinks.pairMic[i], mix[i]) << i;
        }
    }
}

TEST(LiveEchoCanceller, DictationAndSilencedSamplesLeaveZerosInTheMeeting) {
    Sinks sinks;
    LiveEchoCanceller stage(std::nullopt, sinks.transcription(), sinks.out());
    stage.flushEchoCanceller();  // pass-through, so samples map one to one
    const auto a = whiteNoise(1600, 10), b = whiteNoise(1600, 11), d = whiteNoise(1600, 12);
    stage.acceptMicrophone(PcmBuffer::mono(a, 16000), false);
    stage.acceptMicrophone(PcmBuffer::mono(b, 16000), true);
    stage.setDictationSink(sinks.dictation());
    stage.setDictating(true);
    stage.acceptMicrophone(PcmBuffer::mono(d, 16000), false);
    stage.setDictating(false);
    stage.endDictation();
    stage.flush();
    ASSERT_EQ(sinks.output.size(), 4800u);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), sinks.output.begin()));
    for (std::size_t i = 1600; i < 4800; ++i) ASSERT_EQ(sinks.output[i], 0.0f);
    EXPECT_EQ(sinks.dictated, d);
    // After the pass-through switch each microphone buffer pairs at once with a zero call.
    EXPECT_EQ(sinks.pairs, 3u);
    for (float s : sinks.pairCall) ASSERT_EQ(s, 0.0f);
}

TEST(LiveEchoCanceller, DictationFlushReachesTheSinkThroughTheCanceller) {
    Sinks sinks;
    LiveEchoCanceller stage(std::nullopt, sinks.transcription(), sinks.out());
    const auto d = whiteNoise(8000, 13);
    stage.setDictationSink(sinks.dictation());
    stage.setDictating(true);
    stage.acceptMicrophone(PcmBuffer::mono(d, 16000), false);
    stage.drain();
    EXPECT_TRUE(sinks.dictated.empty());  // held waiting for reference
    stage.setDictating(false);
    stage.endDictation();
    EXPECT_EQ(sinks.dictated, d);
    EXPECT_EQ(sinks.output, std::vector<float>(8000, 0.0f));
}

namespace {
struct MemoryWriter : MonoSampleWriter {
    std::vector<float>* into;
    void write(std::span<const float> s) override { into->insert(into->end(), s.begin(), s.end()); }
};
}  // namespace

TEST(LiveEchoCanceller, RawFileFollowsThePreferenceAndCarriesZerosWhenSilenced) {
    velto::core::Preferences prefs;
    velto::core::Preferences::setShared(&prefs);
    std::vector<float> raw;
    QString opened;
    auto opener = [&](const QString& path) {
        opened = path;
        auto w = std::make_unique<MemoryWriter>();
        w->into = &raw;
        return std::unique_ptr<MonoSampleWriter>(std::move(w));
    };
    {
        Sinks sinks;
        LiveEchoCanceller off(QStringLiteral("/tmp/velto-raw-test/x.m4a"), sinks.transcription(), sinks.out(), opener);
        EXPECT_TRUE(opened.isEmpty());
    }
    prefs.setValue("debug.keepRawMicrophone", true);
    Sinks sinks;
    LiveEchoCanceller stage(QStringLiteral("/tmp/velto-raw-test/x.m4a"), sinks.transcription(), sinks.out(), opener);
    EXPECT_EQ(opened, "/tmp/velto-raw-test/x.m4a");
    const auto a = whiteNoise(320, 14);
    stage.acceptMicrophone(PcmBuffer::mono(a, 16000), false);
    stage.acceptMicrophone(PcmBuffer::mono(a, 16000), true);
    stage.flush();
    ASSERT_EQ(raw.size(), 640u);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), raw.begin()));
    EXPECT_EQ(std::vector<float>(raw.begin() + 320, raw.end()), std::vector<float>(320, 0.0f));
    velto::core::Preferences::setShared(nullptr);
}

TEST(LiveEchoCanceller, DefaultRawFileIsASixteenKilohertzM4a) {
    velto::core::Preferences prefs;
    prefs.setValue("debug.keepRawMicrophone", true);
    velto::core::Preferences::setShared(&prefs);
    QTemporaryDir dir;
    const QString path = dir.filePath("debug/1700000000-raw-microphone.m4a");
    {
        Sinks sinks;
        LiveEchoCanceller stage(path, sinks.transcription(), sinks.out());
        stage.acceptMicrophone(PcmBuffer::mono(whiteNoise(16000, 15, 0.1f), 16000), false);
        stage.flush();
    }
    velto::core::Preferences::setShared(nullptr);
    const auto decoded = decodeAudioFile(path, 16000);
    EXPECT_NEAR(double(decoded.samples.size()), 16000.0, 1024.0);
    EXPECT_TRUE(rawMicrophoneLocation(1700000000).endsWith("/Recordings/debug/1700000000-raw-microphone.m4a"));
}
