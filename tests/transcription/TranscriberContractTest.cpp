#include "transcription/LiveLines.h"
#include "transcription/ShiftedTranscriber.h"
#include "transcription/TranscriberSlot.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace velto;
using namespace velto::transcription;
using namespace velto::store::model;
using velto::audio::PcmBuffer;
using Key = TranscriptUpdate::ReplacementKey;

namespace {

constexpr auto mic = AudioChannel::microphone;
constexpr auto sys = AudioChannel::system;
constexpr auto room = AudioChannel::room;

// An engine that records what it is given and emits what the test yields.
class FakeTranscriber : public LiveTranscriber {
public:
    explicit FakeTranscriber(AudioChannel channel) : channel_(channel) {}
    AudioChannel channel() const override { return channel_; }
    QCoro::Task<void> prepare() override {
        ++prepared;
        if (prepareFails) throw std::runtime_error("no model");
        co_return;
    }
    TranscriptUpdates updates() override { return stream; }
    void append(const PcmBuffer& buffer) override {
        std::lock_guard guard(mutex);
        appended.push_back(buffer.channel(0)[0]);
    }
    QCoro::Task<void> finish() override {
        ++finished;
        stream->finish();
        co_return;
    }
    void forceLanguage(std::optional<QString> code) override { forced.push_back(code); }

    std::vector<float> appendedMarks() {
        std::lock_guard guard(mutex);
        return appended;
    }

    TranscriptUpdates stream = TranscriptUpdateStream::make();
    std::mutex mutex;
    std::vector<float> appended;  // the first sample of every buffer, which the tests use as a mark
    std::vector<std::optional<QString>> forced;
    int prepared = 0;
    int finished = 0;
    bool prepareFails = false;

private:
    AudioChannel channel_;
};

PcmBuffer marked(float mark, size_t frames = 1024, double rate = 48000) {
    std::vector<float> samples(frames, 0.0f);
    samples[0] = mark;
    return PcmBuffer::mono(std::move(samples), rate);
}

std::vector<TranscriptUpdate> drain(const TranscriptUpdates& stream, std::exception_ptr* error = nullptr) {
    std::vector<TranscriptUpdate> out;
    auto read = [&]() -> QCoro::Task<void> {
        try {
            while (true) {
                auto next = stream->next();
                auto update = co_await next;
                if (!update) break;
                out.push_back(*update);
            }
        } catch (...) {
            if (error) *error = std::current_exception();
        }
    };
    QCoro::waitFor(read());
    return out;
}

TranscriptUpdate preview(const char* text, AudioChannel channel = mic, double start = 0, double end = 1) {
    return TranscriptUpdate(channel, QString::fromUtf8(text), start, end, false);
}
TranscriptUpdate final_(const char* text, AudioChannel channel = mic, double start = 0, double end = 1) {
    return TranscriptUpdate(channel, QString::fromUtf8(text), start, end, true, QString("en"));
}

}  // namespace

TEST(TranscriptUpdate, CopiesAndKeys) {
    const TranscriptUpdate u(sys, "hello", 1.5, 3.0, false, QString("en"), QString("s1"));
    EXPECT_FALSE(u.streamID);
    const auto earlier = u.shifted(-1.0);
    EXPECT_DOUBLE_EQ(earlier.start, 0.5);
    EXPECT_DOUBLE_EQ(earlier.end, 2.0);
    EXPECT_EQ(earlier.text, "hello");
    EXPECT_EQ(earlier.speaker, QString("s1"));
    EXPECT_EQ(u.withChannel(room).channel, room);
    EXPECT_EQ(u.withChannel(room).language, QString("en"));
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(u.withStreamID(id).streamID, id);
    EXPECT_EQ(u.withStreamID(id).shifted(2).streamID, id);

    const Key plain = u.replacementKey(mic);
    EXPECT_EQ(plain, (Key{mic, sys, std::nullopt}));
    EXPECT_NE(plain, u.withStreamID(id).replacementKey(mic));
    EXPECT_EQ(u.withStreamID(id).replacementKey(mic), (Key{mic, sys, id}));
    EXPECT_NE(u.withStreamID(id).replacementKey(mic), u.withStreamID(QUuid::createUuid()).replacementKey(mic));
    EXPECT_EQ(qHash(plain, 7), qHash(Key{mic, sys, std::nullopt}, 7));
    EXPECT_EQ(qHash(Key{mic, sys, id}), qHash(Key{mic, sys, QUuid(id)}));
    EXPECT_EQ(std::hash<Key>()(plain), qHash(plain));
}

