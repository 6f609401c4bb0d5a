// The built-in channel transcriber: set-up over the installed locales, results to updates, audio
// before prepare(), conversion, and finishing; once over the real PocketSphinx recogniser.

#include "platform/speech/FakeSpeechRecognition.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "transcription/ondevice/PocketSphinxChannelTranscriber.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::transcription;
using namespace velto::store::model;
using namespace velto::transcription::ondevice;
using platform::speech::FakeSpeechRecognition;
using platform::speech::RecognitionResult;

namespace {

// Set-up, with a thrown error handed back instead of hanging QCoro::waitFor.
std::shared_ptr<PocketSphinxChannelTranscriber> setUp(std::shared_ptr<platform::speech::SpeechRecognition> recognition,
                                               const QString& locale, std::exception_ptr* error = nullptr) {
    std::shared_ptr<PocketSphinxChannelTranscriber> made;
    std::exception_ptr failure;
    auto wrapper = [&]() -> QCoro::Task<void> {
        try {
            auto creating = PocketSphinxChannelTranscriber::create(AudioChannel::microphone, locale, false, recognition);
            auto transcriber = co_await creating;
            made = transcriber;
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(wrapper());
    if (error) *error = failure;
    return made;
}

std::vector<TranscriptUpdate> readAll(const TranscriptUpdates& stream) {
    std::vector<TranscriptUpdate> updates;
    while (auto update = QCoro::waitFor(stream->next())) updates.push_back(*update);
    return updates;
}

}  // namespace

TEST(PocketSphinxChannelTranscriber, AnUnsupportedLocaleFailsSetUpWithTheRequestedIdentifier) {
    auto recognition = std::make_shared<FakeSpeechRecognition>();
    std::exception_ptr error;
    EXPECT_FALSE(setUp(recognition, QStringLiteral("sv-SE"), &error));
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const BuiltInRecogniserSetupError& setup) {
        EXPECT_EQ(setup.kind(), BuiltInRecogniserSetupError::Kind::unsupportedLanguage);
        EXPECT_EQ(setup.argument(), QStringLiteral("sv-SE"));
        EXPECT_TRUE(setup.localizedDescription().contains(QStringLiteral("sv-SE")));
    }
}

TEST(PocketSphinxChannelTranscriber, AnEquivalentLocaleIsUsedAndItsLanguageStampsEveryUpdate) {
    auto recognition = std::make_shared<FakeSpeechRecognition>();
    recognition->script->processResults.push_back({{"hel", 0.0, 0.3, false, {}}, {"hello", 0.0, 0.5, false, {}}});
    recognition->script->processResults.push_back({{"", 0.5, 0.6, false, {}}});
    recognition->script->finishResults = {{"hello world", 0.1, 1.2, true, {{"hello", 0.1, 0.5}, {"world", 0.6, 1.2}}}};
    auto transcriber = setUp(recognition, QStringLiteral("en-GB"));
    ASSERT_TRUE(transcriber);
    EXPECT_EQ(transcriber->model(), PocketSphinxChannelTranscriber::Model::speech);
    EXPECT_EQ(PocketSphinxChannelTranscriber::identifier(transcriber->model()), QStringLiteral("apple-speechtranscriber"));
    auto stream = transcriber->updates();
    // Audio appended before prepare() waits for it.
    transcriber->append(audio::PcmBuffer::mono(std::vector<float>(1600, 0.1f), 16000));
    transcriber->append(audio::PcmBuffer::mono(std::vector<float>(1600, 0.1f), 16000));
    QCoro::waitFor(transcriber->prepare());
    transcriber->forceLanguage(QStringLiteral("de"));  // has no effect
    QCoro::waitFor(transcriber->finish());
    const auto updates = readAll(stream);
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[0], TranscriptUpdate(AudioChannel::microphone, "hel", 0.0, 0.3, false, QStringLiteral("en")));
    EXPECT_EQ(updates[2].text, QString());  // an empty text is passed on too
    EXPECT_EQ(updates[3], TranscriptUpdate(AudioChannel::microphone, "hello world", 0.1, 1.2, true, QStringLiteral("en")));
    EXPECT_EQ(recognition->script->fed.size(), 3200u);
}

