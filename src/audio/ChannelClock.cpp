#include "audio/ChannelClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <pthread.h>

namespace velto::audio {

std::int64_t ChannelTiming::gapFrames(std::int64_t frames, double start) {
    const std::int64_t expected = std::llround(std::max(start, 0.0) * sampleRate);
    std::int64_t gap = expected - deliveredFrames;
    if (std::llround(sampleRate * tolerance) >= gap) gap = 0;
    deliveredFrames += frames + gap;
    return gap;
}

std::int64_t ChannelTiming::owedFrames(double elapsed, double lag) {
    const std::int64_t target = std::llround(std::max(elapsed - lag, 0.0) * sampleRate);
    const std::int64_t owed = target - deliveredFrames;
    if (std::llround(sampleRate * tolerance) >= owed) return 0;
    deliveredFrames = target;
    return owed;
}

ChannelClock::ChannelClock(HostTime anchor, std::optional<PcmFormat> format, Deliver deliver)
    : ChannelClock(anchor, format, std::move(deliver), Options{}) {}

ChannelClock::ChannelClock(HostTime anchor, std::optional<PcmFormat> format, Deliver deliver, Options options)
    : anchor_(anchor), deliver_(std::move(deliver)),
      hostNow_(options.hostNow ? std::move(options.hostNow) : HostNow(&hostTimeNow)) {
    if (format && format->isValid()) setFormatLocked(*format);
    if (options.runTimer) timer_ = std::thread([this] { timerLoop(); });
}

ChannelClock::~ChannelClock() {
    {
        std::lock_guard guard(timerLock_);
        timerCancelled_ = true;
    }
    timerWake_.notify_all();
    if (timer_.joinable()) {
        if (timer_.get_id() == std::this_thread::get_id())
            timer_.detach();
        else
            timer_.join();
    }
}

void ChannelClock::setFormatLocked(const PcmFormat& format) {
    format_ = format;
    timing_ = ChannelTiming{format.sampleRate, 0.05, 0};
}

bool ChannelClock::adoptFormatIfNone(const PcmFormat& format) {
    std::lock_guard guard(lock_);
    if (format_ || stopped_ || !format.isValid()) return false;
    setFormatLocked(format);
    return true;
}

void ChannelClock::accept(const PcmBuffer& buffer) {
    std::lock_guard guard(lock_);
    if (stopped_) return;
    if (!format_) {
        if (!buffer.format().isValid()) return;
        setFormatLocked(buffer.format());
    }
    if (!timing_) return;
    const auto frames = std::int64_t(buffer.frames());
    if (!buffer.hostTime) {
        // Without a time stamp the buffer is only counted; a start of -1 s never opens a gap.
        timing_->gapFrames(frames, -1.0);
    } else {
        const double start = hostSecondsBetween(anchor_, *buffer.hostTime);
        deliverSilenceLocked(timing_->gapFrames(frames, start));
    }
    deliver_(buffer);
}

void ChannelClock::tick() {
    std::lock_guard guard(lock_);
    if (!timing_) return;
    const double elapsed = hostSecondsBetween(anchor_, hostNow_());
    deliverSilenceLocked(timing_->owedFrames(elapsed, allowedLag));
}

void ChannelClock::stop() {
    {
        std::lock_guard guard(lock_);
        stopped_ = true;
        timing_.reset();
    }
    {
        std::lock_guard guard(timerLock_);
        timerCancelled_ = true;
    }
    timerWake_.notify_all();
}

void ChannelClock::deliverSilenceLocked(std::int64_t frames) {
    if (frames <= 0 || !format_) return;
    // At most one second per buffer bounds the allocations of one long gap.
    const auto chunk = std::max<std::int64_t>(std::int64_t(format_->sampleRate), 1);
    while (frames > 0) {
        const std::int64_t k = std::min(frames, chunk);
        PcmBuffer silence(*format_, std::size_t(k));
        deliver_(silence);
        frames -= k;
    }
}

void ChannelClock::timerLoop() {
    pthread_setname_np(pthread_self(), "velto.chanclock");
    using namespace std::chrono;
    const auto period = duration_cast<steady_clock::duration>(duration<double>(tickInterval));
    auto deadline = steady_clock::now() + period;
    std::unique_lock guard(timerLock_);
    while (!timerCancelled_) {
        if (timerWake_.wait_until(guard, deadline, [this] { return timerCancelled_; })) break;
        guard.unlock();
        tick();
        guard.lock();
        deadline += period;
    }
}

std::optional<PcmFormat> ChannelClock::format() const {
    std::lock_guard guard(lock_);
    return format_;
}

std::optional<ChannelTiming> ChannelClock::timing() const {
    std::lock_guard guard(lock_);
    return timing_;
}

bool ChannelClock::isStopped() const {
    std::lock_guard guard(lock_);
    return stopped_;
}

}  // namespace velto::audio
