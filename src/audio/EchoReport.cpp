#include "audio/EchoReport.h"

#include <algorithm>
#include <cmath>

namespace velto::audio {

EchoDiagnostics::EchoDiagnostics(const std::vector<double>& dbRemoved, std::int64_t passedThrough)
    : checks(int(dbRemoved.size())), passedThroughSamples(passedThrough) {
    std::vector<double> finite;
    for (double v : dbRemoved)
        if (std::isfinite(v)) finite.push_back(v);
    if (finite.empty()) return;
    std::sort(finite.begin(), finite.end());
    medianDbRemoved = std::max(finite[finite.size() / 2], 0.0);
}

std::vector<float> roomMix(std::span<const float> microphone, std::span<const float> call) {
    const std::size_t n = std::min(microphone.size(), call.size());
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp((microphone[i] + call[i]) / 2.0f, -1.0f, 1.0f);
    return out;
}

}  // namespace velto::audio
