#include "audio/TempoStretch.h"

#include <algorithm>
#include <cmath>

namespace velto::audio {

namespace {
std::size_t framesOf(int sampleRate, double seconds) { return std::max<std::size_t>(1, std::size_t(std::lround(sampleRate * seconds))); }
}  // namespace

TempoStretch::TempoStretch(int sampleRate, int channels)
    : channels_(std::max(channels, 1)),
      sequence_(framesOf(sampleRate, 0.040)),
      seek_(framesOf(sampleRate, 0.015)),
      overlap_(framesOf(sampleRate, 0.008)) {}

void TempoStretch::setTempo(double tempo) {
    tempo = std::clamp(std::isfinite(tempo) ? tempo : 1.0, 0.25, 4.0);
    if (tempo == tempo_) return;
    if (tempo == 1.0 && haveMid_) {
        // The held overlap goes out as it is, and the input passes through from where it stands.
        append(mid_.data(), overlap_);
        haveMid_ = false;
    }
    tempo_ = tempo;
    process();
}

void TempoStretch::push(std::span<const float> frames) {
    if (inRead_ > 0 && inRead_ * std::size_t(channels_) >= in_.size() / 2) {
        in_.erase(in_.begin(), in_.begin() + std::ptrdiff_t(inRead_ * std::size_t(channels_)));
        inRead_ = 0;
    }
    in_.insert(in_.end(), frames.begin(), frames.end() - std::ptrdiff_t(frames.size() % std::size_t(channels_)));
    process();
}

void TempoStretch::finish() {
    finished_ = true;
    process();
}

void TempoStretch::clear() {
    in_.clear();
    inRead_ = 0;
    skipFraction_ = 0;
    mid_.clear();
    haveMid_ = false;
    finished_ = false;
    out_.clear();
    outRead_ = 0;
}

std::size_t TempoStretch::pull(std::span<float> out) {
    const std::size_t frames = std::min(out.size() / std::size_t(channels_), available());
    const std::size_t values = frames * std::size_t(channels_);
    std::copy_n(out_.begin() + std::ptrdiff_t(outRead_), values, out.begin());
    outRead_ += values;
    if (outRead_ == out_.size()) {
        out_.clear();
        outRead_ = 0;
    }
    return frames;
}

void TempoStretch::append(const float* frames, std::size_t count) {
    out_.insert(out_.end(), frames, frames + count * std::size_t(channels_));
}

std::size_t TempoStretch::bestOffset() const {
    const std::size_t ch = std::size_t(channels_);
    const float* base = in_.data() + inRead_ * ch;
    std::vector<float> held(overlap_), next(seek_ + overlap_);
    for (std::size_t i = 0; i < overlap_; ++i)
        for (std::size_t c = 0; c < ch; ++c) held[i] += mid_[i * ch + c];
    for (std::size_t i = 0; i < next.size(); ++i)
        for (std::size_t c = 0; c < ch; ++c) next[i] += base[i * ch + c];
    // Normalised cross-correlation, the overlap's middle weighted most.
    for (std::size_t i = 0; i < overlap_; ++i) held[i] *= float(i * (overlap_ - i)) / float(overlap_ * overlap_ / 4 + 1);
    std::size_t best = 0;
    double bestScore = -1e30;
    for (std::size_t k = 0; k < seek_; ++k) {
        double dot = 0, energy = 1e-12;
        for (std::size_t i = 0; i < overlap_; ++i) {
            dot += double(held[i]) * next[k + i];
            energy += double(next[k + i]) * next[k + i];
        }
        const double score = dot / std::sqrt(energy);
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return best;
}

void TempoStretch::process() {
    const std::size_t ch = std::size_t(channels_);
    auto inputFrames = [&] { return in_.size() / ch - inRead_; };
    if (tempo_ == 1.0) {
        append(in_.data() + inRead_ * ch, inputFrames());
        in_.clear();
        inRead_ = 0;
        return;
    }
    if (!haveMid_ && inputFrames() >= overlap_) {
        // The first sequence starts where the input does.
        mid_.assign(in_.begin() + std::ptrdiff_t(inRead_ * ch), in_.begin() + std::ptrdiff_t((inRead_ + overlap_) * ch));
        inRead_ += overlap_;
        haveMid_ = true;
    }
    while (haveMid_) {
        const double nominal = tempo_ * double(sequence_ - overlap_) + skipFraction_;
        const std::size_t skip = std::size_t(nominal);
        const std::size_t needed = std::max(skip + overlap_, sequence_) + seek_;
        if (inputFrames() < needed) break;
        const std::size_t offset = bestOffset();
        const float* start = in_.data() + (inRead_ + offset) * ch;
        // Cross-fade the held overlap into the new sequence's start.
        std::vector<float> faded(overlap_ * ch);
        for (std::size_t i = 0; i < overlap_; ++i) {
            const float t = (float(i) + 0.5f) / float(overlap_);
            for (std::size_t c = 0; c < ch; ++c) faded[i * ch + c] = mid_[i * ch + c] * (1 - t) + start[i * ch + c] * t;
        }
        append(faded.data(), overlap_);
        append(start + overlap_ * ch, sequence_ - 2 * overlap_);
        mid_.assign(start + (sequence_ - overlap_) * ch, start + sequence_ * ch);
        // The next sequence is looked for from the nominal place, whatever offset this one took.
        skipFraction_ = nominal - double(skip);
        inRead_ += skip;
    }
    if (finished_) {
        // The rest comes out as it is: the held overlap, then the input left.
        if (haveMid_) append(mid_.data(), overlap_);
        haveMid_ = false;
        append(in_.data() + inRead_ * ch, inputFrames());
        in_.clear();
        inRead_ = 0;
    }
}

}  // namespace velto::audio
