#pragma once
// Removes the far end of a call, as the computer plays it, from the microphone signal.
// 16 kHz mono float samples. Reference (far end) and microphone samples arrive separately in
// chunks of any size; the canceller returns exactly one cleaned sample per microphone sample, in
// order, possibly later than it went in.
//
// A delay estimator cross-correlates 3 s of both signals (decimated by 4) and locks onto the echo
// delay; an adaptive filter models the echo path around that delay and subtracts its estimate; an
// output stage works on 10 ms blocks, suppressing the residual with a smoothed gain, band by band,
// and measuring how much echo is removed. Not thread-safe: call it from one serial context.
//
// The filter runs in the frequency domain on 64-sample blocks, in partitions of 64 taps, each
// bin's step normalised by the reference power across the window: across the head's (its first
// 3072 taps, where the direct sound and the early reflections are) for the head, which thus learns
// as fast as a filter that short would, and across the whole window for the tail, which learns a
// room's late ringing more slowly, once the filter has converged. A learning copy adapts; the
// cancelling copy takes its coefficients while they do better, and neither learns from blocks
// that hold near-end speech. A sample whose block is not complete yet (its reference or the rest
// of the microphone block is still missing) is filtered in the time domain with the same
// coefficients, so every sample leaves as soon as its reference is there. The output stage's gain
// takes off what a block holds beyond the residual echo that the filter is known to leave, and
// beyond the near end's share of the microphone: the part of its spectrum that is not coherent with
// the echo estimate. That coherence also tells echo the filter has yet to learn (a room's tail, a
// drifting clock) from near-end speech. The same gain, on each of 16 bands' own residual and
// coherence, lets a band keep more than the block's gain: near-end speech survives where the echo
// is weak, even in a block taken for echo, and in near-end speech a band that is mostly echo keeps
// less. The band gains make a zero-phase filter that the block runs through at no delay (samples
// after the block count as silence). A changed echo path, which the near-end test would take for
// speech, is told by what the learning filter leaves still being coherent with the reference: then
// the filter learns on. That coherence also sets the learning filter's step: full while the
// reference explains its error, smaller while the error is mostly near end or noise.
// A filter that has just learnt a changed path anew still leaves blocks that the near-end test takes
// for speech (a word's tail it under-estimates, a block it makes no quieter): for 1.5 s after, once
// the cancelling filter has taken what was learnt, a level model of the echo that owes nothing to the
// filter (how loud the microphone is, band by band, against the far end integrated as the room rings
// on) overrules it, and a block no louder than the echo alone would be is echo to the suppressor;
// so, to its bands, is a block whose error the reference explains while the estimate comes near the
// microphone's level (a far-end word starting on the changed path).
// The residual that the suppressor reckons with also follows the reference's power at the echo's
// delay, integrated as a room rings on: it covers a tail longer than the filter's window and, before
// the filter has learnt anything, the whole echo.
// When the microphone's clock runs apart from the far end's, the echo path slides by a fraction of a
// sample each second. The canceller measures that slide from the filter's own coefficients, second
// by second while it learns, and slides both filters along with it, so that a filter that does not
// learn in double talk stays on the path. A path that jumps once (the talker steps closer) is no
// drift: only a slide that the second before saw as well counts.
// While the far end is silent over the filter's whole window, the filter neither estimates an echo
// nor learns: a call in which nobody speaks costs it little.
// The far end's loudness and the filter's estimate count as echo only while the microphone follows
// the far end: once it has stayed far under a loud far end for a while (a headset hears none of it)
// and the filter has not shown an echo path (a block whose echo it explains), the microphone passes
// whole, so that near-end speech over the far end is kept.
// Until the first lock, the delay search looks at what there is of the first 3 s, and its first
// estimates come every 0.25 s, so the echo is found within the far end's first words.

#include "audio/Dsp.h"

#include <array>
#include <complex>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace velto::audio {

class EchoCanceller {
public:
    static constexpr double sampleRate = 16000.0;

