// Costs of the capture path per second of audio: conversion of 48 kHz stereo captures to 16 kHz
// mono, the live echo stage end to end, and AAC encoding of a recording track.

#include "audio/LiveEchoCanceller.h"
#include "audio/PcmConverter.h"
#include "audio/RecordingTrack.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace velto::audio;

namespace {

PcmBuffer noiseBuffer(PcmFormat format, std::size_t frames, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, 0.2f);
    PcmBuffer b(format, frames);
    for (int c = 0; c < format.channels; ++c)
        for (auto& s : b.channel(c)) s = dist(rng);
    return b;
}

void BM_ConvertCaptureToSpeech(benchmark::State& state) {
    const auto buffer = noiseBuffer({48000, 2}, 1024, 1);
    PcmConverter converter = PcmConverter::toSpeech();
    for (auto _ : state) {
        // One second of 1024-frame capture buffers.
        for (int i = 0; i < 47; ++i) benchmark::DoNotOptimize(converter.convert(buffer));
    }
    state.counters["audio_s"] = benchmark::Counter(47 * 1024 / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LiveEchoStage(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("velto.echo.info=false"));
    const auto mic = noiseBuffer({48000, 1}, 1024, 2);
    const auto call = noiseBuffer({48000, 2}, 1024, 3);
    for (auto _ : state) {
        LiveEchoCanceller stage(std::nullopt, [](const PcmBuffer&, const PcmBuffer&) {}, [](const PcmBuffer&) {});
        // Ten seconds of both sides.
        for (int i = 0; i < 469; ++i) {
            stage.acceptCall(call);
            stage.acceptMicrophone(mic, false);
        }
        stage.flush();
    }
    state.counters["audio_s"] = benchmark::Counter(469 * 1024 / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RecordingTrackEncode(benchmark::State& state) {
    QTemporaryDir dir;
    const auto buffer = noiseBuffer({16000, 1}, 1600, 4);
    for (auto _ : state) {
        RecordingTrack track;
        track.open(dir.filePath("bench.m4a"), 0);
        for (int i = 0; i < 100; ++i) track.write(buffer);  // ten seconds
        benchmark::DoNotOptimize(track.close());
    }
    state.counters["audio_s"] = benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_ConvertCaptureToSpeech)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveEchoStage)->Unit(benchmark::kMillisecond)->UseRealTime();  // the work runs on the stage's queue
BENCHMARK(BM_RecordingTrackEncode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
