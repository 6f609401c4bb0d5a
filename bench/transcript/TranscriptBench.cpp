// Both run on every change of a live transcript: grouping 5,000 live lines into the last 150
// passages, and applying those passages to the list model (the last one changed, as while a
// preview line grows).
#include "ui/transcript/PassageListModel.h"

#include <benchmark/benchmark.h>

using namespace velto::ui::transcript;
using velto::recorder::Line;

namespace {

std::vector<Line> liveLines(int count) {
    std::vector<Line> out;
    out.reserve(static_cast<size_t>(count));
    const QString speakers[] = {QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Chloé")};
    for (int i = 0; i < count; ++i) {
        Line l;
        l.id = QUuid::createUuid();
        l.channel = i % 7 == 0 ? velto::store::model::AudioChannel::microphone : velto::store::model::AudioChannel::system;
        l.speaker = speakers[(i / 4) % 3];
        l.language = QStringLiteral("en");
        l.start = i * 1.5;
        l.end = i * 1.5 + 1.2;
        l.text = QStringLiteral("and then we looked at the numbers for the second quarter %1").arg(i);
        l.isFinal = i < count - 2;
        out.push_back(std::move(l));
    }
    return out;
}

void GroupFiveThousandLines(benchmark::State& state) {
    const auto lines = liveLines(5000);
    for (auto _ : state) {
        auto passages = Passage<Line>::group(lines, 150);
        benchmark::DoNotOptimize(passages);
    }
}
BENCHMARK(GroupFiveThousandLines)->Unit(benchmark::kMicrosecond);

void ApplyToListModel(benchmark::State& state) {
    auto lines = liveLines(5000);
    PassageListModel model;
    model.apply(passageRows(Passage<Line>::group(lines, 150), passageRow));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lines.back().text = QStringLiteral("growing preview %1").arg(++n);
        auto rows = passageRows(Passage<Line>::group(lines, 150), passageRow);
        state.ResumeTiming();
        model.apply(std::move(rows));
    }
}
BENCHMARK(ApplyToListModel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
