#include "support/FakeClock.h"

#include <QElapsedTimer>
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
    auto& clock = velto::Clock::system();
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(clock.sleepCountingSuspend(30ms));
    EXPECT_GE(timer.elapsed(), 25);
    EXPECT_GT(clock.bootTime(), 0ns);
}
