// The echo canceller against WebRTC's (libwebrtc-audio-processing) on the same synthetic echo:
// far-end noise through a linear echo path (30 ms delay, decaying reflections) plus a little
// microphone noise. Each run processes 10 s of 16 kHz audio and reports, beside the time, the
// speed against real time and the echo removed (ERLE over the last 4 s, in dB).

#include "audio/EchoCanceller.h"

#include <benchmark/benchmark.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::size_t rate = 16000;
constexpr std::size_t seconds = 10;
constexpr std::size_t total = rate * seconds;
constexpr std::size_t frame = 160;

struct Scene {
    std::vector<float> far, mic;
    explicit Scene(int pathDelay) {
        std::mt19937 rng(42);
        std::normal_distribution<float> dist(0.0f, 0.2f);
        // Far end: noise shaped by a one-pole low-pass.
        far.resize(total);
        float lp = 0;
        for (std::size_t i = 0; i < total; ++i) {
            lp = 0.7f * lp + 0.3f * dist(rng);
            far[i] = std::clamp(lp * 2.0f, -1.0f, 1.0f);
        }
        // Echo path: direct sound at the delay, then reflections decaying over ~40 ms.
        std::vector<float> path(700, 0.0f);
        path[0] = 0.5f;
        std::normal_distribution<float> refl(0.0f, 1.0f);
        for (std::size_t k = 1; k < path.size(); ++k) path[k] = 0.08f * refl(rng) * std::exp(-float(k) / 150.0f);
        mic.assign(total, 0.0f);
        std::normal_distribution<float> hiss(0.0f, 0.0005f);
        for (std::size_t i = 0; i < total; ++i) {
            float e = 0;
            for (std::size_t k = 0; k < path.size(); ++k) {
                const long j = long(i) - pathDelay - long(k);
                if (j >= 0) e += path[k] * far[std::size_t(j)];
            }
            mic[i] = e + hiss(rng);
        }
    }
};

double erle(const std::vector<float>& mic, const std::vector<float>& out) {
    const std::size_t n = std::min(mic.size(), out.size());
    const std::size_t from = n - 4 * rate;
    double pm = 0, po = 0;
    for (std::size_t i = from; i < n; ++i) {
        pm += double(mic[i]) * mic[i];
        po += double(out[i]) * out[i];
    }
    return 10 * std::log10(pm / std::max(po, 1e-20));
}

const Scene& scene() {
    static const Scene s(480);
    return s;
}

void BM_EchoCanceller(benchmark::State& state) {
    const auto& s = scene();
    double db = 0;
    for (auto _ : state) {
        auto ec = velto::audio::EchoCanceller::live();
        std::vector<float> out;
        out.reserve(total);
        for (std::size_t at = 0; at < total; at += 1024) {
            const std::size_t n = std::min<std::size_t>(1024, total - at);
            ec.addReference(std::span(s.far).subspan(at, n));
            auto part = ec.process(std::span(s.mic).subspan(at, n));
            out.insert(out.end(), part.begin(), part.end());
        }
        auto rest = ec.flush();
        out.insert(out.end(), rest.begin(), rest.end());
        benchmark::DoNotOptimize(out.data());
        db = erle(s.mic, out);
    }
    state.counters["erle_db"] = db;
    state.counters["audio_s"] = benchmark::Counter(double(seconds), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WebRtcEchoCanceller(benchmark::State& state) {
    const auto& s = scene();
    double db = 0;
    for (auto _ : state) {
        webrtc::Config config;
        config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
        config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
        std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create(config));
        apm->echo_cancellation()->enable_drift_compensation(false);
        apm->echo_cancellation()->set_suppression_level(webrtc::EchoCancellation::kModerateSuppression);
        apm->echo_cancellation()->Enable(true);
        const webrtc::StreamConfig stream(int(rate), 1, false);
        std::vector<float> out(total);
        std::vector<float> far(frame), near(frame);
        for (std::size_t at = 0; at + frame <= total; at += frame) {
            std::copy_n(s.far.begin() + long(at), frame, far.begin());
            float* farPtr = far.data();
            apm->ProcessReverseStream(&farPtr, stream, stream, &farPtr);
            std::copy_n(s.mic.begin() + long(at), frame, near.begin());
            const float* src = near.data();
            float* dst = out.data() + at;
            apm->set_stream_delay_ms(30);
            apm->ProcessStream(&src, stream, stream, &dst);
        }
        benchmark::DoNotOptimize(out.data());
        db = erle(s.mic, out);
    }
    state.counters["erle_db"] = db;
    state.counters["audio_s"] = benchmark::Counter(double(seconds), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_EchoCanceller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebRtcEchoCanceller)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
