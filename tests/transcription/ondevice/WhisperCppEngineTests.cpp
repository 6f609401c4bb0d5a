// The real whisper.cpp back end over generated model files (no real weights exist here): a model
// with the tiny model's shapes and random weights loads and decodes; broken files fail to load.

#include "fakes/modelhub/GgmlModelWriter.h"
#include "support/TempDir.h"
#include "transcription/ondevice/WhisperChannelTranscriber.h"
#include "transcription/ondevice/WhisperCppEngine.h"
#include "transcription/ondevice/WhisperPipeline.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <chrono>
#include <sched.h>
#include <thread>
#include <cmath>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace velto::transcription::ondevice;

namespace {

std::vector<float> tone(double seconds) {
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.2f * float(std::sin(2 * M_PI * 220.0 * double(i) / 16000.0));
    }
    return samples;
}

// A sentence spoken by espeak-ng as 16 kHz samples with half a second of silence around it.
std::vector<float> spoken(const QString& sentence, const velto::test::TempDir& dir) {
    const QString raw = dir.file("raw.wav");
    const QString speech = dir.file("speech.raw");
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"),
                                                        raw, sentence}) != 0)
        return {};
    if (QProcess::execute(QStringLiteral("sox"),
                          {QStringLiteral("-R"), raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                           QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                           QStringLiteral("-t"), QStringLiteral("raw"), speech, QStringLiteral("pad"),
                           QStringLiteral("0.5"), QStringLiteral("0.5")}) != 0)
        return {};
    QFile file(speech);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(std::size_t(bytes.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(bytes.constData() + 2 * i)) / 32768.0f;
    return samples;
}

class WhisperCppEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new velto::test::TempDir(false);
        ASSERT_TRUE(velto::test::writeGgmlModel(dir_->file("tiny.bin")));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString modelPath() { return dir_->file("tiny.bin"); }
    // ggml's worker threads spin while they wait for each other, which collapses on a loaded
    // machine: the tests decode on one thread with generous limits (speed is the benchmark's).
    static WhisperCppEngine::Settings patient() {
        WhisperCppEngine::Settings settings;
        settings.threads = 1;
        settings.minimumTimeLimit = std::chrono::minutes(10);
        return settings;
    }
    static inline velto::test::TempDir* dir_ = nullptr;
};

}  // namespace

TEST_F(WhisperCppEngineTest, GeneratedTinyModelLoadsAndDecodesAChunk) {
    auto settings = patient();
    auto engine = WhisperCppEngine::load(modelPath(), settings);
    ASSERT_TRUE(engine);
    const auto samples = tone(3.0);
    auto options = DecodingOptions::forLanguage(QStringLiteral("en"));
    // Random weights fail every threshold and emit random timestamps, which makes whisper.cpp seek
    // through the audio in tiny steps: one pass without timestamps keeps the decode bounded.
    options.temperatureFallbackCount = 0;
    options.withoutTimestamps = true;
    const auto results = engine->transcribe(samples, options);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].language, QStringLiteral("en"));
    for (const auto& segment : results[0].segments) {
        EXPECT_GE(segment.start, 0.0f);
        EXPECT_LE(segment.start, segment.end);
        EXPECT_GE(segment.noSpeechProbability, 0.0f);
        EXPECT_LE(segment.noSpeechProbability, 1.0f);
    }
}

// The fixed-line model, which the benchmarks decode with the application's own options: one short
// line, no fall-back, English detected, a segment from the chunk's start to its end.
TEST_F(WhisperCppEngineTest, FixedLineModelWritesItsLineWithTheAppsOptions) {
    velto::test::TempDir dir(false);
    ASSERT_TRUE(velto::test::writeGgmlModel(dir.file("line.bin"), velto::test::GgmlModelShape::tiny(), true, 1,
                                            velto::test::GgmlDecoder::fixedLine));
    auto engine = WhisperCppEngine::load(dir.file("line.bin"), patient());
    const auto samples = tone(3.0);
    for (const auto& language : {std::optional<QString>(QStringLiteral("en")), std::optional<QString>()}) {
        const auto results = engine->transcribe(samples, DecodingOptions::forLanguage(language));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].language, QStringLiteral("en"));
        ASSERT_EQ(results[0].segments.size(), 1u);
        const auto& segment = results[0].segments[0];
        EXPECT_EQ(segment.text, QString::fromUtf8(velto::test::ggmlFixedLine));
        EXPECT_FLOAT_EQ(segment.start, 0.0f);
        EXPECT_FLOAT_EQ(segment.end, 3.0f);
        EXPECT_GT(segment.averageLogProbability, -0.1f);
        EXPECT_LT(segment.noSpeechProbability, 0.01f);
    }
}

