#pragma once
// Running a QCoro task to its end from a test on this thread's event loop, with what it threw
// handed on or dropped. QCoro 0.8's QCoro::waitFor never returns when the task throws (its nested
// loop is quit only on success), so tests use these instead.
// Two ways to run the loop, kept apart because they differ in what Qt delivers (deferred deletes
// are sent by a nested loop but not by processEvents from outside any loop):
//  - settle / waitOrThrow: a nested QEventLoop, as QCoro::waitFor runs it;
//  - runToEnd / spinUntil: processEvents from outside any loop until done or a time-out, sleeping
//    between events (core/EventWait.h).
// Only Qt Core and QCoro here (no GoogleTest): the fuzz targets use it too.
#include "core/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace velto::test {

// Handles events until `done` holds or `timeoutMs` passed; returns done().
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs) { return core::waitForEvents(done, timeoutMs); }

// Handles events for `ms` milliseconds.
inline void spinFor(int ms) { core::handleEventsFor(ms); }

// How a task ended: its value (true for a task without one) or what it threw; neither while it
// still runs.
template <class T>
struct TaskOutcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool finished = false;
};

namespace detail {

// Awaits the task into `outcome`, then calls `ended`. The outcome is shared with the caller, so a
// task still running when the caller gave up writes into live memory.
template <class T>
QCoro::Task<void> recordOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome, std::function<void()> ended) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value = true;
        } else {
            outcome->value = co_await task;
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
    if (ended) ended();
}

}  // namespace detail

// Runs the task in a nested event loop until it ends, or until `timeoutMs` passed when given
// (then the outcome is not finished).
template <class T>
TaskOutcome<T> settle(QCoro::Task<T>&& task, std::optional<int> timeoutMs = std::nullopt) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    QEventLoop loop;
    QPointer<QEventLoop> watched(&loop);
    auto running = detail::recordOutcome(std::move(task), outcome, [watched] {
        if (watched) watched->quit();
    });
    if (timeoutMs) QTimer::singleShot(*timeoutMs, &loop, &QEventLoop::quit);
    if (!outcome->finished) loop.exec();
    return std::move(*outcome);
}

// Like QCoro::waitFor, but hands on what the task throws.
template <class T>
T waitOrThrow(QCoro::Task<T>&& task) {
    auto outcome = settle(std::move(task));
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

// Runs the event loop in slices until the task ended or `timeoutMs` passed; what it threw is
// dropped. False on time-out.
template <class T>
bool runToEnd(QCoro::Task<T>&& task, int timeoutMs) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    auto running = detail::recordOutcome(std::move(task), outcome, {});
    return spinUntil([&] { return outcome->finished; }, timeoutMs);
}

}  // namespace velto::test
