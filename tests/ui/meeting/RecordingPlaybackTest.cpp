#include "ui/meeting/RecordingStripPlayback.h"

#include "core/Strings.h"
#include "platform/playback/FakeTrackPlayer.h"
#include "store/MeetingLibrary.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

namespace velto::ui::meeting {

using store::model::TranscriptSegment;
namespace {

using namespace std::chrono_literals;
using platform::playback::FakeTrackPlayer;
using platform::playback::FakeTrackPlayerFactory;
using uploads::MeetingRecordingTake;

class PlaybackTest : public ::testing::Test {
protected:
    test::TempDir temp;
    test::FakeClock clock;
    FakeTrackPlayerFactory players{clock};
    std::map<QString, double> durations;
    QUuid meeting = QUuid::createUuid();
    RecordingStripPlayback playback;

    PlaybackTest() {
        playback.setClock(&clock);
        playback.setPlayerFactory(&players);
        playback.setDurationProbe([this](const QString& path) {
            auto found = durations.find(path);
            if (found == durations.end()) throw std::runtime_error("cannot open");
            return found->second;
        });
    }

    static void touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("audio");
    }

    // A take of `seconds` at meeting time `start`: one microphone track, or two tracks with
    // (`mixed`) or without their mixed file.
    MeetingRecordingTake take(double start, double seconds, bool twoTracks = false, bool mixed = false) {
        MeetingRecordingTake t;
        t.id = QUuid::createUuid();
        t.meetingId = meeting;
        t.start = start;
        t.end = start + seconds;
        const QString folder = store::MeetingLibrary::recordingsFolder(meeting);
        t.microphoneAudioFile = QDir(folder).filePath(t.id.toString(QUuid::WithoutBraces) + "-microphone.m4a");
        durations[t.microphoneAudioFile] = seconds;
        if (twoTracks) {
            t.systemAudioFile = QDir(folder).filePath(t.id.toString(QUuid::WithoutBraces) + "-system.m4a");
            if (mixed) {
                touch(t.fileURL());
                durations[t.fileURL()] = seconds;
            }
        }
        return t;
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Runs fake time forward in ticker steps, delivering the players' completions between them.
    void run(std::chrono::milliseconds span) {
        for (auto t = 0ms; t < span; t += 50ms) {
            clock.advance(50ms);
            settle();
        }
    }
    FakeTrackPlayer* player(std::size_t i) const {
        return static_cast<FakeTrackPlayer*>(playback.tracks().at(i).player.get());
    }
};

TEST_F(PlaybackTest, LoadChoosesEachTakesFileAndWaitsOnlyForMixesToCome) {
    // A microphone-only take plays its microphone file though no mixed file exists; a two-track take
    // plays its mix; one that cannot be mixed is left out and the later takes move up.
    const auto later = take(100, 20);
    const auto micOnly = take(0, 30);
    const auto mixed = take(40, 10, true, true);
    const auto unmixable = take(60, 25, true, false);
    playback.load({later, micOnly, mixed, unmixable}, {unmixable.id});
    EXPECT_FALSE(playback.isPreparing());
    ASSERT_EQ(playback.trackCount(), 3);
    EXPECT_EQ(playback.tracks()[0].url, micOnly.microphoneAudioFile);
    EXPECT_EQ(playback.tracks()[1].url, mixed.fileURL());
    EXPECT_EQ(playback.tracks()[2].take.id, later.id);
    EXPECT_DOUBLE_EQ(playback.duration(), 60);
    EXPECT_DOUBLE_EQ(playback.trackStart(2), 40);
    EXPECT_TRUE(playback.hasContent());

    // A mix still to come: nothing is loaded until a later load.
    playback.load({micOnly, take(60, 25, true, false)}, {});
    EXPECT_TRUE(playback.isPreparing());
    EXPECT_EQ(playback.trackCount(), 0);
    EXPECT_DOUBLE_EQ(playback.duration(), 0);
    EXPECT_TRUE(playback.hasContent());

    // A take whose recording stopped before it was finished (a full disk) gets no mix in this run:
    // nothing waits for it, the failure line says when it will be ready, and the rest plays.
    const auto stopped = take(60, 25, true, false);
    playback.load({micOnly, stopped}, {}, {stopped.id});
    EXPECT_FALSE(playback.isPreparing());
    ASSERT_EQ(playback.trackCount(), 1);
    EXPECT_EQ(playback.tracks()[0].url, micOnly.microphoneAudioFile);
    ASSERT_TRUE(playback.failure().has_value());
    EXPECT_EQ(*playback.failure(), core::strings::text("mac.recording.section.unfinished"));
    EXPECT_NE(*playback.failure(), QStringLiteral("mac.recording.section.unfinished"));
}

TEST_F(PlaybackTest, AnUnreadableFileIsReportedAndTheOtherTakesStillPlay) {
    auto broken = take(0, 10);
    durations.erase(broken.microphoneAudioFile);
    playback.load({broken, take(20, 5)}, {});
    EXPECT_EQ(playback.trackCount(), 1);
    EXPECT_DOUBLE_EQ(playback.duration(), 5);
    EXPECT_EQ(playback.failure(), core::strings::format("mac.recording.section.unreadable",
                                                  {QFileInfo(broken.microphoneAudioFile).fileName()}));
    // A new load clears the failure and the speed.
    playback.cycleSpeed();
    playback.load({take(0, 5)}, {});
    EXPECT_FALSE(playback.failure());
    EXPECT_FLOAT_EQ(playback.speed(), 1);
}

TEST_F(PlaybackTest, TheTickerChainsTracksAndStopsAtTheEnd) {
    playback.load({take(0, 1), take(10, 2)}, {});
    playback.togglePlay();
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_TRUE(player(0)->playing());
    run(1200ms);
    EXPECT_EQ(playback.index(), 1);
    EXPECT_FALSE(player(0)->playing());
    EXPECT_TRUE(player(1)->playing());
    EXPECT_GT(playback.position(), 1.0);
    run(3000ms);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_DOUBLE_EQ(playback.position(), playback.duration());
    EXPECT_FALSE(player(1)->playing());
    // Play at the end starts again from the beginning.
    playback.togglePlay();
    settle();
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_EQ(playback.index(), 0);
    EXPECT_DOUBLE_EQ(playback.position(), 0);
}

TEST_F(PlaybackTest, SeeksClampMapToTracksAndSkipsKeepThePlayingState) {
    playback.load({take(0, 30), take(50, 30)}, {});
    struct Case {
        double target, position;
        int index;
        double offset;
    } cases[] = {{-5, 0, 0, 0}, {30, 30, 1, 0}, {45, 45, 1, 15}, {999, 60, 1, 30}};
    for (const auto& c : cases) {
        playback.seek(c.target, false);
        settle();
        EXPECT_DOUBLE_EQ(playback.position(), c.position) << c.target;
        EXPECT_EQ(playback.index(), c.index) << c.target;
        EXPECT_DOUBLE_EQ(player(std::size_t(c.index))->currentTime(), c.offset) << c.target;
    }
    // Back at 10 s goes to 0; forward while paused within the last 15 s stays at the end, paused.
    playback.seek(10, false);
    playback.skip(-15);
    settle();
    EXPECT_DOUBLE_EQ(playback.position(), 0);
    playback.seek(50, false);
    playback.skip(15);
    settle();
    EXPECT_DOUBLE_EQ(playback.position(), 60);
    EXPECT_FALSE(playback.isPlaying());
    // While playing, a skip plays on after the seek.
    playback.seek(5, true);
    settle();
    ASSERT_TRUE(playback.isPlaying());
    playback.skip(15);
    EXPECT_FALSE(playback.isPlaying());  // the seek is pending
    settle();
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_DOUBLE_EQ(playback.position(), 20);
}

TEST_F(PlaybackTest, OnlyTheLatestSeekMayResume) {
    players.setHoldSeeks(true);
    playback.load({take(0, 60)}, {});
    playback.seek(0, true);
    player(0)->completeSeeks();
    settle();
    ASSERT_TRUE(playback.isPlaying());

    // A pause while a seek is pending stays paused.
    playback.seek(30);
    playback.pause();
    player(0)->completeSeeks();
    settle();
    EXPECT_FALSE(playback.isPlaying());

    // Quick skips while playing: the second comes while the first is pending and keeps its intent.
    playback.seek(0, true);
    player(0)->completeSeeks();
    settle();
    ASSERT_TRUE(playback.isPlaying());
    const int before = playback.seekGeneration();
    playback.skip(15);
    playback.skip(15);
    EXPECT_GT(playback.seekGeneration(), before);
    player(0)->completeSeeks();
    settle();
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_DOUBLE_EQ(playback.position(), 30);

    // A seek that a newer one interrupted never starts playing by itself.
    playback.pause();
    playback.seek(10, true);
    playback.seek(20, false);
    player(0)->completeSeeks();
    settle();
    EXPECT_FALSE(playback.isPlaying());
}

TEST_F(PlaybackTest, ARecordingOfNoLengthNeverStartsPlaying) {
    playback.load({take(0, 0), take(5, 0)}, {});
    ASSERT_EQ(playback.trackCount(), 2);
    playback.togglePlay();
    settle();
    EXPECT_FALSE(playback.isPlaying());
    playback.seek(5, true);
    settle();
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_DOUBLE_EQ(playback.position(), 0);
    EXPECT_FALSE(playback.isMeasuringWaveform());
    // With no tracks, play and seek do nothing.
    playback.load({}, {});
    playback.togglePlay();
    playback.seek(3, true);
    settle();
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(playback.hasContent());
}

TEST_F(PlaybackTest, SpeedsCycleAndApplyToThePlayingPlayer) {
    playback.load({take(0, 60)}, {});
    playback.togglePlay();
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        playback.cycleSpeed();
        seen.push_back(playback.speed());
        EXPECT_FLOAT_EQ(player(0)->rate(), playback.speed());
    }
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 2.0f, 3.0f, 1.0f}));
    // The position follows the rate.
    playback.cycleSpeed();
    playback.cycleSpeed();  // 2×
    run(1000ms);
    EXPECT_NEAR(playback.position(), 2.0, 0.11);
}

