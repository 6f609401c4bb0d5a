#include "audio/PcmBuffer.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace velto::audio {

HostTime hostTimeNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return HostTime(ts.tv_sec) * 1'000'000'000ULL + HostTime(ts.tv_nsec);
}

double hostSecondsBetween(HostTime from, HostTime to) {
    if (to >= from) return double(to - from) / 1e9;
    return -double(from - to) / 1e9;
}

HostTime hostTimeAdding(HostTime base, double seconds) {
    const double ns = std::round(seconds * 1e9);
    if (ns < 0 && HostTime(-ns) > base) return 0;
    return ns < 0 ? base - HostTime(-ns) : base + HostTime(ns);
}

PcmBuffer::PcmBuffer(PcmFormat format, std::size_t frames, std::optional<HostTime> time)
    : hostTime(time), format_(format), frames_(frames),
      samples_(frames * std::size_t(std::max(format.channels, 0)), 0.0f) {
    if (format.channels < 0) throw std::invalid_argument("negative channel count");
}

PcmBuffer PcmBuffer::mono(std::vector<float> samples, double sampleRate, std::optional<HostTime> time) {
    PcmBuffer b;
    b.format_ = {sampleRate, 1};
    b.frames_ = samples.size();
    b.samples_ = std::move(samples);
    b.hostTime = time;
    return b;
}

PcmBuffer PcmBuffer::mono(std::span<const float> samples, double sampleRate, std::optional<HostTime> time) {
    return mono(std::vector<float>(samples.begin(), samples.end()), sampleRate, time);
}

PcmBuffer PcmBuffer::fromInterleaved(std::span<const float> in, PcmFormat format, std::optional<HostTime> time) {
    const int ch = std::max(format.channels, 1);
    const std::size_t frames = in.size() / std::size_t(ch);
    PcmBuffer b(format, frames, time);
    for (int c = 0; c < format.channels; ++c) {
        float* out = b.samples_.data() + std::size_t(c) * frames;
        for (std::size_t f = 0; f < frames; ++f) out[f] = in[f * ch + c];
    }
    return b;
}

PcmBuffer PcmBuffer::fromInterleavedS16(std::span<const std::int16_t> in, PcmFormat format,
                                        std::optional<HostTime> time) {
    const int ch = std::max(format.channels, 1);
    const std::size_t frames = in.size() / std::size_t(ch);
    PcmBuffer b(format, frames, time);
    for (int c = 0; c < format.channels; ++c) {
        float* out = b.samples_.data() + std::size_t(c) * frames;
        for (std::size_t f = 0; f < frames; ++f) out[f] = float(in[f * ch + c]) / 32768.0f;
    }
    return b;
}

std::span<float> PcmBuffer::channel(int index) {
    if (index < 0 || index >= format_.channels) throw std::out_of_range("channel index");
    return {samples_.data() + std::size_t(index) * frames_, frames_};
}

std::span<const float> PcmBuffer::channel(int index) const {
    if (index < 0 || index >= format_.channels) throw std::out_of_range("channel index");
    return {samples_.data() + std::size_t(index) * frames_, frames_};
}

void PcmBuffer::resize(std::size_t frames) {
    if (frames == frames_) return;
    const int ch = format_.channels;
    std::vector<float> next(frames * std::size_t(ch), 0.0f);
    const std::size_t keep = std::min(frames, frames_);
    for (int c = 0; c < ch; ++c)
        std::copy_n(samples_.data() + std::size_t(c) * frames_, keep, next.data() + std::size_t(c) * frames);
    samples_ = std::move(next);
    frames_ = frames;
}

void PcmBuffer::append(const PcmBuffer& other) {
    if (other.frames_ == 0) return;
    if (frames_ == 0 && format_.channels == 0) {
        const auto time = hostTime;
        *this = other;
        hostTime = time;
        return;
    }
    if (other.format_ != format_) throw std::invalid_argument("appending a buffer of another format");
    if (format_.channels == 1) {
        samples_.insert(samples_.end(), other.samples_.begin(), other.samples_.end());
        frames_ += other.frames_;
        return;
    }
    const std::size_t old = frames_;
    resize(old + other.frames_);
    for (int c = 0; c < format_.channels; ++c)
        std::copy_n(other.samples_.data() + std::size_t(c) * other.frames_, other.frames_,
                    samples_.data() + std::size_t(c) * frames_ + old);
}

std::vector<float> PcmBuffer::downmixed() const {
    const int ch = format_.channels;
    if (ch <= 1) return samples_;
    std::vector<float> out(frames_, 0.0f);
    for (int c = 0; c < ch; ++c) {
        const float* in = samples_.data() + std::size_t(c) * frames_;
        for (std::size_t f = 0; f < frames_; ++f) out[f] += in[f];
    }
    const float scale = 1.0f / float(ch);
    for (auto& v : out) v *= scale;
    return out;
}

std::vector<float> PcmBuffer::interleaved() const {
    const int ch = format_.channels;
    std::vector<float> out(frames_ * std::size_t(ch));
    for (int c = 0; c < ch; ++c) {
        const float* in = samples_.data() + std::size_t(c) * frames_;
        for (std::size_t f = 0; f < frames_; ++f) out[f * ch + c] = in[f];
    }
    return out;
}

}  // namespace velto::audio
