// Against a private PulseAudio (scripts/with-services pulse): null sink "speaker" (default),
// null sink "micfeed", and "virtual_mic" on micfeed's monitor (default source).

#include "platform/audio/SoundServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

using namespace velto::platform::audio;
using namespace std::chrono_literals;

namespace {

std::uint64_t monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1'000'000'000ULL + std::uint64_t(ts.tv_nsec);
}

// Plays a tone into a sink for `seconds` (pacat reads raw float samples from stdin).
class Tone {
public:
    // `asOwnProcess`: the stream claims this process as its own, as the application's player would.
    // A latency of a few tenths keeps the player itself from running dry on a busy machine.
    Tone(const QString& sink, double seconds, double freq = 440, bool asOwnProcess = false, int latencyMs = 50) {
        QByteArray data;
        const int rate = 48000;
        for (int i = 0; i < int(seconds * rate); ++i) {
            const float s = 0.5f * float(std::sin(2 * M_PI * freq * i / rate));
            data.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        QStringList args{"--playback", "--device=" + sink, "--format=float32le", "--rate=48000", "--channels=1",
                         QStringLiteral("--latency-msec=%1").arg(latencyMs)};
        if (asOwnProcess)
            args << QStringLiteral("--property=application.process.id=%1").arg(QCoreApplication::applicationPid());
        process_.start("pacat", args);
        process_.waitForStarted();
        process_.write(data);
        while (process_.bytesToWrite() > 0 && process_.waitForBytesWritten(5000)) {
        }
        process_.closeWriteChannel();
    }
    ~Tone() {
        process_.waitForFinished(10000);
        if (process_.state() != QProcess::NotRunning) process_.kill(), process_.waitForFinished();
    }

private:
    QProcess process_;
};

// The power of one frequency in mono samples (Goertzel), per sample.
double powerAt(const std::vector<float>& samples, double freq, double rate) {
    const double w = 2 * M_PI * freq / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double p = s1 * s1 + s2 * s2 - c * s1 * s2;
    return samples.empty() ? 0 : p / double(samples.size() * samples.size());
}

struct Collected {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<std::size_t, std::optional<std::uint64_t>>> chunks;
    double peak = 0;
    std::vector<float> firstChannel;
    SoundServer::Deliver deliver() {
        return [this](const CapturedChunk& c) {
            std::lock_guard g(lock);
            chunks.emplace_back(c.frames, c.hostTime);
            const auto channels = std::size_t(c.format.channels);
            for (std::size_t i = 0; i < c.frames; ++i) firstChannel.push_back(c.interleaved[i * channels]);
            for (float s : c.interleaved) peak = std::max(peak, double(std::abs(s)));
            changed.notify_all();
        };
    }
    template <class P>
    bool waitFor(P predicate, std::chrono::milliseconds timeout = 5000ms) {
        std::unique_lock g(lock);
        return changed.wait_for(g, timeout, [&] { return predicate(); });
    }
};

}  // namespace

TEST(PulseSoundServer, MicrophoneBuffersAre1024FramesWithIncreasingHostTimes) {
    auto server = connectSoundServer();
    const auto input = server->defaultInput();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->name, "virtual_mic");
    Collected got;
    const auto before = monotonicNow();
    auto stream = server->startCapture(CaptureSource::defaultInput, 1024, got.deliver());
    Tone tone("micfeed", 1.0);
    ASSERT_TRUE(got.waitFor([&] { return got.chunks.size() >= 12 && got.peak > 0.2; }));
    stream->stop();
    std::lock_guard g(got.lock);
    std::optional<std::uint64_t> last;
    for (auto& [frames, time] : got.chunks) {
        EXPECT_EQ(frames, 1024u);
        ASSERT_TRUE(time);
        EXPECT_GT(*time, before - 2'000'000'000ULL);
        EXPECT_LT(*time, monotonicNow());
        if (last) EXPECT_GT(*time, *last);
        last = time;
    }
    EXPECT_GT(got.peak, 0.2);
}

TEST(PulseSoundServer, MonitorOfTheDefaultSinkHearsWhatIsPlayed) {
    auto server = connectSoundServer();
    const auto output = server->defaultOutput();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->name, "speaker");
    EXPECT_EQ(output->description, "Speaker");
    Collected got;
    auto stream = server->startCapture(CaptureSource::defaultOutputMonitor, 1024, got.deliver());
    EXPECT_EQ(stream->format(), output->format);
    Tone tone("speaker", 1.0, 1000);
    EXPECT_TRUE(got.waitFor([&] { return got.peak > 0.2; }));
}

