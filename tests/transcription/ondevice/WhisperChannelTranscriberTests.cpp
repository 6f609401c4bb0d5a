// The Whisper channel transcriber over a scripted engine: the voice gate and chunking, previews,
// the recovery ladder, language decisions and final lines, and the shared pipeline.

#include "FakeWhisperEngine.h"
#include "support/LogCapture.h"
#include "transcription/ondevice/WhisperChannelTranscriber.h"
#include "transcription/ondevice/WhisperResultText.h"

#include <QCoreApplication>
#include <future>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <thread>

using namespace velto;
using namespace velto::transcription;
using namespace velto::store::model;
using namespace velto::transcription::ondevice;
using velto::test::FakeWhisperEngine;

namespace {

std::vector<float> voiced(std::size_t n, float level = 0.1f) { return std::vector<float>(n, level); }
std::vector<float> silence(std::size_t n) { return std::vector<float>(n, 0.0f); }

// Holds the pipeline busy until opened: previews are skipped meanwhile and chunks wait behind it.
class Blocker {
public:
    explicit Blocker(WhisperPipeline& pipeline) {
        auto gate = release_.get_future().share();
        std::unique_lock held(pipeline.lock);
        pipeline.enqueue(held, [gate] { gate.wait(); });
    }
    ~Blocker() { open(); }
    void open() {
        if (!opened_) release_.set_value();
        opened_ = true;
    }

private:
    std::promise<void> release_;
    bool opened_ = false;
};

void waitIdle(WhisperPipeline& pipeline) {
    std::shared_future<void> tail;
    {
        std::unique_lock held(pipeline.lock);
        tail = pipeline.tail(held);
    }
    if (tail.valid()) tail.wait();
}

class TranscriberTest : public ::testing::Test {
protected:
    std::shared_ptr<WhisperChannelTranscriber> make(AudioChannel channel = AudioChannel::microphone,
                                                    std::optional<QString> forced = std::nullopt,
                                                    MeetingLanguage meeting = MeetingLanguage::english,
                                                    double offset = 0) {
        return WhisperChannelTranscriber::create(channel, engine, pipeline, forced, meeting, offset,
                                                 [this](double audio, double, double) { recorded.push_back(audio); });
    }

    void feed(WhisperChannelTranscriber& t, std::vector<float> samples) { t.appendSpeechSamples(std::move(samples)); }

    // Finishes the transcriber and returns every update it yielded.
    std::vector<TranscriptUpdate> finishAndRead(WhisperChannelTranscriber& t) {
        QCoro::waitFor(t.finish());
        std::vector<TranscriptUpdate> updates;
        auto stream = t.updates();
        while (auto update = QCoro::waitFor(stream->next())) updates.push_back(*update);
        return updates;
    }

    static std::vector<TranscriptUpdate> finals(const std::vector<TranscriptUpdate>& updates) {
        std::vector<TranscriptUpdate> out;
        for (const auto& u : updates) {
            if (u.isFinal) out.push_back(u);
        }
        return out;
    }

    std::shared_ptr<FakeWhisperEngine> engine = std::make_shared<FakeWhisperEngine>(
        [](const FakeWhisperEngine::Call&, int) { return FakeWhisperEngine::segment("hello there", 0.1f, "en"); });
    std::shared_ptr<WhisperPipeline> pipeline = std::make_shared<WhisperPipeline>();
    std::vector<double> recorded;
};

}  // namespace

// --- gate and chunking -------------------------------------------------------------------------

TEST_F(TranscriberTest, AChunkStartsWithThreeTenthsOfASecondOfPreRoll) {
    auto t = make();
    Blocker blocker(*pipeline);
    feed(*t, silence(16000));
    feed(*t, voiced(16000));
    feed(*t, silence(11200));
    t->drainChunker();
    blocker.open();
    const auto updates = finals(finishAndRead(*t));
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].samples.size(), 4800u + 16000u + 11200u);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_DOUBLE_EQ(updates[0].start, 0.7);  // 1.0 s less the 0.3 s pre-roll
    EXPECT_EQ(recorded, std::vector<double>{(4800.0 + 16000 + 11200) / 16000});
}

TEST_F(TranscriberTest, PreRollIsWhatWasHeardWhenLessThanFullAndTheOffsetCounts) {
    auto t = make(AudioChannel::microphone, std::nullopt, MeetingLanguage::english, 10.0);
    Blocker blocker(*pipeline);
    feed(*t, silence(1000));
    feed(*t, voiced(16000));
    feed(*t, silence(11200));
    t->drainChunker();
    blocker.open();
    const auto updates = finals(finishAndRead(*t));
    ASSERT_EQ(engine->calls().size(), 1u);
    EXPECT_EQ(engine->calls()[0].samples.size(), 1000u + 16000u + 11200u);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_DOUBLE_EQ(updates[0].start, 10.0);
}

