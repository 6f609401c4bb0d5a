#include "core/SerialQueue.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <pthread.h>

namespace velto {

namespace detail {
QObject* resumeContext() {
    if (!QAbstractEventDispatcher::instance()) return nullptr;
    thread_local std::unique_ptr<QObject> context;
    if (!context) context = std::make_unique<QObject>();
    return context.get();
}

void resumeOn(QObject* context, std::coroutine_handle<> handle) {
    QMetaObject::invokeMethod(context, [handle] { handle.resume(); }, Qt::QueuedConnection);
}
}  // namespace detail

SerialQueue::SerialQueue(QString label) : label_(std::move(label)) {
    std::promise<void> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, &started] {
        // Thread names are limited to 15 bytes; keep the end, which tells queues apart.
        QByteArray name = label_.toUtf8();
        if (name.size() > 15) name = name.right(15);
        pthread_setname_np(pthread_self(), name.constData());
        threadId_ = std::this_thread::get_id();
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

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == threadId_; }

void SerialQueue::async(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialQueue::drain() {
    if (isCurrent()) return;
    sync([] {});
}

void SerialQueue::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and every job handed in has run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace velto
