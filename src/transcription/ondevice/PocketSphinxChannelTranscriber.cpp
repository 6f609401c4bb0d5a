#include "transcription/ondevice/PocketSphinxChannelTranscriber.h"

#include "transcription/ondevice/WhisperChannelTranscriber.h"

#include <QLocale>
#include <cmath>

VELTO_LOGGING_CATEGORY(lcPocketSphinx, "velto.pocketsphinx")

namespace velto::transcription::ondevice {

using store::model::AudioChannel;

using platform::speech::RecognitionResult;
using platform::speech::SpeechRecognition;

namespace {

// The language of a locale identifier ("en-US" → "en"); the whole identifier without one.
QString languageOf(const QString& locale) {
    const QString code = locale.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    return code.isEmpty() ? locale : code;
}

QString displayName(const QString& locale) {
    const QString code = languageOf(locale);
    const QString name = QLocale::languageToString(QLocale(code).language());
    return name.isEmpty() || QLocale(code).language() == QLocale::C ? code : name;
}

}  // namespace

QString PocketSphinxChannelTranscriber::identifier(Model model) {
    return model == Model::speech ? QStringLiteral("apple-speechtranscriber") : QStringLiteral("apple-dictationtranscriber");
}

std::unique_ptr<platform::speech::SpeechRecognizer> PocketSphinxChannelTranscriber::makeTranscriberModule(
    SpeechRecognition& recognition, const QString& locale) {
    return recognition.makeRecognizer(locale);
}

QCoro::Task<std::shared_ptr<PocketSphinxChannelTranscriber>> PocketSphinxChannelTranscriber::create(
    AudioChannel channel, QString locale, bool fallbackToDictation, std::shared_ptr<SpeechRecognition> recognition) {
    // The built-in recogniser has one module: the dictation path asks the same one again.
    Model model = Model::speech;
    auto equivalentLocale = [&]() -> std::optional<QString> {
        const auto equivalent = recognition->supportedLocale(locale);
        if (!equivalent || !recognition->supportedLocales().contains(*equivalent)) return std::nullopt;
        return equivalent;
    };
    if (fallbackToDictation && !recognition->isAvailable()) model = Model::dictation;
    std::optional<QString> equivalent = equivalentLocale();
    if (!equivalent && fallbackToDictation && model == Model::speech) {
        model = Model::dictation;
        equivalent = equivalentLocale();
    }
    if (!equivalent) throw BuiltInRecogniserSetupError(BuiltInRecogniserSetupError::Kind::unsupportedLanguage, locale);
    if (recognition->assetStatus(*equivalent) != platform::speech::AssetStatus::installed) {
        // Nothing can be installed here: the locale's model is part of the system.
        throw BuiltInRecogniserSetupError(BuiltInRecogniserSetupError::Kind::languageNotDownloaded, displayName(*equivalent));
    }
    const double rate = recognition->sampleRate();
    if (!(rate > 0)) throw BuiltInRecogniserSetupError(BuiltInRecogniserSetupError::Kind::noAudioFormat, {});
    // Loading the model takes a moment: off the caller's thread.
    auto loader = std::make_shared<core::SerialQueue>(QStringLiteral("velto.pocketsphinx"));
    const QString chosen = *equivalent;
    auto building = loader->run([recognition, chosen] {
        return std::shared_ptr<platform::speech::SpeechRecognizer>(makeTranscriberModule(*recognition, chosen));
    });
    std::shared_ptr<platform::speech::SpeechRecognizer> recognizer = co_await building;
    std::shared_ptr<PocketSphinxChannelTranscriber> transcriber(
        new PocketSphinxChannelTranscriber(channel, model, languageOf(chosen), rate, std::move(recognizer)));
    co_return transcriber;
}

PocketSphinxChannelTranscriber::PocketSphinxChannelTranscriber(AudioChannel channel, Model model, QString language,
                                                               double sampleRate,
                                                               std::shared_ptr<platform::speech::SpeechRecognizer> recognizer)
    : channel_(channel), model_(model), language_(std::move(language)), analyzerFormat_{sampleRate, 1},
      recognizer_(std::move(recognizer)) {}

PocketSphinxChannelTranscriber::~PocketSphinxChannelTranscriber() { queue_.drain(); }

QCoro::Task<void> PocketSphinxChannelTranscriber::prepare() {
    std::vector<std::vector<float>> waiting;
    {
        std::lock_guard guard(mutex_);
        started_ = true;
        waiting.swap(waiting_);
    }
    for (auto& samples : waiting) {
        queue_.async([this, samples = std::move(samples)]() mutable { analyse(std::move(samples)); });
    }
    co_return;
}

TranscriptUpdates PocketSphinxChannelTranscriber::updates() {
    auto stream = TranscriptUpdateStream::make();
    std::lock_guard guard(mutex_);
    if (ended_) {
        if (*ended_) {
            stream->fail(*ended_);
        } else {
            stream->finish();
        }
    } else {
        streams_.push_back(stream);
    }
    return stream;
}

void PocketSphinxChannelTranscriber::append(const audio::PcmBuffer& buffer) {
    std::vector<float> samples;
    if (buffer.format() == analyzerFormat_) {
        const auto plane = buffer.channel(0);
        samples.assign(plane.begin(), plane.end());
    } else {
        try {
            if (!converter_) converter_.emplace(analyzerFormat_);
            const auto converted = converter_->convert(buffer);
            if (converted.empty()) return;  // nothing came out this time
            const auto plane = converted.channel(0);
            samples.assign(plane.begin(), plane.end());
        } catch (const audio::ConversionError&) {
            converter_.reset();
            return;  // dropped without a message; later buffers are tried again
        }
    }
    std::lock_guard guard(mutex_);
    if (inputEnded_) return;
    if (!started_) {
        waiting_.push_back(std::move(samples));
        return;
    }
    queue_.async([this, samples = std::move(samples)]() mutable { analyse(std::move(samples)); });
}

void PocketSphinxChannelTranscriber::analyse(std::vector<float> samples) {
    try {
        deliver(recognizer_->process(samples));
    } catch (const std::exception& error) {
        endStreams(std::make_exception_ptr(error));
    }
}

void PocketSphinxChannelTranscriber::deliver(const std::vector<RecognitionResult>& results) {
    std::vector<TranscriptUpdates> streams;
    {
        std::lock_guard guard(mutex_);
        if (ended_) return;
        streams = streams_;
    }
    for (const auto& result : results) {
        const double start = std::isfinite(result.start) ? result.start : 0.0;
        const double end = std::isfinite(result.end) ? result.end : 0.0;
        const TranscriptUpdate update(channel_, result.text, start, end, result.isFinal, language_);
        for (const auto& stream : streams) stream->yield(update);
    }
}

void PocketSphinxChannelTranscriber::endStreams(std::exception_ptr error) {
    std::vector<TranscriptUpdates> streams;
    {
        std::lock_guard guard(mutex_);
        if (ended_) return;
        ended_ = error;
        streams.swap(streams_);
    }
    for (const auto& stream : streams) {
        if (error) {
            stream->fail(error);
        } else {
            stream->finish();
        }
    }
}

QCoro::Task<void> PocketSphinxChannelTranscriber::finish() {
    auto self = shared_from_this();
    std::vector<std::vector<float>> waiting;
    {
        std::lock_guard guard(mutex_);
        inputEnded_ = true;
        started_ = true;
        waiting.swap(waiting_);
    }
    auto finishing = queue_.run([this, waiting = std::move(waiting)]() mutable {
        for (auto& samples : waiting) analyse(std::move(samples));
        try {
            deliver(recognizer_->finish());
        } catch (const std::exception& error) {
            qCCritical(lcPocketSphinx, "%s: finishing the analyzer failed: %s",
                       qUtf8Printable(WhisperChannelTranscriber::channelName(channel_)), error.what());
        }
        endStreams(nullptr);
    });
    co_await finishing;
}

}  // namespace velto::transcription::ondevice
