// The process's dictation against fake engines, a fake recorder and microphone, and fake time:
// one run at a time, its audio held until the engine is ready, its text merged into the right
// session's draft, and each way a run ends.
#include "AskFixture.h"
#include "ask/dictation/AskDictation.h"
#include "audio/Capture.h"
#include "core/Strings.h"
#include "support/FakeClock.h"
#include "transcription/ondevice/ModelLibrary.h"

#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace velto::ask::dictation {

using store::model::AudioChannel;
namespace {

using Microphone = recorder::DictationMicrophone;
using velto::test::spinFor;
using velto::test::spinUntil;

const QUuid ownerA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000a1}"));
const QUuid ownerB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000b1}"));

// Something a fake waits on until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    bool open = false;
    void release() {
        open = true;
        emit opened();
    }
    QCoro::Task<void> wait() {
        if (open) co_return;
        co_await qCoro(this, &Gate::opened);
    }
signals:
    void opened();
};

class FakeRecorder final : public DictationRecorder {
public:
    Microphone mic{Microphone::Kind::free, Microphone::Reason::none};
    std::function<void()> changed;
    bool hasEcho = true;
    DictationSink echoSink;
    bool dictating = false;
    int echoEnds = 0;
    bool muted = false;
    std::uint64_t changes = 0;

    Microphone microphone() override { return mic; }
    void observe(std::function<void()> f) override { changed = std::move(f); }
    bool beginEchoDictation(DictationSink sink) override {
        if (!hasEcho) return false;
        echoSink = std::move(sink);
        dictating = true;
        return true;
    }
    void endEchoDictation() override {
        dictating = false;
        echoSink = nullptr;
        ++echoEnds;
    }
    bool isMuted() override { return muted; }
    void setMuted(bool value) override { userSetsMute(value); }
    std::uint64_t muteChanges() override { return changes; }
    std::optional<QString> forcedLanguage() override { return std::nullopt; }

    void userSetsMute(bool value) {
        if (muted == value) return;
        muted = value;
        ++changes;
    }
    void setMic(Microphone value) {
        mic = value;
        if (changed) changed();
    }
};

class FakeAudio;
class FakeCapture final : public DictationCapture {
public:
    explicit FakeCapture(FakeAudio& audio) : audio_(audio) {}
    void stop() override;

private:
    FakeAudio& audio_;
};

class FakeAudio final : public DictationAudio {
public:
    bool authorized = true;
    bool holdAuthorization = false;
    Gate authorization;
    int asks = 0;
    std::optional<audio::MicrophoneCaptureError::Kind> failure;
    DictationSink sink;
    std::function<void()> changed;
    int starts = 0;
    int stops = 0;

    QCoro::Task<bool> authorize() override {
        ++asks;
        if (holdAuthorization) {
            auto waiting = authorization.wait();
            co_await waiting;
        }
        co_return authorized;
    }
    std::unique_ptr<DictationCapture> start(DictationSink buffers, std::function<void()> onChange) override {
        if (failure) throw audio::MicrophoneCaptureError(*failure);
        ++starts;
        sink = std::move(buffers);
        changed = std::move(onChange);
        return std::make_unique<FakeCapture>(*this);
    }
    void speak(std::size_t frames = 1024) {
        if (sink) sink(audio::PcmBuffer(audio::PcmFormat{48000.0, 1}, frames));
    }
};

void FakeCapture::stop() {
    ++audio_.stops;
    audio_.sink = nullptr;
}

class FakeEngine final : public transcription::LiveTranscriber {
public:
    transcription::TranscriptUpdates stream = transcription::TranscriptUpdateStream::make();
    std::atomic<int> buffers{0};
    int finishes = 0;
    bool finishHangs = false;
    Gate finishGate;
    QString name;

