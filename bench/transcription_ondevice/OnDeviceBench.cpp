// On-device transcription benchmarks over 30 s of speech spoken by espeak-ng (a synthetic signal
// when it is missing):
//  - whisper.cpp on a generated model with the tiny model's shapes (random weights: the decode
//    cost is real, the text is not), the engine's threads. Random weights fail every quality threshold and
//    emit random timestamps (which makes whisper.cpp crawl through the audio in tiny seeks), so
//    decodes here run one temperature pass without timestamps: one encoder window and at most
//    224 tokens per window, about what a real model spends on speech;
//  - PocketSphinx with the installed English model, fed 1024-sample pieces;
//  - the Whisper channel transcriber (gate, chunking, pipeline, ladder, lines) over the same audio,
//    against the time its engine spent decoding: the pipeline's own overhead;
//  - the transcriber fed spoken sentences with pauses in real time, as a meeting feeds it, on the
//    generated model whose decoder writes one short line (GgmlDecoder::fixedLine) with the
//    application's own decoding options and engine settings: the time from the end of each
//    sentence's speech to its final line (goal 1.5 s), and the decode work of previews and finals
//    against the finals alone (goal 2×). The work is the process's CPU time during each decode
//    (decodes run one at a time; the feeding thread and the event loop add a little), which
//    holds steadier than the decode's wall time on a loaded machine; the wall-time figure is
//    printed beside it. whisper.cpp's threads spin while they wait for each other, and that
//    spinning counts as CPU time too.
// Counters: rtf = processing seconds / audio seconds. VELTO_BENCH_WHISPER_THREADS sets whisper.cpp's
// threads (the engine's own choice unless given).

#include "../ResidentMemory.h"
#include "../SpokenSpeech.h"
#include "fakes/modelhub/GgmlModelWriter.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "transcription/ondevice/WhisperChannelTranscriber.h"
#include "transcription/ondevice/WhisperCppEngine.h"
#include "transcription/ondevice/WhisperModelFiles.h"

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
#include <cstdio>
#include <ctime>
#include <mutex>
#include <qcoro/qcorotask.h>
#include <thread>
#include <map>
#include <sched.h>
#include <QFileInfo>

using namespace velto;
using namespace velto::store::model;
using velto::bench::residentMB;
using namespace velto::transcription::ondevice;
using Clock = std::chrono::steady_clock;

