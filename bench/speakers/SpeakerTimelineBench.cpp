// The speaker timeline over a two-hour call: recording five readings a second, the copy the
// recorder takes for every far-end line, and naming one line on such a copy.
#include "speakers/SpeakerTimeline.h"

#include <benchmark/benchmark.h>

using namespace velto::speakers;

namespace {

const std::vector<std::string> kNames{"Ann Lee", "Bo Ray", "Cy Ode", "Di Fox", "Ed Sun", "Flo Ng"};

// Two hours of readings; the speaker changes every few seconds, so spans keep starting.
SpeakerTimeline longMeeting() {
    SpeakerTimeline t;
    for (int i = 1; i <= 36000; ++i) {
        const double at = i * 0.2;
        const auto& speaker = kNames[(i / 17) % kNames.size()];
        t.record(kNames, {speaker}, true, std::string("Me"), (i / 300) % 2 == 0, at, 0.2);
    }
    return t;
}

void BM_Record(benchmark::State& state) {
    SpeakerTimeline t = longMeeting();
    double at = 7200;
    for (auto _ : state) {
        at += 0.2;
        t.record(kNames, {kNames[static_cast<size_t>(at) % kNames.size()]}, true, std::nullopt, false, at, 0.2);
    }
}
BENCHMARK(BM_Record);

void BM_CopyAfterRecord(benchmark::State& state) {
    SpeakerTimeline t = longMeeting();
    double at = 7200;
    for (auto _ : state) {
        SpeakerTimeline copy = t;
        benchmark::DoNotOptimize(copy.roster.data());
        at += 0.2;
        t.record(kNames, {kNames[0]}, true, std::nullopt, false, at, 0.2);
    }
}
BENCHMARK(BM_CopyAfterRecord);

void BM_AttributeOneLine(benchmark::State& state) {
    const SpeakerTimeline t = longMeeting();
    for (auto _ : state) {
        auto verdict = t.attribute({"Me"}, {}, 3600, 3604);
        benchmark::DoNotOptimize(verdict);
    }
}
BENCHMARK(BM_AttributeOneLine);

}  // namespace

BENCHMARK_MAIN();
