#include "audio/EchoCanceller.h"

#include "audio/Dsp.h"

#include <algorithm>
#include <cmath>

namespace velto::audio {

namespace {
// Adaptation step of the frequency-domain filter, as a multiple of `stepSize` (its normalisation
// per bin takes the whole window's power, as the sample-by-sample step did).
constexpr float stepScale = 3.6f;
// Partitions whose coefficients are brought back to their own taps: one in this many per block.
constexpr int constrainEvery = 8;
// The filter's tail (its taps beyond `headTaps`) learns at this share of the step that the whole
// window's power would give it: a room's late ringing is weak and changes little, and a faster tail
// would only add noise to what the head learns.
constexpr float tailStep = 0.05f;
// The cancelling filter takes the learning one's coefficients when its smoothed error is below
// this share of its own, and gives them back when the learning one's is this many times larger.
constexpr float errorSmoothing = 0.2f;
constexpr float takeBelow = 0.95f;
constexpr float restoreAbove = 4.0f;
// Residual echo, as a share of the echo estimate's power: the lowest share seen lately rises by
// `residualRise` per block, the mean share outside near-end speech follows with `meanSmoothing`;
// a reverberant tail decays by `tailDecay` per block.
constexpr float residualRise = 1.01f;
constexpr float meanSmoothing = 0.1f;
constexpr float tailDecay = 0.9f;
// In a block that holds no more than the residual the filter is known to leave, the echo left over,
// against which near-end speech is told, falls more slowly: over a far end that never pauses
// (music, a noisy room) the room rings on all the time, and a level falling as fast as the tail
// took each swell of that ringing for the near end. Any block louder than that (near-end speech
// starting) lets it fall at the tail's pace.
constexpr float leftDecay = 0.95f;
// The suppressor takes this many times the residual off a block's power. In near-end speech it
// takes less, the less the block is coherent with the echo estimate: `nearMargin` times at the
// coherence that still counts as near-end speech (`nearCoherence`, below), falling with its
// `nearMarginPower`th power, so that a block that the near end speaks passes nearly whole (about
// a third of the residual at a coherence of 0.55, a fifteenth at 0.45) while one that only just passes the
// test, most often echo that the filter has yet to learn, keeps most of the suppression.
constexpr float suppressionMargin = 6.0f;
constexpr float nearMargin = 4.0f;
constexpr float nearMarginPower = 8.0f;
// Band by band, the suppressor takes `bandEchoMargin` times a band's residual off it, or
// `bandSpeechMargin` times in blocks whose output exceeds `bandSpeechOverEcho` of the echo estimate
// (and the residual test of near-end speech below). A band keeps what is left when that is more than
// the block's gain: near-end speech survives in bands where the echo is weak, even in a block the
// near-end test takes for echo. In near-end speech, a band whose coherence with the echo estimate
// exceeds `bandEchoCoherence` holds little of it and takes its own gain even below the block's.
constexpr float bandEchoMargin = 72.0f;
constexpr float bandSpeechMargin = 0.125f;
constexpr float bandSpeechOverEcho = 0.2f;
constexpr float bandEchoCoherence = 0.8f;
// Coherence between the microphone and the echo estimate, smoothed per bin with `coherenceSmoothing`
// per filter block: the share of the microphone's power it explains. A misadjusted filter (a room's
// tail, a drifting clock) leaves it high, near-end speech lowers it. Above `coherentEcho` a block
// counts as echo whatever its residual, and the output holds no more near end than the share leaves
// unexplained. The share of uncorrelated signals comes out near `coherenceBias` with this smoothing.
constexpr float coherenceSmoothing = 0.7f;
constexpr float coherentEcho = 0.6f;
constexpr float coherenceBias = 0.25f;
// Near-end speech: once the filter removes 13 dB (share 0.05 of the microphone's power left), or
// after 4 s of echo (a reverberant room may never allow that much), a block whose output exceeds
// both 8 times the lowest residual and half the echo estimate holds near-end speech; the learning
// filter neither adapts on it nor hands its coefficients on.
constexpr float convergedShare = 0.05f;
constexpr int learningBlocks = 400;
constexpr float nearOverResidual = 8.0f;
constexpr float nearOverEcho = 0.5f;
// A block whose microphone is this coherent with the echo estimate is taken for echo whatever its
// level: the filter has fallen behind there (the end of a word ringing on in a room), and near-end
// speech, which the estimate does not explain, lowers the coherence. The bands of such a block, when
// it is loud enough for near-end speech, take `bandCoherentMargin` times their residual off.
constexpr float nearCoherence = 0.75f;
constexpr float bandCoherentMargin = 4.0f;
// Near-end speech also stands above twice the residual of the room's ringing.
constexpr float nearOverTail = 2.0f;
// A changed echo path looks like near-end speech to the test above, but what the learning filter
// leaves is still coherent with the reference, which near-end speech is not. That coherence is
// taken against `relearnFrames` reference frames, 128 samples apart from the echo's own delay on,
// smoothed per bin with `relearnSmoothing`. Once it has stayed above `relearnAbove` for
// `relearnAfter` filter blocks, the filter learns and the suppressor takes the block for echo,
// until the coherence falls below `relearnBelow`.
constexpr int relearnFrames = 4;
constexpr float relearnSmoothing = 0.9f;
constexpr float relearnAbove = 0.3f;
constexpr float relearnBelow = 0.2f;
constexpr int relearnAfter = 20;
// The same coherence sets the learning filter's step: an error that the reference explains is echo
// still to learn (a changed path, a filter not yet converged) and takes the full step, while an
// error that it does not explain is mostly near end or noise, which would only pull the filter off
// the path: there the step falls in proportion to the share, below `fullStepShare`, down to
// `leastStep` of the full one. An error under `smallError` of the echo estimate's power keeps the
// full step, so that a converged filter goes on tracking a path that drifts.
constexpr float fullStepShare = 0.5f;
constexpr float leastStep = 0.6f;
constexpr float smallError = 0.03f;
// The reference's power, integrated with this decay per output block (a room whose echo falls by
// 60 dB in some 0.6 s), models the echo that rings on beyond the filter's window.
constexpr float roomDecay = 0.8f;
// A level model of the echo that owes nothing to the filter: band by band, how loud the microphone
// is against that room-integrated reference, as the mean of their ratio's logarithm over the blocks
// that are not near-end speech while the far end plays and the microphone hears more than hiss
// (`returnMic`, −70 dBFS), learnt with `returnSmoothing` per block and trusted after `returnBlocks`
// of them. A filter that has just learnt a changed path anew is still mismatched for a while: a
// word's tail that it under-estimates, or a block it makes no quieter, passes the near-end test.
// So for `mismatchBlocks` (1.5 s) after a block in which the path was being learnt anew, once the
// cancelling filter has taken coefficients since that began (a path that only seemed to change, in
// double talk, gives none), a block whose microphone is under `echoAloneShare` of what the echo alone
// would be is not near-end speech to the suppressor, whatever the filter says; the band stage takes
// it, and the `echoTailBlocks` blocks after it (the same word ringing on), for echo too. The filter's
// learning and the residual's statistics still go by the near-end test: near-end speech under the
// echo's level, taken for echo there, would pull them off.
constexpr float returnMic = 1e-7f;
constexpr float returnSmoothing = 0.02f;
constexpr int returnBlocks = 50;
constexpr int mismatchBlocks = 150;
constexpr float echoAloneShare = 0.85f;
constexpr int echoTailBlocks = 2;
// In that time after a changed path was learnt anew (as above), a block in which the reference
// explains at least `explainedError` of what the learning filter leaves, and whose echo estimate
// comes within `estimateNear` (−4 dB) of the microphone's power, is echo that the filter has yet to
// learn however loud it is (a far-end word starting on the changed path): the band stage does not
// take it for near-end speech. A near end that starts to talk leaves the estimate further under the
// microphone.
constexpr float explainedError = 0.9f;
constexpr float estimateNear = 0.4f;
// The clocks' drift is measured every `driftEvery` filter blocks (1 s), over the bins up to
// `driftBins` (4 kHz), from a head that still matches its earlier self to `driftMatch` once the
// slide is taken out (a filter that chases a fast drift by learning alone is smeared a little: at
// 200 ppm it matches to some 0.85; over a change of room, some 0.6); the measured rate (at most
// `maxDrift`, 1000 ppm) is smoothed with `driftSmoothing`, and both filters slide by it every
// `rotateEvery` blocks.
constexpr int driftEvery = 250;
constexpr float driftMatch = 0.8f;
constexpr double maxDrift = 1e-3;
constexpr double driftSmoothing = 0.5;
// A clock drifts steadily, a talker who steps closer moves the path once: a measurement counts only
// when the one before agrees with it, their slides differing by no more than `agreement` of the
// larger plus `closeSlide` samples. The first two that agree set the rate.
constexpr double agreement = 0.5, closeSlide = 0.1;
// A measured drift below `leastDrift` (1 ppm, a sample in a quarter of an hour) is within what the
// measurement resolves over a still path: the filters do not slide. A slide this small (samples)
// leaves nothing to speak of past a partition's edge.
constexpr float leastDrift = 1e-6f;
constexpr float minimalSlide = 1e-3f;
// Whether the microphone hears the far end at all (a headset does not). A block in which the
// cancelling filter leaves `echoSeenShare` of the microphone's power, or less, is one that its echo
// path explains: `echoSeenBlocks` of them show an echo path, and `echoLostBlocks` blocks of far end
// (30 s) with none of them lose it again. The microphone does not follow the far end when, at every
// delay that an echo may have (up to the search's longest and the initial delay's lead: `heardSpan`
// blocks), `echoAbsentBlocks` of its blocks have stayed `micUnderFar` (30 dB) under a far end louder
// than `quietFar` that many blocks before. A real echo path leaves the microphone that far under the
// far end at its own delay only now and then, as a word starts within a block. Then, while the
// filter shows no echo path, the far end's loudness and the filter's estimate are not taken for
// echo, and the microphone passes whole.
constexpr float echoSeenShare = 0.1f;
constexpr int echoSeenBlocks = 3;
constexpr int echoLostBlocks = 3000;
constexpr float micUnderFar = 1e-3f;
constexpr float quietFar = 1e-6f;
constexpr int echoAbsentBlocks = 10;
// Edges between the suppressor's bands (Hz).
constexpr float bandEdgesHz[] = {250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2500, 3000, 3500, 4000, 5000, 6000, 7000};
std::int64_t samplesOf(double seconds) { return std::int64_t(seconds * EchoCanceller::sampleRate); }

// The per-bin products of the filters, on interleaved (real, imaginary) pairs of `n` bins, in a
// form the vectoriser takes whole.
// front += a · x and back += b · x
VELTO_CLONES void accumulateTwo(const float* __restrict a, const float* __restrict b, const float* __restrict x,
                                float* __restrict front, float* __restrict back, int n) {
    for (int i = 0; i < 2 * n; i += 2) {
        front[i] += a[i] * x[i] - a[i + 1] * x[i + 1];
        front[i + 1] += a[i] * x[i + 1] + a[i + 1] * x[i];
        back[i] += b[i] * x[i] - b[i + 1] * x[i + 1];
        back[i + 1] += b[i] * x[i + 1] + b[i + 1] * x[i];
    }
}
// w += conj(x) · g
VELTO_CLONES void accumulateConjugate(float* __restrict w, const float* __restrict x, const float* __restrict g, int n) {
    for (int i = 0; i < 2 * n; i += 2) {
        w[i] += x[i] * g[i] + x[i + 1] * g[i + 1];
        w[i + 1] += x[i] * g[i + 1] - x[i + 1] * g[i];
    }
}
// Smoothed auto and cross spectra of d and y over `n` bins, and the share of d's power that y
// explains in each: explained = min(|dy|² / yy, dd), 0 where yy is negligible.
VELTO_CLONES void smoothCoherence(const float* __restrict d, const float* __restrict y, float* __restrict dd,
                                  float* __restrict yy, float* __restrict dy, float* __restrict explained, float a,
                                  int n) {
    const float b = 1.0f - a;
    for (int f = 0; f < n; ++f) {
        const float dr = d[2 * f], di = d[2 * f + 1], yr = y[2 * f], yi = y[2 * f + 1];
        dd[f] = a * dd[f] + b * (dr * dr + di * di);
        yy[f] = a * yy[f] + b * (yr * yr + yi * yi);
        const float cr = a * dy[2 * f] + b * (dr * yr + di * yi);
        const float ci = a * dy[2 * f + 1] + b * (di * yr - dr * yi);
        dy[2 * f] = cr;
        dy[2 * f + 1] = ci;
        explained[f] = yy[f] > 1e-12f ? std::min((cr * cr + ci * ci) / yy[f], dd[f]) : 0.0f;
    }
}
// The same without the bound: |ex|² / xx, with x's auto spectrum and the cross spectrum of e and x
// smoothed in place; returns the sum over the bins.
VELTO_CLONES float smoothExplained(const float* __restrict e, const float* __restrict x, float* __restrict xx,
                                   float* __restrict ex, float a, int n) {
    const float b = 1.0f - a;
    float explained[128];
    for (int f = 0; f < n; ++f) {
        const float er = e[2 * f], ei = e[2 * f + 1], xr = x[2 * f], xi = x[2 * f + 1];
        xx[f] = a * xx[f] + b * (xr * xr + xi * xi);
        const float cr = a * ex[2 * f] + b * (er * xr + ei * xi);
        const float ci = a * ex[2 * f + 1] + b * (ei * xr - er * xi);
        ex[2 * f] = cr;
        ex[2 * f + 1] = ci;
        explained[f] = xx[f] > 1e-12f ? (cr * cr + ci * ci) / xx[f] : 0.0f;
    }
    float sum = 0;
    for (int f = 0; f < n; ++f) sum += explained[f];
    return sum;
}
// w ·= t, bin by bin
VELTO_CLONES void multiplyBins(float* __restrict w, const float* __restrict t, int n) {
    for (int i = 0; i < 2 * n; i += 2) {
        const float re = w[i] * t[i] - w[i + 1] * t[i + 1];
        const float im = w[i] * t[i + 1] + w[i + 1] * t[i];
        w[i] = re;
        w[i + 1] = im;
    }
}
// y += s · x
VELTO_CLONES void addScaled(float* __restrict y, const float* __restrict x, float s, int n) {
    for (int i = 0; i < n; ++i) y[i] += s * x[i];
}
const float* floats(const std::complex<float>* p) { return reinterpret_cast<const float*>(p); }
float* floats(std::complex<float>* p) { return reinterpret_cast<float*>(p); }
}  // namespace

EchoCanceller::EchoCanceller(int taps, double front, double delay, double maxWait, float stepSize,
                             float residualShare, float quietCall)
    : taps_(std::max(taps, 0)), partitions_((std::max(taps, 0) + part - 1) / part),
      headPartitions_(std::min(partitions_, headTaps / part)), front_(samplesOf(front)),
      stepSize_(stepSize), quietCall_(quietCall), weights_(std::size_t(std::max(taps, 0)), 0.0f),
      delay_(samplesOf(delay)), maxWait_(samplesOf(maxWait)), residualShare_(residualShare) {
    blockOut_.reserve(blockSize);
    blockEcho_.reserve(blockSize);
    blockMic_.reserve(blockSize);
    blockRef_.reserve(blockSize);
    const auto spectrumCount = std::size_t(partitions_) * bins;
    spectra_.assign(spectrumCount, Bin{});
    learning_.assign(spectrumCount, Bin{});
    history_.assign(spectrumCount, Bin{});
    historyPower_.assign(spectrumCount, 0.0f);
    powerSum_.assign(bins, 0.0);
    scratchBins_.resize(bins);
    errorBins_.resize(bins);
    scratch_.resize(fftSize);
    hann_.resize(fftSize);
    for (int n = 0; n < fftSize; ++n)
        hann_[std::size_t(n)] = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * (float(n) + 0.5f) / float(fftSize));
    micBins_.resize(bins);
    echoBins_.resize(bins);
    micPsd_.assign(bins, 0.0f);
    echoPsd_.assign(bins, 0.0f);
    crossPsd_.assign(bins, Bin{});
    errorPsd_.assign(bins, 0.0f);
    framePsd_.assign(std::size_t(relearnFrames) * bins, 0.0f);
    errorCrossPsd_.assign(std::size_t(relearnFrames) * bins, Bin{});
    pendingSlide_.assign(std::size_t(partitions_), 0.0f);
    tapSpectra_.resize(std::size_t(part) * bins);
    for (int j = 0; j < part; ++j)
        for (int f = 0; f < bins; ++f)
            tapSpectra_[std::size_t(j) * bins + std::size_t(f)] =
                std::polar(1.0f, -2.0f * float(M_PI) * float((j * f) % fftSize) / float(fftSize));

