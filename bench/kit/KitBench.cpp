// The kit's animated marks on the main thread: one 30 Hz tick of the assistant icon (the spring's
// advance and the three stroke paths made into triangles) should cost at most 0.3 ms, and a second
// of writing should evaluate no figure at all (its frames are precomputed).
#include "ui/kit/AssistantIcon.h"
#include "ui/kit/MarkRules.h"

#include <benchmark/benchmark.h>

using namespace velto::ui;
using namespace velto::ui::kit;

namespace {

AssistantIconAnimator runningIcon(AssistantIconState state, double now) {
    AssistantIconAnimator a;
    a.setHost(true, 36, 36, now);
    a.update({state, 0.7, true, false}, now);
    return a;
}

void BM_IconTick(benchmark::State& state) {
    const auto iconState = static_cast<AssistantIconState>(state.range(0));
    double now = 10;
    AssistantIconAnimator a = runningIcon(iconState, now);
    const IconLayout layout = assistantIconLayout(36, 36);
    StrokeVertices vertices;
    for (auto _ : state) {
        now += 1.0 / 30;
        a.tick(now);
        vertices.clear();
        appendAssistantIconStrokes(vertices, a, a.figure(now), layout, Qt::black, 0.5);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = double(vertices.size());
    state.SetLabel("budget 0.3 ms");
}
BENCHMARK(BM_IconTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_WritingSecond(benchmark::State& state) {
    double now = 10;
    AssistantIconAnimator a = runningIcon(AssistantIconState::writing, now);
    const IconLayout layout = assistantIconLayout(36, 36);
    StrokeVertices vertices;
    std::uint64_t evaluated = 0;
    for (auto _ : state) {
        const auto before = AssistantIconMotion::figureEvaluations();
        for (int frame = 0; frame < 60; ++frame) {
            now += 1.0 / 60;
            vertices.clear();
            appendAssistantIconStrokes(vertices, a, a.figure(now), layout, Qt::black, 0.5);
            benchmark::DoNotOptimize(vertices.data());
        }
        evaluated += AssistantIconMotion::figureEvaluations() - before;
    }
    state.counters["figures evaluated"] = double(evaluated);
    if (evaluated != 0) state.SkipWithError("writing evaluated figures");
}
BENCHMARK(BM_WritingSecond)->Unit(benchmark::kMillisecond);

void BM_ListeningLineFrame(benchmark::State& state) {
    double t = 1000;
    for (auto _ : state) {
        t += 1.0 / 24;
        benchmark::DoNotOptimize(listeningLineStrokes(160, 24, t, true, false, 0.5));
    }
}
BENCHMARK(BM_ListeningLineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
