// Runs on every change of a live transcript's lines: grouping 5,000 display lines into the last
// 150 passages, timed and reported to the meeting performance watch (budget: 1 ms).
#include "ui/live/LivePassages.h"

#include <benchmark/benchmark.h>

using velto::ui::live::MeetingWorkspaceModel;

namespace {

std::vector<MeetingWorkspaceModel::Line> displayLines(int count) {
    std::vector<MeetingWorkspaceModel::Line> out;
    out.reserve(size_t(count));
    const QString speakers[] = {QStringLiteral("You"), QStringLiteral("Ana"), QStringLiteral("Speaker 2")};
    for (int i = 0; i < count; ++i) {
        MeetingWorkspaceModel::Line l;
        l.id = QUuid::createUuid();
        const int who = (i / 4) % 3;
        l.speaker = speakers[who];
        l.isMe = who == 0;
        if (who == 2) {
            l.speakerId = QStringLiteral("s2");
            l.isUnnamedVoice = true;
        }
        l.language = QStringLiteral("en");
        l.start = i * 1.5;
        l.end = i * 1.5 + 1.2;
        l.text = QStringLiteral("and then we looked at the numbers for the second quarter %1").arg(i);
        l.isFinal = i < count - 2;
        out.push_back(std::move(l));
    }
    return out;
}

void RecentPassagesOfFiveThousandLines(benchmark::State& state) {
    const auto lines = displayLines(5000);
    for (auto _ : state) {
        auto passages = velto::ui::live::recentLivePassages(lines);
        benchmark::DoNotOptimize(passages);
    }
}
BENCHMARK(RecentPassagesOfFiveThousandLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