namespace {

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// A sentence spoken by espeak-ng as 16 kHz samples; empty when espeak-ng or sox is missing.
std::vector<float> spoken(const QString& text, const QString& name) {
    return velto::bench::spokenAt16k(workDir().path(), name, QStringLiteral("en-us+m3"), 140, text);
}

// 30 s of 16 kHz speech.
const std::vector<float>& speech30() {
    static const std::vector<float> samples = [] {
        const QString text = QStringLiteral(
            "Good morning everyone, thanks for joining the weekly planning meeting. "
            "First we will go through the release schedule, then the open bugs, and finally the hiring plan. "
            "The release is planned for the end of next month, and the team feels good about the date. "
            "Please write down any risks you see, so that we can talk about them on Thursday. "
            "The weather is nice today and we will go to the park after lunch.");
        std::vector<float> out = spoken(text, QStringLiteral("speech"));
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

// The generated model whose decoder writes one fixed short line (GgmlDecoder::fixedLine): decodes
// with the application's own options cost what a trained model's do on a spoken line.
const QString& lineModelFile() {
    static const QString path = [] {
        const QString file = workDir().filePath("line.bin");
        test::writeGgmlModel(file, test::GgmlModelShape::tiny(), true, 1, test::GgmlDecoder::fixedLine);
        return file;
    }();
    return path;
}

WhisperCppEngine::Settings benchSettings() {
    WhisperCppEngine::Settings settings;
    // VELTO_BENCH_WHISPER_THREADS: ggml's threads spin at barriers and stall on a machine
    // already busy with other work, where one thread measures more steadily.
    bool given = false;
    const int threads = qEnvironmentVariableIntValue("VELTO_BENCH_WHISPER_THREADS", &given);
    if (given && threads > 0) settings.threads = threads;
    settings.minimumTimeLimit = std::chrono::minutes(20);  // measure, never stop, on a busy machine
    // VELTO_BENCH_WHISPER_FLASH=0/1 sets the engine's flash attention (for comparison).
    if (qEnvironmentVariableIsSet("VELTO_BENCH_WHISPER_FLASH"))
        settings.flashAttention = qEnvironmentVariableIntValue("VELTO_BENCH_WHISPER_FLASH") == 1;
    // VELTO_BENCH_WHISPER_FIT=0 runs the finals' encoder on the whole 30 s window (for comparison).
    if (qEnvironmentVariableIsSet("VELTO_BENCH_WHISPER_FIT"))
        settings.fitAudioContext = qEnvironmentVariableIntValue("VELTO_BENCH_WHISPER_FIT") == 1;
    return settings;
}

std::shared_ptr<WhisperCppEngine> lineEngine() {
    static std::shared_ptr<WhisperCppEngine> shared = WhisperCppEngine::load(lineModelFile(), benchSettings());
    return shared;
}

std::shared_ptr<WhisperCppEngine> engine() {
    static std::shared_ptr<WhisperCppEngine> shared = WhisperCppEngine::load(modelFile(), benchSettings());
    return shared;
}

// One decode pass: see above.
DecodingOptions onePass(DecodingOptions options) {
    options.temperatureFallbackCount = 0;
    options.withoutTimestamps = true;
    return options;
}
DecodingOptions onePass(std::optional<QString> language) { return onePass(DecodingOptions::forLanguage(std::move(language))); }

// The process's CPU time, in nanoseconds.
long long processCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Measures the time spent inside the engine (with one decode pass per call), previews apart: wall
// time, and the process's CPU time over the decode.
class TimedEngine final : public WhisperEngine {
public:
    // appOptions: the decodes keep the transcriber's options (for the fixed-line model).
    explicit TimedEngine(std::shared_ptr<WhisperEngine> inner, bool appOptions = false)
        : inner_(std::move(inner)), appOptions_(appOptions) {}
    DecodingOptions passed(const DecodingOptions& options) const { return appOptions_ ? options : onePass(options); }
    WhisperResults transcribe(std::span<const float> samples, const DecodingOptions& options) override {
        const auto start = Clock::now();
        const long long cpu = processCpuNs();
        auto results = inner_->transcribe(samples, passed(options));
        decodeCpuNs += processCpuNs() - cpu;
        decodeNs += (Clock::now() - start).count();
        ++decodes;
        return results;
    }
    WhisperResults transcribePreview(std::span<const float> samples, const DecodingOptions& options,
                                     const std::atomic<bool>& superseded) override {
        const auto start = Clock::now();
        const long long cpu = processCpuNs();
        auto account = [&] {
            previewCpuNs += processCpuNs() - cpu;
            previewNs += (Clock::now() - start).count();
            ++previews;
        };
        try {
            auto results = plainPreviews ? inner_->transcribe(samples, passed(options))
                                         : inner_->transcribePreview(samples, passed(options), superseded);
            account();
            return results;
        } catch (...) {
            account();
            throw;
        }
    }
    QString detectLanguage(std::span<const float> samples) override { return inner_->detectLanguage(samples); }
    void abort() override { inner_->abort(); }
    std::atomic<long long> decodeNs{0};
    std::atomic<int> decodes{0};
    std::atomic<long long> previewNs{0};
    std::atomic<int> previews{0};
    std::atomic<long long> decodeCpuNs{0};
    std::atomic<long long> previewCpuNs{0};
    // VELTO_BENCH_PLAIN_PREVIEWS=1: previews decoded as plain decodes that never give way (for comparison).
    const bool plainPreviews = qEnvironmentVariableIntValue("VELTO_BENCH_PLAIN_PREVIEWS") == 1;

private:
    std::shared_ptr<WhisperEngine> inner_;
    bool appOptions_ = false;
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
                                                             transcription::MeetingLanguage::english);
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

// What an engine of its own adds to the process: once loaded, and once it has decoded a final
// and a preview. Run on its own (--benchmark_filter=EngineResident) for figures that no other
// benchmark's engine shares.
void BM_WhisperEngineResident(benchmark::State& state) {
    const auto chunk = std::span<const float>(speech30()).subspan(0, 8 * 16000);
    (void)modelFile();
    double loaded = 0, decoding = 0;
    for (auto _ : state) {
        const double before = residentMB();
        WhisperCppEngine::Settings settings;
        settings.threads = 1;
        settings.minimumTimeLimit = std::chrono::minutes(20);
        if (qEnvironmentVariableIsSet("VELTO_BENCH_WHISPER_FLASH"))
            settings.flashAttention = qEnvironmentVariableIntValue("VELTO_BENCH_WHISPER_FLASH") == 1;
        auto whisper = WhisperCppEngine::load(modelFile(), settings);
        loaded = residentMB() - before;
        const std::atomic<bool> never{false};
        try {
            benchmark::DoNotOptimize(whisper->transcribe(chunk, onePass(QStringLiteral("en"))));
            benchmark::DoNotOptimize(whisper->transcribePreview(chunk, onePass(QStringLiteral("en")), never));
        } catch (const WhisperEngineError& error) {
            state.SkipWithError(error.what());
            return;
        }
        decoding = residentMB() - before;
        state.SetIterationTime(1);
    }
    state.counters["loaded_mb"] = loaded;
    state.counters["decoded_mb"] = decoding;
    std::printf("engine: %.1f MB once loaded, %.1f MB once it has decoded\n", loaded, decoding);
}

// One 4 s chunk decoded as a final (the whole 30 s encoder window) and as a preview (the window
// fitted to the audio). Arg 0: final, 1: preview.
void BM_WhisperChunkDecode(benchmark::State& state) {
    const auto chunk = std::span<const float>(speech30()).subspan(0, 4 * 16000);
    auto whisper = engine();
    const std::atomic<bool> never{false};
    for (auto _ : state) {
        const auto start = Clock::now();
        try {
            auto results = state.range(0) == 1 ? whisper->transcribePreview(chunk, onePass(QStringLiteral("en")), never)
                                               : whisper->transcribe(chunk, onePass(QStringLiteral("en")));
            benchmark::DoNotOptimize(results);
        } catch (const WhisperEngineError& error) {
            state.SkipWithError(error.what());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// Spoken sentences with 2 s pauses between them, and where each sentence's speech ends: the end
// of its last 1024-sample piece that the transcriber's gate calls voiced.
struct SpokenMeeting {
    std::vector<float> samples;
    std::vector<double> speechStarts, speechEnds;  // seconds, one per sentence
};

constexpr std::size_t feedPiece = 1024;

SpokenMeeting speakMeeting(const QStringList& texts, const QString& name) {
    SpokenMeeting m;
    const std::size_t gap = 2 * 16000;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    m.samples.assign(gap / 2, 0.0f);
    for (int i = 0; i < texts.size(); ++i) {
        const auto sentence = spoken(texts[i], QStringLiteral("%1%2").arg(name).arg(i));
        if (sentence.empty()) return SpokenMeeting{};
        spans.emplace_back(m.samples.size(), m.samples.size() + sentence.size());
        m.samples.insert(m.samples.end(), sentence.begin(), sentence.end());
        m.samples.insert(m.samples.end(), gap, 0.0f);
    }
    for (const auto& [from, to] : spans) {
        std::optional<double> first, last;
        for (std::size_t at = from - from % feedPiece; at < to; at += feedPiece) {
            const std::size_t end = std::min(at + feedPiece, m.samples.size());
            float sum = 0;
            for (std::size_t i = at; i < end; ++i) sum += m.samples[i] * m.samples[i];
            if (std::sqrt(sum / float(end - at)) < WhisperChannelTranscriber::voiceThreshold) continue;
            if (!first) first = double(at) / 16000.0;
            last = double(end) / 16000.0;
        }
        if (!first) return SpokenMeeting{};
        m.speechStarts.push_back(*first);
        m.speechEnds.push_back(*last);
    }
    return m;
}

// Short sentences (arg 0), or long utterances of 6 to 7.5 s (arg 1).
const SpokenMeeting& spokenMeeting(bool longUtterances) {
    static const SpokenMeeting sentences = speakMeeting({
        QStringLiteral("Good morning everyone and thanks for joining the weekly planning meeting"),
        QStringLiteral("First we will go through the release schedule"),
        QStringLiteral("The release is planned for the end of next month and the team feels good about the date"),
        QStringLiteral("Please write down any risks you see"),
        QStringLiteral("We can talk about them on Thursday after the design review"),
        QStringLiteral("The weather is nice today so we will go to the park after lunch"),
        QStringLiteral("That is all for now and see you next week"),
    }, QStringLiteral("sentence"));
    static const SpokenMeeting utterances = speakMeeting({
        QStringLiteral("When we look back at the last quarter we can see that the new onboarding flow brought in more "
                       "customers than planned"),
        QStringLiteral("The support team answered almost every ticket within a day even though two of the people were "
                       "away for most of the month"),
        QStringLiteral("For the next release we would like to finish the search work and then spend a few weeks on the "
                       "speed of the application"),
        QStringLiteral("If anyone has concerns about the plan or the dates please send them to me before the end of the "
                       "week so we can talk"),
    }, QStringLiteral("utterance"));
    return longUtterances ? utterances : sentences;
}

// The transcriber as a meeting drives it: 1024-sample pieces handed in as they would be captured
// (each at the moment its last sample was heard), the updates read on this thread's event loop.
void BM_WhisperRealTimeSpeech(benchmark::State& state) {
    const auto& meeting = spokenMeeting(state.range(0) == 1);
    if (meeting.samples.empty()) {
        state.SkipWithError("espeak-ng or sox is missing");
        return;
    }
    auto whisper = lineEngine();
    try {
        (void)whisper->transcribe(std::span<const float>(meeting.samples).subspan(16000, 16000),
                                  DecodingOptions::forLanguage(QStringLiteral("en")));
    } catch (const WhisperEngineError& error) {
        state.SkipWithError(error.what());
        return;
    }
    const std::size_t sentences = meeting.speechEnds.size();
    std::vector<double> latencies;
    std::vector<double> waits;
    std::mutex waitsLock;
    double previewSeconds = 0, finalSeconds = 0;
    double previewCpuSeconds = 0, finalCpuSeconds = 0;
    int previewDecodes = 0, previewsShown = 0;
    for (auto _ : state) {
        auto timed = std::make_shared<TimedEngine>(whisper, true);
        auto pipeline = std::make_shared<WhisperPipeline>();
        // How long each chunk waited for the work before it (a preview giving way, or another chunk).
        auto recordChunk = [&waits, &waitsLock](double, double, double queueWaitSeconds) {
            const std::lock_guard guard(waitsLock);
            waits.push_back(queueWaitSeconds);
        };
        auto transcriber = WhisperChannelTranscriber::create(AudioChannel::microphone, timed, pipeline, QStringLiteral("en"),
                                                             transcription::MeetingLanguage::english, 0, recordChunk);
        struct Arrival {
            transcription::TranscriptUpdate update;
            double at;
        };
        std::vector<Arrival> arrivals;
        const auto start = Clock::now();
        auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        auto reading = [](transcription::TranscriptUpdates updates, std::vector<Arrival>& into, auto since) -> QCoro::Task<void> {
            while (auto update = co_await updates->next()) into.push_back({*update, since()});
        }(transcriber->updates(), arrivals, since);
        std::atomic<bool> fed{false};
        std::thread feeder([&] {
            for (std::size_t at = 0; at < meeting.samples.size(); at += feedPiece) {
                const std::size_t end = std::min(at + feedPiece, meeting.samples.size());
                std::this_thread::sleep_until(start + std::chrono::microseconds(std::int64_t(double(end) / 16.0 * 1000.0)));
                transcriber->appendSpeechSamples({meeting.samples.begin() + std::ptrdiff_t(at),
                                                  meeting.samples.begin() + std::ptrdiff_t(end)});
            }
            fed = true;
        });
        while (!fed) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        feeder.join();
        QCoro::waitFor(transcriber->finish());
        QCoro::waitFor(std::move(reading));
        state.SetIterationTime(since());

        // Each sentence's final line: the last final update of the chunks that start within it.
        std::vector<std::optional<double>> lineAt(sentences);
        for (const auto& arrival : arrivals) {
            if (!arrival.update.isFinal) {
                ++previewsShown;
                continue;
            }
            for (std::size_t i = 0; i < sentences; ++i) {
                const double from = meeting.speechStarts[i] - 0.5;
                const double to = i + 1 < sentences ? meeting.speechStarts[i + 1] - 0.5 : 1e9;
                if (arrival.update.start >= from && arrival.update.start < to) {
                    lineAt[i] = std::max(lineAt[i].value_or(0.0), arrival.at);
                }
            }
        }
        for (std::size_t i = 0; i < sentences; ++i) {
            if (!lineAt[i]) {
                state.SkipWithError(QStringLiteral("sentence %1 got no final line").arg(i + 1).toUtf8().constData());
                return;
            }
            latencies.push_back(*lineAt[i] - meeting.speechEnds[i]);
        }
        previewSeconds += double(timed->previewNs.load()) / 1e9;
        finalSeconds += double(timed->decodeNs.load()) / 1e9;
        previewCpuSeconds += double(timed->previewCpuNs.load()) / 1e9;
        finalCpuSeconds += double(timed->decodeCpuNs.load()) / 1e9;
        previewDecodes += timed->previews.load();
    }
    if (previewsShown == 0) state.SkipWithError("no preview was shown");
    std::sort(latencies.begin(), latencies.end());
    std::sort(waits.begin(), waits.end());
    const double n = double(state.iterations());
    if (!waits.empty()) {
        state.counters["chunk_wait_median_ms"] = waits[waits.size() / 2] * 1000.0;
        state.counters["chunk_wait_max_ms"] = waits.back() * 1000.0;
    }
    state.counters["line_after_speech_median_s"] = latencies[latencies.size() / 2];
    state.counters["line_after_speech_max_s"] = latencies.back();
    const double workCpu = (previewCpuSeconds + finalCpuSeconds) / std::max(1e-9, finalCpuSeconds);
    const double workWall = (previewSeconds + finalSeconds) / std::max(1e-9, finalSeconds);
    state.counters["decode_work_x"] = workCpu;
    state.counters["decode_work_wall_x"] = workWall;
    state.counters["preview_decodes"] = double(previewDecodes) / n;
    state.counters["previews_shown"] = double(previewsShown) / n;
    state.counters["final_decode_s"] = finalSeconds / n;
    state.counters["preview_decode_s"] = previewSeconds / n;
    state.counters["final_decode_cpu_s"] = finalCpuSeconds / n;
    state.counters["preview_decode_cpu_s"] = previewCpuSeconds / n;
    double longest = 0;
    for (std::size_t i = 0; i < sentences; ++i) longest = std::max(longest, meeting.speechEnds[i] - meeting.speechStarts[i]);
    state.counters["longest_speech_s"] = longest;
    std::printf("speech end -> final line: median %.2f s, worst %.2f s (goal 1.5 s); decode work with previews %.2fx the "
                "finals in CPU time (goal 2x), %.2fx in wall time\n",
                latencies[latencies.size() / 2], latencies.back(), workCpu, workWall);
}

// ---- A two-sided call as a person runs it, on a generated model of each downloadable variant's
// shapes (GgmlDecoder::fixedLine: the decodes cost what a trained model's cost on a spoken line).

struct Variant {
    const char* name;
    test::GgmlModelShape shape;
};
const std::vector<Variant>& variants() {
    static const std::vector<Variant> all = {
        {"tiny", test::GgmlModelShape::tiny()},   {"base", test::GgmlModelShape::base()},
        {"small", test::GgmlModelShape::small()}, {"medium", test::GgmlModelShape::medium()},
        {"large-v3-turbo", test::GgmlModelShape::largeV3Turbo()},
    };
    return all;
}

// The fixed-line model of a variant. VELTO_BENCH_MODEL_DIR keeps the files between runs (the
// larger ones take a while to write); by default they go to the run's temporary folder.
QString variantModelFile(const Variant& variant) {
    const QString folder = qEnvironmentVariableIsSet("VELTO_BENCH_MODEL_DIR") ? qEnvironmentVariable("VELTO_BENCH_MODEL_DIR")
                                                                              : workDir().path();
    const QString file = folder + QStringLiteral("/line-%1.bin").arg(QLatin1String(variant.name));
    const QString done = file + QStringLiteral(".done");
    if (!QFile::exists(done)) {
        // Written aside and renamed into place: a run beside this one that writes the same file
        // never reads a half-written one (one already mapped keeps its own).
        const QString aside = file + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
        if (!test::writeGgmlModel(aside, variant.shape, true, 1, test::GgmlDecoder::fixedLine)) return {};
        if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(file).constData()) != 0) return {};
        QFile(done).open(QIODevice::WriteOnly);
    }
    return file;
}

int allowedProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return int(std::thread::hardware_concurrency());
    return CPU_COUNT(&allowed);
}

// kB fields of /proc/self/status and the resident and mapped sizes of one file's mappings (MB).
struct Memory {
    double rss = 0, peak = 0, fileResident = 0, modelResident = 0, modelMapped = 0;
};
Memory memoryNow(const QString& modelFile) {
    Memory m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const double mb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toDouble() * 1024.0 / 1e6;
            if (line.startsWith("VmRSS:")) m.rss = mb;
            if (line.startsWith("VmHWM:")) m.peak = mb;
            if (line.startsWith("RssFile:")) m.fileResident = mb;
        }
    }
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (smaps.open(QIODevice::ReadOnly)) {
        const QByteArray path = QFileInfo(modelFile).canonicalFilePath().toLocal8Bit();
        bool inModel = false;
        for (const QByteArray& line : smaps.readAll().split('\n')) {
            const qsizetype dash = line.indexOf('-'), space = line.indexOf(' ');
            if (dash > 0 && space > dash && !line.left(space).contains(':')) {  // a mapping's first line
                // (A file replaced since it was mapped shows as "<path> (deleted)".)
                inModel = !path.isEmpty() && line.contains(path);
                continue;
            }
            if (!inModel) continue;
            const double mb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toDouble() * 1024.0 / 1e6;
            if (line.startsWith("Size:")) m.modelMapped += mb;
            if (line.startsWith("Rss:")) m.modelResident += mb;
        }
    }
    return m;
}

// Both channels talking: each speaks its sentences with short pauses between them (as people
// answer one another while the other still talks), the microphone's voice from the start, the
// other side's from 0.6 s on. `seconds` of call in all.
struct TwoSidedCall {
    SpokenMeeting channels[2];
    double seconds = 0;
};
SpokenMeeting talk(const QStringList& texts, const QString& name, const QString& voice, double lead, double seconds) {
    SpokenMeeting m;
    m.samples.assign(std::size_t(lead * 16000), 0.0f);
    for (int i = 0; m.samples.size() < std::size_t(seconds * 16000); ++i) {
        const QString id = QStringLiteral("%1%2").arg(name).arg(i % texts.size());
        const auto sentence = velto::bench::spokenAt16k(workDir().path(), id, voice, 160, texts[i % texts.size()]);
        if (sentence.empty()) return SpokenMeeting{};
        std::size_t from = 0, to = sentence.size();
        // The file's own leading and trailing quiet, so that the pauses are the ones given here.
        while (from < to && std::abs(sentence[from]) < 0.002f) ++from;
        while (to > from && std::abs(sentence[to - 1]) < 0.002f) --to;
        const std::size_t at = m.samples.size();
        m.samples.insert(m.samples.end(), sentence.begin() + std::ptrdiff_t(from), sentence.begin() + std::ptrdiff_t(to));
        // Where the gate hears the sentence's speech, in the feeding's pieces.
        std::optional<double> first, last;
        for (std::size_t piece = at - at % feedPiece; piece < m.samples.size(); piece += feedPiece) {
            const std::size_t end = std::min(piece + feedPiece, m.samples.size());
            float sum = 0;
            for (std::size_t k = piece; k < end; ++k) sum += m.samples[k] * m.samples[k];
            if (std::sqrt(sum / float(end - piece)) < WhisperChannelTranscriber::voiceThreshold) continue;
            if (!first) first = double(piece) / 16000.0;
            last = double(end) / 16000.0;
        }
        m.speechStarts.push_back(first.value_or(double(at) / 16000.0));
        m.speechEnds.push_back(last.value_or(double(m.samples.size()) / 16000.0));
        m.samples.insert(m.samples.end(), std::size_t(1.2 * 16000), 0.0f);  // the pause after it
    }
    // A sentence the call's end would cut off (or leave no pause to end) is not spoken.
    while (!m.speechEnds.empty() && m.speechEnds.back() > seconds - 1.0) {
        m.samples.resize(std::size_t(m.speechStarts.back() * 16000));
        m.speechEnds.pop_back();
        m.speechStarts.pop_back();
    }
    m.samples.resize(std::size_t(seconds * 16000), 0.0f);
    return m;
}
const TwoSidedCall& twoSidedCall(int seconds) {
    static std::map<int, TwoSidedCall> calls;
    auto& call = calls[seconds];
    if (call.seconds == 0) {
        call.seconds = seconds;
        call.channels[0] = talk({QStringLiteral("Good morning everyone and thanks for joining the weekly planning meeting"),
                                 QStringLiteral("First we will go through the release schedule"),
                                 QStringLiteral("The release is planned for the end of next month"),
                                 QStringLiteral("Please write down any risks you see"),
                                 QStringLiteral("We can talk about them on Thursday after the design review")},
                                QStringLiteral("near"), QStringLiteral("en-us+m3"), 0.0, seconds);
        call.channels[1] = talk({QStringLiteral("Thanks, the team feels good about the date"),
                                 QStringLiteral("Two of the people are away for most of the month"),
                                 QStringLiteral("We would like to finish the search work first"),
                                 QStringLiteral("Then we spend a few weeks on the speed of the application"),
                                 QStringLiteral("I will send the list before the end of the week")},
                                QStringLiteral("far"), QStringLiteral("en-us+f3"), 0.6, seconds);
    }
    return call;
}

std::vector<double> sorted(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}
double minOf(const std::vector<double>& v) { return v.empty() ? 0 : sorted(v).front(); }
double medianOf(const std::vector<double>& v) { return v.empty() ? 0 : sorted(v)[v.size() / 2]; }
double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : sorted(v).back(); }

