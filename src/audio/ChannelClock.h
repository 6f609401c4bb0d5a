#pragma once
// Keeps one capture channel's sample timeline continuous against host time. Every captured
// buffer of the channel passes through the clock; when a buffer starts later than the frames
// delivered so far account for, silence fills the gap first. A timer pads silence when no buffers
// arrive at all, keeping the channel 0.3 s behind the host clock. Downstream, time since the
// meeting's start is simply the count of frames received.
//
// Locking: every operation takes the clock's lock, and `deliver` runs with it held, so the
// channel's buffers reach consumers one at a time and in timeline order. Consumers that take
// their own lock inside `deliver` (a recording track) nest it inside the clock's: clock, then
// track, never the other way round.

#include "audio/PcmBuffer.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace velto::audio {

// The frame bookkeeping of one channel.
struct ChannelTiming {
    double sampleRate = 0;
    double tolerance = 0.05;  // seconds; a gap of at most this much is not filled
    std::int64_t deliveredFrames = 0;

    // Frames of silence to deliver before a buffer of `frames` frames starting `start` seconds
    // after the anchor; advances deliveredFrames by the buffer and the gap.
    std::int64_t gapFrames(std::int64_t frames, double start);
    // Frames of silence owed when `elapsed` seconds have passed and the channel may lag `lag`
    // seconds; advances deliveredFrames when something is owed.
    std::int64_t owedFrames(double elapsed, double lag);
};

class ChannelClock {
public:
    using Deliver = std::function<void(const PcmBuffer&)>;
    using HostNow = std::function<HostTime()>;

    static constexpr double tickInterval = 0.25;
    static constexpr double allowedLag = 0.3;

    struct Options {
        HostNow hostNow;           // the host clock; hostTimeNow() when empty
        bool runTimer = true;      // tests drive tick() themselves
    };

    ChannelClock(HostTime anchor, std::optional<PcmFormat> format, Deliver deliver);
    ChannelClock(HostTime anchor, std::optional<PcmFormat> format, Deliver deliver, Options options);
    ~ChannelClock();
    ChannelClock(const ChannelClock&) = delete;
    ChannelClock& operator=(const ChannelClock&) = delete;

    // Hands a captured buffer downstream, after any silence its start time calls for.
    void accept(const PcmBuffer& buffer);
    // Ends the clock for good: later buffers are dropped and the timer stops.
    void stop();
    // Gives the clock its format when it has none yet (the system channel learns it from the
    // capture's start); returns whether it was taken.
    bool adoptFormatIfNone(const PcmFormat& format);
    // One timer step: pads silence when the channel lags the host clock too far.
    void tick();

    [[nodiscard]] std::optional<PcmFormat> format() const;
    [[nodiscard]] std::optional<ChannelTiming> timing() const;
    [[nodiscard]] bool isStopped() const;

private:
    void setFormatLocked(const PcmFormat& format);
    void deliverSilenceLocked(std::int64_t frames);
    void timerLoop();

    const HostTime anchor_;
    const Deliver deliver_;
    const HostNow hostNow_;
    mutable std::mutex lock_;
    std::optional<ChannelTiming> timing_;
    std::optional<PcmFormat> format_;
    bool stopped_ = false;

    std::mutex timerLock_;
    std::condition_variable timerWake_;
    bool timerCancelled_ = false;
    std::thread timer_;
};

}  // namespace velto::audio
