#include "audio/Capture.h"

#include "platform/audio/FakeSoundServer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace velto::audio;
using namespace velto::platform::audio;

namespace {

struct Got {
    std::vector<PcmBuffer> buffers;
    Deliver deliver() {
        return [this](const PcmBuffer& b) { buffers.push_back(b); };
    }
};

std::vector<float> ramp(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = float(i % 100) / 200.0f;
    return v;
}

}  // namespace

TEST(MicrophoneCapture, DeliversSourceFormatOrConvertsToTheTarget) {
    auto server = std::make_shared<FakeSoundServer>();
    server->setDefaultInput(DeviceInfo{"mic", "Mic", "", {48000, 1}});
    {
        Got got;
        MicrophoneCapture mic(server);
        mic.start(1024, PcmFormat{48000, 1}, {}, got.deliver());  // equal target: no bridge
        const auto samples = ramp(2048 + 100);
        server->feed(CaptureSource::defaultInput, samples, 5'000'000'000ULL);
        ASSERT_EQ(got.buffers.size(), 2u);
        EXPECT_EQ(got.buffers[0].frames(), 1024u);
        EXPECT_EQ(got.buffers[0].hostTime, 5'000'000'000ULL);
        EXPECT_EQ(got.buffers[1].hostTime, 5'000'000'000ULL + 21'333'333ULL);
        EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 1024, got.buffers[0].channel(0).begin()));
    }
    {
        Got got;
        MicrophoneCapture mic(server);
        mic.start(1024, PcmFormat{44100, 1}, {}, got.deliver());
        for (int i = 0; i < 10; ++i) server->feed(CaptureSource::defaultInput, ramp(1024), std::nullopt);
        std::size_t total = 0;
        for (auto& b : got.buffers) {
            EXPECT_EQ(b.format(), (PcmFormat{44100, 1}));
            EXPECT_FALSE(b.hostTime);  // no time stamp: still delivered, without one
            total += b.frames();
        }
        // The resampler keeps its state across buffers and holds back its filter delay.
        const double expected = 10 * 1024 * 44100.0 / 48000.0;
        EXPECT_LE(double(total), expected);
        EXPECT_GT(double(total), expected - 2000);
        mic.stop();
        EXPECT_EQ(server->runningCaptures(CaptureSource::defaultInput), 0);
    }
}

TEST(MicrophoneCapture, ReportsEveryChangeOfTheInputsFormatWhileItRuns) {
    auto server = std::make_shared<FakeSoundServer>();
    int reports = 0;
    MicrophoneCapture mic(server);
    Got got;
    mic.start(1024, std::nullopt, [&] { ++reports; }, got.deliver());
    using K = ServerEvent::Kind;
    const std::vector<std::pair<K, int>> events{
        {K::inputFormatChanged, 1}, {K::defaultInputChanged, 1},  // a new device is the watcher's, not ours
        {K::outputRateChanged, 1},  {K::recordingClientsChanged, 1},
        {K::inputFormatChanged, 2},
    };
    for (const auto& [kind, expected] : events) {
        server->raise({kind, std::nullopt, 44100});
        EXPECT_EQ(reports, expected) << int(kind);
    }
    mic.stop();
    server->raise({K::inputFormatChanged, std::nullopt, 16000});
    EXPECT_EQ(reports, 2) << "nothing after the stop";
}

TEST(MicrophoneCapture, ErrorsAndStopAfterAFailedStart) {
    auto server = std::make_shared<FakeSoundServer>();
    server->setDefaultInput(std::nullopt);
    MicrophoneCapture none(server);
    try {
        none.start(1024, std::nullopt, {}, [](const PcmBuffer&) {});
        FAIL();
    } catch (const MicrophoneCaptureError& e) {
        EXPECT_EQ(e.kind(), MicrophoneCaptureError::Kind::noInput);
        EXPECT_STREQ(e.messageKey(), "mac.capture.microphone.not_ready");
    }
    none.stop();

    server->setDefaultInput(DeviceInfo{"mic", "Mic", "", {0, 1}});
    EXPECT_THROW(none.start(1024, std::nullopt, {}, [](const PcmBuffer&) {}), MicrophoneCaptureError);

    server->setDefaultInput(DeviceInfo{"mic", "Mic", "", {16000, 1}});
    server->failNextStart(CaptureSource::defaultInput, SoundServerError("connect stream", 1 /* access */));
    MicrophoneCapture denied(server);
    try {
        denied.start(1024, std::nullopt, {}, [](const PcmBuffer&) {});
        FAIL();
    } catch (const MicrophoneCaptureError& e) {
        EXPECT_EQ(e.kind(), MicrophoneCaptureError::Kind::denied);
    }
    server->failNextStart(CaptureSource::defaultInput, SoundServerError("connect stream", 6));
    EXPECT_THROW(denied.start(1024, std::nullopt, {}, [](const PcmBuffer&) {}), SoundServerError);
    denied.stop();
}

TEST(SoundServerInputMute, MutesOurStreamAndFollowsOutsideChanges) {
    auto server = std::make_shared<FakeSoundServer>();
    auto mute = std::make_shared<SoundServerInputMute>();
    std::vector<bool> outside;
    mute->observe([&](bool m) { outside.push_back(m); });
    mute->setInputMuted(true);
    MicrophoneCapture mic(server, mute);
    Got got;
    mic.start(160, std::nullopt, {}, got.deliver());
    const auto index = 100u;
    EXPECT_EQ(server->streamMuted(index), true);  // a new stream takes the current mute
    mute->setInputMuted(false);
    EXPECT_EQ(server->streamMuted(index), false);
    server->changeMuteOutside(index, true);
    EXPECT_EQ(outside, std::vector<bool>{true});
    EXPECT_TRUE(mute->muted());
    server->changeMuteOutside(index, true);  // no change, no report
    EXPECT_EQ(outside.size(), 1u);
}

TEST(SystemAudioCapture, StartsOnTheOutputMonitorAndReportsRateChanges) {
    velto::test::LogCapture logs;
    auto server = std::make_shared<FakeSoundServer>();
    server->setDefaultOutput(DeviceInfo{"speaker", "Speaker", "pci", {48000, 2}});
    std::vector<double> rates;
    Got got;
    SystemAudioCapture capture(server);
    capture.start(std::nullopt, [&](double r) { rates.push_back(r); }, got.deliver());
    EXPECT_EQ(capture.format(), (PcmFormat{48000, 2}));
    EXPECT_TRUE(logs.anyContains("System audio started on global playback: 48000.000000 Hz, 2 channels",
                                 "velto.system-audio"));
    server->feed(CaptureSource::defaultOutputMonitor, std::vector<float>(960 * 2, 0.5f), 1'000'000ULL);
    ASSERT_EQ(got.buffers.size(), 2u);  // 10 ms buffers
    EXPECT_EQ(got.buffers[0].frames(), 480u);
    EXPECT_EQ(got.buffers[0].channelCount(), 2);

    server->raise({ServerEvent::Kind::outputRateChanged, std::nullopt, 44100});
    server->raise({ServerEvent::Kind::outputRateChanged, std::nullopt, 48000});  // back to the start rate
    server->raise({ServerEvent::Kind::outputRateChanged, std::nullopt, 44100});
    EXPECT_EQ(rates, (std::vector<double>{44100, 44100}));
    capture.stop();
    EXPECT_EQ(capture.format(), (PcmFormat{48000, 2}));  // stop keeps it
    EXPECT_EQ(server->runningCaptures(CaptureSource::defaultOutputMonitor), 0);
    server->raise({ServerEvent::Kind::outputRateChanged, std::nullopt, 32000});
    EXPECT_EQ(rates.size(), 2u);
}

TEST(SystemAudioCapture, TargetFormatPermissionAndFailedSteps) {
    auto server = std::make_shared<FakeSoundServer>();
    Got got;
    SystemAudioCapture converted(server);
    converted.start(PcmFormat{16000, 1}, {}, got.deliver());
    EXPECT_EQ(converted.format(), (PcmFormat{16000, 1}));
    for (int i = 0; i < 20; ++i) server->feed(CaptureSource::defaultOutputMonitor, std::vector<float>(960, 0.1f), std::nullopt);
    ASSERT_FALSE(got.buffers.empty());
    EXPECT_EQ(got.buffers.back().format(), (PcmFormat{16000, 1}));

    SystemAudioCapture refused(server, [] { return false; });
    try {
        refused.start(std::nullopt, {}, got.deliver());
        FAIL();
    } catch (const SystemAudioCaptureError& e) {
        EXPECT_EQ(e.step(), "permission");
        EXPECT_EQ(e.status(), 1852797029);
        EXPECT_EQ(e.localizedDescription(), "System audio couldn't be recorded (permission, error 1852797029).");
    }
    server->failNextStart(CaptureSource::defaultOutputMonitor, SoundServerError("connect stream", 7));
    SystemAudioCapture failing(server);
    try {
        failing.start(std::nullopt, [](double) {}, got.deliver());
        FAIL();
    } catch (const SystemAudioCaptureError& e) {
        EXPECT_EQ(e.step(), "connect stream");
        EXPECT_EQ(e.status(), 7);
    }
    failing.stop();
}

TEST(SystemAudioCapture, BluetoothHeadsetRuleAndRunningInputs) {
    struct Case { std::string bus; int channels; double rate; bool headset; };
    for (const auto& c : {Case{"bluetooth", 1, 16000, true}, Case{"bluetooth", 1, 8000, true},
                          Case{"bluetooth", 2, 16000, false}, Case{"bluetooth", 1, 44100, false},
                          Case{"usb", 1, 16000, false}})
        EXPECT_EQ(isBluetoothHeadsetOutput(DeviceInfo{"x", "X", c.bus, {c.rate, c.channels}}), c.headset) << c.bus;

    FakeSoundServer server;
    server.setRecordingClients({{1, "Zoom", "zoom", "10", false, false},
                                {2, "Paused", "paused-app", "11", true, false},
                                {3, "NoBinary", "", "12", false, false},
                                {4, "Velto", "velto", "13", false, false}});
    EXPECT_EQ(runningAudioInputApplications(server, {4}), (std::set<std::string>{"zoom"}));
}
