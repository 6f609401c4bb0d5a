#include "core/SerialQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <stdexcept>
#include <vector>

using velto::core::SerialQueue;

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

// An application that quits while a coroutine waits for a job: the result arrives after the event
// loop has ended, and settling hands it over, and the next one the coroutine waits for after it.
TEST(SerialQueue, SettlingHandsOverResultsThatArriveAfterTheLoopEnded) {
    SerialQueue queue(QStringLiteral("velto.test-queue"));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool finished = false;
    auto waiting = [&]() -> QCoro::Task<> {
        auto firstRun = queue.run([released] {
            released.wait();
            return 20;
        });
        const int first = co_await firstRun;
        auto secondRun = queue.run([first] { return first + 1; });
        const int second = co_await secondRun;
        finished = second == 21;
    };
    auto task = waiting();
    // A job that outlasts the limit: settling gives up and says so.
    EXPECT_FALSE(SerialQueue::settleAwaiters(std::chrono::milliseconds(20)));
    EXPECT_FALSE(finished);
    release.set_value();
    EXPECT_TRUE(SerialQueue::settleAwaiters(std::chrono::seconds(10)));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(task.isReady());
    // Nothing waits: settling returns at once.
    EXPECT_TRUE(SerialQueue::settleAwaiters(std::chrono::milliseconds(0)));
}

TEST(SerialQueue, DestructionRunsWhatWasHandedIn) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue(QStringLiteral("velto.test-queue"));
        for (int i = 0; i < 50; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}

// A queue whose blocking jobs run on the caller's thread while it is idle still runs one job at a
// time, in order.
TEST(SerialQueue, SyncJobsOnAnIdleQueueRunOnTheCallerOneAtATime) {
    SerialQueue queue(QStringLiteral("velto.test-queue"), SerialQueue::SyncJobs::onCallerWhenIdle);
    const auto caller = std::this_thread::get_id();

    // Idle: the caller's thread runs it, and counts as the queue inside it.
    EXPECT_EQ(queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        EXPECT_EQ(queue.sync([] { return 3; }), 3);  // nested: inline again
        return std::this_thread::get_id();
    }),
              caller);
    EXPECT_FALSE(queue.isCurrent());

    // What is handed in while the caller holds the queue waits until it lets go.
    std::atomic<bool> ranDuring{false};
    std::atomic<bool> holding{false};
    queue.sync([&] {
        holding = true;
        queue.async([&] { ranDuring = holding.load(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        holding = false;
    });
    queue.drain();
    EXPECT_FALSE(ranDuring.load());

    // Busy: the job waits its turn behind what was queued before it, on the worker.
    std::vector<int> order;
    std::promise<void> release;
    auto released = release.get_future().share();
    queue.async([released, &order] {
        released.wait();
        order.push_back(0);
    });
    // The worker is let go only once the other thread is at its call (a thread can take long to
    // start on a loaded machine), and then after a moment in which that call queues its job.
    std::promise<void> calling;
    std::thread other([&] {
        calling.set_value();
        EXPECT_NE(queue.sync([&] {
            order.push_back(1);
            return std::this_thread::get_id();
        }),
                  std::this_thread::get_id());
    });
    calling.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.set_value();
    other.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1}));

    // A job that throws lets the queue go.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    std::atomic<int> after{0};
    queue.async([&] { ++after; });
    queue.drain();
    EXPECT_EQ(after.load(), 1);
}
