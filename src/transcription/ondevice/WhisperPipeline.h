#pragma once
// The one chain of Whisper work of a meeting, shared by the Whisper transcribers of its channels
// (dictation has its own): jobs run one at a time, in the order they were handed in, whatever
// channel they come from. It also carries the far end's speech timeline, through which the system
// channel tells the microphone channel when the far end was speaking.
//
// Callers hold `lock` around enqueue() and around reading `inFlight` or `tail`, so a preview can
// check that nothing is queued and hand itself in without another job coming between.

#include "audio/SpeechTimeline.h"
#include "core/SerialQueue.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace velto::transcription::ondevice {

class WhisperPipeline {
public:
    using Job = std::function<void()>;
    // A preview: gives way (`superseded` is raised) once another job is handed in after it.
    using PreviewJob = std::function<void(const std::atomic<bool>& superseded)>;

    WhisperPipeline();
    ~WhisperPipeline();
    WhisperPipeline(const WhisperPipeline&) = delete;
    WhisperPipeline& operator=(const WhisperPipeline&) = delete;

    // Far-end speech: merge gap 0.3 s, kept 600 s.
    audio::SpeechTimeline farEnd;
    std::mutex lock;

    // With `lock` held: hands in a job. It runs after every job handed in before it; a job that
    // throws is contained (jobs catch their own failures).
    // A preview still decoding then gives way, so that no job waits behind one. `audioSeconds`:
    // the speech a chunk job carries, counted as waiting until the job begins.
    void enqueue(const std::unique_lock<std::mutex>& held, Job job, double audioSeconds = 0);
    // With `lock` held: hands in a preview job.
    void enqueuePreview(const std::unique_lock<std::mutex>& held, PreviewJob job);

    // With `lock` held: jobs handed in and not yet finished.
    [[nodiscard]] int inFlight(const std::unique_lock<std::mutex>& held) const;
    // With `lock` held: seconds of speech in chunk jobs handed in and not yet begun.
    [[nodiscard]] double waitingSeconds(const std::unique_lock<std::mutex>& held) const;
    // Whether the transcription has fallen behind the speech: more than behindSeconds of it wait
    // for their decode. Previews have given way by then (none is handed in while a job waits),
    // and no speech is dropped: the finals catch up once the talk leaves them time.
    [[nodiscard]] bool isBehind(const std::unique_lock<std::mutex>& held) const;
    [[nodiscard]] bool isBehind();
    // About two chunks of speech: one being decoded may leave one more waiting on a machine that
    // keeps up.
    static constexpr double behindSeconds = 8;

    // With `lock` held: completes when the job handed in last has finished (invalid before the first).
    [[nodiscard]] std::shared_future<void> tail(const std::unique_lock<std::mutex>& held) const;

private:
    void hand(Job job, double audioSeconds = 0);

    int inFlight_ = 0;
    double waitingSeconds_ = 0;
    std::shared_future<void> tail_;
    std::shared_ptr<std::atomic<bool>> preview_;  // the last preview handed in, until another job comes
    // Raised as the pipeline ends, for the jobs that outlive it.
    std::shared_ptr<std::atomic<bool>> ended_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<core::SerialQueue> worker_;
};

}  // namespace velto::transcription::ondevice