TEST_F(TranscriberTest, ExactlyElevenThousandTwoHundredSilentSamplesEndAChunk) {
    for (const std::size_t trailing : {std::size_t(11199), std::size_t(11200)}) {
        engine->clearCalls();
        auto t = make();
        {
            Blocker blocker(*pipeline);
            feed(*t, voiced(16000));
            feed(*t, silence(trailing));
            t->drainChunker();
        }
        waitIdle(*pipeline);
        EXPECT_EQ(engine->calls().size(), trailing == 11200 ? 1u : 0u) << trailing;
        finishAndRead(*t);
    }
}

TEST_F(TranscriberTest, UnderFourTenthsOfASecondOfSpeechGivesNoUpdate) {
    auto t = make();
    feed(*t, voiced(6399));
    feed(*t, silence(11200));
    feed(*t, voiced(6000));  // and the open chunk that finish() hands in is too short as well
    const auto updates = finishAndRead(*t);
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(engine->calls().empty());
}

TEST_F(TranscriberTest, FinishHandsInTheOpenChunkAndEndsAfterItsJob) {
    auto t = make();
    feed(*t, voiced(8000));  // 0.5 s of speech, no pause yet
    const auto updates = finishAndRead(*t);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].isFinal);
    EXPECT_EQ(updates[0].text, QStringLiteral("hello there"));
}

TEST_F(TranscriberTest, ALongChunkIsCutAtTheQuietestWindowOfItsLastTwoSeconds) {
    auto t = make();
    Blocker blocker(*pipeline);
    // 10 s of speech, then a soft but voiced stretch whose quietest window is all zeros at 11.0 s.
    std::vector<float> audio = voiced(160000);
    std::vector<float> tail = voiced(32000, 0.05f);
    for (std::size_t i = 16000; i < 16320; ++i) tail[i] = 0;
    audio.insert(audio.end(), tail.begin(), tail.end());
    feed(*t, audio);
    t->drainChunker();
    blocker.open();
    waitIdle(*pipeline);
    auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].samples.size(), std::size_t(160000 + 16000 + 160));
    // The rest stays open as the next chunk, without pre-roll, from the cut.
    const auto updates = finals(finishAndRead(*t));
    calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].samples.size(), std::size_t(192000 - 176160));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_DOUBLE_EQ(updates[1].start, 176160.0 / 16000);
}

TEST_F(TranscriberTest, OnlyVoicedSystemAudioReachesTheFarEndTimelineAtItsOwnTimes) {
    auto system = make(AudioChannel::system, std::nullopt, MeetingLanguage::english, 2.0);
    auto microphone = make(AudioChannel::microphone);
    feed(*system, silence(16000));
    feed(*system, voiced(8000));
    feed(*microphone, voiced(8000));
    system->drainChunker();
    microphone->drainChunker();
    const auto spans = pipeline->farEnd.spans();
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_DOUBLE_EQ(spans[0].start, 3.0);
    EXPECT_DOUBLE_EQ(spans[0].end, 3.5);
    finishAndRead(*system);
    finishAndRead(*microphone);
}

// --- previews -------------------------------------------------------------------------------------

TEST_F(TranscriberTest, APreviewComesAfterOneAndAHalfSecondsWithOneSecondOfSpeech) {
    auto t = make();
    for (int i = 0; i < 14; ++i) feed(*t, voiced(1600));
    t->drainChunker();
    waitIdle(*pipeline);
    EXPECT_TRUE(engine->calls().empty());
    feed(*t, voiced(1600));  // 1.5 s
    t->drainChunker();
    waitIdle(*pipeline);
    ASSERT_EQ(engine->calls().size(), 1u);
    EXPECT_EQ(engine->calls()[0].samples.size(), 24000u);
    const auto updates = finishAndRead(*t);
    ASSERT_FALSE(updates.empty());
    EXPECT_FALSE(updates[0].isFinal);
    EXPECT_DOUBLE_EQ(updates[0].start, 0.0);
    EXPECT_DOUBLE_EQ(updates[0].end, 1.5);
    EXPECT_EQ(updates[0].language, QStringLiteral("en"));
}