    AudioChannel channel() const override { return AudioChannel::microphone; }
    QCoro::Task<void> prepare() override { co_return; }
    transcription::TranscriptUpdates updates() override { return stream; }
    void append(const audio::PcmBuffer&) override { ++buffers; }
    QCoro::Task<void> finish() override {
        ++finishes;
        if (finishHangs) {
            auto waiting = finishGate.wait();
            co_await waiting;
        }
        stream->finish();
    }
    void forceLanguage(std::optional<QString>) override {}

    void say(const QString& text, bool isFinal = false) {
        stream->yield(transcription::TranscriptUpdate(AudioChannel::microphone, text, 0, 1, isFinal));
    }
};

class FakeEngines final : public DictationEngines {
public:
    bool cloud = false;
    bool cloudUnavailable = false;
    int cloudAsked = 0;
    int deviceAsked = 0;
    bool holdDevice = false;
    bool finishesHang = false;  // for the engines made from now on
    Gate deviceGate;
    std::exception_ptr deviceError;
    std::vector<std::shared_ptr<FakeEngine>> made;

    bool prefersCloud() override { return cloud; }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeCloud(std::optional<QString>, Fallback) override {
        ++cloudAsked;
        if (cloudUnavailable) co_return std::shared_ptr<transcription::LiveTranscriber>();
        co_return add(QStringLiteral("cloud"));
    }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeDevice(std::optional<QString>) override {
        ++deviceAsked;
        if (holdDevice) {
            auto waiting = deviceGate.wait();
            co_await waiting;
        }
        if (deviceError) std::rethrow_exception(deviceError);
        co_return add(QStringLiteral("device"));
    }
    QString correct(const QString& text) override { return text; }

    std::shared_ptr<FakeEngine> last() const { return made.empty() ? nullptr : made.back(); }

private:
    std::shared_ptr<transcription::LiveTranscriber> add(const QString& name) {
        auto engine = std::make_shared<FakeEngine>();
        engine->name = name;
        engine->finishHangs = finishesHang;
        made.push_back(engine);
        return engine;
    }
};

// Lets every task of the dictation's runs end while the fake clock they sleep on still exists: a
// failed run's engine task still waits for its queued stop, the watcher and a drain's limit wake
// only on fake time. A task left suspended would resume in a later test on this test's freed
// clock. Done when only the test holds the dictation and nothing sleeps on the clock.
void settle(const std::shared_ptr<AskDictation>& dictation, velto::test::FakeClock& clock) {
    const auto settled = [&] { return dictation.use_count() == 1 && clock.sleeperCount() == 0; };
    for (int wakes = 0; wakes < 20 && !spinUntil(settled, 5); ++wakes) clock.advanceToNextSleeper();
    spinUntil(settled, 2000);
    EXPECT_EQ(dictation.use_count(), 1) << "a task of a run outlives the test";
    EXPECT_EQ(clock.sleeperCount(), 0u) << "a task of a run still sleeps on the test's clock";
}

class DictationTest : public ::testing::Test {
protected:
    DictationTest() {
        dictation = AskDictation::make({recorder, audio, engines, &clock});
    }
    // Nothing of a run outlives the fixture's clock: every engine is let finish.
    ~DictationTest() override {
        dictation->stop();
        audio->authorization.release();
        engines->deviceGate.release();
        for (const auto& engine : engines->made) engine->finishGate.release();
        settle(dictation, clock);
    }

    // Presses the button of `owner` in `session` and lets the start and the engine get going.
    void press(AskSession& session, const QUuid& owner = ownerA) {
        dictation->toggle(&session, owner);
        spinFor(5);
    }
    bool ready() { return spinUntil([&] { return dictation->isReady(); }, 2000); }
    // Advances fake time a second at a time, letting the tasks run between.
    void pass(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(std::chrono::seconds(1));
            spinFor(1);
        }
    }

    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    velto::test::FakeClock clock;
    std::shared_ptr<AskDictation> dictation;
    AskSession a{api::AskScope::all(), QStringLiteral("A")};
    AskSession b{api::AskScope::all(), QStringLiteral("B")};
};

