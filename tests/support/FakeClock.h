#pragma once
// Fake time for tests: now(), monotonic() and bootTime() move only when advance() is called, and
// sleeps resume when the fake time reaches their deadline.

#include "core/Clock.h"

#include <QDateTime>
#include <coroutine>
#include <map>
#include <mutex>

namespace velto::test {

class FakeClock final : public core::Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1741079700000, Qt::UTC));

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::chrono::nanoseconds monotonic() const override;
    [[nodiscard]] std::chrono::nanoseconds bootTime() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    QCoro::Task<> sleepCountingSuspend(std::chrono::milliseconds duration) override;

    // Moves time forward, resuming each sleeper whose deadline has come, in deadline order.
    void advance(std::chrono::nanoseconds by);
    // Moves time to the next sleeper's deadline, if any; returns whether one woke.
    bool advanceToNextSleeper();
    // Moves wall time only (a clock change), leaving monotonic time alone.
    void setNow(const QDateTime& now);
    [[nodiscard]] size_t sleeperCount() const;

private:
    struct SleepAwaiter {
        FakeClock* clock;
        std::chrono::nanoseconds deadline;
        bool await_ready() const noexcept { return clock->monotonic() >= deadline; }
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const noexcept {}
    };

    mutable std::mutex mutex_;
    QDateTime wall_;
    std::chrono::nanoseconds elapsed_{0};
    std::multimap<std::chrono::nanoseconds, std::coroutine_handle<>> sleepers_;
};

}  // namespace velto::test
