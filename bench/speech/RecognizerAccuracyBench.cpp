// What the built-in recognizer costs against how well it hears: a fixed set of meeting sentences
// spoken by espeak-ng in six voices and paces, each voice's sentences one after another with a
// second of silence between them. A call has two talking channels: the voices are taken in pairs,
// one on each channel, and the two recognizers are fed in turn in 1024-sample pieces as the
// channels feed them (they share the language model and decode one at a time). The cost is the
// feeding thread's CPU time (the decoders run on the thread that feeds them) per second of the
// call: the share of a core the recognizers of a two-sided call take; half of it is one talking
// channel's. The word error rate is the word-level edit distance of the final lines from the
// spoken text, over the spoken words. Beside them, when pocketsphinx-testdata is installed, the
// real speech it ships (five sentences read from a novel, LibriVox) goes through one recognizer
// after the call, its errors counted apart: recorded_wer_percent over recorded_words.
// Counters: call_cpu_percent (% of a core for both channels), cpu_percent (per talking channel),
// wer_percent, words, recorded_wer_percent, recorded_words.

#include "../SpokenSpeech.h"
#include "platform/speech/PocketSphinxRecognition.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <span>

using namespace velto;

namespace {

const QStringList& sentences() {
    static const QStringList list{
        QStringLiteral("the weather is nice today and we will go to the park"),
        QStringLiteral("my brother bought a red car last week and the doctor told him to drink more water"),
        QStringLiteral("good morning everyone thanks for joining the weekly planning meeting"),
        QStringLiteral("first we will go through the release schedule and then the open bugs"),
        QStringLiteral("the release is planned for the end of next month"),
        QStringLiteral("please write down any risks you see so that we can talk about them on thursday"),
        QStringLiteral("can you send me the numbers from the last quarter before friday"),
        QStringLiteral("i think the customer wants a simpler price for the small teams"),
        QStringLiteral("we should hire two more people for the support team this year"),
        QStringLiteral("let us meet again next tuesday at ten in the morning"),
    };
    return list;
}

struct Voice {
    const char* name;
    int wordsPerMinute;
};
// In pairs: the two channels of a call.
constexpr Voice kVoices[] = {{"en-us+m3", 140}, {"en-us", 160},     {"en-us+f3", 150},
                             {"en-gb", 150},    {"en-us+f4", 165}, {"en-us+m1", 145}};

QStringList wordsOf(const QString& text) {
    return text.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts);
}

