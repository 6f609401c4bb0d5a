// On-device transcription benchmarks over 30 s of speech spoken by espeak-ng (a synthetic signal
// when it is missing):
//  - whisper.cpp on a generated model with the tiny model's shapes (random weights: the decode
//    cost is real, the text is not), 4 threads. Random weights fail every quality threshold and
//    emit random timestamps (which makes whisper.cpp crawl through the audio in tiny seeks), so
//    decodes here run one temperature pass without timestamps: one encoder window and at most
//    224 tokens per window, about what a real model spends on speech;
//  - PocketSphinx with the installed English model, fed 1024-sample pieces;
//  - the Whisper channel transcriber (gate, chunking, pipeline, ladder, lines) over the same audio,
//    against the time its engine spent decoding: the pipeline's own overhead.
// Counters: rtf = processing seconds / audio seconds. VELTO_BENCH_WHISPER_THREADS sets whisper.cpp's
// threads (4 unless given).

#include "fakes/modelhub/GgmlModelWriter.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "transcription/ondevice/WhisperChannelTranscriber.h"
#include "transcription/ondevice/WhisperCppEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::ondevice;
using Clock = std::chrono::steady_clock;

namespace {

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

std::vector<float> readWav16(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const int data = bytes.indexOf("data");
    if (data < 0) return {};
    std::vector<float> samples((bytes.size() - data - 8) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = float(qFromLittleEndian<qint16>(bytes.constData() + data + 8 + 2 * i)) / 32768.0f;
    }
    return samples;
}

// 30 s of 16 kHz speech.
const std::vector<float>& speech30() {
    static const std::vector<float> samples = [] {
        std::vector<float> out;
        const QString raw = workDir().filePath("raw.wav");
        const QString wav = workDir().filePath("speech.wav");
        const QString text = QStringLiteral(
            "Good morning everyone, thanks for joining the weekly planning meeting. "
            "First we will go through the release schedule, then the open bugs, and finally the hiring plan. "
            "The release is planned for the end of next month, and the team feels good about the date. "
            "Please write down any risks you see, so that we can talk about them on Thursday. "
            "The weather is nice today and we will go to the park after lunch.");
        if (!QStandardPaths::findExecutable("espeak-ng").isEmpty() &&
            QProcess::execute("espeak-ng", {"-v", "en-us+m3", "-s", "140", "-w", raw, text}) == 0 &&
            QProcess::execute("sox", {"-R", raw, "-r", "16000", "-c", "1", "-b", "16", wav}) == 0) {
            out = readWav16(wav);
        }
        const std::size_t wanted = 30 * 16000;
        if (out.empty()) {  // a voiced synthetic signal with pauses
            out.resize(wanted);
            for (std::size_t i = 0; i < wanted; ++i) {
                const bool pause = (i / 16000) % 5 == 4;
                out[i] = pause ? 0.0f : 0.1f * float(std::sin(2 * M_PI * 180.0 * double(i) / 16000.0));
            }
        }
        while (out.size() < wanted) out.insert(out.end(), out.begin(), out.begin() + std::ptrdiff_t(std::min(out.size(), wanted - out.size())));
        out.resize(wanted);
        return out;
    }();
    return samples;
}

const QString& modelFile() {
    static const QString path = [] {
        const QString file = workDir().filePath("tiny.bin");
        test::writeGgmlModel(file);
        return file;
    }();
    return path;
}

std::shared_ptr<WhisperCppEngine> engine() {
    static std::shared_ptr<WhisperCppEngine> shared = [] {
        WhisperCppEngine::Settings settings;
        // VELTO_BENCH_WHISPER_THREADS: ggml's threads spin at barriers and stall on a machine
        // already busy with other work, where one thread measures more steadily.
        bool given = false;
        const int threads = qEnvironmentVariableIntValue("VELTO_BENCH_WHISPER_THREADS", &given);
        settings.threads = given && threads > 0 ? threads : 4;
        settings.minimumTimeLimit = std::chrono::minutes(20);  // measure, never stop, on a busy machine
        return WhisperCppEngine::load(modelFile(), settings);
    }();
    return shared;
}

// One decode pass: see above.
DecodingOptions onePass(std::optional<QString> language) {
    auto options = DecodingOptions::forLanguage(std::move(language));
    options.temperatureFallbackCount = 0;
    options.withoutTimestamps = true;
    return options;
}

// Measures the time spent inside the engine (with one decode pass per call).
class TimedEngine final : public WhisperEngine {
public:
    explicit TimedEngine(std::shared_ptr<WhisperEngine> inner) : inner_(std::move(inner)) {}
    WhisperResults transcribe(std::span<const float> samples, const DecodingOptions& options) override {
        const auto start = Clock::now();
        auto single = options;
        single.temperatureFallbackCount = 0;
        single.withoutTimestamps = true;
        auto results = inner_->transcribe(samples, single);
        decodeNs += (Clock::now() - start).count();
        ++decodes;
        return results;
    }
    QString detectLanguage(std::span<const float> samples) override { return inner_->detectLanguage(samples); }
    void abort() override { inner_->abort(); }
    std::atomic<long long> decodeNs{0};
    std::atomic<int> decodes{0};

private:
    std::shared_ptr<WhisperEngine> inner_;
};

void BM_WhisperCppRealTimeFactor(benchmark::State& state) {
    const auto& audio = speech30();
    auto whisper = engine();
    for (auto _ : state) {
        const auto start = Clock::now();
        try {
            auto results = whisper->transcribe(audio, onePass(QStringLiteral("en")));
            benchmark::DoNotOptimize(results);
        } catch (const WhisperEngineError& error) {
            state.SkipWithError(error.what());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["rtf"] = benchmark::Counter(30.0 * double(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PocketSphinxRealTimeFactor(benchmark::State& state) {
    const auto& audio = speech30();
    platform::speech::PocketSphinxRecognition recognition;
    if (!recognition.isAvailable()) {
        state.SkipWithError("no PocketSphinx model installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
        state.ResumeTiming();
        const auto start = Clock::now();
        std::size_t words = 0;
        for (std::size_t at = 0; at < audio.size(); at += 1024) {
            const auto piece = std::span<const float>(audio).subspan(at, std::min<std::size_t>(1024, audio.size() - at));
            for (const auto& r : recognizer->process(piece)) words += r.words.size();
        }
        for (const auto& r : recognizer->finish()) words += r.words.size();
        benchmark::DoNotOptimize(words);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["rtf"] = benchmark::Counter(30.0 * double(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WhisperPipelineOverhead(benchmark::State& state) {
    const auto& audio = speech30();
    double overheadSeconds = 0;
    double decodeSeconds = 0;
    int decodes = 0;
    for (auto _ : state) {
        auto timed = std::make_shared<TimedEngine>(engine());
        auto pipeline = std::make_shared<WhisperPipeline>();
        auto transcriber = WhisperChannelTranscriber::create(AudioChannel::microphone, timed, pipeline, QStringLiteral("en"),
                                                             MeetingLanguage::english);
        const auto start = Clock::now();
        for (std::size_t at = 0; at < audio.size(); at += 1024) {
            transcriber->appendSpeechSamples(
                {audio.begin() + std::ptrdiff_t(at), audio.begin() + std::ptrdiff_t(std::min(audio.size(), at + 1024))});
        }
        QCoro::waitFor(transcriber->finish());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double decode = double(timed->decodeNs.load()) / 1e9;
        overheadSeconds += wall - decode;
        decodeSeconds += decode;
        decodes += timed->decodes.load();
        state.SetIterationTime(wall);
    }
    const double n = double(state.iterations());
    state.counters["overhead_ms"] = overheadSeconds / n * 1000.0;
    state.counters["decode_s"] = decodeSeconds / n;
    state.counters["decodes"] = double(decodes) / n;
    state.counters["overhead_share"] = overheadSeconds / std::max(1e-9, overheadSeconds + decodeSeconds);
}

// The same audio cut where the transcriber would cut it, each chunk decoded bare.
void BM_WhisperBareDecodeOfChunks(benchmark::State& state) {
    const auto& audio = speech30();
    auto whisper = engine();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (std::size_t at = 0; at < audio.size(); at += 12 * 16000) {
            const auto chunk = std::span<const float>(audio).subspan(at, std::min<std::size_t>(12 * 16000, audio.size() - at));
            try {
                auto results = whisper->transcribe(chunk, onePass(QStringLiteral("en")));
                benchmark::DoNotOptimize(results);
            } catch (const WhisperEngineError&) {
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["rtf"] = benchmark::Counter(30.0 * double(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_WhisperCppRealTimeFactor)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_PocketSphinxRealTimeFactor)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_WhisperBareDecodeOfChunks)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WhisperPipelineOverhead)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
