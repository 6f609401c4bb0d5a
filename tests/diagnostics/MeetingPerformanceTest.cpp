#include "diagnostics/MeetingPerformance.h"

#include "platform/system/FakeSystemInfo.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <mutex>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;
using velto::diagnostics::MeetingPerformance;

namespace {

// A watch on fake time whose main thread is the test: pings wait until the test answers them.
struct Watch {
    velto::test::FakeClock clock;
    velto::platform::system::FakeSystemInfo system;
    std::mutex mutex;
    std::vector<std::function<void()>> pings;
    MeetingPerformance watch{{&clock, &system,
                              [this](std::function<void()> ping) {
                                  std::lock_guard lock(mutex);
                                  pings.push_back(std::move(ping));
                              },
                              false}};

    void start() {
        watch.start();
        watch.waitForQueue();
    }
    void tick() {
        watch.tick();
        watch.waitForQueue();
    }
    size_t outstanding() {
        std::lock_guard lock(mutex);
        return pings.size();
    }
    // The main thread runs the oldest ping now.
    void answer() {
        std::function<void()> ping;
        {
            std::lock_guard lock(mutex);
            ASSERT_FALSE(pings.empty());
            ping = std::move(pings.front());
            pings.erase(pings.begin());
        }
        ping();
        watch.waitForQueue();
    }
    // One ping, answered after the given delay.
    void pingAnsweredAfter(std::chrono::nanoseconds delay) {
        tick();
        clock.advance(delay);
        answer();
    }
    std::optional<velto::diagnostics::MeetingDiagnostics::Performance> finish() { return QCoro::waitFor(watch.finish()); }
};

}  // namespace

TEST(MeetingPerformance, WaitThresholdsAreInclusiveAndIndependent) {
    struct Case {
        std::chrono::nanoseconds wait;
        int64_t over100, over500, stalls;
    };
    for (const Case& c : {Case{99'999'999ns, 0, 0, 0}, Case{100ms, 1, 0, 0}, Case{500ms, 1, 1, 0}, Case{1000ms, 1, 1, 1},
                          Case{1200ms, 1, 1, 1}}) {
        Watch w;
        w.start();
        w.pingAnsweredAfter(c.wait);
        const auto window = w.watch.windowCounts();
        EXPECT_EQ(window.pings, 1);
        EXPECT_EQ(window.over100, c.over100) << c.wait.count();
        EXPECT_EQ(window.over500, c.over500) << c.wait.count();
        EXPECT_EQ(window.stalls, c.stalls) << c.wait.count();
        EXPECT_DOUBLE_EQ(window.worstWaitMs, c.wait.count() / 1e6);
    }
}

TEST(MeetingPerformance, OnePingOutstandingAtATime) {
    Watch w;
    w.start();
    w.tick();
    w.tick();
    w.tick();
    EXPECT_EQ(w.outstanding(), 1u);
    w.answer();
    w.tick();
    EXPECT_EQ(w.outstanding(), 1u);
}

TEST(MeetingPerformance, BlockedMainThreadLogsOnceAndThenItsLength) {
    velto::test::LogCapture log;
    Watch w;
    w.start();
    w.tick();  // ping sent
    w.clock.advance(900ms);
    w.tick();
    EXPECT_FALSE(log.contains("and counting"));
    w.clock.advance(100ms);
    w.tick();
    w.clock.advance(1500ms);
    w.tick();
    int counting = 0;
    for (const auto& line : log.lines()) counting += line.message == "main thread blocked for 1000 ms and counting";
    EXPECT_EQ(counting, 1);
    EXPECT_EQ(w.outstanding(), 1u);  // no new ping while one is outstanding

    w.answer();
    EXPECT_TRUE(log.anyContains("main thread was blocked for 2500 ms", "velto.perf"));
    const auto window = w.watch.windowCounts();
    EXPECT_EQ(window.over100, 1);
    EXPECT_EQ(window.over500, 1);
    EXPECT_EQ(window.stalls, 1);
}

TEST(MeetingPerformance, SummaryLine) {
    MeetingPerformance::Counts c;
    c.pings = 1;
    c.worstWaitMs = 130.7;
    c.over100 = 1;
    c.peakMB = 412;
    EXPECT_EQ(MeetingPerformance::summary(c).toStdString(),
              "main thread: worst wait 130 ms, 1 waits ≥100 ms, 0 ≥500 ms, 0 stalls ≥1 s; peak 412 MB");

    c.lines = 4;
    c.lagSum = 5;
    c.lagWorst = 2.25;
    c.chunks = 2;
    c.audioSeconds = 20;
    c.decodeSeconds = 5;
    c.worstQueueWait = 0.35;
    c.listBuilds = 4;
    c.listMsSum = 3;
    c.listMsWorst = 1.5;
    c.listRowsMost = 120;
    c.peakMB = -1;
    EXPECT_EQ(MeetingPerformance::summary(c).toStdString(),
              std::string("main thread: worst wait 130 ms, 1 waits ≥100 ms, 0 ≥500 ms, 0 stalls ≥1 s; "
                                "lines: 4, behind the speech 1.2 s on average, 2.2 s at worst; "
                                "whisper: 2 chunks, 20 s of audio in 5.0 s (0.25× real time), worst queue wait 0.3 s; "
                                "live lists: 4 builds, 0.75 ms on average, 1.5 ms at worst, up to 120 rows"));
}