// Word-level edit distance (substitutions, insertions, deletions).
int editDistance(const QStringList& reference, const QStringList& heard) {
    std::vector<int> row(std::size_t(heard.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = int(j);
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (reference[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Each voice's sentences with a second of silence before each and after the last.
std::vector<std::vector<float>> voiceStreams(const QTemporaryDir& dir) {
    std::vector<std::vector<float>> streams;
    for (const Voice& voice : kVoices) {
        std::vector<float> stream;
        for (qsizetype i = 0; i < sentences().size(); ++i) {
            const std::vector<float> spoken = bench::spokenAt16k(
                dir.path(), QStringLiteral("s%1").arg(i), QString::fromLatin1(voice.name), voice.wordsPerMinute, sentences()[i]);
            if (spoken.empty()) return {};
            stream.insert(stream.end(), 16000, 0.0f);
            stream.insert(stream.end(), spoken.begin(), spoken.end());
        }
        stream.insert(stream.end(), 16000, 0.0f);
        streams.push_back(std::move(stream));
    }
    return streams;
}

// The recordings of pocketsphinx-testdata with the words read in each; none when it is missing.
struct Recording {
    std::vector<float> samples;
    QStringList words;
};
std::vector<Recording> recordings() {
    const QString folder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
    QFile transcription(folder + QStringLiteral("transcription"));
    if (!transcription.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    std::vector<Recording> found;
    // "<s> the words </s> (file)"
    static const QRegularExpression line(QStringLiteral("^<s>(.*)</s>\\s*\\(([^)]+)\\)"));
    while (!transcription.atEnd()) {
        const auto match = line.match(QString::fromUtf8(transcription.readLine()).trimmed());
        if (!match.hasMatch()) continue;
        Recording recording{bench::readWav16(folder + match.captured(2) + QStringLiteral(".wav")), wordsOf(match.captured(1))};
        if (!recording.samples.empty()) found.push_back(std::move(recording));
    }
    return found;
}

void BM_RecognizerAccuracyAndCost(benchmark::State& state) {
    QTemporaryDir dir;
    const auto streams = voiceStreams(dir);
    platform::speech::PocketSphinxRecognition recognition;
    if (streams.empty() || !recognition.isAvailable()) {
        state.SkipWithError("espeak-ng, sox or the PocketSphinx model is missing");
        return;
    }
    QStringList reference;
    for (const QString& sentence : sentences()) reference << wordsOf(sentence);
    constexpr std::size_t piece = 1024;
    double cpu = 0, audio = 0;
    int errors = 0, words = 0;
    const std::vector<Recording> real = recordings();
    int recordedErrors = 0, recordedWords = 0;
    for (auto _ : state) {
        cpu = audio = 0;
        errors = words = 0;
        // One recognizer opened beforehand so that the model's first reading is not counted.
        auto warm = recognition.makeRecognizer(QStringLiteral("en-US"));
        const std::vector<float> sound(1600, 0.01f);
        warm->process(sound);
        for (std::size_t pair = 0; pair + 1 < streams.size(); pair += 2) {
            struct Channel {
                const std::vector<float>& stream;
                std::unique_ptr<platform::speech::SpeechRecognizer> recognizer;
                QStringList heard;
                void take(const std::vector<platform::speech::RecognitionResult>& results) {
                    for (const auto& result : results)
                        if (result.isFinal) heard << wordsOf(result.text);
                }
            };
            Channel channels[] = {{streams[pair], recognition.makeRecognizer(QStringLiteral("en-US")), {}},
                                  {streams[pair + 1], recognition.makeRecognizer(QStringLiteral("en-US")), {}}};
            const std::size_t longest = std::max(streams[pair].size(), streams[pair + 1].size());
            const double start = threadSeconds();
            for (std::size_t at = 0; at < longest; at += piece) {
                for (Channel& channel : channels) {
                    if (at >= channel.stream.size()) continue;
                    const auto samples = std::span<const float>(channel.stream).subspan(at, std::min(piece, channel.stream.size() - at));
                    channel.take(channel.recognizer->process(samples));
                }
            }
            for (Channel& channel : channels) channel.take(channel.recognizer->finish());
            cpu += threadSeconds() - start;
            audio += double(longest) / 16000.0;
            for (std::size_t c = 0; c < 2; ++c) {
                const int wrong = editDistance(reference, channels[c].heard);
                std::printf("%-10s %3d errors of %lld words: %s\n", kVoices[pair + c].name, wrong,
                            static_cast<long long>(reference.size()), qPrintable(channels[c].heard.join(QLatin1Char(' '))));
                errors += wrong;
                words += int(reference.size());
            }
        }
        state.SetIterationTime(cpu);
        // The recordings one after another on one channel, a second of silence before each.
        recordedErrors = recordedWords = 0;
        auto recognizer = recognition.makeRecognizer(QStringLiteral("en-US"));
        QStringList heard, read;
        const std::vector<float> silence(16000, 0.0f);
        auto take = [&](const std::vector<platform::speech::RecognitionResult>& results) {
            for (const auto& result : results)
                if (result.isFinal) heard << wordsOf(result.text);
        };
        for (const Recording& recording : real) {
            read << recording.words;
            for (const auto* samples : {&silence, &recording.samples})
                for (std::size_t at = 0; at < samples->size(); at += piece)
                    take(recognizer->process(std::span<const float>(*samples).subspan(at, std::min(piece, samples->size() - at))));
        }
        take(recognizer->process(silence));
        take(recognizer->finish());
        if (!real.empty()) {
            recordedErrors = editDistance(read, heard);
            recordedWords = int(read.size());
            std::printf("%-10s %3d errors of %d words: %s\n", "recorded", recordedErrors, recordedWords,
                        qPrintable(heard.join(QLatin1Char(' '))));
        }
    }
    const double call = 100.0 * cpu / audio;
    state.counters["call_cpu_percent"] = call;
    state.counters["cpu_percent"] = call / 2;
    state.counters["wer_percent"] = 100.0 * errors / std::max(words, 1);
    state.counters["words"] = words;
    state.counters["recorded_wer_percent"] = 100.0 * recordedErrors / std::max(recordedWords, 1);
    state.counters["recorded_words"] = recordedWords;
    std::printf("recognizers: %.1f %% of a core for a two-sided call (%.1f %% per talking channel), %.1f %% word errors (%d of %d); recorded speech %.1f %% (%d of %d)\n",
                call, call / 2, 100.0 * errors / std::max(words, 1), errors, words,
                100.0 * recordedErrors / std::max(recordedWords, 1), recordedErrors, recordedWords);
}

}  // namespace

BENCHMARK(BM_RecognizerAccuracyAndCost)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