    static_assert(std::size(bandEdgesHz) == bands - 1);
    const float binHz = float(sampleRate) / float(bandFrame);
    bandFirst_[0] = 1;
    for (int k = 1; k < bands; ++k) bandFirst_[k] = int(std::lround(bandEdgesHz[k - 1] / binHz));
    bandFirst_[bands] = bandFrame / 2;
    const float coherenceHz = float(sampleRate) / float(fftSize);
    for (int k = 0; k + 1 < bands; ++k) coherenceBandEnd_[k] = int(std::lround(bandEdgesHz[k] / coherenceHz));
    coherenceBandEnd_[bands - 1] = bins - 1;
    std::fill_n(bandCoherence_, bands, 0.0f);
    // Each band's part of the gain filter: the band's bins, as taps windowed to ±`gainTaps`.
    constexpr int half = bandFrame / 2 + 1;
    bandResponse_.assign(std::size_t(bands) * half, 0.0f);
    {
        std::vector<Bin> spectrum(half);
        std::vector<float> taps(bandFrame);
        for (int k = 0; k < bands; ++k) {
            std::fill(spectrum.begin(), spectrum.end(), Bin{});
            for (int f = k == 0 ? 0 : bandFirst_[k]; f < (k + 1 == bands ? half : bandFirst_[k + 1]); ++f)
                spectrum[std::size_t(f)] = 1.0f;
            bandFft_.inverse(spectrum.data(), taps.data());
            for (int m = 0; m < bandFrame; ++m) {
                const int d = std::min(m, bandFrame - m);
                taps[std::size_t(m)] *=
                    d <= gainTaps ? 0.5f + 0.5f * std::cos(float(M_PI) * float(d) / float(gainTaps + 1)) : 0.0f;
            }
            bandFft_.forward(taps.data(), spectrum.data());
            for (int f = 0; f < half; ++f)
                bandResponse_[std::size_t(k) * half + std::size_t(f)] = spectrum[std::size_t(f)].real();
        }
    }
    std::fill_n(bandGain_, bands, 1.0f);
    std::fill_n(bandShare_, bands, 1.0f);
    bandWindow_.resize(bandFrame);
    for (int n = 0; n < bandFrame; ++n)
        bandWindow_[std::size_t(n)] = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * (float(n) + 0.5f) / float(bandFrame));
    outTail_.assign(bandFrame, 0.0f);
    echoTail_.assign(bandFrame, 0.0f);
    micTail_.assign(bandFrame, 0.0f);
    refTail_.assign(bandFrame, 0.0f);
    std::fill_n(bandRoom_, bands, 0.0f);
    std::fill_n(bandTailShare_, bands, 1.0f);
    bandBins_.resize(bandFrame / 2 + 1);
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
    const auto loud = std::find_if(samples.rbegin(), samples.rend(), [](float s) { return std::fabs(s) >= quietReference; });
    if (loud != samples.rend()) lastLoudReference_ = referenceEnd() + std::int64_t(samples.rend() - loud) - 1;
    reference_.insert(reference_.end(), samples.begin(), samples.end());
    trim(reference_, referenceStart_, micNext_ - maxDelay - taps_ - estimateWindow);
}

