#pragma once
// The platform's built-in speech recognition, as the built-in channel transcriber and the model
// library use it: which languages are installed, and recognition runs over 16 kHz mono audio that
// report provisional text while speech goes on and a final text with word times when it ends.
// The real back end is PocketSphinx with the installed acoustic models; FakeSpeechRecognition
// scripts it for tests.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace velto::platform::speech {

struct RecognizedWord {
    QString text;
    double start = 0;  // seconds from the first sample of the run
    double end = 0;
    bool operator==(const RecognizedWord&) const = default;
};

// One result of a run: provisional (isFinal false, replaced by the next result) or final.
struct RecognitionResult {
    QString text;
    double start = 0;  // seconds from the first sample of the run
    double end = 0;
    bool isFinal = false;
    std::vector<RecognizedWord> words;  // final results only
    bool operator==(const RecognitionResult&) const = default;
};

class SpeechError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One recognition run over a continuous stream of 16 kHz mono samples. Not thread-safe: one
// caller at a time.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    // Feeds samples; returns the results they produced, in order.
    virtual std::vector<RecognitionResult> process(std::span<const float> samples) = 0;
    // Ends the run: the final result of speech still open, if any. Throws SpeechError.
    virtual std::vector<RecognitionResult> finish() = 0;
};

enum class AssetStatus { unsupported, installed };

class SpeechRecognition {
public:
    virtual ~SpeechRecognition() = default;
    // Whether recognition can run at all on this machine.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    // The locales whose models are installed ("en-US").
    [[nodiscard]] virtual QStringList supportedLocales() const = 0;
    // The supported locale that serves the given one ("en-GB" → "en-US"), or none.
    [[nodiscard]] virtual std::optional<QString> supportedLocale(const QString& equivalentTo) const = 0;
    // Whether the assets of a supported locale are installed. Installed models need no download.
    [[nodiscard]] virtual AssetStatus assetStatus(const QString& locale) const = 0;
    // The sample rate runs take (mono float samples).
    [[nodiscard]] virtual double sampleRate() const { return 16000.0; }
    // Starts a run for a supported locale; throws SpeechError.
    virtual std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString& locale) = 0;

    // The machine's recognition (PocketSphinx over the installed models).
    static std::shared_ptr<SpeechRecognition> system();
};

}  // namespace velto::platform::speech
