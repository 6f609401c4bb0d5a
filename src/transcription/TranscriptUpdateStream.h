#pragma once
// An engine's stream of updates: single reader, unbounded, ends normally or with an error.
// Engines yield from any thread; the reader awaits `next()` and resumes on its own thread.

#include "transcription/TranscriptUpdate.h"

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <qcoro/qcorotask.h>

class QObject;

namespace velto::transcription {

class TranscriptUpdateStream {
public:
    TranscriptUpdateStream() = default;
    TranscriptUpdateStream(const TranscriptUpdateStream&) = delete;
    TranscriptUpdateStream& operator=(const TranscriptUpdateStream&) = delete;

    static std::shared_ptr<TranscriptUpdateStream> make() { return std::make_shared<TranscriptUpdateStream>(); }

    // Producer side. Updates yielded after the stream ended or the reader left are dropped.
    void yield(TranscriptUpdate update);
    // Ends the stream normally once the reader has taken what is queued.
    void finish();
    // Ends the stream with an error once the reader has taken what is queued.
    void fail(std::exception_ptr error);
    // True once the reader has terminated the stream.
    [[nodiscard]] bool isTerminated() const;
    // True once finish() or fail() was called.
    [[nodiscard]] bool hasEnded() const;

    // Reader side: the next update; none when the stream ended normally (or was terminated);
    // rethrows the stream's error when it ended with one.
    QCoro::Task<std::optional<TranscriptUpdate>> next();
    // The reader is done: queued updates are dropped and later ones ignored.
    void terminate();

    struct NextAwaiter {
        TranscriptUpdateStream* stream;
        bool await_ready();
        bool await_suspend(std::coroutine_handle<> handle);
        std::optional<TranscriptUpdate> await_resume();
    };

private:
    enum class End { open, finished, failed };
    void wake(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::deque<TranscriptUpdate> queue_;
    End end_ = End::open;
    std::exception_ptr error_;
    bool terminated_ = false;
    std::coroutine_handle<> waiter_;
    QObject* waiterContext_ = nullptr;
};

using TranscriptUpdates = std::shared_ptr<TranscriptUpdateStream>;

}  // namespace velto::transcription
