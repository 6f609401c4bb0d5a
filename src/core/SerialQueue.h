#pragma once
// A named serial queue: one worker thread running jobs first in, first out. Jobs are handed in
// three ways: async (fire and forget), sync (the caller blocks for the result) and run (a coroutine
// awaits the result and resumes on its own thread's event loop). Exceptions thrown by a job reach
// the caller of sync and run.
//
// A queue made with SyncJobs::onCallerWhenIdle runs a sync job on the calling thread when nothing
// else is queued or running, holding the queue for that time: order and mutual exclusion are the
// same, and the caller, which waits anyway, does not pay for waking the worker thread. Only for
// jobs that do not care which thread runs them (no thread-affine objects).

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <qcoro/qcorotask.h>

namespace velto::core {

// A non-owning reference to a callable, for a call that ends before the callable goes.
template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) noexcept  // NOLINT: converts like a function pointer
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::add_pointer_t<std::remove_reference_t<F>>>(object))(
                  std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

namespace detail {
// Where a job's result waits for its caller (a reference result is kept as a pointer).
template <class R>
class JobResult {
public:
    void set(R&& value) { value_.emplace(std::forward<R>(value)); }
    R take() { return std::move(*value_); }

private:
    std::optional<R> value_;
};

template <class R>
class JobResult<R&> {
public:
    void set(R& value) { value_ = &value; }
    R& take() { return *value_; }

private:
    R* value_ = nullptr;
};

// An object living on the calling thread, through which results are handed back; null when the
// thread has no event loop. It counts the coroutines of its thread that wait for a job's result.
QObject* resumeContext();
void expectResume(QObject* context);
void resumeOn(QObject* context, std::coroutine_handle<> handle);
}  // namespace detail

class SerialQueue {
public:
    enum class SyncJobs { onQueueThread, onCallerWhenIdle };

    explicit SerialQueue(QString label, SyncJobs syncJobs = SyncJobs::onQueueThread);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    [[nodiscard]] const QString& label() const { return label_; }
    // True when called from a job of this queue.
    [[nodiscard]] bool isCurrent() const;

    void async(std::function<void()> job);

    // Runs the job on the queue and waits for it; called from the queue itself it runs inline.
    // Only the result's hand-over depends on the job's type: the waiting is the same for every
    // job (syncRun), which keeps each caller's lambda from instantiating a task, a future and
    // their shared state of its own.
    template <class F>
    auto sync(F&& f) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            syncRun(f);
        } else {
            detail::JobResult<R> result;
            syncRun([&] { result.set(f()); });
            return result.take();
        }
    }

    template <class R>
    struct Awaiter {
        SerialQueue* queue;
        std::function<R()> job;
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
        std::exception_ptr error{};

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            QObject* context = detail::resumeContext();
            QPointer<QObject> guard(context);
            if (context) detail::expectResume(context);
            queue->async([this, handle, context, guard] {
                try {
                    if constexpr (std::is_void_v<R>) {
                        job();
                    } else {
                        result.emplace(job());
                    }
                } catch (...) {
                    error = std::current_exception();
                }
                if (context && guard) {
                    detail::resumeOn(context, handle);
                } else {
                    handle.resume();
                }
            });
        }
        R await_resume() {
            if (error) std::rethrow_exception(error);
            if constexpr (!std::is_void_v<R>) return std::move(*result);
        }
    };

    // Runs the job on the queue; the awaiting coroutine resumes on its own thread. The coroutine
    // is made once per result type (runJob), not once per job.
    template <class F>
    auto run(F f) -> QCoro::Task<std::invoke_result_t<F>> {
        using R = std::invoke_result_t<F>;
        // Held through a shared pointer: the job may be move-only, a std::function is copyable.
        auto shared = std::make_shared<F>(std::move(f));
        return runJob<R>([shared]() -> R { return (*shared)(); });
    }

    // Waits until every job handed in so far has run.
    void drain();

    // Once the calling thread's event loop has ended (an application quitting), hands the
    // coroutines of this thread that still wait for a job their results, and those they wait for
    // next in turn, until none waits or the limit has passed. Without it a result that arrives
    // after the loop's end is never taken: the waiting coroutine, and every one awaiting it, stay
    // suspended for good. True when none waits any more.
    static bool settleAwaiters(std::chrono::milliseconds limit);

private:
    template <class R>
    QCoro::Task<R> runJob(std::function<R()> job) {
        // The awaiter is built in braces, so it is a named local: GCC 12 destroys a value built
        // in braces inside a co_await expression twice, at the end of the full expression and
        // again with the coroutine's frame, freeing the job it owns a second time (src/README.md,
        // Conventions; tests/core/AwaitShapesTest.cpp checks the tree for it).
        Awaiter<R> awaiter{this, std::move(job)};
        if constexpr (std::is_void_v<R>) {
            co_await awaiter;
        } else {
            co_return co_await awaiter;
        }
    }

    // Runs the job on the queue (or inline, as sync says) and waits for it; rethrows its exception.
    void syncRun(FunctionRef<void()> job);

    // Holds the idle queue for a job run on the calling thread; lets it go when destroyed.
    struct InlineRun {
        explicit InlineRun(SerialQueue& queue);
        ~InlineRun();
        InlineRun(const InlineRun&) = delete;
        InlineRun& operator=(const InlineRun&) = delete;
        SerialQueue& queue;
        const SerialQueue* outer = nullptr;
        bool claimed = false;
    };

    void loop();

    QString label_;
    SyncJobs syncJobs_;
    bool busy_ = false;  // a job is running, on the worker or on a caller
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velto::core