    struct Estimate {
        std::int64_t lag = 0;
        float prominence = 0;
        friend bool operator==(const Estimate&, const Estimate&) = default;
    };

    // Durations in seconds become sample counts (× 16000, truncated). `taps` ≥ 0.
    EchoCanceller(int taps, double front, double delay, double maxWait, float stepSize, float residualShare,
                  float quietCall);
    // The constants of the live stage: 4096 taps (a room's echo rings on for well over 200 ms after
    // the direct sound), 30 ms front, −30 ms delay, 1 s wait.
    static EchoCanceller live() { return EchoCanceller(4096, 0.03, -0.03, 1.0, 0.25f, 0.1f, 0.02f); }

    // Appends far-end samples.
    void addReference(std::span<const float> samples);
    // Appends microphone samples and returns the output that became ready: whole 160-sample
    // blocks, possibly none. An empty call collects output that waited for reference.
    std::vector<float> process(std::span<const float> samples);
    // Consumes every pending sample and emits the last partial block. Adaptive state stays.
    std::vector<float> flush();

    [[nodiscard]] std::int64_t delay() const { return delay_; }
    [[nodiscard]] std::int64_t passedThrough() const { return passedThrough_; }
    [[nodiscard]] std::optional<Estimate> lastEstimate() const { return lastEstimate_; }
    [[nodiscard]] std::optional<std::int64_t> candidate() const { return candidate_; }
    [[nodiscard]] bool isLocked() const { return locked_; }
    // Power ratio of microphone to output in echo-only blocks; 0 before any was seen.
    [[nodiscard]] double echoReduction() const;
    // Time-domain coefficients; index 0 multiplies the oldest reference sample of the window.
    [[nodiscard]] const std::vector<float>& weights() const;

    static constexpr int blockSize = 160;
    static constexpr std::int64_t minDelay = -1600;
    static constexpr std::int64_t maxDelay = 6400;
    static constexpr std::int64_t estimateWindow = 48000;

private:
    using Bin = std::complex<float>;
    static constexpr int part = 64;          // samples per filter block and taps per partition
    static constexpr int fftSize = 2 * part;
    static constexpr int bins = part + 1;

    std::vector<float> consume(bool flushing);
    // Moves consumed samples into the output stage up to microphone position `limit`.
    void computeUpTo(std::int64_t limit, std::vector<float>& result);
    [[nodiscard]] bool canFilterBlock(std::int64_t block) const;
    void filterBlock(std::int64_t block);
    // `transformed`: `errorBins_` already holds the spectrum of the zero-padded error.
    void adapt(const float* error, float step, bool transformed);
    void echoesOf(float* front, float* back);
    void coherence(std::int64_t block, const float* echo);
    void errorCoherence(const float* error);
    void followDrift();
    void slide(float samples);
    void addTaps(Bin* spectrum, const float* taps, int first, int count) const;
    [[nodiscard]] float referenceAt(std::int64_t position) const;
    void referenceSpectrum(std::int64_t newest, Bin* out);
    void syncWeights() const;
    void loadWeights();
    void outputStage(std::vector<float>& result);
    // Band powers of the output, the echo estimate and the microphone over their last `bandFrame`
    // samples (the block's included).
    void bandPowers(float* outPower, float* echoPower, float* micPower, float* refPower);
    // Runs the output block through the filter that the band gains make.
    void applyBandGains(const float* gains);
    void estimateDelay();
    void changeDelay(std::int64_t newDelay);
    [[nodiscard]] std::int64_t referenceEnd() const { return referenceStart_ + std::int64_t(reference_.size()); }
    [[nodiscard]] std::int64_t micEnd() const { return micStart_ + std::int64_t(mic_.size()); }
    static void trim(std::vector<float>& buffer, std::int64_t& start, std::int64_t target);