TEST_F(TranscriberTest, APreviewNeedsOneSecondOfSpeech) {
    auto t = make();
    feed(*t, silence(16000));
    for (int i = 0; i < 9; ++i) feed(*t, voiced(1600));  // 0.9 s of speech at 1.9 s
    t->drainChunker();
    waitIdle(*pipeline);
    EXPECT_TRUE(engine->calls().empty());
    feed(*t, voiced(1600));  // 1.0 s of speech
    t->drainChunker();
    waitIdle(*pipeline);
    ASSERT_EQ(engine->calls().size(), 1u);
    EXPECT_EQ(engine->calls()[0].samples.size(), 4800u + 16000u);
    finishAndRead(*t);
}

// A preview falls due in a pause: it waits for the next voiced buffer, and one due in the pause
// that closes the chunk never runs (the chunk's own decode would only have to stop it).
TEST_F(TranscriberTest, APreviewDueInAPauseWaitsForSpeech) {
    auto t = make();
    for (int i = 0; i < 14; ++i) feed(*t, voiced(1600));  // 1.4 s
    feed(*t, silence(3200));                              // 1.6 s, in a pause
    t->drainChunker();
    waitIdle(*pipeline);
    EXPECT_TRUE(engine->calls().empty());
    feed(*t, voiced(1600));  // speech again at 1.7 s
    t->drainChunker();
    waitIdle(*pipeline);
    ASSERT_EQ(engine->calls().size(), 1u);
    EXPECT_TRUE(engine->calls()[0].preview);
    EXPECT_EQ(engine->calls()[0].samples.size(), 27200u);

    for (int i = 0; i < 13; ++i) feed(*t, voiced(1600));  // 3.0 s: 1.3 s since the preview
    feed(*t, silence(3200));                              // 3.2 s: the next falls due in a pause,
    feed(*t, silence(8000));                              // which closes the chunk
    t->drainChunker();
    waitIdle(*pipeline);
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].preview);
    EXPECT_EQ(calls[1].samples.size(), 27200u + 13u * 1600u + 11200u);
    finishAndRead(*t);
}

TEST_F(TranscriberTest, APreviewIsSkippedWhileAnyJobWaitsOrRunsAndTheWaitRestarts) {
    auto t = make();
    {
        Blocker blocker(*pipeline);
        for (int i = 0; i < 15; ++i) feed(*t, voiced(1600));  // the preview at 1.5 s is skipped
        t->drainChunker();
    }
    waitIdle(*pipeline);
    EXPECT_TRUE(engine->calls().empty());
    for (int i = 0; i < 14; ++i) feed(*t, voiced(1600));  // 2.9 s: only 1.4 s since the skipped one
    t->drainChunker();
    waitIdle(*pipeline);
    EXPECT_TRUE(engine->calls().empty());
    feed(*t, voiced(1600));
    t->drainChunker();
    waitIdle(*pipeline);
    EXPECT_EQ(engine->calls().size(), 1u);
    finishAndRead(*t);
}

// Both channels talking faster than the engine decodes (the pipeline held while they talk): the
// previews go first (none is decoded while a chunk waits), the pipeline says it is behind, and
// no speech is dropped: once the engine is free every chunk of both channels gets its final line,
// in the order it was spoken, and the pipeline is no longer behind.
TEST_F(TranscriberTest, FallingBehindDropsPreviewsNeverSpeechAndSaysSo) {
    auto microphone = make(AudioChannel::microphone);
    auto system = make(AudioChannel::system);
    const int sentences = 3;  // 3 s of speech and a pause, on each channel
    {
        Blocker blocker(*pipeline);
        for (int i = 0; i < sentences; ++i) {
            for (auto* t : {microphone.get(), system.get()}) {
                for (int k = 0; k < 30; ++k) feed(*t, voiced(1600));
                feed(*t, silence(11200));
            }
        }
        microphone->drainChunker();
        system->drainChunker();
        EXPECT_TRUE(pipeline->isBehind()) << "about 22 s of speech wait for their decode";
    }
    waitIdle(*pipeline);
    EXPECT_FALSE(pipeline->isBehind());
    for (const auto& call : engine->calls()) EXPECT_FALSE(call.preview) << "a preview was decoded while chunks waited";
    for (auto* t : {microphone.get(), system.get()}) {
        const auto lines = finals(finishAndRead(*t));
        ASSERT_EQ(lines.size(), std::size_t(sentences)) << WhisperChannelTranscriber::channelName(t->channel()).toStdString();
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i - 1].start, lines[i].start);
    }
}

