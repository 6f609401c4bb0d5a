#include "transcription/TranscriptUpdateStream.h"

#include "core/SerialQueue.h"

// g++ 12 reports the optional strings of a moved update as maybe uninitialized (a false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace velto::transcription {

void TranscriptUpdateStream::yield(TranscriptUpdate update) {
    std::unique_lock lock(mutex_);
    if (end_ != End::open || terminated_) return;
    queue_.push_back(std::move(update));
    wake(lock);
}

void TranscriptUpdateStream::finish() {
    std::unique_lock lock(mutex_);
    if (end_ != End::open) return;
    end_ = End::finished;
    wake(lock);
}

void TranscriptUpdateStream::fail(std::exception_ptr error) {
    std::unique_lock lock(mutex_);
    if (end_ != End::open) return;
    end_ = End::failed;
    error_ = std::move(error);
    wake(lock);
}

bool TranscriptUpdateStream::isTerminated() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

bool TranscriptUpdateStream::hasEnded() const {
    std::lock_guard lock(mutex_);
    return end_ != End::open;
}

void TranscriptUpdateStream::terminate() {
    std::unique_lock lock(mutex_);
    terminated_ = true;
    queue_.clear();
    wake(lock);
}

void TranscriptUpdateStream::wake(std::unique_lock<std::mutex>& lock) {
    if (!waiter_) return;
    std::coroutine_handle<> handle = std::exchange(waiter_, {});
    QObject* context = std::exchange(waiterContext_, nullptr);
    lock.unlock();
    // Always through the reader's event loop, so a producer never runs the reader's code.
    if (context) {
        core::detail::resumeOn(context, handle);
    } else {
        handle.resume();
    }
}

bool TranscriptUpdateStream::NextAwaiter::await_ready() {
    std::lock_guard lock(stream->mutex_);
    return !stream->queue_.empty() || stream->end_ != End::open || stream->terminated_;
}

bool TranscriptUpdateStream::NextAwaiter::await_suspend(std::coroutine_handle<> handle) {
    QObject* context = core::detail::resumeContext();
    std::lock_guard lock(stream->mutex_);
    if (!stream->queue_.empty() || stream->end_ != End::open || stream->terminated_) return false;
    stream->waiter_ = handle;
    stream->waiterContext_ = context;
    return true;
}

std::optional<TranscriptUpdate> TranscriptUpdateStream::NextAwaiter::await_resume() {
    std::lock_guard lock(stream->mutex_);
    if (stream->terminated_) return std::nullopt;
    if (!stream->queue_.empty()) {
        std::optional<TranscriptUpdate> update(std::in_place, std::move(stream->queue_.front()));
        stream->queue_.pop_front();
        return update;
    }
    if (stream->end_ == End::failed && stream->error_) std::rethrow_exception(stream->error_);
    return std::nullopt;
}

QCoro::Task<std::optional<TranscriptUpdate>> TranscriptUpdateStream::next() {
    NextAwaiter awaiter{this};
    auto update = co_await awaiter;
    co_return update;
}

}  // namespace velto::transcription
