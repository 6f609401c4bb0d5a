#pragma once
// Captured audio as it travels between the captures, the channel clocks, the echo stage, the
// recording tracks and the transcribers: Float32 samples, non-interleaved (one plane per channel),
// with the sample rate and the host time of the first frame when the source knew it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velto::audio {

// Host-clock ticks: nanoseconds of CLOCK_MONOTONIC.
using HostTime = std::uint64_t;

// The host clock's current time.
[[nodiscard]] HostTime hostTimeNow();
// Seconds from `from` to `to`; negative when `to` is earlier.
[[nodiscard]] double hostSecondsBetween(HostTime from, HostTime to);
// A host time `seconds` after `base` (seconds may be negative; clamped at 0).
[[nodiscard]] HostTime hostTimeAdding(HostTime base, double seconds);

struct PcmFormat {
    double sampleRate = 0;
    int channels = 0;

    [[nodiscard]] bool isValid() const { return sampleRate > 0 && channels > 0; }
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;

    // 16 kHz mono: the form of all audio inside the echo stage and the transcribers.
    static PcmFormat speech() { return {16000.0, 1}; }
};

class PcmBuffer {
public:
    PcmBuffer() = default;
    // `frames` frames of silence.
    PcmBuffer(PcmFormat format, std::size_t frames, std::optional<HostTime> hostTime = std::nullopt);

    // A mono buffer holding `samples`.
    static PcmBuffer mono(std::vector<float> samples, double sampleRate,
                          std::optional<HostTime> hostTime = std::nullopt);
    static PcmBuffer mono(std::span<const float> samples, double sampleRate,
                          std::optional<HostTime> hostTime = std::nullopt);
    // From interleaved samples (frame after frame, channel after channel within a frame).
    static PcmBuffer fromInterleaved(std::span<const float> interleaved, PcmFormat format,
                                     std::optional<HostTime> hostTime = std::nullopt);
    // From 16-bit signed interleaved samples, scaled to [-1, 1).
    static PcmBuffer fromInterleavedS16(std::span<const std::int16_t> interleaved, PcmFormat format,
                                        std::optional<HostTime> hostTime = std::nullopt);

    [[nodiscard]] const PcmFormat& format() const { return format_; }
    [[nodiscard]] double sampleRate() const { return format_.sampleRate; }
    [[nodiscard]] int channelCount() const { return format_.channels; }
    [[nodiscard]] std::size_t frames() const { return frames_; }
    [[nodiscard]] bool empty() const { return frames_ == 0; }
    [[nodiscard]] double duration() const {
        return format_.sampleRate > 0 ? double(frames_) / format_.sampleRate : 0.0;
    }

    // The samples of one channel (plane).
    [[nodiscard]] std::span<float> channel(int index);
    [[nodiscard]] std::span<const float> channel(int index) const;

    // Host time of the first frame, when the source gave a valid one.
    std::optional<HostTime> hostTime;

    // Changes the frame count; new frames are silent, existing samples are kept.
    void resize(std::size_t frames);
    // Appends another buffer of the same format (its host time is ignored).
    void append(const PcmBuffer& other);
    // The mean of all channels, frame by frame (a copy of the plane for mono).
    [[nodiscard]] std::vector<float> downmixed() const;
    // Samples interleaved frame by frame.
    [[nodiscard]] std::vector<float> interleaved() const;

    friend bool operator==(const PcmBuffer&, const PcmBuffer&) = default;

private:
    PcmFormat format_;
    std::size_t frames_ = 0;
    std::vector<float> samples_;  // channel 0's frames, then channel 1's, ...
};

}  // namespace velto::audio
