// The Qt Multimedia player on the test sound server: an M4A plays, and at twice the speed a tone
// keeps its pitch (what the default sink plays is read back from its monitor).
#include "audio/AacFile.h"
#include "platform/playback/TrackPlayer.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace velto::platform::playback {
namespace {

QString writeTone(const QString& path, double seconds, double hz) {
    audio::AacFileWriter writer(path, audio::trackFileSettings());
    std::vector<float> samples(std::size_t(seconds * writer.sampleRate()));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / writer.sampleRate()));
    writer.write(samples);
    writer.close();
    return path;
}

// The dominant frequency of a stretch of samples, from its rising zero crossings.
double frequency(const std::vector<float>& s, int rate) {
    std::vector<double> crossings;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) crossings.push_back(double(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
    if (crossings.size() < 3) return 0;
    return double(crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

struct PlayedAtTwice {
    double frequency = 0;  // of the loudest second the sink played
    double energy = 0;     // its mean square
    double reached = 0;    // the player's time when reading stopped
};

// Plays a 440 Hz tone from 1 s at twice the speed and reads about three seconds of the sink.
PlayedAtTwice playToneAtTwice() {
    PlayedAtTwice result;
    test::TempDir temp;
    const QString file = writeTone(temp.file("tone.m4a"), 12, 440);
    QtTrackPlayerFactory factory;
    auto player = factory.create(file);

    bool sought = false;
    player->seek(1.0, [&](bool) { sought = true; });
    if (!test::spinUntil([&] { return sought; }, 5000)) return result;

    // Read what the speaker sink plays, as mono float at 48 kHz.
    QProcess monitor;
    monitor.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("speaker.monitor"),
                                            QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                                            QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                                            QStringLiteral("--latency-msec=20")});
    if (!monitor.waitForStarted(3000)) return result;
    player->play(2.0f);
    test::spinUntil([&] { return player->currentTime() > 2.0; }, 8000);
    QByteArray bytes;
    test::spinUntil([&] {
        bytes += monitor.readAllStandardOutput();
        return bytes.size() >= qsizetype(48000 * 4 * 3);
    }, 8000);
    result.reached = player->currentTime();
    player->pause();
    monitor.kill();
    monitor.waitForFinished(2000);
    if (player->failed()) return result;

    std::vector<float> samples(std::size_t(bytes.size() / 4));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 4);
    // The loudest second of what was read (the start may still be silence).
    std::size_t best = 0;
    double bestEnergy = 0;
    for (std::size_t at = 0; at + 48000 <= samples.size(); at += 12000) {
        double energy = 0;
        for (std::size_t i = at; i < at + 48000; ++i) energy += double(samples[i]) * samples[i];
        if (energy > bestEnergy) {
            bestEnergy = energy;
            best = at;
        }
    }
    result.energy = bestEnergy / 48000;
    if (samples.size() >= best + 48000) {
        const std::vector<float> second(samples.begin() + std::ptrdiff_t(best),
                                        samples.begin() + std::ptrdiff_t(best + 48000));
        result.frequency = frequency(second, 48000);
    }
    return result;
}

TEST(QtTrackPlayer, PlaysAnM4aThroughTheSoundServerAtTwiceTheSpeed) {
    const auto played = playToneAtTwice();
    EXPECT_GT(played.energy, 0.01) << "nothing reached the sink";
    EXPECT_GT(played.frequency, 400);
    // Time ran at twice the speed.
    EXPECT_GT(played.reached, 3.0);
}

// Qt 6.4's GStreamer back end alone would play a 440 Hz tone at 880 Hz at 2×.
TEST(QtTrackPlayer, KeepsThePitchAtTwiceTheSpeed) {
    EXPECT_NEAR(playToneAtTwice().frequency, 440, 22);
}

// A change of speed across 1 hands the time over: it goes on from where it was, at the new speed,
// and a seek lands at the other speed too.
TEST(QtTrackPlayer, ChangingTheSpeedKeepsTheTime) {
    test::TempDir temp;
    const QString file = writeTone(temp.file("tone.m4a"), 20, 440);
    QtTrackPlayerFactory factory;
    auto player = factory.create(file);
    player->play(1.0f);
    ASSERT_TRUE(test::spinUntil([&] { return player->currentTime() > 1.0; }, 8000));
    player->setRate(2.0f);
    const double handed = player->currentTime();
    EXPECT_GT(handed, 0.9);
    EXPECT_LT(handed, 1.6);
    ASSERT_TRUE(test::spinUntil([&] { return player->currentTime() > handed + 1.0; }, 8000));
    bool landed = false;
    player->seek(10.0, [&](bool finished) { landed = finished; });
    ASSERT_TRUE(test::spinUntil([&] { return landed; }, 3000));
    EXPECT_NEAR(player->currentTime(), 10.0, 0.3);
    player->setRate(1.0f);
    EXPECT_NEAR(player->currentTime(), 10.0, 0.5);
    ASSERT_TRUE(test::spinUntil([&] { return player->currentTime() > 10.2; }, 8000));
    player->pause();
    EXPECT_FALSE(player->failed());
}

TEST(QtTrackPlayer, AnUnreadableFileFails) {
    test::TempDir temp;
    QFile garbage(temp.file("garbage.m4a"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(2048, 'x'));
    garbage.close();
    QtTrackPlayerFactory factory;
    auto player = factory.create(garbage.fileName());
    player->play(1.0f);
    EXPECT_TRUE(test::spinUntil([&] { return player->failed(); }, 5000));
    auto faster = factory.create(garbage.fileName());
    faster->play(2.0f);
    EXPECT_TRUE(test::spinUntil([&] { return faster->failed(); }, 5000));
}

}  // namespace
}  // namespace velto::platform::playback
