#include "transcription/ondevice/WhisperPipeline.h"

#include <QLoggingCategory>
#include <algorithm>
#include <thread>

namespace velto::transcription::ondevice {

WhisperPipeline::WhisperPipeline()
    : farEnd(audio::SpeechTimeline::standardMergeGap, audio::SpeechTimeline::standardKeep),
      worker_(std::make_shared<core::SerialQueue>(QStringLiteral("velto.whisper-pipeline"))) {}

WhisperPipeline::~WhisperPipeline() {
    // Jobs still queued run on, but no longer count themselves in or out.
    ended_->store(true);
    // A job that held the last reference ends the pipeline on its own worker thread, which cannot
    // join itself: let another thread wait for the worker to wind down.
    if (worker_ && worker_->isCurrent()) {
        std::thread([worker = std::move(worker_)]() mutable { worker.reset(); }).detach();
    }
}

void WhisperPipeline::enqueue(const std::unique_lock<std::mutex>& held, Job job, double audioSeconds) {
    Q_ASSERT(held.owns_lock() && held.mutex() == &lock);
    if (preview_) {
        preview_->store(true);
        preview_.reset();
    }
    hand(std::move(job), audioSeconds);
}

void WhisperPipeline::enqueuePreview(const std::unique_lock<std::mutex>& held, PreviewJob job) {
    Q_ASSERT(held.owns_lock() && held.mutex() == &lock);
    auto superseded = std::make_shared<std::atomic<bool>>(false);
    preview_ = superseded;
    hand([job = std::move(job), superseded] { job(*superseded); });
}

void WhisperPipeline::hand(Job job, double audioSeconds) {
    ++inFlight_;
    waitingSeconds_ += audioSeconds;
    auto done = std::make_shared<std::promise<void>>();
    tail_ = done->get_future().share();
    // The worker runs jobs one at a time in hand-in order, so each starts after the previous ends.
    // A job whose hander kept no hold on the pipeline (the release of the engine's working state at a
    // meeting's end) may run after the job before it, ending, took the pipeline with it.
    worker_->async([this, job = std::move(job), done, audioSeconds, ended = ended_] {
        if (audioSeconds > 0 && !ended->load()) {
            std::lock_guard guard(lock);
            waitingSeconds_ = std::max(0.0, waitingSeconds_ - audioSeconds);
        }
        try {
            job();
        } catch (const std::exception& error) {
            qWarning("whisper pipeline: a job failed: %s", error.what());
        } catch (...) {
            qWarning("whisper pipeline: a job failed");
        }
        if (!ended->load()) {
            std::lock_guard guard(lock);
            --inFlight_;
        }
        done->set_value();
    });
}

int WhisperPipeline::inFlight(const std::unique_lock<std::mutex>& held) const {
    Q_ASSERT(held.owns_lock());
    return inFlight_;
}

double WhisperPipeline::waitingSeconds(const std::unique_lock<std::mutex>& held) const {
    Q_ASSERT(held.owns_lock());
    return waitingSeconds_;
}

bool WhisperPipeline::isBehind(const std::unique_lock<std::mutex>& held) const {
    return waitingSeconds(held) > behindSeconds;
}

bool WhisperPipeline::isBehind() {
    std::unique_lock held(lock);
    return isBehind(held);
}

std::shared_future<void> WhisperPipeline::tail(const std::unique_lock<std::mutex>& held) const {
    Q_ASSERT(held.owns_lock());
    return tail_;
}

}  // namespace velto::transcription::ondevice