std::vector<float> EchoCanceller::process(std::span<const float> samples) {
    mic_.insert(mic_.end(), samples.begin(), samples.end());
    return consume(false);
}

std::vector<float> EchoCanceller::flush() { return consume(true); }

// A sample is consumed once the reference has reached the newest sample of its filter window;
// one whose reference is more than `maxWait` late passes through unfiltered. Consumed samples
// enter the output stage whenever they complete one of its blocks (and on a flush).
std::vector<float> EchoCanceller::consume(bool flushing) {
    std::vector<float> result;
    const std::int64_t pendingCount = micEnd() - micNext_;
    const std::int64_t filterable =
        std::clamp<std::int64_t>(referenceEnd() - (micNext_ - delay_ + front_), 0, pendingCount);
    const std::int64_t rest = pendingCount - filterable;
    const std::int64_t through = flushing ? rest : std::max<std::int64_t>(0, rest - maxWait_);
    const std::int64_t consumed = filterable + through;
    if (consumed == 0 && !flushing) return result;

    const auto addRun = [this](std::int64_t end, bool letThrough) {
        if (!runs_.empty() && runs_.back().second == letThrough)
            runs_.back().first = end;
        else
            runs_.emplace_back(end, letThrough);
    };
    if (filterable > 0) addRun(micNext_ + filterable, false);
    if (through > 0) addRun(micNext_ + consumed, true);
    passedThrough_ += through;
    micNext_ += consumed;

    const std::int64_t boundary = outNext_ + (blockSize - std::int64_t(blockOut_.size()));
    if (boundary <= micNext_) computeUpTo(boundary + (micNext_ - boundary) / blockSize * blockSize, result);
    trim(mic_, micStart_, std::min(outNext_ - part, micNext_ - (estimateWindow + blockSize)));

    sinceEstimate_ += consumed;
    // Before the first lock, the first estimates that see both sides come four times as often.
    const std::int64_t every =
        locked_ ? estimateEvery_ : (fastEstimates_ > 0 ? estimateEveryUntilLocked_ / 4 : estimateEveryUntilLocked_);
    if (sinceEstimate_ >= every) {
        sinceEstimate_ = 0;
        // Whatever was consumed is filtered at the delay it was consumed with.
        computeUpTo(micNext_, result);
        estimateDelay();
    }
    if (flushing) {
        computeUpTo(micNext_, result);
        outputStage(result);
    }
    return result;
}

float EchoCanceller::referenceAt(std::int64_t position) const {
    if (position < referenceStart_ || position >= referenceEnd()) return 0.0f;
    return reference_[std::size_t(position - referenceStart_)];
}

