#include "support/FakeClock.h"

#include <vector>

namespace velto::test {

FakeClock::FakeClock(QDateTime start) : wall_(start.toUTC()) {}

QDateTime FakeClock::now() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

std::chrono::nanoseconds FakeClock::monotonic() const {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

std::chrono::nanoseconds FakeClock::bootTime() const { return monotonic(); }

void FakeClock::SleepAwaiter::await_suspend(std::coroutine_handle<> h) {
    std::lock_guard lock(clock->mutex_);
    clock->sleepers_.emplace(deadline, h);
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration) {
    SleepAwaiter woken{this, monotonic() + duration};
    co_await woken;
}

QCoro::Task<> FakeClock::sleepCountingSuspend(std::chrono::milliseconds duration) { co_await sleep(duration); }

void FakeClock::advance(std::chrono::nanoseconds by) {
    std::chrono::nanoseconds target;
    {
        std::lock_guard lock(mutex_);
        target = elapsed_ + by;
    }
    for (;;) {
        std::coroutine_handle<> next;
        {
            std::lock_guard lock(mutex_);
            auto it = sleepers_.begin();
            if (it == sleepers_.end() || it->first > target) {
                wall_ = wall_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(target - elapsed_).count());
                elapsed_ = target;
                return;
            }
            wall_ = wall_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(it->first - elapsed_).count());
            elapsed_ = it->first;
            next = it->second;
            sleepers_.erase(it);
        }
        next.resume();
    }
}

bool FakeClock::advanceToNextSleeper() {
    std::chrono::nanoseconds by;
    {
        std::lock_guard lock(mutex_);
        if (sleepers_.empty()) return false;
        by = sleepers_.begin()->first - elapsed_;
    }
    advance(by);
    return true;
}

void FakeClock::setNow(const QDateTime& now) {
    std::lock_guard lock(mutex_);
    wall_ = now.toUTC();
}

size_t FakeClock::sleeperCount() const {
    std::lock_guard lock(mutex_);
    return sleepers_.size();
}

}  // namespace velto::test