TEST_F(DictationTest, TwoQuickPressesStartOneRun) {
    audio->holdAuthorization = true;
    dictation->toggle(&a, ownerA);
    EXPECT_TRUE(dictation->isStarting());
    dictation->toggle(&a, ownerA);
    audio->authorization.release();
    ASSERT_TRUE(ready());
    EXPECT_EQ(audio->asks, 1);
    EXPECT_EQ(audio->starts, 1);
    EXPECT_EQ(engines->made.size(), 1u);
    EXPECT_FALSE(dictation->isStarting());
    EXPECT_EQ(dictation->listeningSession(), &a);
}

TEST_F(DictationTest, AnotherSessionsButtonStopsTheRunWhichStillDrainsIntoItsDraft) {
    a.setDraft(QStringLiteral("Ask:"));
    press(a, ownerA);
    ASSERT_TRUE(ready());
    auto first = engines->last();
    first->say(QStringLiteral("hello"));
    ASSERT_TRUE(spinUntil([&] { return a.draft() == QStringLiteral("Ask: hello"); }, 2000));

    press(b, ownerB);
    ASSERT_TRUE(ready());
    EXPECT_EQ(dictation->listeningSession(), &b);
    EXPECT_EQ(dictation->listeningOwner(), ownerB);
    EXPECT_EQ(first->finishes, 1) << "the stopped run's engine is finished";
    // The finish lets the last words out before the stream ends.
    ASSERT_EQ(engines->made.size(), 2u);
    EXPECT_EQ(audio->starts, 2);
    EXPECT_EQ(audio->stops, 1);
    spinUntil([&] { return dictation->drainingCount() == 0; }, 2000);
    EXPECT_EQ(dictation->drainingCount(), 0u);
    EXPECT_EQ(a.draft(), QStringLiteral("Ask: hello"));
    EXPECT_EQ(b.draft(), QString());
}

TEST_F(DictationTest, LastWordsOfAStoppedRunReachItsDraft) {
    press(a);
    ASSERT_TRUE(ready());
    auto engine = engines->last();
    engine->finishHangs = true;
    dictation->stop();
    EXPECT_FALSE(dictation->isListening());
    EXPECT_EQ(dictation->drainingCount(), 1u);
    engine->say(QStringLiteral("last words"), true);
    engine->finishGate.release();
    ASSERT_TRUE(spinUntil([&] { return dictation->drainingCount() == 0; }, 2000));
    EXPECT_EQ(a.draft(), QStringLiteral("last words"));
}

TEST_F(DictationTest, DeniedMicrophoneIsThatSessionsProblemOnly) {
    audio->authorized = false;
    press(a);
    EXPECT_FALSE(dictation->isListening());
    EXPECT_FALSE(dictation->isStarting());
    EXPECT_EQ(audio->starts, 0);
    EXPECT_EQ(dictation->problemFor(a.uuid()), core::strings::text("mac.ask.dictation.error.denied"));
    EXPECT_EQ(dictation->problemFor(b.uuid()), std::nullopt);
    EXPECT_EQ(dictation->problemMessage(b.id()), QString());
    // The next press clears it before trying again.
    audio->authorized = true;
    press(a);
    EXPECT_EQ(dictation->problemFor(a.uuid()), std::nullopt);
}