TEST_F(TranscriberTest, APreviewStillDecodingGivesWayToTheChunkAndShowsNothing) {
    engine->holdPreviews = true;
    test::LogCapture log;
    auto t = make();
    for (int i = 0; i < 15; ++i) feed(*t, voiced(1600));  // the preview at 1.5 s decodes until superseded
    feed(*t, silence(11200));                              // the pause hands in the chunk
    const auto updates = finishAndRead(*t);
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].preview);
    EXPECT_EQ(calls[0].samples.size(), 24000u);
    EXPECT_FALSE(calls[1].preview);
    EXPECT_EQ(calls[1].samples.size(), 24000u + 11200u);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].isFinal);
    EXPECT_FALSE(log.contains(QStringLiteral("failed"))) << log.all().toStdString();
}

namespace {
// Feeds voiced (or silent) 0.1 s buffers one at a time, each through the gate and whatever
// pipeline work it hands in, so that every preview due runs before the next buffer.
void feedStepwise(WhisperChannelTranscriber& t, WhisperPipeline& pipeline, int buffers, bool speech = true) {
    for (int i = 0; i < buffers; ++i) {
        t.appendSpeechSamples(speech ? voiced(1600) : silence(1600));
        t.drainChunker();
        waitIdle(pipeline);
    }
}

// The previews of each chunk: the samples each decoded, before the chunk's final decode.
struct ChunkCalls {
    std::vector<std::size_t> previews;
};
std::vector<ChunkCalls> callsByChunk(const FakeWhisperEngine& engine) {
    std::vector<ChunkCalls> chunks(1);
    for (const auto& call : engine.calls()) {
        if (call.preview) {
            chunks.back().previews.push_back(call.samples.size());
        } else {
            chunks.emplace_back();
        }
    }
    chunks.pop_back();
    return chunks;
}
}  // namespace

// One that would still be decoding, at the last preview's speed, when the chunk is cut at 12 s is
// not begun.
TEST_F(TranscriberTest, APreviewThatTheChunksCutWouldOvertakeIsNotBegun) {
    for (const double cost : {0.05, 0.8}) {
        engine = std::make_shared<FakeWhisperEngine>(
            [](const FakeWhisperEngine::Call&, int) { return FakeWhisperEngine::segment("hello there", 0.1f, "en"); });
        pipeline = std::make_shared<WhisperPipeline>();
        auto t = make();
        engine->previewSecondsPerSecond = cost;  // the speed the chunk's previews are judged by
        feedStepwise(*t, *pipeline, 16);         // a preview at 1.5 s
        feedStepwise(*t, *pipeline, 7, false);   // the pause closes the chunk
        engine->previewSecondsPerSecond = 0.05;
        {
            Blocker blocker(*pipeline);  // the previews at 1, 2.5, 4 and 5.5 s are skipped
            for (int i = 0; i < 65; ++i) feed(*t, voiced(1600));
            t->drainChunker();
        }
        waitIdle(*pipeline);
        feedStepwise(*t, *pipeline, 5);  // due at 7 s of the chunk: 7 s + 7 s × cost against 12 s
        const auto chunks = callsByChunk(*engine);
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].previews, std::vector<std::size_t>{24000});
        std::vector<std::size_t> later;
        for (const auto& call : engine->calls()) {
            if (call.preview && call.samples.size() != 24000) later.push_back(call.samples.size());
        }
        EXPECT_EQ(later, cost < 0.5 ? std::vector<std::size_t>{70 * 1600} : std::vector<std::size_t>{})
            << "preview cost " << cost;
        finishAndRead(*t);
    }
}

