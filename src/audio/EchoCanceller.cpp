#include "audio/EchoCanceller.h"

#include "audio/Dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velto::audio {

namespace {
std::int64_t samplesOf(double seconds) { return std::int64_t(seconds * EchoCanceller::sampleRate); }
}  // namespace

EchoCanceller::EchoCanceller(int taps, double front, double delay, double maxWait, float stepSize,
                             float residualShare, float quietCall)
    : taps_(std::max(taps, 0)), front_(samplesOf(front)), stepSize_(stepSize), quietCall_(quietCall),
      weights_(std::size_t(std::max(taps, 0)), 0.0f), delay_(samplesOf(delay)), maxWait_(samplesOf(maxWait)),
      residualShare_(residualShare) {
    blockOut_.reserve(blockSize);
    blockEcho_.reserve(blockSize);
    blockMic_.reserve(blockSize);
}

double EchoCanceller::echoReduction() const {
    return echoOnlyLeft_ > 0 ? double(echoOnlyMic_) / double(echoOnlyLeft_) : 0.0;
}

// Buffers drop their oldest samples only in large steps, so trimming costs little per sample.
void EchoCanceller::trim(std::vector<float>& buffer, std::int64_t& start, std::int64_t target) {
    const std::int64_t excess = target - start;
    if (excess <= 32768) return;
    const auto n = std::min<std::int64_t>(excess, std::int64_t(buffer.size()));
    buffer.erase(buffer.begin(), buffer.begin() + n);
    start += n;
}

void EchoCanceller::addReference(std::span<const float> samples) {
    reference_.insert(reference_.end(), samples.begin(), samples.end());
    trim(reference_, referenceStart_, micNext_ - maxDelay - taps_ - estimateWindow);
}

std::vector<float> EchoCanceller::process(std::span<const float> samples) {
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    return consume(false);
}

std::vector<float> EchoCanceller::flush() { return consume(true); }

std::vector<float> EchoCanceller::consume(bool flushing) {
    std::vector<float> result;
    const auto pendingCount = std::int64_t(pending_.size());
    const std::int64_t refEnd = referenceEnd();
    const auto taps = std::size_t(taps_);
    std::int64_t consumed = 0;
    for (std::int64_t i = 0; i < pendingCount; ++i) {
        const std::int64_t p = micNext_ + i;
        const float mic = pending_[std::size_t(i)];
        const std::int64_t newest = p - delay_ + front_;
        float out = mic;
        float echo = 0;
        if (newest < refEnd) {
            const std::int64_t oldest = newest - taps_ + 1;
            if (oldest >= referenceStart_) {
                const float* x = reference_.data() + (oldest - referenceStart_);
                echo = dsp::dot(weights_.data(), x, taps);
                out = mic - echo;
                const float energy = dsp::sumSquares(x, taps);
                if (energy > 1e-6f) {
                    const float mu = out * stepSize_ / (energy + 1e-4f + quietCall_ * quietCall_ * float(taps_));
                    dsp::scaledAdd(weights_.data(), x, mu, taps);
                }
            }
        } else {
            if (!flushing && pendingCount - i <= maxWait_) break;
            ++passedThrough_;
        }
        blockOut_.push_back(out);
        blockEcho_.push_back(echo);
        blockMic_.push_back(mic);
        if (blockOut_.size() == std::size_t(blockSize)) outputStage(result);
        consumed = i + 1;
    }

    if (consumed == 0 && !flushing) return result;
    if (consumed > 0) {
        micHistory_.insert(micHistory_.end(), pending_.begin(), pending_.begin() + consumed);
        pending_.erase(pending_.begin(), pending_.begin() + consumed);
        micNext_ += consumed;
        trim(micHistory_, micHistoryStart_, micNext_ - (estimateWindow + blockSize));
        sinceEstimate_ += consumed;
        if (sinceEstimate_ >= (locked_ ? estimateEvery_ : estimateEveryUntilLocked_)) {
            sinceEstimate_ = 0;
            estimateDelay();
        }
    }
    if (flushing) outputStage(result);
    return result;
}