TEST(LiveLines, PreviewsFinalsAndRetractionsByKey) {
    LiveLines lines;
    auto first = lines.apply(preview("hello"), mic);
    EXPECT_EQ(first.action, UpdateAction::append);
    EXPECT_FALSE(first.settled);
    EXPECT_EQ(lines.apply(preview("hello there"), mic).action, UpdateAction::replace);
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_EQ(lines.lines()[0].text, "hello there");

    // An empty preview leaves the shown text; an empty final retracts the preview.
    EXPECT_EQ(lines.apply(preview("  ...  "), mic).action, UpdateAction::drop);
    EXPECT_EQ(lines.lines()[0].text, "hello there");
    auto retract = lines.apply(final_(""), mic);
    EXPECT_EQ(retract.action, UpdateAction::remove);
    EXPECT_EQ(retract.lineID, first.lineID);
    EXPECT_TRUE(lines.lines().empty());
    EXPECT_FALSE(lines.previewLine(Key{mic, mic, std::nullopt}));

    // A final without a preview is settled at once; an empty one is dropped.
    auto settled = lines.apply(final_(" Good morning.\n", mic, 2, 3), mic);
    EXPECT_EQ(settled.action, UpdateAction::append);
    EXPECT_TRUE(settled.settled);
    EXPECT_EQ(lines.lines().back().text, "Good morning.");
    EXPECT_EQ(lines.lines().back().language, QString("en"));
    EXPECT_EQ(lines.apply(final_("?!"), mic).action, UpdateAction::drop);
    EXPECT_EQ(lines.lines().size(), 1u);
}

TEST(LiveLines, FinalSettlesThePreviewLineAndTheNextLineStartsAfresh) {
    LiveLines lines;
    const auto p = lines.apply(preview("one two", sys, 0, 1), sys);
    const auto f = lines.apply(final_("one two three", sys, 0, 2), sys);
    EXPECT_EQ(f.action, UpdateAction::replace);
    EXPECT_EQ(f.lineID, p.lineID);
    EXPECT_TRUE(f.settled);
    EXPECT_TRUE(lines.lines()[0].isFinal);
    EXPECT_DOUBLE_EQ(lines.lines()[0].end, 2);
    const auto next = lines.apply(preview("four", sys, 2, 3), sys);
    EXPECT_EQ(next.action, UpdateAction::append);
    EXPECT_NE(next.lineID, p.lineID);
    EXPECT_EQ(lines.lines().size(), 2u);
}

TEST(LiveLines, StreamsAndSourcesKeepSeparatePreviews) {
    LiveLines lines;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    lines.apply(preview("closing stream", sys).withStreamID(a), sys);
    lines.apply(preview("its successor", sys).withStreamID(b), sys);
    EXPECT_EQ(lines.lines().size(), 2u);
    // A room line from the microphone engine never touches the room engine's preview.
    lines.apply(preview("room via mic", room), mic);
    lines.apply(preview("room engine", room), room);
    EXPECT_EQ(lines.lines().size(), 4u);
    lines.apply(preview("room via mic, longer", room), mic);
    EXPECT_EQ(lines.lines()[2].text, "room via mic, longer");
    EXPECT_EQ(lines.lines()[3].text, "room engine");
}

TEST(LiveLines, GlossaryCorrectionAndARemovedPreviewLine) {
    LiveLines lines;
    const std::vector<GlossaryTerm> glossary{{"Kubernetes", {"k8s"}}};
    const auto p = lines.apply(preview("our k8s cluster"), mic, glossary);
    EXPECT_EQ(lines.lines()[0].text, "our Kubernetes cluster");
    // The view deleted the preview line: the next update of its key starts a new line.
    EXPECT_TRUE(lines.remove(p.lineID));
    const auto again = lines.apply(preview("our cluster"), mic);
    EXPECT_EQ(again.action, UpdateAction::append);
    EXPECT_EQ(cleanedUpdateText("\t\n", {}), "");
    EXPECT_EQ(cleanedUpdateText(" 42 ", {}), "42");
    EXPECT_EQ(cleanedUpdateText(QString::fromUtf8("— ♪ —"), {}), "");
}

TEST(TranscriptUpdateStream, DeliversInOrderAcrossThreadsThenEnds) {
    auto stream = TranscriptUpdateStream::make();
    std::thread producer([&] {
        for (int i = 0; i < 500; ++i) stream->yield(preview("x", mic, i, i + 1));
        stream->finish();
        stream->yield(preview("after the end"));
    });
    // The reader resumes on its own thread, never inside the producer's yield.
    QThread* readerThread = nullptr;
    bool stayedOnReaderThread = true;
    std::vector<TranscriptUpdate> got;
    auto read = [&]() -> QCoro::Task<void> {
        readerThread = QThread::currentThread();
        while (true) {
            auto next = stream->next();
            auto update = co_await next;
            stayedOnReaderThread = stayedOnReaderThread && QThread::currentThread() == readerThread;
            if (!update) break;
            got.push_back(*update);
        }
    };
    QCoro::waitFor(read());
    producer.join();
    EXPECT_TRUE(stayedOnReaderThread);
    ASSERT_EQ(got.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_DOUBLE_EQ(got[i].start, i);
}

TEST(TranscriptUpdateStream, EndsWithTheErrorAfterQueuedUpdatesAndTerminationDropsTheRest) {
    auto stream = TranscriptUpdateStream::make();
    stream->yield(preview("a"));
    stream->fail(std::make_exception_ptr(std::runtime_error("socket closed")));
    std::exception_ptr error;
    EXPECT_EQ(drain(stream, &error).size(), 1u);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);

    auto dropped = TranscriptUpdateStream::make();
    dropped->yield(preview("a"));
    dropped->terminate();
    dropped->yield(preview("b"));
    EXPECT_TRUE(dropped->isTerminated());
    EXPECT_TRUE(drain(dropped).empty());
}