// The previews of a chunk after its first take at most three quarters of the time the last final
// decode took, and come further apart, so that previews cost no more than the finals; the first
// of each chunk still comes 1.5 s after the last one was asked for. Before any final, each waits
// for as much audio as the last one heard. Previews and finals here take fixed times.
TEST_F(TranscriberTest, LaterPreviewsOfAChunkTakeAtMostTheirShareOfTheLastFinal) {
    struct Case {
        double preview, final;
        std::size_t laterChunksPreviews;
    };
    // Costs large beside a busy machine's scheduling delays: three previews take 0.6 of the 0.75 s allowed.
    for (const Case c : {Case{0.2, 1.0, 3}, Case{0.05, 0.1, 1}}) {
        engine = std::make_shared<FakeWhisperEngine>(
            [](const FakeWhisperEngine::Call&, int) { return FakeWhisperEngine::segment("hello there", 0.1f, "en"); });
        engine->previewSeconds = c.preview;
        engine->finalSeconds = c.final;
        pipeline = std::make_shared<WhisperPipeline>();
        auto t = make();
        for (int chunk = 0; chunk < 3; ++chunk) {
            feedStepwise(*t, *pipeline, 90);        // 9 s of speech
            feedStepwise(*t, *pipeline, 7, false);  // and the pause that ends it
        }
        const auto chunks = callsByChunk(*engine);
        ASSERT_EQ(chunks.size(), 3u);
        // The first chunk: at 1.5 s, then as much again each time.
        EXPECT_EQ(chunks[0].previews, (std::vector<std::size_t>{24000, 48000, 96000})) << c.preview;
        for (std::size_t i = 1; i < chunks.size(); ++i) {
            const auto& previews = chunks[i].previews;
            ASSERT_EQ(previews.size(), c.laterChunksPreviews) << "chunk " << i << ", preview " << c.preview;
            EXPECT_EQ(previews[0], 16000u);  // 1 s of speech
            for (std::size_t k = 1; k < previews.size(); ++k) EXPECT_GT(previews[k] - previews[k - 1], 24000u);
            EXPECT_LE(double(previews.size()) * c.preview,
                      std::max(c.preview, WhisperChannelTranscriber::previewShareOfFinal * c.final));
        }
        const auto updates = finishAndRead(*t);
        EXPECT_EQ(finals(updates).size(), 3u);
    }
}

// --- the recovery ladder ------------------------------------------------------------------------

namespace {
// A chunk of the given speech and a 0.7 s pause, fed behind a blocker so no preview runs.
void feedChunk(WhisperChannelTranscriber& t, WhisperPipeline& pipeline, std::size_t voicedSamples) {
    Blocker blocker(pipeline);
    std::vector<float> audio = voiced(voicedSamples);
    for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = 0.05f + 0.0001f * float(i % 1000);
    t.appendSpeechSamples(audio);
    t.appendSpeechSamples(silence(11200));
    t.drainChunker();
}
}  // namespace

TEST_F(TranscriberTest, AConfidentNoSpeechVerdictGivesAnEmptyFinalAtTheChunkStart) {
    engine->setScript([](const auto&, int) { return FakeWhisperEngine::segment("", 0.65f, "en"); });
    auto t = make();
    feed(*t, silence(16000));
    feedChunk(*t, *pipeline, 32000);
    const auto updates = finishAndRead(*t);
    EXPECT_EQ(engine->calls().size(), 1u);  // no retry
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].isFinal);
    EXPECT_TRUE(updates[0].text.isEmpty());
    EXPECT_DOUBLE_EQ(updates[0].start, 0.7);
    EXPECT_DOUBLE_EQ(updates[0].end, 0.7);
    EXPECT_EQ(updates[0].language, std::nullopt);
    EXPECT_EQ(t->outcomeCounts(), WhisperOutcomeCounts{AudioChannel::microphone});
}

TEST_F(TranscriberTest, AGaveUpChunkIsRetriedFromSample3200WithItsLinesMovedByATenthOfTwo) {
    engine->setScript([](const auto&, int index) {
        return index == 0 ? FakeWhisperEngine::segment("", 0.55f, "en")
                          : FakeWhisperEngine::segment("we are back", 0.1f, "en", 0.0f, 1.0f);
    });
    test::LogCapture log;
    auto t = make();
    feedChunk(*t, *pipeline, 32000);
    const auto updates = finishAndRead(*t);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "microphone: whisper gave up on a 2.7 s chunk at 0.0 s (1 segments without words, no-speech up to 0.55); trying again")))
        << log.all().toStdString();
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[1].samples.size(), calls[0].samples.size() - 3200);
    EXPECT_EQ(calls[1].samples[0], calls[0].samples[3200]);
    EXPECT_EQ(calls[1].language, std::nullopt);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].text, QStringLiteral("we are back"));
    EXPECT_DOUBLE_EQ(updates[0].start, 0.2);
    EXPECT_DOUBLE_EQ(updates[0].end, 1.2);
    const auto counts = t->outcomeCounts();
    EXPECT_EQ(counts.gaveUp, 1);
    EXPECT_EQ(counts.recoveredOnRetry, 1);
}

