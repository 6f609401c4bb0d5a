// Costs of the text work done for every transcript update and line: glossary correction against a
// full glossary, the echo line filter against the heard lines around a line, and the speech
// timeline's add on the audio path.
#include "audio/SpeechTimeline.h"
#include "transcription/EchoFilter.h"
#include "transcription/GlossaryCorrection.h"
#include "transcription/WhisperSegments.h"

#include <benchmark/benchmark.h>

using namespace velto;

namespace {

std::vector<transcription::GlossaryTerm> glossaryOf(int count) {
    std::vector<transcription::GlossaryTerm> terms;
    for (int i = 0; i < count; ++i)
        terms.push_back({QString("Productname%1").arg(i), {QString("pn%1").arg(i), QString("prod %1").arg(i)}});
    terms.push_back({"Kubernetes", {"k8s"}});
    return terms;
}

const QString sentence = QStringLiteral(
    "so we moved the k8s cluster to the new region last week and the productname12 dashboards "
    "looked fine until somebody noticed that the alerts were still pointing at the old one");

void BM_GlossaryCorrection(benchmark::State& state) {
    const auto terms = glossaryOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(transcription::GlossaryCorrection::correct(sentence, terms));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlossaryCorrection)->Arg(0)->Arg(50)->Arg(500);

void BM_EchoFilter(benchmark::State& state) {
    const transcription::EchoFilter::Line line{"we should really move the alerts to the new region before friday", 30, 34, QString("en")};
    std::vector<transcription::EchoFilter::Line> heard;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        heard.push_back({"and then the alerts will keep pointing at the old region unless someone moves them",
                         20.0 + i * 2, 22.0 + i * 2, QString("en")});
    for (auto _ : state) benchmark::DoNotOptimize(transcription::EchoFilter::filter(line, heard));
}
BENCHMARK(BM_EchoFilter)->Arg(1)->Arg(8)->Arg(40);

void BM_WhisperSegmentsClean(benchmark::State& state) {
    std::vector<transcription::WhisperSegments::Segment> segments;
    for (int i = 0; i < 12; ++i)
        segments.push_back({i * 2.0, i * 2.0 + 1.9, QString("segment number %1 with a few words").arg(i), 0.05, -0.3});
    for (auto _ : state) benchmark::DoNotOptimize(transcription::WhisperSegments::clean(segments, 30));
}
BENCHMARK(BM_WhisperSegmentsClean);

void BM_SpeechTimelineAdd(benchmark::State& state) {
    audio::SpeechTimeline timeline(audio::SpeechTimeline::standardMergeGap, audio::SpeechTimeline::standardKeep);
    double t = 0;
    for (auto _ : state) {
        // A 20 ms voiced block every 50 ms: an hour of meeting keeps about 600 s of spans.
        timeline.add(t, t + 0.02);
        t += 0.5;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpeechTimelineAdd);

}  // namespace

BENCHMARK_MAIN();