void EchoCanceller::computeUpTo(std::int64_t limit, std::vector<float>& result) {
    while (outNext_ < limit) {
        while (runs_.front().first <= outNext_) runs_.pop_front();
        const auto [runEnd, letThrough] = runs_.front();
        const std::int64_t stop = std::min(limit, runEnd);
        for (; outNext_ < stop; ++outNext_) {
            const std::int64_t p = outNext_;
            const float mic = mic_[std::size_t(p - micStart_)];
            float echo = 0;
            if (!letThrough && partitions_ > 0) {
                const std::int64_t block = p - p % part;
                if (cachedBlock_ != block && canFilterBlock(block)) filterBlock(block);
                if (cachedBlock_ == block) {
                    echo = cachedEcho_[p - block];
                } else {
                    // The block is incomplete: filter this sample alone, without adapting.
                    const std::int64_t newest = p - delay_ + front_;
                    const std::int64_t oldest = std::max(newest - taps_ + 1, referenceStart_);
                    if (newest >= oldest) {
                        syncWeights();
                        const auto skip = std::size_t(oldest - (newest - taps_ + 1));
                        echo = dsp::dot(weights_.data() + skip, reference_.data() + (oldest - referenceStart_),
                                        std::size_t(taps_) - skip);
                    }
                }
            }
            blockRef_.push_back(letThrough ? 0.0f : referenceAt(p - delay_));
            blockOut_.push_back(mic - echo);
            blockEcho_.push_back(echo);
            blockMic_.push_back(mic);
            if (blockOut_.size() == std::size_t(blockSize)) outputStage(result);
        }
    }
}

bool EchoCanceller::canFilterBlock(std::int64_t block) const {
    return block >= micStart_ && block + part <= micEnd() && block - delay_ + front_ + part - 1 < referenceEnd();
}

// The spectrum of the `fftSize` reference samples that end at `newest`.
void EchoCanceller::referenceSpectrum(std::int64_t newest, Bin* out) {
    const std::int64_t first = newest - fftSize + 1;
    if (first >= referenceStart_ && newest < referenceEnd()) {
        fft_.forward(reference_.data() + (first - referenceStart_), out);
        return;
    }
    for (int n = 0; n < fftSize; ++n) scratch_[std::size_t(n)] = referenceAt(first + n);
    fft_.forward(scratch_.data(), out);
}

// Overlap-save over the partitions: partition k holds taps k·64 … k·64 + 63 (counted back from
// the newest sample of the window) and meets the reference spectrum of k blocks earlier.
void EchoCanceller::filterBlock(std::int64_t block) {
    const std::int64_t newest = block - delay_ + front_ + part - 1;
    const auto P = partitions_;
    if (lastLoudReference_ < newest - std::int64_t(P) * part - fftSize) {
        // The far end has been silent over the whole window: the echo estimate is nothing, and
        // there is nothing to learn. The filters only keep following the clocks' drift; the
        // window's spectra are taken afresh when the far end is heard again.
        followDrift();
        std::fill_n(cachedEcho_, part, 0.0f);
        cachedBlock_ = block;
        historyBlock_ = -1;
        return;
    }
    const auto power = [this](int slot) {
        const Bin* x = history_.data() + std::size_t(slot) * bins;
        float* pw = historyPower_.data() + std::size_t(slot) * bins;
        for (int f = 0; f < bins; ++f) pw[f] = std::norm(x[f]);
    };
    // The window's power per bin is kept as a running sum, summed afresh now and then.
    if (historyBlock_ >= 0 && historyBlock_ == block - part && ++sinceResum_ < resumEvery) {
        historyHead_ = (historyHead_ + P - 1) % P;
        const float* old = historyPower_.data() + std::size_t(historyHead_) * bins;
        for (int f = 0; f < bins; ++f) powerSum_[std::size_t(f)] -= old[f];
        referenceSpectrum(newest, history_.data() + std::size_t(historyHead_) * bins);
        power(historyHead_);
        for (int f = 0; f < bins; ++f) powerSum_[std::size_t(f)] += old[f];
    } else {
        if (historyBlock_ >= 0 && historyBlock_ == block - part) {
            historyHead_ = (historyHead_ + P - 1) % P;
            referenceSpectrum(newest, history_.data() + std::size_t(historyHead_) * bins);
            power(historyHead_);
        } else {
            for (int k = 0; k < P; ++k) {
                const int slot = (historyHead_ + k) % P;
                referenceSpectrum(newest - std::int64_t(k) * part, history_.data() + std::size_t(slot) * bins);
                power(slot);
            }
        }
        std::fill(powerSum_.begin(), powerSum_.end(), 0.0);
        for (int k = 0; k < P; ++k)
            for (int f = 0; f < bins; ++f)
                powerSum_[std::size_t(f)] += historyPower_[std::size_t(k) * bins + std::size_t(f)];
        sinceResum_ = 0;
    }
    historyBlock_ = block;
    followDrift();

    float front[part], back[part];
    echoesOf(front, back);
    std::copy_n(front, part, cachedEcho_);
    cachedBlock_ = block;

    // Two filters: the learning one adapts on every block; the one that cancels takes its
    // coefficients while they do clearly better, and gives them back when near-end speech has
    // pulled them off the echo path.
    const float* mic = mic_.data() + (block - micStart_);
    float error[part];
    float frontPower = 0, backPower = 0, echoPower = 0;
    for (int n = 0; n < part; ++n) {
        const float ef = mic[n] - front[n];
        error[n] = mic[n] - back[n];
        frontPower += ef * ef;
        backPower += error[n] * error[n];
        echoPower += front[n] * front[n];
    }
    coherence(block, front);
    errorCoherence(error);
    const float step =
        backPower > smallError * echoPower ? std::clamp(errorShare_ / fullStepShare, leastStep, 1.0f) : 1.0f;
    // Near-end speech in this very block: neither learn from it nor take what was learnt. The last
    // output block's verdict stands only while the microphone is not coherent with the echo
    // estimate (then it holds echo that the filter has yet to learn), and no verdict stands while
    // the echo path is being learnt anew.
    const bool nearHere =
        !relearning_ &&
        ((nearTalks_ && coherentShare_ <= coherentEcho) ||
         (converged_ && frontPower > std::max(nearOverResidual * left_ * float(part), nearOverEcho * echoPower) + 1e-8f));
    frontError_ += errorSmoothing * (frontPower - frontError_);
    backError_ += errorSmoothing * (backPower - backError_);
    if (nearHere) {
        if (backError_ > restoreAbove * frontError_ + 1e-9f) {
            learning_ = spectra_;
            backError_ = frontError_;
        }
        return;
    }
    if (backError_ < takeBelow * frontError_) {
        spectra_ = learning_;
        frontError_ = backError_;
        weightsStale_ = true;
        takenSinceRelearn_ = true;
    } else if (backError_ > restoreAbove * frontError_ + 1e-9f) {
        learning_ = spectra_;
        backError_ = frontError_;
        for (int n = 0; n < part; ++n) error[n] = mic[n] - front[n];
        adapt(error, step, false);
        ++adaptedBlocks_;
        return;
    }
    adapt(error, step, true);
    ++adaptedBlocks_;
}