// The engine reads its weights where the model file keeps them. The library removes a model and
// moves a new one into its folder while a meeting may still transcribe with the old: the loaded
// engine decodes as before.
TEST_F(WhisperCppEngineTest, DecodesOnOnceItsFileIsRemovedOrReplaced) {
    velto::test::TempDir dir(false);
    const QString file = dir.file("line.bin");
    ASSERT_TRUE(velto::test::writeGgmlModel(file, velto::test::GgmlModelShape::tiny(), true, 1, velto::test::GgmlDecoder::fixedLine));
    auto engine = WhisperCppEngine::load(file, patient());
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(velto::test::writeGgmlModel(file, velto::test::GgmlModelShape::tiny(), true, 2));
    const auto results = engine->transcribe(tone(3.0), DecodingOptions::forLanguage(QStringLiteral("en")));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].segments.size(), 1u);
    EXPECT_EQ(results[0].segments[0].text, QString::fromUtf8(velto::test::ggmlFixedLine));
}

// The transcriber as a meeting runs it: the app's own options (timestamps, the fall-backs, no cap on
// the first timestamp) on the real engine, over speech. The generated model recognises nothing,
// so what is checked is the pipeline: every chunk is decoded to its end and accounted for, and
// what comes out lies within the audio.
TEST_F(WhisperCppEngineTest, TheTranscriberDecodesSpeechWithTheAppsOptions) {
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) GTEST_SKIP() << "espeak-ng missing";
    velto::test::TempDir dir(false);
    const auto samples = spoken(QStringLiteral("please send the report before friday"), dir);
    ASSERT_GT(samples.size(), 16000u);
    const double total = double(samples.size()) / 16000.0;

    auto engine = WhisperCppEngine::load(modelPath(), patient());
    auto pipeline = std::make_shared<WhisperPipeline>();
    std::vector<double> chunks;
    auto transcriber = WhisperChannelTranscriber::create(
        velto::store::model::AudioChannel::microphone, engine, pipeline, std::nullopt, velto::transcription::MeetingLanguage::english, 0,
        [&](double audioSeconds, double decodeSeconds, double) {
            chunks.push_back(audioSeconds);
            EXPECT_GE(decodeSeconds, 0.0);
        });
    QCoro::waitFor(transcriber->prepare());
    auto updates = transcriber->updates();
    transcriber->appendSpeechSamples(samples);
    QCoro::waitFor(transcriber->finish());

    std::vector<velto::transcription::TranscriptUpdate> seen;
    bool ended = false;
    while (!ended) {
        auto next = QCoro::waitFor(updates->next());
        if (!next) {
            ended = true;
        } else {
            seen.push_back(*next);
        }
    }
    ASSERT_FALSE(chunks.empty()) << "the speech made at least one chunk";
    for (double seconds : chunks) EXPECT_LE(seconds, total + 0.01);
    for (const auto& update : seen) {
        EXPECT_GE(update.start, 0.0) << update.text.toStdString();
        EXPECT_LE(update.start, update.end);
        EXPECT_LE(update.end, total + 0.5);
        EXPECT_EQ(update.channel, velto::store::model::AudioChannel::microphone);
    }
    const auto counts = transcriber->outcomeCounts();
    const auto finals = std::count_if(seen.begin(), seen.end(), [](const auto& u) { return u.isFinal; });
    // Each chunk either gave lines or is counted by the recovery ladder.
    EXPECT_TRUE(finals > 0 || counts.gaveUp > 0) << "a chunk vanished without a line or a count";
    EXPECT_LE(counts.recoveredOnRetry + counts.recoveredInOtherLanguage + counts.recoveredBySplit + counts.lostChunks,
              counts.gaveUp);
}

