#pragma once
// Vector primitives for the audio hot paths: dot products, sums of squares, scaled additions,
// mean squares and scaling. Built with the widest instructions the processor offers.

#include <cstddef>

namespace velto::audio::dsp {

[[nodiscard]] float dot(const float* a, const float* b, std::size_t n);
[[nodiscard]] float sumSquares(const float* a, std::size_t n);
[[nodiscard]] float meanSquare(const float* a, std::size_t n);
// y[i] += scale * x[i]
void scaledAdd(float* y, const float* x, float scale, std::size_t n);
// a[i] *= scale
void scale(float* a, float scale, std::size_t n);
[[nodiscard]] float maxMagnitude(const float* a, std::size_t n);

}  // namespace velto::audio::dsp
