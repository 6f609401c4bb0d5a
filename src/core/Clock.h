#pragma once
// Injectable time. Code that waits or stamps reads a Clock and sleeps through it, so tests run on
// fake time (tests/support FakeClock). Timers that must count time asleep use the boot-time clock.

#include <QDateTime>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace velto::core {

class Clock {
public:
    virtual ~Clock() = default;
    // Wall time, UTC.
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Monotonic time; stops during suspend.
    [[nodiscard]] virtual std::chrono::nanoseconds monotonic() const = 0;
    // Monotonic time that keeps counting during suspend (CLOCK_BOOTTIME).
    [[nodiscard]] virtual std::chrono::nanoseconds bootTime() const = 0;
    // Suspends the calling coroutine for the duration (monotonic time).
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
    // Suspends until the duration has passed on the boot-time clock, time asleep included.
    virtual QCoro::Task<> sleepCountingSuspend(std::chrono::milliseconds duration) = 0;

    // The real clock of the process.
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::chrono::nanoseconds monotonic() const override;
    [[nodiscard]] std::chrono::nanoseconds bootTime() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    QCoro::Task<> sleepCountingSuspend(std::chrono::milliseconds duration) override;
};

}  // namespace velto::core
