#pragma once
// Removes the far end of a call, as the computer plays it, from the microphone signal.
// 16 kHz mono float samples. Reference (far end) and microphone samples arrive separately in
// chunks of any size; the canceller returns exactly one cleaned sample per microphone sample, in
// order, possibly later than it went in.
//
// A delay estimator cross-correlates 3 s of both signals (decimated by 4) and locks onto the echo
// delay; an NLMS filter models the echo path around that delay and subtracts its estimate; an
// output stage works on 10 ms blocks, suppressing the residual with a smoothed gain and measuring
// how much echo is removed. Not thread-safe: call it from one serial context.

#include <cstdint>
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
    // The constants of the live stage: 1536 taps, 30 ms front, −30 ms delay, 1 s wait.
    static EchoCanceller live() { return EchoCanceller(1536, 0.03, -0.03, 1.0, 0.25f, 0.1f, 0.02f); }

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
    [[nodiscard]] const std::vector<float>& weights() const { return weights_; }

    static constexpr int blockSize = 160;
    static constexpr std::int64_t minDelay = -1600;
    static constexpr std::int64_t maxDelay = 6400;
    static constexpr std::int64_t estimateWindow = 48000;

private:
    std::vector<float> consume(bool flushing);
    void outputStage(std::vector<float>& result);
    void estimateDelay();
    void changeDelay(std::int64_t newDelay);
    [[nodiscard]] std::int64_t referenceEnd() const { return referenceStart_ + std::int64_t(reference_.size()); }
    static void trim(std::vector<float>& buffer, std::int64_t& start, std::int64_t target);

    int taps_;
    std::int64_t front_;
    float stepSize_;
    float quietCall_;
    std::vector<float> weights_;
    std::int64_t delay_;
    std::int64_t passedThrough_ = 0;
    std::optional<Estimate> lastEstimate_;
    float echoOnlyMic_ = 0;
    float echoOnlyLeft_ = 0;
    std::int64_t maxWait_;
    std::int64_t estimateEvery_ = 32000;
    std::int64_t estimateEveryUntilLocked_ = 16000;
    std::int64_t sinceEstimate_ = 0;
    std::optional<std::int64_t> candidate_;
    std::int64_t agreement_ = 160;
    bool locked_ = false;
    float unmistakable_ = 15;
    float residualShare_;
    float floorGain_ = 0.03f;
    float gain_ = 1.0f;
    std::vector<float> blockOut_, blockEcho_, blockMic_;
    std::vector<float> reference_;
    std::int64_t referenceStart_ = 0;
    std::vector<float> micHistory_;
    std::int64_t micHistoryStart_ = 0;
    std::vector<float> pending_;
    std::int64_t micNext_ = 0;
    // Scratch space of the delay search.
    std::vector<float> decimatedMic_, decimatedRef_;
};

}  // namespace velto::audio