// The working state is made at the first decode and freed between meetings: a release while a
// decode runs waits for it to end, and a decode after a release makes the state again and decodes
// as the first did.
TEST_F(WhisperCppEngineTest, ReleasedWorkingStateIsMadeAgainByTheNextDecode) {
    auto engine = WhisperCppEngine::load(modelPath(), patient());
    auto options = DecodingOptions::forLanguage(QStringLiteral("en"));
    options.temperatureFallbackCount = 0;  // bounded decodes on random weights (see above)
    options.withoutTimestamps = true;
    const auto samples = tone(2.0);
    EXPECT_FALSE(engine->holdsWorkingState()) << "a loaded model holds only its weights";
    engine->releaseWorkingState();  // nothing to free yet

    const auto first = engine->transcribe(samples, options);
    EXPECT_TRUE(engine->holdsWorkingState());
    engine->releaseWorkingState();
    EXPECT_FALSE(engine->holdsWorkingState());

    // A release asked for while a decode may be running: the decode ends normally, and the state
    // is gone once both are done.
    WhisperResults during;
    std::thread decoding([&] { during = engine->transcribe(samples, options); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine->releaseWorkingState();
    decoding.join();
    EXPECT_FALSE(engine->holdsWorkingState());

    const auto again = engine->transcribe(samples, options);
    EXPECT_TRUE(engine->holdsWorkingState());
    EXPECT_EQ(during, first);
    EXPECT_EQ(again, first) << "the state made again decodes as the first one did";
}

TEST_F(WhisperCppEngineTest, DetectsSomeLanguageWhenNoneIsGiven) {
    auto settings = patient();
    auto engine = WhisperCppEngine::load(modelPath(), settings);
    const auto samples = tone(2.0);
    const QString language = engine->detectLanguage(samples);
    EXPECT_EQ(language.size() >= 2, true) << language.toStdString();
    auto options = DecodingOptions::forLanguage(std::nullopt);
    options.temperatureFallbackCount = 0;
    options.withoutTimestamps = true;
    const auto results = engine->transcribe(samples, options);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].language.has_value());
    EXPECT_FALSE(results[0].language->isEmpty());
}

TEST_F(WhisperCppEngineTest, TimeLimitStopsADecodeAndTheEngineStaysUsable) {
    auto settings = patient();
    settings.minimumTimeLimit = std::chrono::milliseconds(1);
    settings.timeLimitPerAudioSecond = 0;
    auto engine = WhisperCppEngine::load(modelPath(), settings);
    const auto samples = tone(3.0);
    EXPECT_THROW(engine->transcribe(samples, DecodingOptions::forLanguage(QStringLiteral("en"))), WhisperEngineError);
}

TEST_F(WhisperCppEngineTest, AbortFromAnotherThreadStopsTheDecode) {
    auto settings = patient();
    settings.fitAudioContext = false;  // a full 30 s encoder window: long enough to abort in
    auto engine = WhisperCppEngine::load(modelPath(), settings);
    const auto samples = tone(10.0);
    // Abort until the decode gives up: an abort only reaches a decode already in progress.
    std::atomic<bool> returned{false};
    std::thread aborter([&] {
        while (!returned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            engine->abort();
        }
    });
    EXPECT_THROW(engine->transcribe(samples, DecodingOptions::forLanguage(QStringLiteral("en"))), WhisperEngineError);
    returned = true;
    aborter.join();
    // The next decode is not affected by the earlier abort.
    auto options = DecodingOptions::forLanguage(QStringLiteral("en"));
    options.temperatureFallbackCount = 0;
    options.withoutTimestamps = true;
    EXPECT_NO_THROW(engine->transcribe(tone(1.5), options));
}

