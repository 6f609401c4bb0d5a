#pragma once
// The echo section of a meeting's diagnostics report, and the room mix of an in-person meeting
// that also has a call.

#include <cstdint>
#include <span>
#include <vector>

namespace velto::audio {

struct EchoDiagnostics {
    int checks = 0;
    double medianDbRemoved = 0;
    std::int64_t passedThroughSamples = 0;

    EchoDiagnostics() = default;
    // `checks` counts the measurements; the median is the upper middle of the finite ones,
    // raised to 0 when negative, and 0 without any.
    EchoDiagnostics(const std::vector<double>& dbRemoved, std::int64_t passedThrough);
    friend bool operator==(const EchoDiagnostics&, const EchoDiagnostics&) = default;
};

// (microphone + call) / 2 limited to −1…1, as long as the shorter side.
[[nodiscard]] std::vector<float> roomMix(std::span<const float> microphone, std::span<const float> call);

}  // namespace velto::audio