TEST_F(TranscriberTest, ChunksThatKeepGivingUpAreSplitOnlyFromSixSecondsAfterTheRetry) {
    engine->setScript([](const auto&, int) { return WhisperResults{}; });
    struct Case {
        std::size_t voicedSamples;
        std::size_t decodes;
    };
    // 5.4 s + 0.7 s pause = 6.1 s, 5.9 s after the retry: chunk, retry, other language.
    // 5.5 s + 0.7 s = 6.2 s, 6.0 s after the retry: the same and two halves.
    for (const Case c : {Case{86400, 3}, Case{88000, 5}}) {
        engine->clearCalls();
        auto t = make();
        feedChunk(*t, *pipeline, c.voicedSamples);
        const auto updates = finishAndRead(*t);
        const auto calls = engine->calls();
        EXPECT_EQ(calls.size(), c.decodes) << c.voicedSamples;
        EXPECT_EQ(calls[2].language, QStringLiteral("en"));  // the meeting's language
        const auto counts = t->outcomeCounts();
        EXPECT_EQ(counts.lostChunks, 1);
        EXPECT_NEAR(counts.lostSpeechSeconds, double(c.voicedSamples) / 16000, 1e-9);
        EXPECT_EQ(counts.recoveredBySplit, 0);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_TRUE(updates[0].text.isEmpty());
    }
}

TEST_F(TranscriberTest, ASplitWhereOnlyTheSecondHalfComesBackTimesItsLinesFromTheCut) {
    engine->setScript([](const FakeWhisperEngine::Call&, int index) {
        if (index == 4) return FakeWhisperEngine::segment("second half words", 0.1f, "de", 0.5f, 1.5f);
        return WhisperResults{};
    });
    auto t = make(AudioChannel::system, std::nullopt, MeetingLanguage::german);
    feedChunk(*t, *pipeline, 96000);  // 6.7 s chunk
    const auto updates = finishAndRead(*t);
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].language, QStringLiteral("de"));
    const std::size_t n = calls[3].samples.size() + calls[4].samples.size();
    EXPECT_EQ(n, 96000u + 11200u - 3200u);
    const double cut = double(calls[3].samples.size()) / 16000;
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].text, QStringLiteral("second half words"));
    EXPECT_NEAR(updates[0].start, 0.2 + cut + 0.5, 1e-9);
    EXPECT_EQ(updates[0].language, QStringLiteral("de"));
    EXPECT_EQ(t->outcomeCounts().recoveredBySplit, 1);
    EXPECT_EQ(t->outcomeCounts().lostChunks, 0);
}

TEST_F(TranscriberTest, AMicrophoneChunkLostWhileTheFarEndSpokeSkipsTheLadder) {
    engine->setScript([](const auto&, int) { return FakeWhisperEngine::segment("", 0.3f, "en"); });
    for (const double farEnd : {1.0, 0.9}) {
        engine->clearCalls();
        auto pipelineHere = std::make_shared<WhisperPipeline>();
        pipeline = pipelineHere;
        pipeline->farEnd.add(0.5, 0.5 + farEnd);
        auto t = make();
        feedChunk(*t, *pipeline, 32000);
        finishAndRead(*t);
        const auto counts = t->outcomeCounts();
        if (farEnd == 1.0) {
            EXPECT_EQ(engine->calls().size(), 1u);
            EXPECT_EQ(counts.lostWhileFarEndSpokeChunks, 1);
            EXPECT_DOUBLE_EQ(counts.lostWhileFarEndSpokeSeconds, 2.0);
            EXPECT_EQ(counts.lostChunks, 0);
        } else {
            EXPECT_EQ(engine->calls().size(), 3u);  // chunk, retry, other language
            EXPECT_EQ(counts.lostChunks, 1);
        }
    }
}

TEST_F(TranscriberTest, AFailingDecodeIsTreatedAsGivingUp) {
    engine->setScript([](const auto&, int index) -> WhisperResults {
        if (index == 0) throw WhisperEngineError("out of memory");
        return FakeWhisperEngine::segment("fine now", 0.1f, "en");
    });
    test::LogCapture log;
    auto t = make();
    feedChunk(*t, *pipeline, 32000);
    const auto updates = finishAndRead(*t);
    EXPECT_TRUE(log.contains(QStringLiteral("microphone: chunk of 2.7 s failed: out of memory"))) << log.all().toStdString();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].text, QStringLiteral("fine now"));
    EXPECT_EQ(t->outcomeCounts().gaveUp, 1);
    EXPECT_EQ(t->outcomeCounts().recoveredOnRetry, 1);
}