TEST_F(DictationTest, CaptureFailureAndEngineFailureAreProblems) {
    audio->failure = audio::MicrophoneCaptureError::Kind::noInput;
    press(a);
    EXPECT_FALSE(dictation->isListening());
    EXPECT_EQ(dictation->problemFor(a.uuid()),
              audio::MicrophoneCaptureError(audio::MicrophoneCaptureError::Kind::noInput).localizedDescription());

    audio->failure.reset();
    engines->deviceError = std::make_exception_ptr(transcription::ondevice::ModelError(transcription::ondevice::ModelError::Kind::notDownloaded));
    press(a);
    ASSERT_TRUE(spinUntil([&] { return !dictation->isListening(); }, 2000));
    EXPECT_EQ(dictation->problemFor(a.uuid()),
              transcription::ondevice::ModelError(transcription::ondevice::ModelError::Kind::notDownloaded).localizedDescription());
    EXPECT_EQ(audio->stops, 1) << "a failed run lets go of its microphone";

    engines->deviceError = std::make_exception_ptr(std::runtime_error("no recogniser"));
    press(b);
    ASSERT_TRUE(spinUntil([&] { return dictation->problemFor(b.uuid()).has_value(); }, 2000));
    EXPECT_EQ(dictation->problemFor(b.uuid()), core::strings::text("mac.ask.dictation.error.could_not_start"));
}

TEST_F(DictationTest, AStreamEndingWithAnErrorFailsTheRunAndKeepsTheDraft) {
    press(a);
    ASSERT_TRUE(ready());
    auto engine = engines->last();
    engine->say(QStringLiteral("kept"), true);
    ASSERT_TRUE(spinUntil([&] { return a.draft() == QStringLiteral("kept"); }, 2000));
    engine->stream->fail(std::make_exception_ptr(std::runtime_error("socket closed")));
    ASSERT_TRUE(spinUntil([&] { return !dictation->isListening(); }, 2000));
    EXPECT_EQ(dictation->problemFor(a.uuid()), core::strings::text("mac.ask.dictation.error.stopped"));
    EXPECT_EQ(a.draft(), QStringLiteral("kept"));
    EXPECT_EQ(audio->stops, 1);
}

TEST_F(DictationTest, AudioHeldWhileTheEngineLoadsIsTranscribedAfterTheAttach) {
    engines->holdDevice = true;
    press(a);
    EXPECT_TRUE(dictation->isListening());
    EXPECT_FALSE(dictation->isReady());
    for (int i = 0; i < 3; ++i) audio->speak();
    // Stopped before the engine is ready: the held audio still reaches it.
    dictation->stop();
    engines->finishesHang = true;
    engines->deviceGate.release();
    ASSERT_TRUE(spinUntil([&] { return engines->last() && engines->last()->finishes == 1; }, 2000));
    auto engine = engines->last();
    EXPECT_EQ(engine->buffers.load(), 3);
    engine->say(QStringLiteral("held words"), true);
    engine->finishGate.release();
    ASSERT_TRUE(spinUntil([&] { return dictation->drainingCount() == 0; }, 2000));
    EXPECT_EQ(engine->finishes, 1);
    EXPECT_EQ(a.draft(), QStringLiteral("held words"));
}

TEST_F(DictationTest, AMergeEqualToTheDraftWritesNothing) {
    press(a);
    ASSERT_TRUE(ready());
    auto engine = engines->last();
    QSignalSpy writes(&a, &AskSession::draftChanged);
    engine->say(QStringLiteral("same"));
    ASSERT_TRUE(spinUntil([&] { return writes.count() == 1; }, 2000));
    engine->say(QStringLiteral("same"));
    engine->say(QStringLiteral("..."));  // punctuation alone leaves the preview
    engine->say(QStringLiteral("same more"));
    ASSERT_TRUE(spinUntil([&] { return writes.count() == 2; }, 2000));
    spinFor(20);
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(a.draft(), QStringLiteral("same more"));
}

TEST_F(DictationTest, SilenceStopsOnlyOnceTheEngineIsReady) {
    engines->holdDevice = true;
    press(a);
    pass(90);
    EXPECT_TRUE(dictation->isListening()) << "silence before the engine is ready does not count";
    engines->deviceGate.release();
    ASSERT_TRUE(ready());
    pass(30);
    engines->last()->say(QStringLiteral("still here"));
    spinFor(10);
    pass(59);
    EXPECT_TRUE(dictation->isListening()) << "text moved the silence on";
    pass(2);
    EXPECT_FALSE(dictation->isListening());
    EXPECT_EQ(dictation->problemFor(a.uuid()), std::nullopt);
    EXPECT_EQ(a.draft(), QStringLiteral("still here"));
}