TEST_F(PlaybackTest, AFailingPlayerStopsPlaybackWithItsError) {
    playback.load({take(0, 60)}, {});
    playback.togglePlay();
    player(0)->fail(QStringLiteral("device lost"));
    run(200ms);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(playback.failure(), QStringLiteral("device lost"));
    playback.load({take(0, 60)}, {});
    playback.togglePlay();
    player(0)->fail(std::nullopt);
    run(200ms);
    EXPECT_EQ(playback.failure(), core::strings::text("mac.recording.section.play_failed"));
}

TEST_F(PlaybackTest, TranscriptLinesMapToTheJoinedTimeline) {
    playback.load({take(100, 60), take(10, 30)}, {});  // tracks: 10..40, then 100..160
    auto segment = [](double start, double end) {
        TranscriptSegment s;
        s.id = QUuid::createUuid();
        s.start = start;
        s.end = end;
        return s;
    };
    const auto first = segment(10.1, 20);
    const auto gap = segment(50, 55);
    const auto before = segment(2, 5);
    const auto second = segment(110, 120);
    EXPECT_TRUE(playback.canPlay(first));
    EXPECT_FALSE(playback.canPlay(gap));
    EXPECT_FALSE(playback.canPlay(before));

    // Starting 0.1 s into its take plays from the take's start.
    playback.playFromSegment(first, false);
    settle();
    EXPECT_DOUBLE_EQ(playback.position(), 0);
    playback.playFromSegment(second, false);
    settle();
    EXPECT_DOUBLE_EQ(playback.position(), 30 + 9.7);
    EXPECT_EQ(playback.index(), 1);
    // 0.2 s before its start a line already counts as heard.
    const auto next = segment(139.9, 141);
    const std::vector<TranscriptSegment> lines{second, next};
    playback.seek(30 + 39.7, false);
    settle();
    EXPECT_EQ(playback.currentSegmentId(lines), next.id);
    playback.seek(30 + 15, false);
    settle();
    EXPECT_EQ(playback.currentSegmentId(lines), second.id);
    // Nothing to play from in a gap.
    const double at = playback.position();
    playback.playFromSegment(gap, true);
    settle();
    EXPECT_DOUBLE_EQ(playback.position(), at);
    EXPECT_FALSE(playback.isPlaying());
}

TEST_F(PlaybackTest, SettingAValueItAlreadyHoldsNotifiesNoOne) {
    playback.load({take(0, 60)}, {});
    QSignalSpy position(&playback, &RecordingStripPlayback::positionChanged);
    QSignalSpy playing(&playback, &RecordingStripPlayback::isPlayingChanged);
    playback.pause();
    playback.seek(0, false);
    settle();
    EXPECT_EQ(position.count(), 0);
    EXPECT_EQ(playing.count(), 0);
}

}  // namespace
}  // namespace velto::ui::meeting
