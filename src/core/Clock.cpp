#include "core/Clock.h"
#include "core/SleepEnd.h"

#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <memory>

namespace velto::core {
namespace {
std::chrono::nanoseconds read(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// The sleeps pending on one thread, which the quit ends (endSleeps).
struct PendingSleep {
    std::coroutine_handle<> handle;
    bool ended = false;
};
struct ThreadSleeps {
    std::list<PendingSleep*> pending;
    bool ended = false;
};
thread_local ThreadSleeps threadSleeps;

// Suspends until wakeSleep (or the quit's endSleeps) resumes it; listed while suspended only.
struct SleepAwaiter {
    PendingSleep& sleep;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        sleep.handle = handle;
        threadSleeps.pending.push_back(&sleep);
    }
    void await_resume() const {
        if (sleep.ended) throw SleepEnded{};
    }
};

// Resumes a pending sleep once its time has passed; nothing when the quit ended it first.
void wakeSleep(PendingSleep& sleep) {
    auto& pending = threadSleeps.pending;
    const auto it = std::find(pending.begin(), pending.end(), &sleep);
    if (it == pending.end()) return;
    pending.erase(it);
    sleep.handle.resume();
}

// Never resumes: what a sleep after the quit's end of sleeps waits on.
struct NeverWakes {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};
}  // namespace

int endSleeps() {
    threadSleeps.ended = true;
    int ended = 0;
    // Each resumed coroutine runs until it next suspends, which may end or add others.
    while (!threadSleeps.pending.empty()) {
        PendingSleep* sleep = threadSleeps.pending.front();
        threadSleeps.pending.pop_front();
        sleep->ended = true;
        ++ended;
        sleep->handle.resume();
    }
    return ended;
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }
std::chrono::nanoseconds SystemClock::monotonic() const { return read(CLOCK_MONOTONIC); }
std::chrono::nanoseconds SystemClock::bootTime() const { return read(CLOCK_BOOTTIME); }

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration) {
    if (threadSleeps.ended) {
        NeverWakes never;
        co_await never;
    }
    PendingSleep sleep;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&sleep] { wakeSleep(sleep); });
    timer.start(duration);
    SleepAwaiter woken{sleep};
    co_await woken;
}

QCoro::Task<> SystemClock::sleepCountingSuspend(std::chrono::milliseconds duration) {
    if (threadSleeps.ended) {
        NeverWakes never;
        co_await never;
    }
    const int fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        co_await sleep(duration);
        co_return;
    }
    itimerspec deadline{};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
    deadline.it_value.tv_sec = ns / 1000000000;
    deadline.it_value.tv_nsec = ns % 1000000000;
    if (deadline.it_value.tv_sec == 0 && deadline.it_value.tv_nsec == 0) deadline.it_value.tv_nsec = 1;
    timerfd_settime(fd, 0, &deadline, nullptr);
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    PendingSleep sleep;
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [&sleep, n = notifier.get()] {
        n->setEnabled(false);
        QObject::disconnect(n, nullptr, nullptr, nullptr);
        // Resume outside the signal's emission: the coroutine deletes the notifier next.
        QTimer::singleShot(0, n, [&sleep] { wakeSleep(sleep); });
    });
    const auto closing = qScopeGuard([&notifier, fd] {
        notifier.reset();
        uint64_t expirations = 0;
        [[maybe_unused]] auto n = ::read(fd, &expirations, sizeof expirations);
        ::close(fd);
    });
    SleepAwaiter woken{sleep};
    co_await woken;
}

}  // namespace velto::core
