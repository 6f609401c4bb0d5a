#include "audio/Dsp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavutil/tx.h>
}

#include "audio/FfmpegLibrary.h"

namespace velto::audio::dsp {

// Eight independent partial sums let the compiler vectorise without reassociating floats.
VELTO_CLONES float dot(const float* a, const float* b, std::size_t n) {
    float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) acc[k] += a[i + k] * b[i + k];
    float sum = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
    for (; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

VELTO_CLONES float sumSquares(const float* a, std::size_t n) {
    float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) acc[k] += a[i + k] * a[i + k];
    float sum = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
    for (; i < n; ++i) sum += a[i] * a[i];
    return sum;
}

float meanSquare(const float* a, std::size_t n) { return n ? sumSquares(a, n) / float(n) : 0.0f; }

VELTO_CLONES void scaledAdd(float* __restrict y, const float* __restrict x, float s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) y[i] += s * x[i];
}

VELTO_CLONES void scale(float* a, float s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) a[i] *= s;
}

float maxMagnitude(const float* a, std::size_t n) {
    float m = 0;
    for (std::size_t i = 0; i < n; ++i) m = std::fmax(m, std::fabs(a[i]));
    return m;
}

struct RealFft::Plan {
    AVTXContext* forward = nullptr;
    AVTXContext* inverse = nullptr;
    av_tx_fn forwardFn = nullptr;
    av_tx_fn inverseFn = nullptr;
    mutable std::vector<float> scratch;
    ~Plan() {
        // Contexts exist only once FFmpeg is loaded.
        if (forward) ffmpeg().av_tx_uninit(&forward);
        if (inverse) ffmpeg().av_tx_uninit(&inverse);
    }
};

RealFft::RealFft(int n) : n_(n), plan_(std::make_unique<Plan>()) {
    const float one = 1.0f, invScale = 1.0f / float(n);
    if (n < 2 || n % 2) throw std::invalid_argument("no real transform of this size");
    const FfmpegLibrary& av = ffmpeg();
    if (av.av_tx_init(&plan_->forward, &plan_->forwardFn, AV_TX_FLOAT_RDFT, 0, n, &one, AV_TX_UNALIGNED) < 0 ||
        av.av_tx_init(&plan_->inverse, &plan_->inverseFn, AV_TX_FLOAT_RDFT, 1, n, &invScale, AV_TX_UNALIGNED) < 0)
        throw std::invalid_argument("no real transform of this size");
    plan_->scratch.resize(std::size_t(n) + 2);
}

RealFft::~RealFft() = default;
RealFft::RealFft(RealFft&&) noexcept = default;
RealFft& RealFft::operator=(RealFft&&) noexcept = default;

void RealFft::forward(const float* samples, std::complex<float>* bins) const {
    // The transform may use its input as scratch space: hand it a copy.
    std::copy(samples, samples + n_, plan_->scratch.begin());
    plan_->forwardFn(plan_->forward, bins, plan_->scratch.data(), sizeof(float));
}

void RealFft::inverse(std::complex<float>* bins, float* samples) const {
    plan_->inverseFn(plan_->inverse, samples, bins, sizeof(std::complex<float>));
}

}  // namespace velto::audio::dsp