TEST_F(DictationTest, AFinishLongerThanTheLimitCancelsTheConsumerAndKeepsTheDraft) {
    press(a);
    ASSERT_TRUE(ready());
    auto engine = engines->last();
    engine->say(QStringLiteral("written"), true);
    ASSERT_TRUE(spinUntil([&] { return a.draft() == QStringLiteral("written"); }, 2000));
    engine->finishHangs = true;
    dictation->stop();
    spinFor(5);
    pass(11);
    EXPECT_EQ(dictation->drainingCount(), 1u);
    pass(2);
    ASSERT_TRUE(spinUntil([&] { return dictation->drainingCount() == 0; }, 2000));
    engine->say(QStringLiteral("too late"), true);
    engine->finishGate.release();
    spinFor(20);
    EXPECT_EQ(a.draft(), QStringLiteral("written"));
    EXPECT_EQ(dictation->problemFor(a.uuid()), std::nullopt);
}

TEST_F(DictationTest, AChangedMicrophoneChoiceStopsTheRun) {
    // A recording that starts takes the microphone from a free run.
    press(a);
    ASSERT_TRUE(ready());
    recorder->setMic(Microphone::typingOnly(Microphone::Reason::busy));
    EXPECT_EQ(dictation->microphoneKind(), 0);
    pass(1);
    EXPECT_FALSE(dictation->isListening());
    EXPECT_EQ(audio->stops, 1);

    // A run on a recorded call ends when the recording pauses; the echo stage lets it go.
    recorder->setMic({Microphone::Kind::recording, Microphone::Reason::none});
    press(b);
    ASSERT_TRUE(ready());
    EXPECT_EQ(audio->starts, 1) << "no microphone of its own during a recorded call";
    EXPECT_TRUE(recorder->dictating);
    ASSERT_TRUE(recorder->echoSink);
    recorder->echoSink(audio::PcmBuffer(audio::PcmFormat::speech(), 320));
    EXPECT_EQ(engines->last()->buffers.load(), 1);
    recorder->setMic(Microphone::typingOnly(Microphone::Reason::paused));
    pass(1);
    EXPECT_FALSE(dictation->isListening());
    EXPECT_FALSE(recorder->dictating);
    EXPECT_EQ(recorder->echoEnds, 1);
    EXPECT_EQ(dictation->problemFor(b.uuid()), std::nullopt);
}

TEST_F(DictationTest, TypingOnlyOrAMissingEchoStageStartsNothing) {
    recorder->mic = Microphone::typingOnly(Microphone::Reason::inPerson);
    press(a);
    recorder->mic = {Microphone::Kind::recording, Microphone::Reason::none};
    recorder->hasEcho = false;
    press(a);
    EXPECT_FALSE(dictation->isListening());
    EXPECT_FALSE(dictation->isStarting());
    EXPECT_EQ(audio->starts, 0);
    EXPECT_TRUE(engines->made.empty());
    EXPECT_EQ(dictation->problemFor(a.uuid()), std::nullopt);
}

TEST_F(DictationTest, ADeviceChangeStopsTheRun) {
    press(a);
    ASSERT_TRUE(ready());
    audio->changed();  // as from the capture's thread
    ASSERT_TRUE(spinUntil([&] { return !dictation->isListening(); }, 2000));
    EXPECT_EQ(audio->stops, 1);
}