// Arg 0: the variant (tiny, base, small, medium, large-v3-turbo); arg 1: the call's seconds. Each
// iteration is one call: both channels fed in real time in 1024-sample pieces, both transcribers
// on one pipeline and one engine, as the recorder sets them up, with the engine's threads for the
// processors this process may use (threadsFor: what a person's idle machine of that many cores
// gets; VELTO_BENCH_WHISPER_THREADS overrides). Run it under taskset for 2 and 4 cores. Figures,
// min / median over the iterations:
//  - line_after_speech: speech end → its final line, the median and the worst sentence of a call;
//  - decode_cpu_per_speech_s: decode CPU seconds (finals and previews) per second of the channel's
//    speech, per channel;
//  - call_cpu_machine_pct: the process's CPU time over the call as a share of the processors it
//    may use (the goal: at most half), and call_cpu_core_pct as % of one core;
//  - behind_s: how long after the call's end the last line came (0 for a transcriber that keeps
//    up; real time is then the call's length);
//  - rss/peak/model_resident/model_mapped MB: the process at the call's end, its peak, and the
//    model file's mapping (resident and mapped) in it.
void BM_WhisperTwoSidedCall(benchmark::State& state) {
    const Variant& variant = variants().at(std::size_t(state.range(0)));
    const int seconds = int(state.range(1));
    const auto& call = twoSidedCall(seconds);
    if (call.channels[0].samples.empty() || call.channels[1].samples.empty()) {
        state.SkipWithError("espeak-ng or sox is missing");
        return;
    }
    const QString file = variantModelFile(variant);
    if (file.isEmpty()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    const int processors = allowedProcessors();
    WhisperCppEngine::Settings settings = benchSettings();
    if (!qEnvironmentVariableIsSet("VELTO_BENCH_WHISPER_THREADS")) settings.threads = WhisperCppEngine::threadsFor(processors);
    std::shared_ptr<WhisperCppEngine> whisper;
    try {
        whisper = WhisperCppEngine::load(file, settings);
        // The first decode allocates the engine's working state: done before the call, as the
        // preload does.
        (void)whisper->transcribe(std::span<const float>(call.channels[0].samples).subspan(0, 16000),
                                  DecodingOptions::forLanguage(QStringLiteral("en")));
    } catch (const WhisperEngineError& error) {
        state.SkipWithError(error.what());
        return;
    }
    std::vector<double> lineMedian, lineWorst, workPerSpeech[2], machinePct, corePct, behind, rss, peak, modelResident,
        modelMapped;
    for (auto _ : state) {
        auto pipeline = std::make_shared<WhisperPipeline>();
        std::shared_ptr<TimedEngine> timed[2];
        std::shared_ptr<WhisperChannelTranscriber> transcribers[2];
        struct Arrival {
            transcription::TranscriptUpdate update;
            double at;
        };
        std::vector<Arrival> arrivals[2];
        const auto start = Clock::now();
        auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        std::vector<QCoro::Task<void>> readers;
        for (int c = 0; c < 2; ++c) {
            timed[c] = std::make_shared<TimedEngine>(whisper, true);
            transcribers[c] = WhisperChannelTranscriber::create(c == 0 ? AudioChannel::microphone : AudioChannel::system,
                                                                timed[c], pipeline, QStringLiteral("en"), transcription::MeetingLanguage::english);
            readers.push_back([](transcription::TranscriptUpdates updates, std::vector<Arrival>& into, auto since) -> QCoro::Task<void> {
                while (auto update = co_await updates->next()) into.push_back({*update, since()});
            }(transcribers[c]->updates(), arrivals[c], since));
        }
        const double cpuBefore = double(processCpuNs()) / 1e9;
        std::atomic<int> fed{0};
        std::vector<std::thread> feeders;
        for (int c = 0; c < 2; ++c) {
            feeders.emplace_back([&, c] {
                const auto& samples = call.channels[c].samples;
                for (std::size_t at = 0; at < samples.size(); at += feedPiece) {
                    const std::size_t end = std::min(at + feedPiece, samples.size());
                    std::this_thread::sleep_until(start + std::chrono::microseconds(std::int64_t(double(end) / 16.0 * 1000.0)));
                    transcribers[c]->appendSpeechSamples(
                        {samples.begin() + std::ptrdiff_t(at), samples.begin() + std::ptrdiff_t(end)});
                }
                ++fed;
            });
        }
        while (fed < 2) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (auto& feeder : feeders) feeder.join();
        const double talked = since();
        const double cpuTalking = double(processCpuNs()) / 1e9 - cpuBefore;
        for (auto& transcriber : transcribers) QCoro::waitFor(transcriber->finish());
        for (auto& reader : readers) QCoro::waitFor(std::move(reader));
        const double ended = since();
        state.SetIterationTime(ended);

        std::vector<double> latencies;
        double lastLine = 0;
        for (int c = 0; c < 2; ++c) {
            const auto& m = call.channels[c];
            const std::size_t sentences = m.speechEnds.size();
            std::vector<std::optional<double>> lineAt(sentences);
            for (const auto& arrival : arrivals[c]) {
                if (!arrival.update.isFinal) continue;
                lastLine = std::max(lastLine, arrival.at);
                for (std::size_t i = 0; i < sentences; ++i) {
                    const double from = m.speechStarts[i] - 0.5;
                    const double to = i + 1 < sentences ? m.speechStarts[i + 1] - 0.5 : 1e9;
                    if (arrival.update.start >= from && arrival.update.start < to)
                        lineAt[i] = std::max(lineAt[i].value_or(0.0), arrival.at);
                }
            }
            double speech = 0;
            for (std::size_t i = 0; i < sentences; ++i) {
                speech += m.speechEnds[i] - m.speechStarts[i];
                if (!lineAt[i]) {
                    state.SkipWithError(QStringLiteral("a sentence got no final line").toUtf8().constData());
                    return;
                }
                latencies.push_back(*lineAt[i] - m.speechEnds[i]);
                if (qEnvironmentVariableIsSet("VELTO_BENCH_VERBOSE"))
                    std::printf("channel %d sentence %zu: %.2f-%.2f s, its line %.2f s after\n", c, i, m.speechStarts[i],
                                m.speechEnds[i], latencies.back());
            }
            workPerSpeech[c].push_back(double(timed[c]->decodeCpuNs.load() + timed[c]->previewCpuNs.load()) / 1e9 /
                                       std::max(1e-9, speech));
        }
        lineMedian.push_back(medianOf(latencies));
        lineWorst.push_back(maxOf(latencies));
        machinePct.push_back(cpuTalking / talked / processors * 100.0);
        corePct.push_back(cpuTalking / talked * 100.0);
        behind.push_back(std::max(0.0, lastLine - call.seconds));
        const Memory memory = memoryNow(file);
        rss.push_back(memory.rss);
        peak.push_back(memory.peak);
        modelResident.push_back(memory.modelResident);
        modelMapped.push_back(memory.modelMapped);
    }
    auto both = [&](const char* name, const std::vector<double>& v) {
        state.counters[std::string(name) + "_min"] = minOf(v);
        state.counters[std::string(name) + "_median"] = medianOf(v);
    };
    both("line_after_speech_median_s", lineMedian);
    both("line_after_speech_worst_s", lineWorst);
    both("mic_decode_cpu_per_speech_s", workPerSpeech[0]);
    both("system_decode_cpu_per_speech_s", workPerSpeech[1]);
    both("call_cpu_machine_pct", machinePct);
    both("call_cpu_core_pct", corePct);
    both("behind_s", behind);
    both("rss_mb", rss);
    both("peak_mb", peak);
    state.counters["model_resident_mb"] = medianOf(modelResident);
    state.counters["model_mapped_mb"] = medianOf(modelMapped);
    state.counters["processors"] = processors;
    state.counters["threads"] = settings.threads;
    std::printf("%s on %d processors (%d threads), a %d s two-sided call, min / median of %zu: speech end -> final line "
                "median %.2f / %.2f s, worst %.2f / %.2f s; decode CPU per second of speech: microphone %.2f / %.2f s, "
                "system %.2f / %.2f s; the call's CPU %.1f / %.1f %% of the machine (%.0f / %.0f %% of a core); last line "
                "%.1f / %.1f s after the call's end; resident %.0f / %.0f MB (peak %.0f / %.0f), the model file %.0f MB "
                "resident of %.0f mapped\n",
                variant.name, processors, settings.threads, seconds, lineMedian.size(), minOf(lineMedian),
                medianOf(lineMedian), minOf(lineWorst), medianOf(lineWorst), minOf(workPerSpeech[0]),
                medianOf(workPerSpeech[0]), minOf(workPerSpeech[1]), medianOf(workPerSpeech[1]), minOf(machinePct),
                medianOf(machinePct), minOf(corePct), medianOf(corePct), minOf(behind), medianOf(behind), minOf(rss),
                medianOf(rss), minOf(peak), medianOf(peak), medianOf(modelResident), medianOf(modelMapped));
    std::fflush(stdout);
}

// Calls per two-sided figure: 3 (min / median), or VELTO_BENCH_CALLS.
int callRuns() {
    bool given = false;
    const int runs = qEnvironmentVariableIntValue("VELTO_BENCH_CALLS", &given);
    return given && runs > 0 ? runs : 3;
}

}  // namespace

BENCHMARK(BM_WhisperCppRealTimeFactor)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_PocketSphinxRealTimeFactor)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_WhisperBareDecodeOfChunks)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WhisperPipelineOverhead)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WhisperEngineResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WhisperChunkDecode)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhisperRealTimeSpeech)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
// Each downloadable variant on a 30 s call (and, registered in main, the one Velto recommends for
// two processors on a minute's: recommendedWhisperVariant; run it under `taskset -c 0,1`).
BENCHMARK(BM_WhisperTwoSidedCall)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {30}})
    ->ArgNames({"variant", "seconds"})
    ->UseManualTime()
    ->Iterations(callRuns())
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The variant Velto recommends for two processors on a minute's two-sided call (the smallest
    // when none keeps up on two: by how much it misses).
    {
        const auto chosen = recommendedWhisperVariant(2).value_or(WhisperVariant::tiny);
        benchmark::RegisterBenchmark("BM_WhisperTwoSidedMinuteOfTheRecommended", BM_WhisperTwoSidedCall)
            ->Args({std::int64_t(chosen), 60})
            ->ArgNames({"variant", "seconds"})
            ->UseManualTime()
            ->Iterations(callRuns())
            ->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