TEST(MeetingPerformance, ReportsEveryThirtySecondsAndFoldsWindowsIntoTheMeeting) {
    velto::test::LogCapture log;
    Watch w;
    w.system.footprint = 999;  // the reading at start goes only to the log
    w.start();
    EXPECT_TRUE(log.contains("meeting started: 999 MB"));
    w.system.footprint = 300;
    w.pingAnsweredAfter(130ms);
    w.watch.recordLine(2.0);
    w.watch.recordLine(1.0);
    w.watch.recordWhisperChunk(10, 2, 0.5);
    w.watch.recordListBuild(40, 3.0);
    w.clock.advance(29s);
    w.tick();
    EXPECT_FALSE(log.contains("last "));
    w.answer();
    w.system.cpu = 15;
    w.clock.advance(1s);
    w.tick();
    EXPECT_TRUE(log.anyContains("last 30 s: 300 MB, CPU 50% — main thread: worst wait 130 ms", "velto.perf"));
    EXPECT_EQ(w.watch.windowCounts(), MeetingPerformance::Counts{});
    EXPECT_EQ(w.watch.meetingCounts().lines, 2);

    w.system.footprint = 250;
    w.pingAnsweredAfter(600ms);
    w.watch.recordLine(4.0);
    w.watch.recordWhisperChunk(5, 1, 0.2);
    w.clock.advance(31s);  // 61 s in all
    const auto result = w.finish();
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->worstWaitMs, 600);
    EXPECT_EQ(result->waitsOver100ms, 2);
    EXPECT_EQ(result->waitsOver500ms, 1);
    EXPECT_EQ(result->stalls, 0);
    EXPECT_EQ(result->lines, 3);
    EXPECT_DOUBLE_EQ(result->lagAverageSeconds, 7.0 / 3);
    EXPECT_DOUBLE_EQ(result->lagWorstSeconds, 4.0);
    EXPECT_EQ(result->whisperChunks, 2);
    EXPECT_DOUBLE_EQ(result->whisperAudioSeconds, 15);
    EXPECT_DOUBLE_EQ(result->whisperDecodeSeconds, 3);
    EXPECT_DOUBLE_EQ(result->whisperWorstQueueSeconds, 0.5);
    EXPECT_DOUBLE_EQ(result->peakMemoryMb, 300);  // the largest reading at a report
    EXPECT_TRUE(log.contains("meeting ended after 1 min — "));
}

TEST(MeetingPerformance, FinishRightAfterStart) {
    velto::test::LogCapture log;
    Watch w;
    w.system.footprint = 123;
    w.start();
    w.clock.advance(59s);
    const auto result = w.finish();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->lines, 0);
    EXPECT_EQ(result->lagAverageSeconds, 0);
    EXPECT_DOUBLE_EQ(result->peakMemoryMb, 123);
    EXPECT_TRUE(log.contains("meeting ended after 0 min — main thread: worst wait 0 ms"));
    EXPECT_FALSE(log.contains("lines:"));

    Watch quick;
    quick.start();
    (void)quick.finish();
    EXPECT_TRUE(log.contains("last 0 s: "));
}

TEST(MeetingPerformance, FailedMemoryReadingIsClampedInTheResult) {
    Watch w;
    w.system.footprint = -1;
    w.start();
    const auto result = w.finish();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->peakMemoryMb, 0);
}

TEST(MeetingPerformance, IdleWatchIgnoresMeasurements) {
    velto::test::LogCapture log;
    Watch w;
    EXPECT_FALSE(w.finish());  // never started
    w.watch.recordWhisperChunk(1, 1, 1);
    w.watch.recordLine(1);
    w.watch.recordListBuild(1, 1);
    EXPECT_EQ(w.watch.windowCounts(), MeetingPerformance::Counts{});

    w.start();
    const auto first = w.finish();
    ASSERT_TRUE(first);
    w.watch.recordWhisperChunk(1, 1, 1);
    EXPECT_EQ(w.watch.windowCounts().chunks, 0);
    const auto lines = log.lines().size();
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(log.lines().size(), lines);  // a second finish logs nothing
}

TEST(MeetingPerformance, StartWhileWatchingKeepsTheCounts) {
    Watch w;
    w.start();
    w.watch.recordLine(1);
    w.start();
    EXPECT_EQ(w.watch.windowCounts().lines, 1);
    (void)w.finish();
    w.start();  // a new meeting starts from zero
    EXPECT_EQ(w.watch.meetingCounts(), MeetingPerformance::Counts{});
}

TEST(MeetingPerformance, LogIfSlow) {
    velto::test::LogCapture log;
    MeetingPerformance::logIfSlow("meeting page", "4 sections", 49.9);
    EXPECT_FALSE(log.contains("meeting page"));
    MeetingPerformance::logIfSlow("meeting page", "4 sections", 75.8);
    EXPECT_TRUE(log.anyContains("meeting page: 75 ms — 4 sections", "velto.perf"));
}

TEST(MeetingPerformance, RealTimerPingsTheMainThread) {
    MeetingPerformance watch;  // system clock, the application's main thread, the 0.1 s timer
    watch.start();
    QTest::qWait(450);
    const auto result = QCoro::waitFor(watch.finish());
    ASSERT_TRUE(result);
    EXPECT_GE(watch.meetingCounts().pings, 2);
    EXPECT_LE(watch.meetingCounts().pings, 6);
    EXPECT_GT(result->peakMemoryMb, 0);
}
