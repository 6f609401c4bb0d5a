// The captures against a private PulseAudio (scripts/with-services pulse), through the channel
// clock into a recording track, as the recorder wires them.

#include "audio/Capture.h"
#include "audio/ChannelClock.h"
#include "audio/RecordingTrack.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace velto::audio;
using namespace std::chrono_literals;

namespace {
void play(const QString& sink, double seconds) {
    QByteArray data;
    for (int i = 0; i < int(seconds * 48000); ++i) {
        const float s = 0.5f * float(std::sin(2 * M_PI * 440 * i / 48000.0));
        data.append(reinterpret_cast<const char*>(&s), sizeof s);
    }
    QProcess p;
    p.start("pacat", {"--playback", "--device=" + sink, "--format=float32le", "--rate=48000", "--channels=1"});
    p.waitForStarted();
    p.write(data);
    while (p.bytesToWrite() > 0 && p.waitForBytesWritten(5000)) {
    }
    p.closeWriteChannel();
    p.waitForFinished(10000);
}
}  // namespace

TEST(LiveCapture, MicrophoneThroughTheClockIntoATrack) {
    auto server = velto::platform::audio::connectSoundServer();
    const auto format = MicrophoneCapture::currentInputFormat(*server);
    ASSERT_TRUE(format);
    QTemporaryDir dir;
    RecordingTrack track;
    track.open(dir.filePath("take-microphone.m4a"), 0);
    std::atomic<std::size_t> buffers{0};
    std::atomic<double> peak{0};
    ChannelClock clock(hostTimeNow(), PcmFormat{16000, 1}, [&](const PcmBuffer& b) {
        track.write(b);
        ++buffers;
        for (float s : b.channel(0)) peak = std::max(peak.load(), double(std::abs(s)));
    });
    MicrophoneCapture mic(server);
    mic.start(1024, PcmFormat{16000, 1}, {}, [&](const PcmBuffer& b) { clock.accept(b); });
    play("micfeed", 1.0);
    std::this_thread::sleep_for(300ms);
    mic.stop();
    clock.stop();
    const double written = track.close();
    EXPECT_GT(buffers.load(), 10u);
    EXPECT_GT(peak.load(), 0.2);
    EXPECT_GT(written, 1.0);
    exportTrackFile(dir.filePath("take-microphone.m4a"));
    const auto decoded = decodeAudioFile(dir.filePath("take-microphone.m4a"));
    EXPECT_NEAR(double(decoded.samples.size()) / 24000.0, written, 1024.0 / 24000.0);
}

TEST(LiveCapture, SystemAudioHearsTheSpeakerAndInputMuteSilencesOnlyUs) {
    auto server = velto::platform::audio::connectSoundServer();
    std::atomic<double> systemPeak{0};
    SystemAudioCapture system(server);
    system.start(PcmFormat{16000, 1}, {}, [&](const PcmBuffer& b) {
        for (float s : b.channel(0)) systemPeak = std::max(systemPeak.load(), double(std::abs(s)));
    });
    EXPECT_EQ(system.format(), (PcmFormat{16000, 1}));

    auto mute = std::make_shared<SoundServerInputMute>();
    mute->setInputMuted(true);
    std::atomic<double> micPeak{0};
    MicrophoneCapture mic(server, mute);
    mic.start(1024, std::nullopt, {}, [&](const PcmBuffer& b) {
        for (float s : b.channel(0)) micPeak = std::max(micPeak.load(), double(std::abs(s)));
    });
    std::thread speaker([] { play("speaker", 0.8); });
    play("micfeed", 0.8);
    speaker.join();
    std::this_thread::sleep_for(200ms);
    mic.stop();
    system.stop();
    EXPECT_GT(systemPeak.load(), 0.2);
    EXPECT_LT(micPeak.load(), 1e-4);  // our own stream was muted on the server
    EXPECT_TRUE(runningAudioInputApplications(*server).empty());  // nothing records once stopped
}
