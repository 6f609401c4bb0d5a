// The performance watch's recording operations sit on hot paths (every final line, every list
// build, every decoded chunk): each should cost a lock and a few additions, also while other
// threads record at the same time.
#include "diagnostics/MeetingDiagnostics.h"
#include "diagnostics/MeetingPerformance.h"
#include "platform/system/FakeSystemInfo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

velto::diagnostics::MeetingPerformance& watch() {
    static velto::platform::system::FakeSystemInfo system;
    static velto::diagnostics::MeetingPerformance* instance = [] {
        velto::diagnostics::MeetingPerformance::Environment environment;
        environment.system = &system;
        environment.postToMain = [](std::function<void()>) {};
        environment.timer = false;
        auto* w = new velto::diagnostics::MeetingPerformance(std::move(environment));
        w->start();
        w->waitForQueue();
        return w;
    }();
    return *instance;
}

void BM_RecordLine(benchmark::State& state) {
    auto& w = watch();
    for (auto _ : state) w.recordLine(1.25);
}
BENCHMARK(BM_RecordLine)->Threads(1)->Threads(4);

void BM_RecordWhisperChunk(benchmark::State& state) {
    auto& w = watch();
    for (auto _ : state) w.recordWhisperChunk(5.0, 0.8, 0.1);
}
BENCHMARK(BM_RecordWhisperChunk)->Threads(1)->Threads(4);

void BM_RecordListBuild(benchmark::State& state) {
    auto& w = watch();
    for (auto _ : state) w.recordListBuild(120, 0.7);
}
BENCHMARK(BM_RecordListBuild);

void BM_ReportJsonRoundTrip(benchmark::State& state) {
    velto::diagnostics::MeetingDiagnostics report;
    report.whisper.resize(4);
    report.echo = velto::diagnostics::MeetingDiagnostics::Echo({3, 10, 6, 8}, 0);
    for (auto _ : state) {
        auto text = report.sanitized().toJsonText();
        benchmark::DoNotOptimize(velto::diagnostics::MeetingDiagnostics::fromJsonText(text));
    }
}
BENCHMARK(BM_ReportJsonRoundTrip);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