// The two clocks run apart: a microphone whose clock is fast hears the echo a little later every
// second, and a filter that stops learning in double talk would slide off the path. Every
// `driftEvery` filter blocks the cancelling filter's head is compared with what it was: the linear
// phase common to the two, over the bins up to 4 kHz, is how far the path has slid meanwhile (the
// slide already applied included). Only an interval in which the filter learnt on most blocks
// counts, only when the two are the same path but for that slide (a changed room is not), and only
// when the interval before slid as far (a path that jumped once does not). Both filters then slide
// by the measured rate all the time, learning or not.
void EchoCanceller::followDrift() {
    ++driftBlocks_;
    if (std::fabs(driftRate_) >= leastDrift && driftBlocks_ % rotateEvery == 0)
        slide(driftRate_ * float(part * rotateEvery));
    if (driftBlocks_ - snapshotBlock_ < driftEvery) return;
    const int H = headPartitions_;
    bool measuredNow = false;
    if (snapshotValid_ && converged_ && adaptedBlocks_ >= driftEvery * 3 / 5) {
        Bin cross[driftBins + 1] = {};
        double now = 0, then = 0;
        for (int k = 0; k < H; ++k) {
            const Bin* w = spectra_.data() + std::size_t(k) * bins;
            const Bin* old = snapshot_.data() + std::size_t(k) * bins;
            for (int f = 1; f <= driftBins; ++f) {
                cross[f] += w[f] * std::conj(old[f]);
                now += std::norm(w[f]);
                then += std::norm(old[f]);
            }
        }
        if (now > 0 && then > 0) {
            // First the slide, on a grid of quarter samples, that lines the two up best; then the
            // phase slope that is left.
            const double elapsed = double((driftBlocks_ - snapshotBlock_) * part);
            const double widest = std::ceil(maxDrift * elapsed);
            std::complex<double> at[driftBins + 1], step[driftBins + 1];
            for (int f = 1; f <= driftBins; ++f) {
                const double omega = 2 * M_PI * f / fftSize;
                at[f] = std::complex<double>(cross[f]) * std::polar(1.0, -omega * widest);
                step[f] = std::polar(1.0, omega * 0.25);
            }
            double coarse = 0, best = -1;
            for (double shift = -widest; shift <= widest; shift += 0.25) {
                std::complex<double> sum = 0;
                for (int f = 1; f <= driftBins; ++f) {
                    sum += at[f];
                    at[f] *= step[f];
                }
                if (std::abs(sum) > best) {
                    best = std::abs(sum);
                    coarse = shift;
                }
            }
            double num = 0, den = 0;
            for (int f = 1; f <= driftBins; ++f) {
                const double omega = 2 * M_PI * f / fftSize;
                const auto left = std::complex<double>(cross[f]) * std::polar(1.0, omega * coarse);
                num -= std::abs(left) * omega * std::arg(left);
                den += std::abs(left) * omega * omega;
            }
            const double shift = coarse + (den > 0 ? num / den : 0.0);
            std::complex<double> aligned = 0;
            for (int f = 1; f <= driftBins; ++f)
                aligned += std::complex<double>(cross[f]) * std::polar(1.0, 2 * M_PI * f / fftSize * shift);
            const double match = std::abs(aligned) / std::sqrt(now * then);
            if (match > driftMatch) {
                const double rate = std::clamp(shift / elapsed, -maxDrift, maxDrift);
                const double slid = rate * elapsed, before = measuredRate_ * elapsed;
                if (measured_ &&
                    std::fabs(slid - before) <= agreement * std::max(std::fabs(slid), std::fabs(before)) + closeSlide) {
                    driftRate_ = driftFound_ ? driftRate_ + float(driftSmoothing * (rate - driftRate_))
                                             : float(0.5 * (rate + measuredRate_));
                    driftFound_ = true;
                }
                measuredRate_ = rate;
                measuredNow = true;
            }
        }
    }
    measured_ = measuredNow;
    snapshot_.assign(spectra_.begin(), spectra_.begin() + std::ptrdiff_t(H) * bins);
    snapshotValid_ = true;
    snapshotBlock_ = driftBlocks_;
    adaptedBlocks_ = 0;
}

// Adds `count` taps, from `taps` on, to a partition's spectrum at its taps `first` on.
void EchoCanceller::addTaps(Bin* spectrum, const float* taps, int first, int count) const {
    for (int j = 0; j < count; ++j)
        addScaled(floats(spectrum), floats(tapSpectra_.data() + std::size_t(first + j) * bins), taps[j], 2 * bins);
}

// Both filters slide by `samples` (positive: the echo comes later), as a linear phase on each
// partition's bins.
void EchoCanceller::slide(float samples) {
    Bin turn[bins];
    for (int f = 0; f < bins; ++f)
        turn[f] = std::polar(1.0f, -2.0f * float(M_PI) * float(f) * samples / float(fftSize));
    for (auto* filter : {&spectra_, &learning_})
        for (int k = 0; k < partitions_; ++k)
            multiplyBins(floats(filter->data() + std::size_t(k) * bins), floats(turn), bins);
    for (auto& pending : pendingSlide_) pending += samples;
    weightsStale_ = true;
}

// The share of the learning filter's error, smoothed per bin, that is coherent with the reference
// around the echo's delay; it decides whether the echo path is being learnt anew.
void EchoCanceller::errorCoherence(const float* error) {
    const auto P = partitions_;
    float frame[fftSize] = {};
    std::copy_n(error, part, frame + part);
    fft_.forward(frame, errorBins_.data());
    constexpr float a = relearnSmoothing, b = 1.0f - relearnSmoothing;
    float total = 0, explained = 0;
    for (std::size_t f = 1; f + 1 < std::size_t(bins); ++f) {
        errorPsd_[f] = a * errorPsd_[f] + b * std::norm(errorBins_[f]);
        total += errorPsd_[f];
    }
    const int first = int(front_ / part);
    for (int j = 0; j < relearnFrames; ++j) {
        const int k = std::clamp(first + 2 * j, 0, P - 1);
        const Bin* x = history_.data() + std::size_t((historyHead_ + k) % P) * bins;
        explained += smoothExplained(floats(errorBins_.data() + 1), floats(x + 1),
                                     framePsd_.data() + std::size_t(j) * bins + 1,
                                     floats(errorCrossPsd_.data() + std::size_t(j) * bins + 1), a, bins - 2);
    }
    const float share = total > 1e-10f ? std::min(explained, total) / total : 0.0f;
    errorShare_ = share;
    coherentBlocks_ = share > relearnAbove ? coherentBlocks_ + 1 : 0;
    if (coherentBlocks_ >= relearnAfter) {
        if (!relearning_) takenSinceRelearn_ = false;
        relearning_ = true;
    }
    if (share < relearnBelow) relearning_ = false;
}

// The share of the microphone's power, over the last two filter blocks (Hann-windowed) and smoothed
// per bin, that is coherent with the echo estimate.
void EchoCanceller::coherence(std::int64_t block, const float* echo) {
    if (previousEchoBlock_ != block - part) std::fill_n(previousEcho_, part, 0.0f);
    const float* mic = mic_.data() + (block - micStart_);
    const bool micBefore = block - part >= micStart_;
    float frame[fftSize];
    for (int n = 0; n < fftSize; ++n)
        frame[n] = (n >= part ? mic[n - part] : micBefore ? mic[n - part] : 0.0f) * hann_[std::size_t(n)];
    fft_.forward(frame, micBins_.data());
    for (int n = 0; n < fftSize; ++n) frame[n] = (n < part ? previousEcho_[n] : echo[n - part]) * hann_[std::size_t(n)];
    fft_.forward(frame, echoBins_.data());
    std::copy_n(echo, part, previousEcho_);
    previousEchoBlock_ = block;

    float explainedBins[bins];
    smoothCoherence(floats(micBins_.data() + 1), floats(echoBins_.data() + 1), micPsd_.data() + 1, echoPsd_.data() + 1,
                    floats(crossPsd_.data() + 1), explainedBins + 1, coherenceSmoothing, bins - 2);
    float total = 0, explained = 0;
    int band = 0;
    float bandTotal = 0, bandExplained = 0;
    for (std::size_t f = 1; f + 1 < std::size_t(bins); ++f) {
        bandTotal += micPsd_[f];
        bandExplained += explainedBins[f];
        if (int(f) + 1 == coherenceBandEnd_[band] || f + 2 == std::size_t(bins)) {
            bandCoherence_[band] += bandTotal > 1e-12f ? bandExplained / bandTotal : 0.0f;
            total += bandTotal;
            explained += bandExplained;
            bandTotal = bandExplained = 0;
            ++band;
        }
    }
    coherentShare_ = total > 1e-10f ? explained / total : 0.0f;
    blockCoherence_ += coherentShare_;
    ++coherenceCount_;
}