TEST(PocketSphinxChannelTranscriber, OtherFormatsAreConvertedToSixteenKilohertzMono) {
    auto recognition = std::make_shared<FakeSpeechRecognition>();
    auto transcriber = setUp(recognition, QStringLiteral("en-US"));
    ASSERT_TRUE(transcriber);
    QCoro::waitFor(transcriber->prepare());
    std::vector<float> stereo(2 * 48000, 0.2f);
    for (int i = 0; i < 10; ++i) {
        transcriber->append(audio::PcmBuffer::fromInterleaved(std::span<const float>(stereo).subspan(0, 2 * 4800),
                                                              audio::PcmFormat{48000, 2}));
    }
    QCoro::waitFor(transcriber->finish());
    const auto fed = recognition->script->fed.size();
    EXPECT_GT(fed, 15000u);  // about a third of the frames; the resampler holds a little back
    EXPECT_LE(fed, 16000u);
}

TEST(PocketSphinxChannelTranscriber, AFailingFinishIsLoggedAndTheStreamStillEnds) {
    auto recognition = std::make_shared<FakeSpeechRecognition>();
    recognition->script->finishThrows = true;
    auto transcriber = setUp(recognition, QStringLiteral("en-US"));
    ASSERT_TRUE(transcriber);
    auto stream = transcriber->updates();
    QCoro::waitFor(transcriber->prepare());
    QCoro::waitFor(transcriber->finish());
    EXPECT_TRUE(readAll(stream).empty());
    EXPECT_TRUE(stream->hasEnded());
}

TEST(PocketSphinxChannelTranscriber, TranscribesASpokenSentenceWithTheInstalledModel) {
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) GTEST_SKIP() << "espeak-ng missing";
    auto recognition = std::make_shared<platform::speech::PocketSphinxRecognition>();
    if (!recognition->isAvailable()) GTEST_SKIP() << "no PocketSphinx model installed";
    QTemporaryDir dir;
    const QString raw = dir.filePath("raw.wav");
    const QString wav = dir.filePath("speech.wav");
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-v", "en-us+m3", "-s", "130", "-w", raw,
                                              "the weather is nice today and we will go to the park"}),
              0);
    ASSERT_EQ(QProcess::execute("sox", {"-R", raw, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "0.5", "0.5"}), 0);
    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const int data = bytes.indexOf("data");
    ASSERT_GT(data, 0);
    std::vector<std::int16_t> pcm((bytes.size() - data - 8) / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = qFromLittleEndian<qint16>(bytes.constData() + data + 8 + 2 * i);

    auto transcriber = setUp(recognition, QStringLiteral("en-US"));
    ASSERT_TRUE(transcriber);
    auto stream = transcriber->updates();
    QCoro::waitFor(transcriber->prepare());
    for (std::size_t at = 0; at < pcm.size(); at += 1024) {
        const auto piece = std::span<const std::int16_t>(pcm).subspan(at, std::min<std::size_t>(1024, pcm.size() - at));
        transcriber->append(audio::PcmBuffer::fromInterleavedS16(piece, audio::PcmFormat{16000, 1}));
    }
    QCoro::waitFor(transcriber->finish());
    QStringList heard;
    bool previews = false;
    for (const auto& update : readAll(stream)) {
        if (update.isFinal) heard << update.text;
        previews = previews || !update.isFinal;
    }
    EXPECT_TRUE(previews);
    const QString text = heard.join(' ');
    int found = 0;
    for (const auto& word : QStringLiteral("the weather is nice today and we will go to the park").split(' ')) {
        found += text.split(' ').contains(word) ? 1 : 0;
    }
    // The recogniser's accuracy on synthetic speech is the platform layer's test; here the words
    // only have to come through the transcriber as final lines.
    EXPECT_GE(found, 3) << text.toStdString();
}
