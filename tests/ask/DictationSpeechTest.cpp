// A dictation on the real back end: espeak-ng speaks into the private sound server's "micfeed"
// sink, whose monitor is the default source; a free-microphone run on the built-in recogniser
// (PocketSphinx) writes words of it into the session's draft.
#include "ask/AskSession.h"
#include "ask/dictation/AskDictationPorts.h"
#include "audio/Capture.h"
#include "core/SleepEnd.h"
#include "platform/audio/SoundServer.h"
#include "platform/speech/SpeechRecognizer.h"
#include "support/TaskWait.h"
#include "transcription/ondevice/PocketSphinxChannelTranscriber.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace velto::ask::dictation {

using store::model::AudioChannel;
namespace {

class FreeMicrophone final : public DictationRecorder {
public:
    recorder::DictationMicrophone microphone() override { return {}; }
    void observe(std::function<void()>) override {}
    bool beginEchoDictation(DictationSink) override { return false; }
    void endEchoDictation() override {}
    bool isMuted() override { return false; }
    void setMuted(bool) override {}
    std::uint64_t muteChanges() override { return 0; }
    std::optional<QString> forcedLanguage() override { return std::nullopt; }
};

// The built-in recogniser in English, as the device engine chooses it without a Whisper model.
class BuiltInEngine final : public DictationEngines {
public:
    bool prefersCloud() override { return false; }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeCloud(std::optional<QString>, Fallback) override {
        co_return std::shared_ptr<transcription::LiveTranscriber>();
    }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeDevice(std::optional<QString>) override {
        auto creating = transcription::ondevice::PocketSphinxChannelTranscriber::create(AudioChannel::microphone, QStringLiteral("en-US"), false,
                                                                         platform::speech::SpeechRecognition::system());
        std::shared_ptr<transcription::LiveTranscriber> made = co_await creating;
        auto preparing = made->prepare();
        co_await preparing;
        co_return made;
    }
    QString correct(const QString& text) override { return text; }
};

TEST(DictationSpeech, SpokenWordsReachTheDraft) {
    QTemporaryDir dir;
    const QString speech = dir.filePath("question.wav");
    // A question the recogniser hears at whatever offset its frames fall on the audio: the
    // first sentence this test spoke ("what did we decide about the budget") came out as
    // "what's the redesigned about the bar" at most offsets, which made the test a matter of timing.
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "130", "-w", speech,
                                              "what is the status of the project"}),
              0);
    auto server = platform::audio::connectSoundServer("VeltoDictationTest");
    auto dictation = AskDictation::make({std::make_shared<FreeMicrophone>(),
                                         std::make_shared<SoundServerDictationAudio>(server, nullptr, nullptr),
                                         std::make_shared<BuiltInEngine>(), nullptr});
    AskSession session(api::AskScope::all(), QStringLiteral("All meetings"));
    dictation->toggle(&session, QUuid::createUuid());
    ASSERT_TRUE(velto::test::spinUntil([&] { return dictation->isReady() || !dictation->problemText().isEmpty(); }, 20000));
    ASSERT_EQ(dictation->problemText(), QString());

    QProcess speaker;
    speaker.start("sh", {"-c", QStringLiteral("for i in 1 2 3; do paplay --device=micfeed '%1'; sleep 0.5; done").arg(speech)});
    ASSERT_TRUE(speaker.waitForStarted(2000));
    const bool heard = velto::test::spinUntil(
        [&] {
            const QString draft = session.draft().toLower();
            return draft.contains(QStringLiteral("status")) || draft.contains(QStringLiteral("project"));
        },
        30000);
    speaker.waitForFinished(15000);
    dictation->stop();
    ASSERT_TRUE(velto::test::spinUntil([&] { return dictation->drainingCount() == 0; }, 15000));
    EXPECT_TRUE(heard) << "draft: " << session.draft().toStdString();
    // Stopped, nothing keeps it: its watch over the microphone ends at its next look, a second on.
    const std::weak_ptr<AskDictation> released = dictation;
    dictation.reset();
    EXPECT_TRUE(velto::test::spinUntil([&] { return released.expired(); }, 5000)) << "the stopped dictation is still held";
    // What still sleeps on the clock ends as the program's quit ends it: the guard over the
    // engine's last words (12 s from the stop) when the engine finished first.
    core::endSleeps();
}

}  // namespace
}  // namespace velto::ask::dictation