// The echo estimates of both filters, in one pass over the reference spectra.
void EchoCanceller::echoesOf(float* front, float* back) {
    const auto P = partitions_;
    Bin sumFront[bins] = {}, sumBack[bins] = {};
    for (int k = 0; k < P; ++k) {
        const Bin* wf = spectra_.data() + std::size_t(k) * bins;
        const Bin* wb = learning_.data() + std::size_t(k) * bins;
        const Bin* x = history_.data() + std::size_t((historyHead_ + k) % P) * bins;
        accumulateTwo(floats(wf), floats(wb), floats(x), floats(sumFront), floats(sumBack), bins);
    }
    fft_.inverse(sumFront, scratch_.data());
    std::copy_n(scratch_.data() + part, part, front);
    fft_.inverse(sumBack, scratch_.data());
    std::copy_n(scratch_.data() + part, part, back);
}

// One step of the learning filter on the block's error, `step` times the full one. The head's step
// is normalised bin by bin by the reference power across the head's window, so it learns and
// tracks a path as fast as a filter that short would; the tail's by the power across the whole
// window, `tailStep` times, and only once the filter has converged and while no changed path is
// being learnt anew (the head comes first).
void EchoCanceller::adapt(const float* error, float step, bool transformed) {
    const auto P = partitions_;
    const int H = headPartitions_;
    constexpr float windowScale = float(part) / float(fftSize);
    float whole[bins], head[bins] = {};
    for (int f = 0; f < bins; ++f) whole[f] = float(std::max(powerSum_[std::size_t(f)], 0.0)) * windowScale;
    if (H < P) {
        for (int k = 0; k < H; ++k)
            addScaled(head, historyPower_.data() + std::size_t((historyHead_ + k) % P) * bins, windowScale, bins);
    } else {
        std::copy_n(whole, bins, head);
    }
    // Parseval over half a spectrum: about the head's sum of squares times the transform size.
    float farEnergy = 0;
    for (int f = 0; f < bins; ++f) farEnergy += head[f];
    if (farEnergy / float(fftSize) * 2.0f <= 1e-6f) return;

    float* padded = scratch_.data();
    if (!transformed) {
        std::fill(padded, padded + part, 0.0f);
        std::copy_n(error, part, padded + part);
        fft_.forward(padded, errorBins_.data());
    }

    const float quiet = quietCall_ * quietCall_;
    const float headRegular = 1e-4f + quiet * float(std::min(taps_, H * part));
    const float regular = 1e-4f + quiet * float(taps_);
    const float mu = stepSize_ * stepScale * step;
    const bool tailLearns = H < P && converged_ && !relearning_;
    Bin headGradient[bins], tailGradient[bins];
    for (int f = 0; f < bins; ++f) {
        headGradient[f] = errorBins_[std::size_t(f)] * (mu / (head[f] + headRegular));
        tailGradient[f] = errorBins_[std::size_t(f)] * (tailStep * mu / (whole[f] + regular));
    }
    for (int k = 0; k < P; ++k) {
        const Bin* x = history_.data() + std::size_t((historyHead_ + k) % P) * bins;
        Bin* w = learning_.data() + std::size_t(k) * bins;
        if (k < H)
            accumulateConjugate(floats(w), floats(x), floats(headGradient), bins);
        else if (tailLearns)
            accumulateConjugate(floats(w), floats(x), floats(tailGradient), bins);
        // Now and then, a partition's coefficients are brought back to its own 64 taps.
        if ((constrainTurn_ + k) % constrainEvery != 0) continue;
        std::copy_n(w, bins, scratchBins_.data());
        fft_.inverse(scratchBins_.data(), padded);
        const int own = std::min(part, taps_ - k * part);
        // What the drift slid past the partition's edge since it was last brought back belongs to
        // the taps of its neighbour.
        float& pending = pendingSlide_[std::size_t(k)];
        const int reach = std::min(int(std::ceil(std::fabs(pending))) + 1, part / 2);
        if (pending > minimalSlide && k + 1 < P && own == part)
            addTaps(learning_.data() + std::size_t(k + 1) * bins, padded + part, 0, reach);
        else if (pending < -minimalSlide && k > 0)
            addTaps(learning_.data() + std::size_t(k - 1) * bins, padded + fftSize - reach, part - reach, reach);
        pending = 0;
        std::fill(padded + own, padded + fftSize, 0.0f);
        fft_.forward(padded, w);
    }
    constrainTurn_ = (constrainTurn_ + 1) % constrainEvery;
}

const std::vector<float>& EchoCanceller::weights() const {
    syncWeights();
    return weights_;
}

void EchoCanceller::syncWeights() const {
    if (!weightsStale_) return;
    auto& self = const_cast<EchoCanceller&>(*this);
    for (int k = 0; k < partitions_; ++k) {
        std::copy_n(spectra_.data() + std::size_t(k) * bins, bins, self.scratchBins_.data());
        fft_.inverse(self.scratchBins_.data(), self.scratch_.data());
        for (int j = 0; j < part && k * part + j < taps_; ++j)
            weights_[std::size_t(taps_ - 1 - (k * part + j))] = scratch_[std::size_t(j)];
    }
    weightsStale_ = false;
}

