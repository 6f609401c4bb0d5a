#pragma once
// Vector primitives for the audio hot paths: dot products, sums of squares, scaled additions,
// mean squares and scaling. Built with the widest instructions the processor offers.

#include <complex>
#include <cstddef>
#include <memory>

// Marks a loop-heavy function to be compiled for x86-64-v3 (AVX2, FMA) beside the baseline, the
// processor's features picking one when the library loads; the instrumented builds keep one copy.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define VELTO_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VELTO_CLONES
#endif

namespace velto::audio::dsp {

[[nodiscard]] float dot(const float* a, const float* b, std::size_t n);
[[nodiscard]] float sumSquares(const float* a, std::size_t n);
[[nodiscard]] float meanSquare(const float* a, std::size_t n);
// y[i] += scale * x[i]
void scaledAdd(float* y, const float* x, float scale, std::size_t n);
// a[i] *= scale
void scale(float* a, float scale, std::size_t n);
[[nodiscard]] float maxMagnitude(const float* a, std::size_t n);

// Real discrete Fourier transform of a fixed even size n: `forward` turns n samples into n / 2 + 1
// bins, `inverse` turns n / 2 + 1 bins back into n samples, scaled by 1 / n so that the pair is
// the identity. `inverse` overwrites its input.
class RealFft {
public:
    explicit RealFft(int n);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    RealFft(RealFft&&) noexcept;
    RealFft& operator=(RealFft&&) noexcept;

    [[nodiscard]] int size() const { return n_; }
    void forward(const float* samples, std::complex<float>* bins) const;
    void inverse(std::complex<float>* bins, float* samples) const;

private:
    struct Plan;
    int n_;
    std::unique_ptr<Plan> plan_;
};

}  // namespace velto::audio::dsp
