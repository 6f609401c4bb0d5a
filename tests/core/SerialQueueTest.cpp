#include "core/SerialQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using velto::SerialQueue;

TEST(SerialQueue, RunsJobsInOrderOnOneThread) {
    SerialQueue queue(QStringLiteral("velto.test-queue"));
    std::vector<int> order;
    std::thread::id worker;
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            if (i == 0) worker = std::this_thread::get_id();
            EXPECT_EQ(std::this_thread::get_id(), worker);
            order.push_back(i);
        });
    EXPECT_EQ(queue.sync([&] { return int(order.size()); }), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    // A sync job from inside the queue runs inline instead of deadlocking.
    EXPECT_EQ(queue.sync([&] { return queue.sync([] { return 7; }); }), 7);
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
}

TEST(SerialQueue, AwaitedJobResumesOnTheCallingThread) {
    SerialQueue queue(QStringLiteral("velto.test-queue"));
    QThread* main = QThread::currentThread();
    auto task = [&]() -> QCoro::Task<int> {
        const int value = co_await queue.run([&] {
            EXPECT_TRUE(queue.isCurrent());
            return 41;
        });
        EXPECT_EQ(QThread::currentThread(), main);
        bool threw = false;
        try {
            co_await queue.run([] { throw std::runtime_error("fails"); });
        } catch (const std::runtime_error&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        co_return value + 1;
    };
    EXPECT_EQ(QCoro::waitFor(task()), 42);
}

TEST(SerialQueue, DestructionRunsWhatWasHandedIn) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue(QStringLiteral("velto.test-queue"));
        for (int i = 0; i < 50; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}