void EchoCanceller::outputStage(std::vector<float>& result) {
    const std::size_t n = blockOut_.size();
    if (n == 0) return;
    float pOut = dsp::meanSquare(blockOut_.data(), n);
    const float pEcho = dsp::meanSquare(blockEcho_.data(), n);
    const float pMic = dsp::meanSquare(blockMic_.data(), n);
    const float residual = residualShare_ * pEcho;
    if (pEcho > 1e-9f && pOut < 2 * residual) {
        echoOnlyMic_ = 0.97f * echoOnlyMic_ + 0.03f * pMic;
        echoOnlyLeft_ = 0.97f * echoOnlyLeft_ + 0.03f * pOut;
    }
    if (pMic < pOut) {
        // The filter made the block louder than the raw microphone: keep the raw block.
        blockOut_ = blockMic_;
        pOut = pMic;
    }
    const float target = pEcho <= 1e-9f ? 1.0f : std::max(pOut / (pOut + residual), floorGain_);
    if (gain_ < target)
        gain_ = target;
    else
        gain_ = 0.4f * target + 0.6f * gain_;
    dsp::scale(blockOut_.data(), gain_, n);
    result.insert(result.end(), blockOut_.begin(), blockOut_.end());
    blockOut_.clear();
    blockEcho_.clear();
    blockMic_.clear();
}

void EchoCanceller::estimateDelay() {
    const std::int64_t refEnd = referenceEnd();
    const std::int64_t end = std::min(refEnd - 1600, micNext_) - blockSize;
    const std::int64_t micStart = end - estimateWindow;
    if (micStart < micHistoryStart_) return;
    const std::int64_t refStart = micStart - maxDelay;
    if (refStart < referenceStart_ || refEnd < end + 1600) return;

    constexpr std::size_t factor = 4;
    const std::size_t micCount = std::size_t(estimateWindow) / factor;                        // 12000
    const std::size_t refCount = std::size_t(estimateWindow + maxDelay - minDelay) / factor;  // 14000
    decimatedMic_.resize(micCount);
    decimatedRef_.resize(refCount);
    const float* mic = micHistory_.data() + (micStart - micHistoryStart_);
    const float* ref = reference_.data() + (refStart - referenceStart_);
    for (std::size_t k = 0; k < micCount; ++k)
        decimatedMic_[k] = (mic[4 * k] + mic[4 * k + 1] + mic[4 * k + 2] + mic[4 * k + 3]) / 4.0f;
    for (std::size_t k = 0; k < refCount; ++k)
        decimatedRef_[k] = (ref[4 * k] + ref[4 * k + 1] + ref[4 * k + 2] + ref[4 * k + 3]) / 4.0f;
    if (dsp::sumSquares(decimatedMic_.data(), micCount) <= 0.001f ||
        dsp::sumSquares(decimatedRef_.data(), refCount) <= 0.001f)
        return;  // one side is quiet

    double sum = 0;
    std::int64_t count = 0;
    float best = -1;
    std::int64_t bestLag = minDelay;
    for (std::int64_t lag = minDelay; lag <= maxDelay; lag += std::int64_t(factor)) {
        const auto offset = std::size_t((maxDelay - lag) / std::int64_t(factor));
        const float c = std::fabs(dsp::dot(decimatedMic_.data(), decimatedRef_.data() + offset, micCount));
        sum += c;
        ++count;
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    const double mean = sum / double(count);
    const float prominence = mean > 0 ? float(best / mean) : 0.0f;
    lastEstimate_ = Estimate{bestLag, prominence};

    if (double(best) <= 4 * mean) {
        candidate_.reset();
        return;
    }
    if (std::llabs(bestLag - delay_) <= 80) {
        locked_ = true;
        candidate_.reset();
    } else if (candidate_ && std::llabs(*candidate_ - bestLag) <= agreement_) {
        changeDelay((*candidate_ + bestLag) / 2);
        locked_ = true;
        candidate_.reset();
    } else if (locked_) {
        candidate_ = bestLag;
    } else if (prominence >= unmistakable_) {
        changeDelay(bestLag);
        locked_ = true;
        candidate_.reset();
    } else {
        candidate_ = bestLag;
    }
}

// Each learned coefficient stays on the same reference sample, so the echo model survives.
void EchoCanceller::changeDelay(std::int64_t newDelay) {
    const std::int64_t shift = newDelay - delay_;
    std::vector<float> moved(weights_.size(), 0.0f);
    for (std::int64_t k = 0; k < std::int64_t(weights_.size()); ++k) {
        const std::int64_t from = k - shift;
        if (from >= 0 && from < std::int64_t(weights_.size())) moved[std::size_t(k)] = weights_[std::size_t(from)];
    }
    weights_ = std::move(moved);
    delay_ = newDelay;
}

}  // namespace velto::audio
