// One frame of the sign-in ink field at its largest (1090 × 752, dots already laid out): sorting
// the dots into levels and writing each level's triangles should take at most 2 ms and make at
// most 19 fills.
#include "ui/signin/AuthFlowingInk.h"
#include "ui/signin/FlowingInk.h"

#include <benchmark/benchmark.h>

using namespace velto::ui::signin;

namespace {

void BM_InkFrame(benchmark::State& state) {
    const auto pattern = state.range(0) ? InkPattern::permissionWaves : InkPattern::circulating;
    const auto dots = inkDots(pattern, {1090, 752});
    InkMesh mesh;
    mesh.build(dots);
    InkFrame frame;
    std::vector<std::vector<InkMesh::Vertex>> buffers(ink::levels);
    double t = 0;
    int fills = 0;
    int worst = 0;
    for (auto _ : state) {
        t += 1.0 / 24;
        fills = mesh.paint(frame, dots, t, false, [&](int level, int count) {
            auto& b = buffers[size_t(level)];
            b.resize(size_t(count));
            return b.data();
        });
        worst = std::max(worst, fills);
        benchmark::DoNotOptimize(buffers.data());
    }
    state.counters["dots"] = double(dots.size());
    state.counters["fills"] = worst;
    if (worst > 19) state.SkipWithError("more than 19 fills in a frame");
}
BENCHMARK(BM_InkFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