    int taps_;
    int partitions_;
    // The filter's first `headTaps` (its head) hold the direct sound and the early reflections; the
    // rest (its tail) a room's late ringing, which learns more slowly.
    static constexpr int headTaps = 3072;
    int headPartitions_;
    std::int64_t front_;
    float stepSize_;
    float quietCall_;
    mutable std::vector<float> weights_;
    mutable bool weightsStale_ = false;
    std::int64_t delay_;
    std::int64_t passedThrough_ = 0;
    std::optional<Estimate> lastEstimate_;
    float echoOnlyMic_ = 0;
    float echoOnlyLeft_ = 0;
    std::int64_t maxWait_;
    std::int64_t estimateEvery_ = 32000;
    std::int64_t estimateEveryUntilLocked_ = 16000;
    std::int64_t sinceEstimate_ = 0;
    int fastEstimates_ = 24;
    std::optional<std::int64_t> candidate_;
    std::int64_t agreement_ = 160;
    bool locked_ = false;
    float unmistakable_ = 15;
    float residualShare_;
    float floorGain_ = 0.03f;
    // The suppressor works band by band as well: each band has its residual share, residual,
    // coherence and gain; the bands' powers come from Hann-windowed transforms of the last
    // `bandFrame` samples. The band gains make a zero-phase filter of ±`gainTaps` taps (each band's
    // part of its response in `bandResponse_`), run over the block and the `gainPast` samples before
    // it. Equal gains are one broadband gain.
    static constexpr int bands = 16;
    static constexpr int bandFrame = 256;
    static constexpr int gainTaps = 32, gainPast = 48;
    static_assert(gainPast >= gainTaps && gainPast + blockSize + gainTaps <= bandFrame);
    float gain_ = 1.0f;
    // Blocks whose echo the filter explained (up to the count that shows an echo path) and blocks of
    // far end since the last of them.
    int echoEvidence_ = 0;
    int sinceEchoSeen_ = 0;
    // The far end's power at the echo's delay, block by block, over the longest time an echo may take
    // to come, and at each of those delays the blocks in which the microphone did not follow it.
    static constexpr int heardSpan = int((maxDelay + 480) / blockSize) + 2;
    std::int64_t blocksSeen_ = 0;
    std::array<float, heardSpan> farBlocks_{};
    std::array<int, heardSpan> unheard_{};
    int bandFirst_[bands + 1] = {};  // first bin of each band in the analysis transform
    float bandGain_[bands], bandShare_[bands], bandResidual_[bands] = {};
    dsp::RealFft bandFft_{bandFrame};
    std::vector<float> bandWindow_, bandResponse_, outTail_, echoTail_, micTail_, refTail_;
    float bandRoom_[bands], bandTailShare_[bands];  // the room's ringing, band by band
    // The level model: the mean logarithm of the microphone's power over `bandRoom_`, band by band,
    // its exponent and the blocks it has learnt from (up to the count it needs); the blocks left in
    // which a filter that learnt a changed path anew counts as mismatched, whether the cancelling
    // filter has taken coefficients since that began, and the blocks left that the band stage takes
    // for echo after one that the level model took for it.
    float bandReturnLog_[bands] = {}, bandReturn_[bands] = {};
    int returnBlocks_ = 0, mismatchLeft_ = 0, echoTailLeft_ = 0;
    bool takenSinceRelearn_ = false;
    int coherenceBandEnd_[bands] = {};  // one past each band's last bin in the coherence's transform
    float bandCoherence_[bands];
    std::vector<Bin> bandBins_;
    std::vector<float> blockOut_, blockEcho_, blockMic_, blockRef_;
    std::vector<float> reference_;
    std::int64_t referenceStart_ = 0;
    // Far-end samples below this are silence (about −100 dBFS); the newest one that is not.
    static constexpr float quietReference = 1e-5f;
    std::int64_t lastLoudReference_ = std::numeric_limits<std::int64_t>::min() / 2;
    // Microphone samples: consumed ones from `micStart_` up to `micNext_`, then the pending ones.
    std::vector<float> mic_;
    std::int64_t micStart_ = 0;
    std::int64_t micNext_ = 0;
    // Consumed samples not yet in the output stage start at `outNext_`; `runs_` tells, run by
    // run (end position, let through), which of them wait for filtering.
    std::int64_t outNext_ = 0;
    std::deque<std::pair<std::int64_t, bool>> runs_;

