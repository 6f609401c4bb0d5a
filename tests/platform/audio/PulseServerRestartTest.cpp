// The sound server restarting under a running capture (the private server of scripts/with-services
// told to exit, then started again): the stream says it ended, the server's watchers hear it go
// and come back, and captures started after the return hear the new server. Runs alone.

#include "platform/audio/SoundServer.h"
#include "support/SoundServerRestart.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

using namespace velto::platform::audio;
using namespace std::chrono_literals;

namespace {

struct Seen {
    std::mutex lock;
    std::condition_variable changed;
    int ended = 0;
    int lost = 0;
    int returned = 0;
    double peak = 0;
    template <class P>
    bool waitFor(P predicate, std::chrono::milliseconds timeout = 10000ms) {
        std::unique_lock g(lock);
        return changed.wait_for(g, timeout, [&] { return predicate(); });
    }
    void note(const std::function<void()>& f) {
        std::lock_guard g(lock);
        f();
        changed.notify_all();
    }
};

// A tone into the microphone's feed, on a loop, until destroyed.
class ToneLoop {
public:
    explicit ToneLoop(const QString& folder) {
        const QString file = folder + "/tone.raw";
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        for (int i = 0; i < 48000; ++i) {
            const float s = 0.5f * float(std::sin(2 * M_PI * 440 * i / 48000.0));
            out.write(reinterpret_cast<const char*>(&s), sizeof s);
        }
        out.close();
        process_.setProgram("setsid");
        process_.setArguments({"sh", "-c",
                               QStringLiteral("while :; do pacat --playback --device=micfeed --format=float32le "
                                              "--rate=48000 --channels=1 '%1'; done").arg(file)});
        process_.start();
        process_.waitForStarted();
    }
    ~ToneLoop() {
        // The shell's players are its children: end the whole process group.
        ::kill(-pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(2000);
    }

private:
    QProcess process_;
};

}  // namespace

TEST(PulseServerRestart, TheStreamEndsAndTheWatchersHearTheServerGoAndComeBack) {
    if (!velto::test::SoundServerRestart::available()) GTEST_SKIP() << "no private sound server to restart";
    velto::test::SoundServerRestart restart;
    auto server = connectSoundServer();
    Seen seen;
    auto events = server->subscribe([&](const ServerEvent& e) {
        if (e.kind == ServerEvent::Kind::serverLost) seen.note([&] { ++seen.lost; });
        if (e.kind == ServerEvent::Kind::serverReturned) seen.note([&] { ++seen.returned; });
    });
    auto before = server->startCapture(
        CaptureSource::defaultInput, 1024, [](const CapturedChunk&) {}, [&] { seen.note([&] { ++seen.ended; }); });
    auto monitor = server->startCapture(
        CaptureSource::defaultOutputMonitor, 480, [](const CapturedChunk&) {}, [&] { seen.note([&] { ++seen.ended; }); });

    ASSERT_TRUE(restart.stop());
    EXPECT_TRUE(seen.waitFor([&] { return seen.ended == 2 && seen.lost == 1; })) << "ended " << seen.ended << ", lost " << seen.lost;
    EXPECT_FALSE(server->defaultInput()) << "nothing to ask while the server is away";
    EXPECT_THROW(before->setMuted(true), SoundServerError);
    before->stop();  // after its end: no second report, no fault
    monitor->stop();

    ASSERT_TRUE(restart.start());
    ASSERT_TRUE(seen.waitFor([&] { return seen.returned == 1; })) << "the return is told";
    EXPECT_EQ(seen.ended, 2);
    ASSERT_TRUE(server->defaultInput()) << "the same server object answers again";

    // A capture made after the return hears what is played into the new server.
    QTemporaryDir folder;
    ToneLoop tone(folder.path());
    auto after = server->startCapture(CaptureSource::defaultInput, 1024, [&](const CapturedChunk& c) {
        double peak = 0;
        for (float s : c.interleaved) peak = std::max(peak, double(std::abs(s)));
        seen.note([&] { seen.peak = std::max(seen.peak, peak); });
    });
    EXPECT_TRUE(seen.waitFor([&] { return seen.peak > 0.01; })) << "the new server's microphone is heard";
    after->stop();
    events.reset();
}
