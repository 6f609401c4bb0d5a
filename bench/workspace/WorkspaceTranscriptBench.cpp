// The workspace meeting page's transcript tab: 10,000 lines of a long meeting (three speakers in
// turns of one to six lines, two to seven seconds apart, a few with a second sentence) grouped
// into passages with their turns, times, names and joined texts, as the page does once the lines
// load. Goal: 5 ms.
#include "ui/workspace/WorkspaceMeetingLayout.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace velto;
using namespace velto::store::model;

namespace {

constexpr int kLines = 10000;

std::vector<api::WorkspaceTranscriptLine> lines() {
    std::vector<api::WorkspaceTranscriptLine> out;
    out.reserve(kLines);
    const QString speakers[] = {QStringLiteral("Sam Lee"), QStringLiteral("Priya Patel"), QString()};
    double at = 0;
    int speaker = 0, left = 1;
    for (int i = 0; i < kLines; ++i) {
        if (--left == 0) {
            speaker = (speaker + 1 + i % 2) % 3;
            left = 1 + (i * 7) % 6;
        }
        api::WorkspaceTranscriptLine line;
        line.id = QStringLiteral("seg-%1").arg(i);
        line.start = at;
        line.text = i % 5 ? QStringLiteral("  We talked about the budget for the next quarter. ")
                          : QStringLiteral("Then the roadmap review moves to next week, and hiring starts in January.");
        if (!speakers[speaker].isEmpty()) line.speaker = speakers[speaker];
        line.channel = speakers[speaker].isEmpty() ? AudioChannel::microphone : AudioChannel::system;
        out.push_back(std::move(line));
        at += 2 + (i * 13) % 6;
    }
    return out;
}

void BM_PassagesOf10000TranscriptLines(benchmark::State& state) {
    const auto input = lines();
    size_t passages = 0;
    for (auto _ : state) {
        const auto rows = ui::workspace::transcriptPassages(input, true, QStringLiteral("Dana Demo"));
        passages = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["passages"] = double(passages);
    if (passages < 1000) state.SkipWithError("too few passages for the lines");
}
BENCHMARK(BM_PassagesOf10000TranscriptLines)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
