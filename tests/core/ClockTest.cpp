#include "core/SleepEnd.h"
#include "support/FakeClock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <thread>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(FakeClock, SleepersWakeInDeadlineOrder) {
    velto::test::FakeClock clock;
    std::vector<int> woke;
    auto sleeper = [&](int id, std::chrono::milliseconds d) -> QCoro::Task<> {
        co_await clock.sleep(d);
        woke.push_back(id);
    };
    auto a = sleeper(1, 300ms);
    auto b = sleeper(2, 100ms);
    auto start = clock.now();
    EXPECT_EQ(clock.sleeperCount(), 2u);
    clock.advance(150ms);
    EXPECT_EQ(woke, std::vector<int>{2});
    clock.advance(1s);
    EXPECT_EQ(woke, (std::vector<int>{2, 1}));
    EXPECT_EQ(start.msecsTo(clock.now()), 1150);
}

TEST(SystemClock, BootTimeSleepWaits) {
    auto& clock = velto::core::Clock::system();
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(clock.sleepCountingSuspend(30ms));
    EXPECT_GE(timer.elapsed(), 25);
    EXPECT_GT(clock.bootTime(), 0ns);
}

// The quit's end of sleeps: what is asleep on the ending thread unwinds with SleepEnded (both
// kinds of sleep), so a loop asleep there ends and its coroutine is freed; a sleep that already
// woke, and sleeps on other threads, go on as they were. Run on a thread of its own, whose sleeps
// the end leaves ended.
namespace {
struct Outcome {
    int passes = 0, unwound = 0, woke = 0;
};
QCoro::Task<> sleepLoop(velto::core::Clock* clock, bool countingSuspend, Outcome* outcome) {
    try {
        for (;;) {
            if (countingSuspend) co_await clock->sleepCountingSuspend(1h);
            else co_await clock->sleep(1h);
            ++outcome->passes;
        }
    } catch (const velto::core::SleepEnded&) {
        ++outcome->unwound;
        throw;
    }
}
// Whether the finished task ended with SleepEnded.
QCoro::Task<> noteEnded(QCoro::Task<> task, bool* threw) {
    try {
        co_await std::move(task);
    } catch (const velto::core::SleepEnded&) {
        *threw = true;
    }
}
QCoro::Task<> sleepOnce(velto::core::Clock* clock, std::chrono::milliseconds duration, int* woke) {
    co_await clock->sleep(duration);
    ++*woke;
}
}  // namespace

TEST(SystemClock, TheQuitEndsTheSleepsPendingOnItsThread) {
    auto* clock = &velto::core::Clock::system();
    int mainWoke = 0;
    auto mainSleep = sleepOnce(clock, 150ms, &mainWoke);
    Outcome outcome;
    int ended = -1, endedAgain = -1;
    bool finished = false, threw = false;
    std::thread quitting([&] {
        QEventLoop loop;
        auto once = sleepOnce(clock, 1ms, &outcome.woke);
        auto plain = sleepLoop(clock, false, &outcome);
        auto countingSuspend = sleepLoop(clock, true, &outcome);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        ended = velto::core::endSleeps();
        endedAgain = velto::core::endSleeps();
        finished = plain.isReady() && countingSuspend.isReady() && once.isReady();
        if (finished) noteEnded(std::move(plain), &threw);
    });
    quitting.join();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(endedAgain, 0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(threw);
    EXPECT_EQ(outcome.unwound, 2);
    EXPECT_EQ(outcome.passes, 0);
    EXPECT_EQ(outcome.woke, 1);
    QCoro::waitFor(std::move(mainSleep));
    EXPECT_EQ(mainWoke, 1);
}
