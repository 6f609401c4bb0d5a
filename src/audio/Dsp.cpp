#include "audio/Dsp.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define VELTO_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VELTO_CLONES
#endif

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

}  // namespace velto::audio::dsp