TEST_F(DictationTest, AFailedCloudGrantDictatesOnTheDevice) {
    engines->cloud = true;
    engines->cloudUnavailable = true;
    press(a);
    ASSERT_TRUE(ready());
    EXPECT_EQ(engines->cloudAsked, 1);
    EXPECT_EQ(engines->last()->name, QStringLiteral("device"));
    EXPECT_EQ(dictation->problemFor(a.uuid()), std::nullopt);

    engines->cloudUnavailable = false;
    press(b);
    ASSERT_TRUE(ready());
    EXPECT_EQ(engines->last()->name, QStringLiteral("cloud"));
    EXPECT_EQ(engines->deviceAsked, 1);
}

TEST_F(DictationTest, TheMuteARunLiftedComesBack) {
    recorder->muted = true;
    press(a);
    ASSERT_TRUE(ready());
    EXPECT_FALSE(recorder->muted) << "the run hears the microphone";
    dictation->stop();
    EXPECT_TRUE(recorder->muted);

    // A failed start puts it back too.
    audio->failure = audio::MicrophoneCaptureError::Kind::denied;
    press(a);
    EXPECT_TRUE(recorder->muted);
    audio->failure.reset();

    // Changed by the user meanwhile (muted and unmuted again): left as the user set it.
    press(a);
    ASSERT_TRUE(ready());
    recorder->userSetsMute(true);
    recorder->userSetsMute(false);
    dictation->stop();
    EXPECT_FALSE(recorder->muted);

    // Not lifted by the run: nothing to put back.
    press(a);
    ASSERT_TRUE(ready());
    dictation->stop();
    EXPECT_FALSE(recorder->muted);
}

TEST_F(DictationTest, StopForOwnerStopsOnlyItsOwnRun) {
    press(a, ownerA);
    ASSERT_TRUE(ready());
    dictation->stopForOwner(ownerB.toString());
    EXPECT_TRUE(dictation->isListening());
    dictation->stopForOwner(ownerA.toString());
    EXPECT_FALSE(dictation->isListening());
}

// Sending needs a session that asks: the fake service's client.
class DictationSendTest : public testing::AskFixture {
protected:
    DictationSendTest() { dictation = AskDictation::make({recorder, audio, engines, &clock}); }
    ~DictationSendTest() override {
        dictation->stop();
        for (const auto& engine : engines->made) engine->finishGate.release();
        settle(dictation, clock);
    }

    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    velto::test::FakeClock clock;
    std::shared_ptr<AskDictation> dictation;
    AskSession session{api::AskScope::all(), QStringLiteral("All meetings")};
    Gate prepared;
};

TEST_F(DictationSendTest, SendingWhileDictatingDetachesAndDropsLaterText) {
    dictation->toggle(&session, ownerA);
    ASSERT_TRUE(spinUntil([&] { return dictation->isReady(); }));
    auto engine = engines->last();
    engine->finishHangs = true;
    engine->say(QStringLiteral("what did we decide"), true);
    ASSERT_TRUE(spinUntil([&] { return session.draft() == QStringLiteral("what did we decide"); }));

    Gate* gate = &prepared;
    auto sending = start(session.send(session.draft(), api(), std::nullopt, std::nullopt,
                                      [gate]() -> QCoro::Task<std::optional<QString>> {
                                          auto waiting = gate->wait();
                                          co_await waiting;
                                          co_return QStringLiteral("held");
                                      }));
    ASSERT_EQ(session.stateKind(), AskSession::StateKind::asking);
    session.setDraft(QString());  // the composer clears as the question goes
    dictation->detach(&session);
    EXPECT_FALSE(dictation->isListening());
    engine->say(QStringLiteral("after sending"), true);
    engine->finishGate.release();
    ASSERT_TRUE(spinUntil([&] { return dictation->drainingCount() == 0; }));
    EXPECT_EQ(session.draft(), QString());
    prepared.release();
    ASSERT_TRUE(spinUntil([&] { return sending->finished; }));
}

}  // namespace
}  // namespace velto::ask::dictation

#include "AskDictationTest.moc"