// What the application plays itself never reaches system audio: the other programs' sound does,
// at its own level and without gaps, and the capture keeps its pace while only we play.
TEST(PulseSoundServer, SystemAudioLeavesOutWhatTheApplicationPlays) {
    auto server = connectSoundServer();
    const double rate = server->defaultOutput()->format.sampleRate;
    Collected got;
    // Buffers of 10 ms, as the system-audio capture asks.
    auto stream = server->startCapture(CaptureSource::defaultOutputMonitor, std::uint32_t(rate / 100), got.deliver());
    const auto captured = [&] {
        std::lock_guard g(got.lock);
        return got.firstChannel.size();
    };
    std::size_t otherFrom = 0;
    {
        // Ours alone, then another program's tone while ours goes on.
        Tone ours("speaker", 2.4, 1000, true, 400);
        std::this_thread::sleep_for(700ms);
        {
            std::lock_guard g(got.lock);
            EXPECT_LT(got.peak, 0.01) << "our own tone was captured";
            EXPECT_GT(double(got.firstChannel.size()), 0.4 * rate) << "the capture stopped while only we played";
        }
        otherFrom = captured();
        Tone theirs("speaker", 1.0, 440, false, 400);
    }
    stream->stop();
    std::lock_guard g(got.lock);
    const auto& samples = got.firstChannel;
    // Their tone: from its first loud sample to its last.
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = otherFrom; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < 0.1f) continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_GT(last, first + std::size_t(0.8 * rate)) << "the other program's tone is missing or cut short";
    const std::vector<float> theirs(samples.begin() + long(first), samples.begin() + long(last));
    const double theirPower = powerAt(theirs, 440, rate), ourPower = powerAt(theirs, 1000, rate);
    EXPECT_GT(theirPower, 0.03) << "the other program's tone (0.5 peak) is heard";
    EXPECT_LT(ourPower, theirPower * 1e-4) << "our tone reached the capture";
    // No gap inside their tone: no silent run of 10 ms.
    std::size_t quiet = 0, longest = 0;
    for (float x : theirs) {
        quiet = std::abs(x) < 0.01f ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, std::size_t(rate / 100));
}

TEST(PulseSoundServer, MutingOurStreamLeavesOtherRecordersOfTheSourceAlone) {
    auto server = connectSoundServer();
    Collected ours;
    auto stream = server->startCapture(CaptureSource::defaultInput, 1024, ours.deliver());
    // Another program recording the same source.
    QProcess other;
    other.start("parec", {"--device=virtual_mic", "--format=float32le", "--rate=16000", "--channels=1"});
    ASSERT_TRUE(other.waitForStarted());
    std::optional<RecordingClient> theirs;
    for (int i = 0; i < 100 && !theirs; ++i) {
        for (const auto& c : server->recordingClients())
            if (c.index != stream->index() && c.binary == "pacat") theirs = c;
        if (!theirs) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(theirs);

    std::atomic<int> seen{-1};
    auto watch = server->watchMute(stream->index(), [&](bool muted) { seen = muted ? 1 : 0; });
    stream->setMuted(true);
    EXPECT_TRUE(stream->isMuted());
    bool oursMuted = false, theirsMuted = true;
    for (const auto& c : server->recordingClients()) {
        if (c.index == stream->index()) oursMuted = c.muted;
        if (c.index == theirs->index) theirsMuted = c.muted;
    }
    EXPECT_TRUE(oursMuted);
    EXPECT_FALSE(theirsMuted);
    // A change made outside the application (pactl) reaches the watcher.
    QProcess::execute("pactl", {"set-source-output-mute", QString::number(stream->index()), "0"});
    for (int i = 0; i < 100 && seen.load() != 0; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(seen.load(), 0);
    other.kill();
    other.waitForFinished();
}

TEST(PulseSoundServer, DefaultDeviceChangesArriveAsEvents) {
    auto server = connectSoundServer();
    std::mutex lock;
    std::vector<ServerEvent> events;
    auto sub = server->subscribe([&](const ServerEvent& e) {
        std::lock_guard g(lock);
        events.push_back(e);
    });
    QProcess::execute("pactl", {"set-default-sink", "micfeed"});
    QProcess::execute("pactl", {"set-default-source", "speaker.monitor"});
    auto has = [&](ServerEvent::Kind kind, const std::string& name) {
        std::lock_guard g(lock);
        for (auto& e : events)
            if (e.kind == kind && e.name == name) return true;
        return false;
    };
    for (int i = 0; i < 100 && !(has(ServerEvent::Kind::defaultOutputChanged, "MicFeed") &&
                                 has(ServerEvent::Kind::defaultInputChanged, "Monitor of Speaker"));
         ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(has(ServerEvent::Kind::defaultOutputChanged, "MicFeed"));
    EXPECT_TRUE(has(ServerEvent::Kind::defaultInputChanged, "Monitor of Speaker"));
    QProcess::execute("pactl", {"set-default-sink", "speaker"});
    QProcess::execute("pactl", {"set-default-source", "virtual_mic"});
}
