// What both channels of a call cost their recognizers while both talk, fed as the application feeds
// them: each channel's sentences back to back (only the pauses espeak-ng leaves around a sentence
// between them), the two channels in turn in 1024-sample pieces. A call opens with talk, or after a
// silent minute of both channels (digital silence: nothing played yet). Counter: call_cpu_percent
// (the feeding thread's processor time per second of talk, as % of a core; the decoders run on the
// thread that feeds them), cpu_percent (per talking channel).

#include "../SpokenSpeech.h"
#include "platform/speech/PocketSphinxRecognition.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <span>

using namespace velto;

namespace {

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A minute of one voice talking on: the sentences spoken one after another, round again.
std::vector<float> talk(const QTemporaryDir& dir, const char* voice, int wordsPerMinute, const QStringList& sentences) {
    std::vector<std::vector<float>> spoken;
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        spoken.push_back(bench::spokenAt16k(dir.path(), QStringLiteral("%1-%2").arg(QLatin1String(voice)).arg(i),
                                            QString::fromLatin1(voice), wordsPerMinute, sentences[i]));
        if (spoken.back().empty()) return {};
    }
    std::vector<float> stream;
    for (std::size_t i = 0; stream.size() < 60 * 16000; i = (i + 1) % spoken.size())
        stream.insert(stream.end(), spoken[i].begin(), spoken[i].end());
    return stream;
}

void BM_TalkingCall(benchmark::State& state) {
    const bool afterSilence = state.range(0) != 0;
    QTemporaryDir dir;
    const std::vector<float> streams[] = {
        talk(dir, "en-us", 150,
             {QStringLiteral("my brother bought a red car last week and the doctor told him to drink more water"),
              QStringLiteral("first we will go through the release schedule and then the open bugs"),
              QStringLiteral("can you send me the numbers from the last quarter before friday")}),
        talk(dir, "en-us+f3", 150,
             {QStringLiteral("good morning everyone thanks for joining the weekly planning meeting on the release"),
              QStringLiteral("please write down any risks you see so that we can talk about them on thursday"),
              QStringLiteral("we should hire two more people for the support team this year")}),
    };
    platform::speech::PocketSphinxRecognition recognition;
    if (streams[0].empty() || streams[1].empty() || !recognition.isAvailable()) {
        state.SkipWithError("espeak-ng, sox or the PocketSphinx model is missing");
        return;
    }
    constexpr std::size_t piece = 1024;
    double cpu = 0, audio = 0;
    for (auto _ : state) {
        // One recognizer opened beforehand and kept open so that the model's reading is not counted.
        auto warm = recognition.makeRecognizer(QStringLiteral("en-US"));
        warm->process(std::vector<float>(1600, 0.01f));
        std::unique_ptr<platform::speech::SpeechRecognizer> recognizers[] = {recognition.makeRecognizer(QStringLiteral("en-US")),
                                                                              recognition.makeRecognizer(QStringLiteral("en-US"))};
        if (afterSilence) {
            const std::vector<float> silence(piece, 0.0f);
            for (std::size_t at = 0; at < 60 * 16000; at += piece)
                for (auto& recognizer : recognizers) benchmark::DoNotOptimize(recognizer->process(silence));
        }
        const double start = threadSeconds();
        const std::size_t length = std::min(streams[0].size(), streams[1].size());
        for (std::size_t at = 0; at < length; at += piece)
            for (std::size_t c = 0; c < 2; ++c)
                benchmark::DoNotOptimize(
                    recognizers[c]->process(std::span<const float>(streams[c]).subspan(at, std::min(piece, length - at))));
        for (auto& recognizer : recognizers) benchmark::DoNotOptimize(recognizer->finish());
        cpu = threadSeconds() - start;
        audio = double(length) / 16000.0;
        state.SetIterationTime(cpu);
    }
    state.counters["call_cpu_percent"] = 100.0 * cpu / audio;
    state.counters["cpu_percent"] = 50.0 * cpu / audio;
}

}  // namespace

// 0: the call opens with talk; 1: after a silent minute.
BENCHMARK(BM_TalkingCall)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