void EchoCanceller::loadWeights() {
    for (int k = 0; k < partitions_; ++k) {
        std::fill(scratch_.begin(), scratch_.end(), 0.0f);
        for (int j = 0; j < part && k * part + j < taps_; ++j)
            scratch_[std::size_t(j)] = weights_[std::size_t(taps_ - 1 - (k * part + j))];
        fft_.forward(scratch_.data(), spectra_.data() + std::size_t(k) * bins);
    }
    learning_ = spectra_;
    weightsStale_ = false;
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
    const bool explained = pEcho > 1e-9f && pMic > 1e-9f && pOut < echoSeenShare * pMic;
    if (pMic < pOut) {
        // The filter made the block louder than the raw microphone: keep the raw block.
        blockOut_ = blockMic_;
        pOut = pMic;
    }
    // The echo the filter leaves, as a share of its estimate: the lowest share seen lately (near-end
    // speech only adds to the output) tells near-end speech apart; the mean share outside near-end
    // speech sets how much to suppress. Both carry a reverberant tail that outlasts the estimate.
    if (pEcho > 1e-9f) {
        const float ratio = pOut / pEcho;
        leftShare_ = ratio < leftShare_ ? 0.5f * (leftShare_ + ratio) : std::min(leftShare_ * residualRise, 1.0f);
    }
    const bool echoOnly = pEcho > 1e-9f && pOut < 2 * residual;
    // The far end as the room goes on ringing with it: the reference's power at the echo's delay,
    // integrated with a room's decay. The share of it that the output holds outside near-end speech
    // stands for the echo the filter cannot model (a tail longer than its window) and, before the
    // filter has learnt anything, for the whole echo.
    const float pReference = dsp::meanSquare(blockRef_.data(), n);
    roomTail_ = roomDecay * roomTail_ + (1.0f - roomDecay) * pReference;
    if (explained) {
        echoEvidence_ = std::min(echoEvidence_ + 1, echoSeenBlocks);
        sinceEchoSeen_ = 0;
    } else if (pEcho > 1e-9f && echoEvidence_ > 0 && ++sinceEchoSeen_ >= echoLostBlocks) {
        echoEvidence_ = 0;
    }
    // At each delay that an echo may have, the blocks in which the microphone was far under the far
    // end that many blocks before.
    farBlocks_[std::size_t(blocksSeen_ % heardSpan)] = pReference;
    ++blocksSeen_;
    if (echoEvidence_ >= echoSeenBlocks) {
        unheard_.fill(0);
    } else {
        for (int lag = 0; lag < heardSpan && lag < blocksSeen_; ++lag) {
            const float far = farBlocks_[std::size_t((blocksSeen_ - 1 - lag) % heardSpan)];
            if (far > quietFar && pMic < micUnderFar * far)
                unheard_[std::size_t(lag)] = std::min(unheard_[std::size_t(lag)] + 1, echoAbsentBlocks);
        }
    }
    const bool echoPath =
        echoEvidence_ >= echoSeenBlocks || *std::min_element(unheard_.begin(), unheard_.end()) < echoAbsentBlocks;
    const bool heard = roomTail_ > 1e-9f;
    left_ = std::max(leftShare_ * pEcho, (echoOnly ? leftDecay : tailDecay) * left_);
    if (pEcho > 1e-9f && pMic > 1e-9f) {
        removedShare_ += 0.05f * (std::min(pOut / pMic, 1.0f) - removedShare_);
        ++echoBlocks_;
        if (removedShare_ < convergedShare || echoBlocks_ > learningBlocks) converged_ = true;
    }
    const float coherent = coherenceCount_ > 0 ? blockCoherence_ / float(coherenceCount_) : 0.0f;
    float bandCoherent[bands];
    for (int k = 0; k < bands; ++k) {
        bandCoherent[k] = coherenceCount_ > 0 ? bandCoherence_[k] / float(coherenceCount_) : 0.0f;
        bandCoherence_[k] = 0;
    }
    blockCoherence_ = 0;
    coherenceCount_ = 0;
    const float tailResidual = heard ? tailShare_ * roomTail_ : 0.0f;
    nearTalks_ = converged_ && !relearning_ && coherent < nearCoherence &&
                 pOut > std::max({nearOverResidual * left_, nearOverEcho * pEcho, nearOverTail * tailResidual}) + 1e-8f;
    // The level model: what the echo alone would be, band by band, from the far end as the room rings
    // on with it; it overrules the near-end test only while the filter is shown mismatched.
    float outBand[bands], echoBand[bands], micBand[bands], refBand[bands];
    bandPowers(outBand, echoBand, micBand, refBand);
    float micLevel = 0, echoAlone = 0;
    for (int k = 0; k < bands; ++k) {
        bandRoom_[k] = roomDecay * bandRoom_[k] + (1.0f - roomDecay) * refBand[k];
        micLevel += micBand[k];
        echoAlone += bandReturn_[k] * bandRoom_[k];
    }
    mismatchLeft_ = relearning_ ? mismatchBlocks : std::max(mismatchLeft_ - 1, 0);
    const bool echoLevel = nearTalks_ && mismatchLeft_ > 0 && takenSinceRelearn_ && returnBlocks_ >= returnBlocks &&
                           micLevel < echoAloneShare * echoAlone;
    const bool nearSpeech = nearTalks_ && !echoLevel;
    bool echoTail = echoLevel;
    if (echoLevel) {
        echoTailLeft_ = echoTailBlocks;
    } else if (echoTailLeft_ > 0) {
        echoTail = true;
        --echoTailLeft_;
    }
    if (!nearTalks_ && pEcho > 1e-9f && pMic > returnMic) {
        const float a = returnBlocks_ == 0 ? 1.0f : returnSmoothing;
        for (int k = 0; k < bands; ++k) {
            if (bandRoom_[k] <= 1e-11f || micBand[k] <= 1e-11f) continue;
            bandReturnLog_[k] += a * (std::log(micBand[k] / bandRoom_[k]) - bandReturnLog_[k]);
            bandReturn_[k] = std::exp(bandReturnLog_[k]);
        }
        returnBlocks_ = std::min(returnBlocks_ + 1, returnBlocks);
    }
    if (pEcho > 1e-9f && !nearTalks_) meanShare_ += meanSmoothing * (std::min(pOut / pEcho, 1.0f) - meanShare_);
    if (heard && !nearTalks_) tailShare_ += meanSmoothing * (std::min(pOut / roomTail_, 1.0f) - tailShare_);
    residual_ = std::max({meanShare_ * pEcho, heard ? tailShare_ * roomTail_ : 0.0f, tailDecay * residual_});
    // Whatever the output holds beyond the near end's share of the microphone (the part that is not
    // coherent with the echo estimate) is echo, too.
    float coherentTarget = 1.0f;
    if (pEcho > 1e-9f && pOut > 1e-10f) {
        const float echoShare = std::clamp((coherent - coherenceBias) / (1.0f - coherenceBias), 0.0f, 1.0f);
        const float nearPower = (1.0f - echoShare) * pMic;
        coherentTarget = std::max(1.0f - std::max(pOut - nearPower, 0.0f) / pOut, floorGain_);
    }
    // The block's gain: suppress what it holds beyond the residual; near-end speech, far above it,
    // passes. The residual outlasts the echo estimate: a room's tail goes on ringing after the far
    // end's last word has left the filter's window.
    const float margin =
        nearSpeech ? nearMargin * std::pow(std::clamp(coherent / nearCoherence, 0.0f, 1.0f), nearMarginPower)
                   : suppressionMargin;
    float target = 1.0f;
    if (residual_ > 1e-9f) target = pOut > 0 ? std::max(1.0f - margin * residual_ / pOut, floorGain_) : floorGain_;
    // In near-end speech the coherence would take the near end's own words for echo: the margin alone
    // decides there.
    if (!nearSpeech) target = std::min(target, coherentTarget);
    gain_ = gain_ < target ? target : 0.4f * target + 0.6f * gain_;

    // Band by band, the same on each band's own residual and coherence: a band may keep more than
    // the block's gain, where near-end speech stands out of an echo that is weak there, and in
    // near-end speech a band of echo may keep less.
    const bool loud = converged_ && !relearning_ &&
                      pOut > std::max({nearOverResidual * left_, bandSpeechOverEcho * pEcho, residual_}) + 1e-8f;
    const bool unlearnt = mismatchLeft_ > 0 && takenSinceRelearn_ && errorShare_ >= explainedError &&
                          pEcho > estimateNear * pMic;
    const bool speech = loud && coherent < nearCoherence && !echoTail && !unlearnt;
    const float bandMargin = speech ? bandSpeechMargin : loud && !echoTail ? bandCoherentMargin : bandEchoMargin;
    float gains[bands];
    bool banded = false;
    for (int k = 0; k < bands; ++k) {
        if (pEcho > 1e-9f && !nearTalks_ && echoBand[k] > 1e-12f)
            bandShare_[k] += meanSmoothing * (std::min(outBand[k] / echoBand[k], 1.0f) - bandShare_[k]);
        const float room = bandRoom_[k];
        if (room > 1e-12f && !nearTalks_)
            bandTailShare_[k] += meanSmoothing * (std::min(outBand[k] / room, 1.0f) - bandTailShare_[k]);
        bandResidual_[k] = std::max({bandShare_[k] * echoBand[k], room > 1e-12f ? bandTailShare_[k] * room : 0.0f,
                                     tailDecay * bandResidual_[k]});
        float t = 1.0f;
        if (residual_ > 1e-9f)
            t = outBand[k] > 0 ? std::max(1.0f - bandMargin * bandResidual_[k] / outBand[k], floorGain_) : floorGain_;
        t = std::min(t, coherentTarget);
        if (pEcho > 1e-9f && outBand[k] > 1e-12f) {
            const float echoShare = std::clamp((bandCoherent[k] - coherenceBias) / (1.0f - coherenceBias), 0.0f, 1.0f);
            const float nearPower = (1.0f - echoShare) * micBand[k];
            t = std::min(t, std::max(1.0f - std::max(outBand[k] - nearPower, 0.0f) / outBand[k], floorGain_));
        }
        float& g = bandGain_[k];
        g = g < t ? t : 0.4f * t + 0.6f * g;
        gains[k] = nearSpeech && bandCoherent[k] > bandEchoCoherence ? g : std::max(g, gain_);
        banded |= gains[k] != gain_;
    }
    if (!echoPath) {
        // The microphone does not follow the far end: there is no echo to suppress.
        gain_ = 1.0f;
        std::fill_n(bandGain_, bands, 1.0f);
    } else if (banded) {
        applyBandGains(gains);
    } else {
        dsp::scale(blockOut_.data(), gain_, n);
    }
    result.insert(result.end(), blockOut_.begin(), blockOut_.end());
    blockOut_.clear();
    blockEcho_.clear();
    blockMic_.clear();
    blockRef_.clear();
}