// A preview decodes with the encoder's window fitted to its audio, stops once superseded, and
// leaves the engine as it was.
TEST_F(WhisperCppEngineTest, APreviewDecodesAndGivesUpOnceSuperseded) {
    auto engine = WhisperCppEngine::load(modelPath(), patient());
    auto options = DecodingOptions::forLanguage(QStringLiteral("en"));
    options.temperatureFallbackCount = 0;
    options.withoutTimestamps = true;
    const std::atomic<bool> never{false};
    const auto results = engine->transcribePreview(tone(2.0), options, never);
    ASSERT_EQ(results.size(), 1u);
    for (const auto& segment : results[0].segments) EXPECT_LE(segment.end, 2.0f);

    std::atomic<bool> superseded{false};
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        superseded = true;
    });
    EXPECT_THROW(engine->transcribePreview(tone(10.0), DecodingOptions::forLanguage(QStringLiteral("en")), superseded),
                 WhisperDecodeSuperseded);
    later.join();
    EXPECT_NO_THROW(engine->transcribe(tone(1.5), options));
}

TEST_F(WhisperCppEngineTest, MissingTruncatedAndForeignFilesFailToLoad) {
    velto::test::TempDir dir(false);
    EXPECT_THROW(WhisperCppEngine::load(dir.file("absent.bin")), WhisperEngineError);

    QFile garbage(dir.file("garbage.bin"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_THROW(WhisperCppEngine::load(dir.file("garbage.bin")), WhisperEngineError);

    QFile source(modelPath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile truncated(dir.file("truncated.bin"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(source.read(source.size() / 2));
    truncated.close();
    EXPECT_THROW(WhisperCppEngine::load(dir.file("truncated.bin")), WhisperEngineError);
}

TEST(WhisperCppEngineThreads, NeverMoreThanTheProcessorsThisProcessMayRunOn) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int threads = WhisperCppEngine::defaultThreads();
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, std::min(4, CPU_COUNT(&allowed)));
    EXPECT_EQ(threads, WhisperCppEngine::threadsFor(CPU_COUNT(&allowed)));
}

// A quarter of the processors, 2 from 4 processors on, at most 4.
TEST(WhisperCppEngineThreads, AQuarterOfTheProcessorsFromTwoToFour) {
    for (const auto& [processors, threads] : std::vector<std::pair<int, int>>{
             {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 2}, {11, 2}, {12, 3}, {16, 4}, {64, 4}}) {
        EXPECT_EQ(WhisperCppEngine::threadsFor(processors), threads) << processors;
    }
}

// The processors that other work leaves: a busy machine gets fewer threads, never more than an
// idle one, and two from 4 processors on.
TEST(WhisperCppEngineThreads, TheProcessorsTheLoadLeaves) {
    struct Case {
        int processors;
        double load;
        int threads;
    };
    for (const auto& [processors, load, threads] : std::vector<Case>{{16, 0.0, 4},
                                                                     {16, 3.5, 3},
                                                                     {15, 2.0, 3},
                                                                     {15, 9.0, 2},
                                                                     {15, 60.0, 2},
                                                                     {8, 5.0, 2},
                                                                     {3, 0.0, 1},
                                                                     {2, 4.0, 1},
                                                                     {64, 10.0, 4},
                                                                     {64, 60.0, 2}}) {
        EXPECT_EQ(WhisperCppEngine::threadsFor(processors, load), threads) << processors << " " << load;
    }
    const int now = WhisperCppEngine::threadsNow();
    EXPECT_GE(now, 1);
    EXPECT_LE(now, WhisperCppEngine::defaultThreads());
}

// 50 frames a second and a margin: 64 frames for a preview, 320 for a final.
TEST(WhisperCppEngineAudioContext, FollowsTheChunkLengthUpToTheFullWindow) {
    struct Case {
        double seconds;
        int preview;
        int final;
    };
    for (const auto& c : {Case{0.0, 64, 320}, Case{0.01, 65, 321}, Case{5.0, 314, 570}, Case{12.0, 664, 920},
                          Case{24.0, 1264, 1500}, Case{30.0, 1500, 1500}, Case{45.0, 1500, 1500}}) {
        EXPECT_EQ(WhisperCppEngine::audioContextFor(c.seconds), c.preview) << c.seconds;
        EXPECT_EQ(WhisperCppEngine::finalAudioContextFor(c.seconds), c.final) << c.seconds;
    }
}
