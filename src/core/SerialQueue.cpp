#include "core/SerialQueue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <pthread.h>

namespace velto::core {

namespace detail {
namespace {
// Lives on its thread; only that thread reads or changes the count.
class ResumeContext : public QObject {
public:
    int waiting = 0;  // coroutines suspended on a job whose result has not been handed back yet
};

ResumeContext* threadContext(bool make) {
    if (!QAbstractEventDispatcher::instance()) return nullptr;
    thread_local std::unique_ptr<ResumeContext> context;
    if (!context && make) context = std::make_unique<ResumeContext>();
    return context.get();
}
}  // namespace

QObject* resumeContext() { return threadContext(true); }

void expectResume(QObject* context) { ++static_cast<ResumeContext*>(context)->waiting; }

void resumeOn(QObject* context, std::coroutine_handle<> handle) {
    auto* owner = static_cast<ResumeContext*>(context);
    QMetaObject::invokeMethod(
        owner,
        [owner, handle] {
            --owner->waiting;
            handle.resume();
        },
        Qt::QueuedConnection);
}
}  // namespace detail

namespace {
// The queue whose job this thread is running (the innermost, for a job run inline in another's).
thread_local const SerialQueue* currentQueue = nullptr;
}  // namespace

SerialQueue::SerialQueue(QString label, SyncJobs syncJobs) : label_(std::move(label)), syncJobs_(syncJobs) {
    std::promise<void> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, &started] {
        // Thread names are limited to 15 bytes; keep the end, which tells queues apart.
        QByteArray name = label_.toUtf8();
        if (name.size() > 15) name = name.right(15);
        pthread_setname_np(pthread_self(), name.constData());
        currentQueue = this;
        started.set_value();
        loop();
    });
    ready.wait();
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SerialQueue::isCurrent() const { return currentQueue == this; }

SerialQueue::InlineRun::InlineRun(SerialQueue& q) : queue(q) {
    std::lock_guard lock(queue.mutex_);
    if (queue.busy_ || !queue.jobs_.empty() || queue.stopping_) return;
    queue.busy_ = true;
    claimed = true;
    outer = currentQueue;
    currentQueue = &queue;
}

SerialQueue::InlineRun::~InlineRun() {
    if (!claimed) return;
    currentQueue = outer;
    bool waiting = false;
    {
        std::lock_guard lock(queue.mutex_);
        queue.busy_ = false;
        waiting = !queue.jobs_.empty();
    }
    if (waiting) queue.wake_.notify_one();
}

void SerialQueue::async(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialQueue::syncRun(FunctionRef<void()> job) {
    if (isCurrent()) return job();
    if (syncJobs_ == SyncJobs::onCallerWhenIdle) {
        if (InlineRun held{*this}; held.claimed) return job();
    }
    // Held by the queued job alone, which may still be returning from set_value as this caller
    // wakes; a job the queue drops unrun breaks the promise, and the caller hears of it.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    async([job, done = std::move(done)] {
        try {
            job();
        } catch (...) {
            done->set_exception(std::current_exception());
            return;
        }
        done->set_value();
    });
    finished.get();
}

void SerialQueue::drain() {
    if (isCurrent()) return;
    sync([] {});
}

bool SerialQueue::settleAwaiters(std::chrono::milliseconds limit) {
    auto* context = detail::threadContext(false);
    if (!context) return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Only the hand-overs: whatever else the ended loop had queued stays as it is.
        QCoreApplication::sendPostedEvents(context, QEvent::MetaCall);
        if (context->waiting <= 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SerialQueue::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !busy_ && (stopping_ || !jobs_.empty()); });
            if (jobs_.empty()) return;  // stopping, and every job handed in has run
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        job();
        job = nullptr;  // what it held goes before the next job can start
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
}

}  // namespace velto::core