TEST_F(TranscriberTest, WithAForcedLanguageNoOtherLanguageIsTried) {
    engine->setScript([](const auto&, int) { return WhisperResults{}; });
    auto t = make(AudioChannel::microphone, QStringLiteral("fr"), MeetingLanguage::german);
    feedChunk(*t, *pipeline, 32000);
    finishAndRead(*t);
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);  // chunk and retry
    EXPECT_EQ(calls[0].language, QStringLiteral("fr"));
    EXPECT_EQ(calls[1].language, QStringLiteral("fr"));
}

// --- languages and lines ----------------------------------------------------------------------------

TEST_F(TranscriberTest, UnderAForcedLanguageAHanLineTakesChineseOnlyInAChineseMeeting) {
    engine->setScript([](const auto&, int) {
        auto results = FakeWhisperEngine::segment(QStringLiteral("你好世界"), 0.1f, "de");
        results[0].segments.push_back({1.0f, 2.0f, QStringLiteral("guten Tag"), -0.2f, 0.1f});
        return results;
    });
    struct Case {
        MeetingLanguage meeting;
        QString han;
    };
    for (const Case c : {Case{MeetingLanguage::chinese, "zh"}, Case{MeetingLanguage::german, "de"}}) {
        auto t = make(AudioChannel::microphone, QStringLiteral("de"), c.meeting);
        feedChunk(*t, *pipeline, 32000);
        const auto updates = finishAndRead(*t);
        ASSERT_EQ(updates.size(), 2u);
        EXPECT_EQ(updates[0].language, c.han);
        EXPECT_EQ(updates[1].language, QStringLiteral("de"));
    }
}

TEST_F(TranscriberTest, ALockedLanguageRedecodesAShortChunkHeardInAnother) {
    auto t = make();
    // Lock English: two chunks of 2 s detected as English.
    engine->setScript([](const FakeWhisperEngine::Call& call, int) {
        return FakeWhisperEngine::segment("hello", 0.1f, call.language ? call.language : QStringLiteral("en"));
    });
    feedChunk(*t, *pipeline, 32000);
    feedChunk(*t, *pipeline, 32000);
    waitIdle(*pipeline);
    engine->setScript([](const FakeWhisperEngine::Call& call, int) {
        if (call.language) return FakeWhisperEngine::segment("hello again", 0.1f, call.language);
        return FakeWhisperEngine::segment("hallo wieder", 0.1f, "de");
    });
    engine->clearCalls();
    feedChunk(*t, *pipeline, 24000);  // 1.5 s of speech: short, so it is decoded again
    const auto updates = finals(finishAndRead(*t));
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].language, QStringLiteral("en"));
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[2].text, QStringLiteral("hello again"));
    EXPECT_EQ(updates[2].language, QStringLiteral("en"));
    EXPECT_EQ(t->outcomeCounts().redecoded, 1);
}

TEST_F(TranscriberTest, ALineInAnotherScriptThanItsDetectedLanguageIsNotCounted) {
    engine->setScript([](const auto&, int) { return FakeWhisperEngine::segment("konnichiwa minasan", 0.1f, "ja"); });
    auto t = make(AudioChannel::microphone, std::nullopt, MeetingLanguage::french);
    feedChunk(*t, *pipeline, 64000);
    feedChunk(*t, *pipeline, 64000);
    const auto updates = finishAndRead(*t);
    ASSERT_EQ(updates.size(), 2u);
    // Nothing locked: each Latin line takes the first Latin candidate, the meeting's language.
    EXPECT_EQ(updates[0].language, QStringLiteral("fr"));
    EXPECT_EQ(updates[1].language, QStringLiteral("fr"));
}

TEST_F(TranscriberTest, AForcedLanguageAppliesAfterTheJobsAlreadyHandedIn) {
    auto t = make();
    {
        Blocker blocker(*pipeline);
        feed(*t, voiced(32000));
        feed(*t, silence(11200));
        t->drainChunker();
        t->forceLanguage(QStringLiteral("it"));
        feed(*t, voiced(32000));
        feed(*t, silence(11200));
        t->drainChunker();
    }
    finishAndRead(*t);
    const auto calls = engine->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].language, std::nullopt);
    EXPECT_EQ(calls[1].language, QStringLiteral("it"));
}

// --- pipeline -----------------------------------------------------------------------------------