TEST(TranscriberSlot, ReplaysHeldAudioInOrderThenForwards) {
    TranscriberSlot slot;
    for (float mark : {1.0f, 2.0f, 3.0f}) slot.append(marked(mark));
    EXPECT_NEAR(slot.heldFrames(), 0.064, 1e-12);
    auto engine = std::make_shared<FakeTranscriber>(mic);
    slot.attach(engine);
    EXPECT_EQ(slot.heldFrames(), 0);
    slot.append(marked(4.0f));
    EXPECT_EQ(engine->appendedMarks(), (std::vector<float>{1, 2, 3, 4}));

    // Attaching again replaces the target with nothing to replay.
    auto second = std::make_shared<FakeTranscriber>(mic);
    slot.attach(second);
    slot.append(marked(5.0f));
    EXPECT_EQ(engine->appendedMarks().size(), 4u);
    EXPECT_EQ(second->appendedMarks(), std::vector<float>{5});
}

TEST(TranscriberSlot, DiscardDropsHeldAudioButAnAttachedEngineKeepsReceiving) {
    TranscriberSlot slot;
    slot.append(marked(1.0f));
    slot.discard();
    slot.append(marked(2.0f));
    EXPECT_EQ(slot.heldFrames(), 0);
    auto engine = std::make_shared<FakeTranscriber>(mic);
    slot.attach(engine);
    slot.append(marked(3.0f));
    EXPECT_EQ(engine->appendedMarks(), std::vector<float>{3});

    TranscriberSlot attached;
    auto other = std::make_shared<FakeTranscriber>(sys);
    attached.attach(other);
    attached.discard();
    attached.append(marked(7.0f));
    EXPECT_EQ(other->appendedMarks(), std::vector<float>{7});
}

TEST(TranscriberSlot, CaptureDuringAttachArrivesAfterTheReplayWithoutGapOrRepeat) {
    TranscriberSlot slot;
    for (int i = 0; i < 2000; ++i) slot.append(marked(float(i + 1), 16, 16000));
    auto engine = std::make_shared<FakeTranscriber>(mic);
    std::atomic<bool> go{false};
    std::thread capture([&] {
        while (!go) std::this_thread::yield();
        for (int i = 2000; i < 4000; ++i) slot.append(marked(float(i + 1), 16, 16000));
    });
    go = true;
    slot.attach(engine);
    capture.join();
    const auto marks = engine->appendedMarks();
    ASSERT_EQ(marks.size(), 4000u);
    for (size_t i = 0; i < marks.size(); ++i) ASSERT_EQ(marks[i], float(i + 1));
}

TEST(ShiftedTranscriber, MovesTimesAndPassesEverythingElseThrough) {
    auto inner = std::make_shared<FakeTranscriber>(sys);
    ShiftedTranscriber shifted(inner, 12.5);
    EXPECT_EQ(shifted.channel(), sys);
    QCoro::waitFor(shifted.prepare());
    EXPECT_EQ(inner->prepared, 1);
    auto stream = shifted.updates();
    const QUuid id = QUuid::createUuid();
    inner->stream->yield(final_("a line", sys, 0.0, 2.0).withStreamID(id));
    shifted.append(marked(9.0f));
    shifted.forceLanguage(QString("de"));
    QCoro::waitFor(shifted.finish());
    const auto got = drain(stream);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(got[0].start, 12.5);
    EXPECT_DOUBLE_EQ(got[0].end, 14.5);
    EXPECT_EQ(got[0].streamID, id);
    EXPECT_EQ(got[0].text, "a line");
    EXPECT_EQ(inner->appendedMarks(), std::vector<float>{9});
    EXPECT_EQ(inner->forced, (std::vector<std::optional<QString>>{QString("de")}));
    EXPECT_EQ(inner->finished, 1);
}

TEST(ShiftedTranscriber, EndsWithTheInnerErrorAndRaisesItsPrepareFailure) {
    auto inner = std::make_shared<FakeTranscriber>(mic);
    ShiftedTranscriber shifted(inner, 3);
    auto stream = shifted.updates();
    inner->stream->yield(preview("partial", mic, 1, 2));
    inner->stream->fail(std::make_exception_ptr(std::runtime_error("provider gone")));
    std::exception_ptr error;
    const auto got = drain(stream, &error);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(got[0].start, 4);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);

    inner->prepareFails = true;
    // Caught inside a coroutine: QCoro 0.8's waitFor never returns for a task that throws.
    auto attempt = [&]() -> QCoro::Task<bool> {
        try {
            auto task = shifted.prepare();
            co_await task;
        } catch (const std::runtime_error&) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(QCoro::waitFor(attempt()));
}
