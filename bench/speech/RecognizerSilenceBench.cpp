// What a channel nothing plays into costs its recognizer: ten minutes of digital silence fed as a
// call delivers it (a 1024-frame buffer of 48 kHz capture at 16 kHz: 341 samples). No decoder opens; the recognizer only keeps the last
// of the silence for the decoder that a first sound would open. Counter: cpu_ms_per_minute (the
// process's processor time per minute of silence).

#include "../ProcessorTime.h"
#include "platform/speech/PocketSphinxRecognition.h"

#include <benchmark/benchmark.h>
#include <span>
#include <vector>

using namespace velto;

namespace {

void BM_SilentChannel(benchmark::State& state) {
    platform::speech::PocketSphinxRecognition recognition;
    if (!recognition.isAvailable()) {
        state.SkipWithError("the PocketSphinx model is missing");
        return;
    }
    constexpr std::size_t piece = 341;
    constexpr std::size_t minutes = 10;
    const std::vector<float> silence(piece, 0.0f);
    double msPerMinute = 0;
    for (auto _ : state) {
        auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
        const double before = bench::ownCpuMs();
        for (std::size_t fed = 0; fed < minutes * 60 * 16000; fed += piece) benchmark::DoNotOptimize(recognizer->process(silence));
        msPerMinute = (bench::ownCpuMs() - before) / double(minutes);
        recognizer->finish();
    }
    state.counters["cpu_ms_per_minute"] = msPerMinute;
}

}  // namespace

BENCHMARK(BM_SilentChannel)->Iterations(3)->Unit(benchmark::kMillisecond);
