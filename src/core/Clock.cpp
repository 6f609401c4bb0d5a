#include "core/Clock.h"

#include <QSocketNotifier>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <memory>

namespace velto {
namespace {
std::chrono::nanoseconds read(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}
}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }
std::chrono::nanoseconds SystemClock::monotonic() const { return read(CLOCK_MONOTONIC); }
std::chrono::nanoseconds SystemClock::bootTime() const { return read(CLOCK_BOOTTIME); }

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(duration);
    co_await timer;
}

QCoro::Task<> SystemClock::sleepCountingSuspend(std::chrono::milliseconds duration) {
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
    // A plain connection: the notifier's signal carries a private tag that awaiting it directly trips over.
    struct Expiry {
        QSocketNotifier* notifier;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, handle] {
                notifier->setEnabled(false);
                QObject::disconnect(notifier, nullptr, nullptr, nullptr);
                // Resume outside the signal's emission: the coroutine deletes the notifier next.
                QTimer::singleShot(0, [handle] { handle.resume(); });
            });
        }
        void await_resume() const noexcept {}
    };
    Expiry expiry{notifier.get()};
    co_await expiry;
    notifier.reset();
    uint64_t expirations = 0;
    [[maybe_unused]] auto n = ::read(fd, &expirations, sizeof expirations);
    ::close(fd);
}

}  // namespace velto
