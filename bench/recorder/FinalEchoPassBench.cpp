// The last echo pass of a finished meeting: every final microphone line against every final
// system line, on a two-hour transcript (a line every 4 s on each channel).
#include "platform/audio/FakeSoundServer.h"
#include "recorder/MeetingRecorder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::recorder;

static void FinalEchoPassTwoHours(benchmark::State& state) {
    MeetingRecorder::Services services;
    services.soundServer = std::make_shared<platform::audio::FakeSoundServer>();
    services.speakerMonitor = false;
    services.followSystemSleep = false;
    MeetingRecorder recorder(std::move(services));
    const int perChannel = 2 * 3600 / 4;
    for (int i = 0; i < perChannel; ++i) {
        const double at = i * 4.0;
        recorder.handleUpdate(transcription::TranscriptUpdate(AudioChannel::system,
                                                QStringLiteral("the far end talks about item %1 of the plan today").arg(i),
                                                at, at + 3.5, true),
                              AudioChannel::system);
        recorder.handleUpdate(transcription::TranscriptUpdate(AudioChannel::microphone,
                                                QStringLiteral("and here I answer question %1 with my own words").arg(i),
                                                at + 1, at + 4, true),
                              AudioChannel::microphone);
    }
    for (auto _ : state) {
        recorder.dropEchoLines(std::nullopt);
        benchmark::DoNotOptimize(recorder.lines().size());
    }
    state.counters["lines"] = double(recorder.lines().size());
}
BENCHMARK(FinalEchoPassTwoHours)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
