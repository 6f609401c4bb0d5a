// The recording's waveform reads short windows at 120 places, so measuring a two-hour recording
// should take at most twice as long as a ten-minute one (the ratio is the counter "vs_10min").
#include "audio/AacFile.h"
#include "ui/meeting/RecordingWaveform.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>

using namespace velto;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A speech-like recording of `minutes`: a tone that swells and fades every few seconds.
QString recording(int minutes) {
    static std::map<int, QString> made;
    if (auto found = made.find(minutes); found != made.end()) return found->second;
    const QString path = QDir(folder().path()).filePath(QStringLiteral("take-%1.m4a").arg(minutes));
    audio::AacFileWriter writer(path, audio::trackFileSettings());
    const int rate = writer.sampleRate();
    std::vector<float> second(static_cast<std::size_t>(rate));
    for (int s = 0; s < minutes * 60; ++s) {
        for (int i = 0; i < rate; ++i) {
            const double t = s + double(i) / rate;
            second[std::size_t(i)] = float(0.4 * std::abs(std::sin(t * 0.7)) * std::sin(2 * std::numbers::pi * 220 * t));
        }
        writer.write(second);
    }
    writer.close();
    made[minutes] = path;
    return path;
}

double measureOnce(int minutes) {
    const QString file = recording(minutes);
    const auto start = std::chrono::steady_clock::now();
    auto levels = ui::meeting::measureWaveform({{file, minutes * 60.0}}, ui::meeting::kWaveformSampleCount, minutes * 60.0);
    benchmark::DoNotOptimize(levels.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MeasureWaveform(benchmark::State& state) {
    const int minutes = int(state.range(0));
    recording(minutes);
    for (auto _ : state) {
        auto levels = ui::meeting::measureWaveform({{recording(minutes), minutes * 60.0}}, ui::meeting::kWaveformSampleCount, minutes * 60.0);
        benchmark::DoNotOptimize(levels.data());
    }
    if (minutes != 10) {
        double shorter = 0, longer = 0;
        for (int i = 0; i < 5; ++i) {
            shorter += measureOnce(10);
            longer += measureOnce(minutes);
        }
        state.counters["vs_10min"] = longer / shorter;
    }
    state.SetLabel("budget: two hours at most 2x ten minutes");
}
BENCHMARK(BM_MeasureWaveform)->Arg(10)->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
