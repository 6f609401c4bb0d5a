#pragma once
// The live transcriber of one channel over the platform's built-in speech recognition (on Linux,
// PocketSphinx with the installed acoustic models). Set-up picks the installed locale that serves
// the requested one and fails with a BuiltInRecogniserSetupError when there is none; provisional results
// become previews and settled results final lines, timed from the first appended sample.
// Recognition runs on the serial queue "velto.pocketsphinx".

#include "audio/PcmConverter.h"
#include "core/Logging.h"
#include "core/SerialQueue.h"
#include "platform/speech/SpeechRecognizer.h"
#include "transcription/LiveTranscriber.h"
#include "transcription/ondevice/BuiltInRecogniserSetupError.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

VELTO_DECLARE_LOGGING_CATEGORY(lcPocketSphinx)

namespace velto::transcription::ondevice {

class PocketSphinxChannelTranscriber final : public LiveTranscriber,
                                             public std::enable_shared_from_this<PocketSphinxChannelTranscriber> {
public:
    enum class Model { speech, dictation };
    using SetupError = BuiltInRecogniserSetupError;

    // "apple-speechtranscriber" or "apple-dictationtranscriber".
    static QString identifier(Model model);

    // Set-up: throws SetupError (unsupported language, language not installed, no audio format)
    // or the recogniser's own error.
    static QCoro::Task<std::shared_ptr<PocketSphinxChannelTranscriber>> create(
        store::model::AudioChannel channel, QString locale, bool fallbackToDictation,
        std::shared_ptr<platform::speech::SpeechRecognition> recognition = platform::speech::SpeechRecognition::system());

    // The recogniser for a supported locale, as set-up builds it (the model library asks about
    // the same locales). Throws the recogniser's error.
    static std::unique_ptr<platform::speech::SpeechRecognizer> makeTranscriberModule(
        platform::speech::SpeechRecognition& recognition, const QString& locale);

    ~PocketSphinxChannelTranscriber() override;

    [[nodiscard]] Model model() const { return model_; }
    [[nodiscard]] const QString& language() const { return language_; }

    [[nodiscard]] store::model::AudioChannel channel() const override { return channel_; }
    QCoro::Task<void> prepare() override;
    TranscriptUpdates updates() override;
    void append(const audio::PcmBuffer& buffer) override;
    QCoro::Task<void> finish() override;
    void forceLanguage(std::optional<QString>) override {}

private:
    PocketSphinxChannelTranscriber(store::model::AudioChannel channel, Model model, QString language, double sampleRate,
                                   std::shared_ptr<platform::speech::SpeechRecognizer> recognizer);

    void analyse(std::vector<float> samples);
    void deliver(const std::vector<platform::speech::RecognitionResult>& results);
    void endStreams(std::exception_ptr error);

    const store::model::AudioChannel channel_;
    const Model model_;
    const QString language_;
    const audio::PcmFormat analyzerFormat_;
    std::shared_ptr<platform::speech::SpeechRecognizer> recognizer_;  // used on the queue only
    std::optional<audio::PcmConverter> converter_;                    // used by the appending thread

    std::mutex mutex_;  // guards what follows
    bool started_ = false;
    bool inputEnded_ = false;
    std::vector<std::vector<float>> waiting_;  // appended before prepare()
    std::vector<TranscriptUpdates> streams_;
    std::optional<std::exception_ptr> ended_;  // the results' end: none, or an error

    core::SerialQueue queue_{QStringLiteral("velto.pocketsphinx")};
};

}  // namespace velto::transcription::ondevice
