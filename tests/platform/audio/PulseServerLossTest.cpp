// When the sound server goes away, calls fail or answer nothing instead of hanging, and a new
// connection is refused cleanly. Runs alone: it ends the private server.

#include "platform/audio/SoundServer.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace velto::platform::audio;
using namespace std::chrono_literals;

TEST(PulseServerLoss, CallsReturnAfterTheServerExits) {
    auto server = connectSoundServer();
    auto stream = server->startCapture(CaptureSource::defaultInput, 1024, [](const CapturedChunk&) {});
    ASSERT_TRUE(server->defaultInput());
    QProcess::execute("pactl", {"exit"});
    std::this_thread::sleep_for(300ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(server->defaultInput());
    EXPECT_TRUE(server->recordingClients().empty());
    EXPECT_THROW(stream->setMuted(true), SoundServerError);
    stream->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    try {
        (void)connectSoundServer();
        FAIL() << "connected to a server that exited";
    } catch (const SoundServerError& e) {
        EXPECT_EQ(e.step(), "connect");
    }
}