void EchoCanceller::bandPowers(float* outPower, float* echoPower, float* micPower, float* refPower) {
    const auto n = blockOut_.size();
    const auto roll = [n](std::vector<float>& tail, const std::vector<float>& block) {
        std::copy(tail.begin() + long(n), tail.end(), tail.begin());
        std::copy(block.begin(), block.end(), tail.end() - long(n));
    };
    roll(outTail_, blockOut_);
    roll(echoTail_, blockEcho_);
    roll(micTail_, blockMic_);
    roll(refTail_, blockRef_);
    const auto powers = [this](const std::vector<float>& tail, float* power) {
        float frame[bandFrame];
        for (int i = 0; i < bandFrame; ++i) frame[i] = tail[std::size_t(i)] * bandWindow_[std::size_t(i)];
        bandFft_.forward(frame, bandBins_.data());
        for (int k = 0; k < bands; ++k) {
            float sum = 0;
            for (int f = bandFirst_[k]; f < bandFirst_[k + 1]; ++f) sum += std::norm(bandBins_[std::size_t(f)]);
            power[k] = sum;
        }
    };
    powers(outTail_, outPower);
    powers(echoTail_, echoPower);
    powers(micTail_, micPower);
    powers(refTail_, refPower);
}

// The band gains make a zero-phase filter of ±`gainTaps` taps (each band's share precomputed in
// `bandResponse_`), run over the block with the `gainPast` samples before it; samples after the
// block count as silence.
void EchoCanceller::applyBandGains(const float* gains) {
    const auto n = blockOut_.size();
    constexpr int half = bandFrame / 2 + 1;
    float response[half] = {};
    for (int k = 0; k < bands; ++k) {
        const float* r = bandResponse_.data() + std::size_t(k) * half;
        for (int f = 0; f < half; ++f) response[f] += gains[k] * r[f];
    }
    float frame[bandFrame] = {};
    std::copy(outTail_.end() - long(n) - gainPast, outTail_.end() - long(n), frame);
    std::copy(blockOut_.begin(), blockOut_.end(), frame + gainPast);
    bandFft_.forward(frame, bandBins_.data());
    for (int f = 0; f < half; ++f) bandBins_[std::size_t(f)] *= response[f];
    bandFft_.inverse(bandBins_.data(), frame);
    std::copy_n(frame + gainPast, n, blockOut_.begin());
}

void EchoCanceller::estimateDelay() {
    const std::int64_t refEnd = referenceEnd();
    const std::int64_t end = std::min(refEnd - 1600, micNext_) - blockSize;
    // Until the first lock, an estimate compares what there is of the first 3 s (at least 0.5 s),
    // so that the filter finds its echo within the far end's first words. At the start of the
    // stream, reference before its first sample is silence.
    std::int64_t window = estimateWindow;
    if (!locked_) {
        const std::int64_t available = (end - std::max<std::int64_t>(micStart_, 0)) / 4 * 4;
        window = std::min(window, available);
        if (window < estimateWindow / 6) return;
    }
    const std::int64_t micStart = end - window;
    if (micStart < micStart_) return;
    const std::int64_t refStart = micStart - maxDelay;
    if ((refStart < referenceStart_ && referenceStart_ > 0) || refEnd < end + 1600) return;

    constexpr std::size_t factor = 4;
    const std::size_t micCount = std::size_t(window) / factor;                        // 12000
    const std::size_t refCount = std::size_t(window + maxDelay - minDelay) / factor;  // 14000
    decimatedMic_.resize(micCount);
    decimatedRef_.resize(refCount);
    const float* mic = mic_.data() + (micStart - micStart_);
    for (std::size_t k = 0; k < micCount; ++k)
        decimatedMic_[k] = (mic[4 * k] + mic[4 * k + 1] + mic[4 * k + 2] + mic[4 * k + 3]) / 4.0f;
    if (refStart >= referenceStart_) {
        const float* ref = reference_.data() + (refStart - referenceStart_);
        for (std::size_t k = 0; k < refCount; ++k)
            decimatedRef_[k] = (ref[4 * k] + ref[4 * k + 1] + ref[4 * k + 2] + ref[4 * k + 3]) / 4.0f;
    } else {
        for (std::size_t k = 0; k < refCount; ++k) {
            const std::int64_t at = refStart + std::int64_t(4 * k);
            decimatedRef_[k] =
                (referenceAt(at) + referenceAt(at + 1) + referenceAt(at + 2) + referenceAt(at + 3)) / 4.0f;
        }
    }
    if (dsp::sumSquares(decimatedMic_.data(), micCount) <= 0.001f ||
        dsp::sumSquares(decimatedRef_.data(), refCount) <= 0.001f)
        return;  // one side is quiet
    if (fastEstimates_ > 0) --fastEstimates_;

    // The correlation at every offset o (lag 6400 − 4·o) at once, through the transform:
    // Σ m[k] · r[o + k]. No index wraps around, as o + k stays below the reference's length.
    if (!correlationFft_) {
        correlationFft_ = std::make_unique<dsp::RealFft>(correlationSize);
        correlation_.resize(correlationSize);
        micSpectrum_.resize(correlationSize / 2 + 1);
        refSpectrum_.resize(correlationSize / 2 + 1);
    }
    std::fill(correlation_.begin(), correlation_.end(), 0.0f);
    std::copy_n(decimatedMic_.data(), micCount, correlation_.data());
    correlationFft_->forward(correlation_.data(), micSpectrum_.data());
    std::fill(correlation_.begin(), correlation_.end(), 0.0f);
    std::copy_n(decimatedRef_.data(), refCount, correlation_.data());
    correlationFft_->forward(correlation_.data(), refSpectrum_.data());
    for (std::size_t f = 0; f < micSpectrum_.size(); ++f) refSpectrum_[f] *= std::conj(micSpectrum_[f]);
    correlationFft_->inverse(refSpectrum_.data(), correlation_.data());

    double sum = 0;
    std::int64_t count = 0;
    float best = -1;
    std::int64_t bestLag = minDelay;
    for (std::int64_t lag = minDelay; lag <= maxDelay; lag += std::int64_t(factor)) {
        const auto offset = std::size_t((maxDelay - lag) / std::int64_t(factor));
        const float c = std::fabs(correlation_[offset]);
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
    syncWeights();
    const std::int64_t shift = newDelay - delay_;
    std::vector<float> moved(weights_.size(), 0.0f);
    for (std::int64_t k = 0; k < std::int64_t(weights_.size()); ++k) {
        const std::int64_t from = k - shift;
        if (from >= 0 && from < std::int64_t(weights_.size())) moved[std::size_t(k)] = weights_[std::size_t(from)];
    }
    weights_ = std::move(moved);
    delay_ = newDelay;
    loadWeights();
    // The filter is new taps from here on: nothing the drift slid lies past a partition's edge, and
    // its head is compared with itself afresh.
    std::fill(pendingSlide_.begin(), pendingSlide_.end(), 0.0f);
    snapshotValid_ = false;
    measured_ = false;
    historyBlock_ = -1;
    cachedBlock_ = -1;
}

}  // namespace velto::audio
