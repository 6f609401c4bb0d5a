// What PocketSphinx recognizers add to the process's resident set: once a decoder has opened (at
// the first sound), and after a minute of talk with only a breath between sentences: the app
// benchmark's sentence as it plays it, back to back (espeak-ng, then sox to 16 kHz). The decoder's
// tables grow with an utterance and keep their largest size, so the second figure shows whether
// utterances end with their sentences; the lines counter says how many ended before the talk did.
// Counters: opened_mb, talked_mb (MB, 10^6 bytes), lines. One recognizer per run: the language
// model stays loaded while any recognizer of the process runs.
// Beside it, a call with talk on both channels as the app benchmark's `both` scene plays it (its
// two sentences, two voices, fed in turn): the most resident over the minute, and what is still
// resident once the call's recognizers are finished and gone. Counters: call_peak_mb, call_left_mb.

#include "../ResidentMemory.h"
#include "../SpokenSpeech.h"
#include "platform/speech/PocketSphinxRecognition.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <span>

using namespace velto;
using velto::bench::residentMB;

namespace {

// The app benchmark's sentence at 16 kHz; empty when espeak-ng or sox is missing.
std::vector<float> benchSentence(const QTemporaryDir& dir) {
    return velto::bench::spokenAt16k(dir.path(), QStringLiteral("sentence"), QStringLiteral("en-us"), 150,
                                     QStringLiteral("my brother bought a red car last week and the doctor told him to drink more water"));
}

void BM_RecognizerResident(benchmark::State& state) {
    QTemporaryDir dir;
    const std::vector<float> sentence = benchSentence(dir);
    platform::speech::PocketSphinxRecognition recognition;
    if (sentence.empty() || !recognition.isAvailable()) {
        state.SkipWithError("espeak-ng, sox or the PocketSphinx model is missing");
        return;
    }
    constexpr std::size_t piece = 1024;
    constexpr std::size_t minute = 60 * 16000;
    double opened = 0, talked = 0;
    int lines = 0;
    for (auto _ : state) {
        auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
        const double before = residentMB();
        lines = 0;
        std::size_t fed = 0;
        while (fed < minute) {
            for (std::size_t at = 0; at < sentence.size() && fed < minute; at += piece) {
                const std::size_t length = std::min(piece, sentence.size() - at);
                for (const auto& result : recognizer->process(std::span<const float>(sentence).subspan(at, length)))
                    lines += result.isFinal ? 1 : 0;
                if (fed == 0) opened = residentMB() - before;
                fed += length;
            }
        }
        talked = residentMB() - before;
        state.SetIterationTime(1);
    }
    state.counters["opened_mb"] = opened;
    state.counters["talked_mb"] = talked;
    state.counters["lines"] = lines;
    std::printf("recognizer: %.1f MB once open, %.1f MB after a minute of talk; %d lines ended of %.1f sentences\n", opened,
                talked, lines, double(minute) / double(sentence.size()));
}

void BM_CallResident(benchmark::State& state) {
    QTemporaryDir dir;
    const std::vector<float> near = benchSentence(dir);
    const std::vector<float> other = velto::bench::spokenAt16k(
        dir.path(), QStringLiteral("other"), QStringLiteral("en-us+f3"), 150,
        QStringLiteral("good morning everyone thanks for joining the weekly planning meeting on the release"));
    platform::speech::PocketSphinxRecognition recognition;
    if (near.empty() || other.empty() || !recognition.isAvailable()) {
        state.SkipWithError("espeak-ng, sox or the PocketSphinx model is missing");
        return;
    }
    constexpr std::size_t piece = 1024;
    constexpr std::size_t minute = 60 * 16000;
    double peak = 0, left = 0;
    for (auto _ : state) {
        const double before = residentMB();
        {
            auto nearEnd = recognition.makeRecognizer(QStringLiteral("en-US"));
            auto otherSide = recognition.makeRecognizer(QStringLiteral("en-US"));
            // Each channel plays its sentence over and over, the channels' pieces in turn.
            struct Channel {
                platform::speech::SpeechRecognizer& recognizer;
                const std::vector<float>& sentence;
                std::size_t at = 0;
            } channels[] = {{*nearEnd, near}, {*otherSide, other}};
            for (std::size_t fed = 0; fed < minute; fed += piece) {
                for (Channel& channel : channels) {
                    const std::size_t length = std::min(piece, channel.sentence.size() - channel.at);
                    channel.recognizer.process(std::span<const float>(channel.sentence).subspan(channel.at, length));
                    channel.at = (channel.at + length) % channel.sentence.size();
                }
                peak = std::max(peak, residentMB() - before);
            }
            nearEnd->finish();
            otherSide->finish();
        }
        left = residentMB() - before;
        state.SetIterationTime(1);
    }
    state.counters["call_peak_mb"] = peak;
    state.counters["call_left_mb"] = left;
    std::printf("call on both channels: %.1f MB at most over a minute, %.1f MB left after it\n", peak, left);
}

}  // namespace

BENCHMARK(BM_RecognizerResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CallResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
