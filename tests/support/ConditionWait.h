#pragma once
// Waiting in a coroutine, on this thread's event loop, until a condition holds: for the fixtures
// of the views and previews, which set a scene up step by step as its models load over a fake
// service. A fixed pause in their place is too short on a slow build (the instrumented one, beside
// other tests) and too long everywhere else.
//   if (!co_await test::until(this, [this] { return model->loaded(); })) ... (time was up, or the
//   owner went)
// The condition is checked at once and then every few milliseconds. The wait ends when it holds,
// when its time is up, or when the owner (the context) is destroyed: the coroutine is resumed then
// too (the owner's QPointer reads null), so none stays asleep once its owner is gone.
// Only Qt Core and QCoro here.
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <functional>
#include <utility>

namespace velto::test {

class ConditionWait {
public:
    ConditionWait(QObject* context, std::function<bool()> holds, std::chrono::milliseconds timeout)
        : context_(context), holds_(std::move(holds)), deadline_(timeout) {}

    bool await_ready() {
        held_ = context_ && holds_();
        return held_ || !context_;
    }
    void await_suspend(std::coroutine_handle<> waiter) {
        // The timer is the owner's child: it goes when the wait is over or with its owner, and
        // its going resumes the waiter, once, on either path.
        auto* timer = new QTimer(context_.data());
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            held_ = holds_();
            if (!held_ && !deadline_.hasExpired()) return;
            timer->stop();
            timer->deleteLater();
        });
        QObject::connect(timer, &QObject::destroyed, [this, waiter] {
            if (!context_) held_ = false;
            waiter.resume();
        });
        timer->start(kCheckEvery);
    }
    bool await_resume() const { return held_; }

private:
    static constexpr std::chrono::milliseconds kCheckEvery{10};
    QPointer<QObject> context_;
    std::function<bool()> holds_;
    QDeadlineTimer deadline_;
    bool held_ = false;
};

// Suspends until `holds` returns true (true), its time is up or `context` is destroyed (false).
inline ConditionWait until(QObject* context, std::function<bool()> holds,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return ConditionWait(context, std::move(holds), timeout);
}

}  // namespace velto::test