    // Frequency-domain filter.
    dsp::RealFft fft_{fftSize};
    std::vector<Bin> spectra_;       // partition k's coefficients at [k * bins]: the cancelling filter
    std::vector<Bin> learning_;      // the same for the filter that learns
    float frontError_ = 0, backError_ = 0;
    bool nearTalks_ = false;
    float removedShare_ = 1.0f;
    bool converged_ = false;
    int echoBlocks_ = 0;
    std::vector<Bin> history_;       // reference spectra, newest first from `historyHead_`
    std::vector<float> historyPower_;
    std::vector<double> powerSum_;  // historyPower_ summed over the partitions, bin by bin
    static constexpr int resumEvery = 256;
    int sinceResum_ = 0;
    int historyHead_ = 0;
    std::int64_t historyBlock_ = -1;  // block whose spectrum is newest in `history_`
    std::int64_t cachedBlock_ = -1;   // block whose echo estimate is in `cachedEcho_`
    float cachedEcho_[part] = {};
    float leftShare_ = 1.0f, left_ = 0.0f;
    float meanShare_ = 1.0f, residual_ = 0.0f;
    // The reference's power at the echo's delay, integrated over the output blocks as a room's echo
    // decays, and the mean share of it that the output holds outside near-end speech.
    float roomTail_ = 0, tailShare_ = 1.0f;
    int constrainTurn_ = 0;
    // Coherence of the microphone with the echo estimate: smoothed spectra, the last share and the
    // sum of the shares since the last output block.
    std::vector<float> hann_, micPsd_, echoPsd_;
    std::vector<Bin> crossPsd_, micBins_, echoBins_;
    float previousEcho_[part] = {};
    std::int64_t previousEchoBlock_ = -1;
    float coherentShare_ = 0, blockCoherence_ = 0;
    int coherenceCount_ = 0;
    // Coherence of the learning filter's error with the reference frames around the echo's delay:
    // smoothed spectra, its last share, the blocks in a row it has been high, and whether the path is
    // learnt anew.
    std::vector<float> errorPsd_, framePsd_;
    std::vector<Bin> errorCrossPsd_;
    float errorShare_ = 0;
    int coherentBlocks_ = 0;
    bool relearning_ = false;
    // The clocks' drift: the head's coefficients as they were at filter block `snapshotBlock_`, the
    // blocks since then that the filter learnt on, and the measured drift in samples per sample.
    static constexpr int driftBins = 32;
    static constexpr int rotateEvery = 8;
    std::vector<Bin> snapshot_;
    bool snapshotValid_ = false;
    std::int64_t driftBlocks_ = 0, snapshotBlock_ = 0;
    int adaptedBlocks_ = 0;
    float driftRate_ = 0;
    // The last interval's measured rate, when it had one, and whether two have agreed yet.
    bool measured_ = false, driftFound_ = false;
    double measuredRate_ = 0;
    std::vector<float> pendingSlide_;  // each partition's slide since the learning filter's was last constrained
    std::vector<Bin> tapSpectra_;      // the spectrum of each of a partition's taps alone
    // Scratch space.
    std::vector<Bin> scratchBins_, errorBins_;
    std::vector<float> scratch_;
    std::vector<float> decimatedMic_, decimatedRef_;
    // The delay search's correlation, through a transform that holds the decimated reference.
    static constexpr int correlationSize = 16384;
    std::unique_ptr<dsp::RealFft> correlationFft_;
    std::vector<float> correlation_;
    std::vector<Bin> micSpectrum_, refSpectrum_;
    static_assert((estimateWindow + maxDelay - minDelay) / 4 <= correlationSize);
};

}  // namespace velto::audio
