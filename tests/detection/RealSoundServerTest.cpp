// Against a private PulseAudio (scripts/with-services pulse) whose default source is "virtual_mic":
// recorders started here show up as microphone users and stop being ones when they end.

#include "detection/MeetingDetector.h"
#include "detection/MicrophoneUsers.h"
#include "platform/accessibility/FakeAccessibility.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace velto;
using namespace velto::core;
using namespace velto::detection;
using namespace std::chrono_literals;

namespace {

class Recorder {
public:
    explicit Recorder(QStringList extra = {}) {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start("parec", QStringList{"--device=virtual_mic", "--format=s16le", "--rate=16000", "--channels=1"} +
                                    extra);
        started_ = process_.waitForStarted();
    }
    ~Recorder() { stop(); }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    [[nodiscard]] bool started() const { return started_; }

private:
    QProcess process_;
    bool started_ = false;
};

// Polls `condition` (processing events) for up to `limit`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 8s) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace

TEST(RealSoundServer, ARecorderIsAMicrophoneUserUntilItEnds) {
    auto server = platform::audio::connectSoundServer("Velto detection test");
    auto users = [&] { return runningAudioInputIdentifiers(*server, ::getpid()); };
    EXPECT_TRUE(users().empty());
    Recorder parec;
    ASSERT_TRUE(parec.started());
    // parec is pacat under another name; the server reports the executable.
    ASSERT_TRUE(eventually([&] { return users().contains("pacat"); })) << "never seen on the microphone";
    parec.stop();
    EXPECT_TRUE(eventually([&] { return !users().contains("pacat"); })) << "still seen after it ended";
}

TEST(RealSoundServer, OurOwnCaptureIsNoMicrophoneUser) {
    auto server = platform::audio::connectSoundServer("Velto detection test");
    auto stream = server->startCapture(platform::audio::CaptureSource::defaultInput, 1024, [](const auto&) {});
    bool ours = false;
    for (const auto& c : server->recordingClients()) ours = ours || c.index == stream->index();
    EXPECT_TRUE(ours);
    EXPECT_TRUE(runningAudioInputIdentifiers(*server, ::getpid()).empty());
    stream->stop();
}

TEST(RealSoundServer, TheDetectorOffersARecorderThatNamesItselfZoom) {
    auto server = platform::audio::connectSoundServer("Velto detection test");
    platform::accessibility::FakeAccessibility ax;
    Preferences store;
    CallDetectionPreferences prefs(store);
    MeetingDetector::Environment env;
    env.microphoneUsers = MeetingDetector::soundServerUsers(server);
    env.accessibility = &ax;
    MeetingDetector detector(prefs, std::move(env));
    detector.start([] { return false; }, [] { return false; });

    Recorder zoom({"--property=application.id=us.zoom.Zoom"});
    ASSERT_TRUE(zoom.started());
    ASSERT_TRUE(eventually([&] { return detector.hasOffer(); }));
    EXPECT_EQ(detector.offer()->source, "us.zoom.");
    EXPECT_EQ(detector.offer()->trigger, Trigger::appOnMicrophone);
    zoom.stop();
    EXPECT_TRUE(eventually([&] { return !detector.hasOffer(); }));
}