TEST(WhisperPipelineTest, JobsOfAllChannelsRunOneAtATimeInHandInOrder) {
    WhisperPipeline pipeline;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 20; ++i) {
        std::unique_lock held(pipeline.lock);
        pipeline.enqueue(held, [&, i] {
            if (running.fetch_add(1) != 0) overlapped = true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
                std::lock_guard guard(mutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        });
    }
    waitIdle(pipeline);
    std::unique_lock held(pipeline.lock);
    EXPECT_EQ(pipeline.inFlight(held), 0);
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

// A meeting's end hands in a last job and lets the pipeline go; the transcriber's job before it,
// which held the pipeline, ends it. The last job still runs, and touches nothing of the pipeline.
TEST(WhisperPipelineTest, AJobHandedInByOneWhoLetGoRunsAfterThePipelineEnded) {
    auto pipeline = std::make_shared<WhisperPipeline>();
    std::promise<void> gate, ran;
    {
        auto opened = gate.get_future().share();
        std::unique_lock held(pipeline->lock);
        pipeline->enqueue(held, [opened, keep = pipeline] { opened.wait(); });
        pipeline->enqueue(held, [&ran] { ran.set_value(); });
    }
    pipeline.reset();
    gate.set_value();
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

// A preview gives way to any job handed in after it, never to one handed in before.
TEST(WhisperPipelineTest, APreviewGivesWayOnlyToJobsHandedInAfterIt) {
    WhisperPipeline pipeline;
    auto waitForRaise = [](const std::atomic<bool>& superseded, std::chrono::milliseconds longest) {
        const auto until = std::chrono::steady_clock::now() + longest;
        while (!superseded && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return superseded.load();
    };
    std::atomic<int> raisedBefore{-1}, raisedAfter{-1};
    std::vector<int> order;
    {
        Blocker before(pipeline);
        std::unique_lock held(pipeline.lock);
        pipeline.enqueuePreview(held, [&](const std::atomic<bool>& superseded) {
            raisedBefore = waitForRaise(superseded, std::chrono::milliseconds(50)) ? 1 : 0;
            order.push_back(1);
        });
    }
    waitIdle(pipeline);
    {
        std::unique_lock held(pipeline.lock);
        pipeline.enqueuePreview(held, [&](const std::atomic<bool>& superseded) {
            raisedAfter = waitForRaise(superseded, std::chrono::seconds(10)) ? 1 : 0;
            order.push_back(2);
        });
        pipeline.enqueue(held, [&] { order.push_back(3); });
    }
    waitIdle(pipeline);
    EXPECT_EQ(raisedBefore, 0);
    EXPECT_EQ(raisedAfter, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// --- result functions ---------------------------------------------------------------------------

TEST(WhisperResultTextTest, CleanSegmentsPlacesStripsAndDropsAtTheNoSpeechCutoff) {
    WhisperResult result;
    result.segments.push_back({0.0f, 1.0f, QStringLiteral("<|en|> two words<|1.00|>"), -0.2f, 0.1f});
    result.segments.push_back({1.0f, 2.0f, QStringLiteral("gone"), -0.2f, 0.6f});
    const auto lines = cleanSegments({result}, 10, 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].start, 10.0);
    EXPECT_DOUBLE_EQ(lines[0].end, 11.0);
    EXPECT_EQ(lines[0].text, QStringLiteral("two words"));
}

TEST(WhisperResultTextTest, HeardNoWordsAndItsSummary) {
    auto make = [](std::vector<std::pair<QString, float>> segments) {
        WhisperResult r;
        for (auto& [text, ns] : segments) r.segments.push_back({0, 1, text, -0.5f, ns});
        return WhisperResults{r};
    };
    EXPECT_TRUE(heardNoWords({}));
    EXPECT_FALSE(heardNoWords(make({{"", 0.7f}})));
    EXPECT_TRUE(heardNoWords(make({{"", 0.1f}, {" <|0.00|> ", 0.2f}})));
    EXPECT_FALSE(heardNoWords(make({{"", 0.1f}, {"word", 0.2f}})));
    EXPECT_EQ(noWordsSummary({}), QStringLiteral("no segments"));
    EXPECT_EQ(noWordsSummary(make({{"", 0.12f}, {"", 0.4f}, {"", 0.33f}})),
              QStringLiteral("3 segments without words, no-speech up to 0.40"));
}

TEST(WhisperResultTextTest, QuietestCut) {
    std::vector<float> samples(16000, 0.5f);
    EXPECT_EQ(quietestCut(samples, 100, 300), 200);  // no whole window
    for (int i = 5120; i < 5440; ++i) samples[i] = 0;
    EXPECT_EQ(quietestCut(samples, 0, 16000), 5280);
    for (int i = 640; i < 960; ++i) samples[i] = 0;
    EXPECT_EQ(quietestCut(samples, 0, 16000), 800);  // the earlier of two equal windows
}
