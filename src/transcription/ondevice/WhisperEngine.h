#pragma once
// The on-device Whisper engine as the transcriber sees it: decode one chunk of 16 kHz mono samples
// with a fixed option record, tell the language of a chunk, and stop a decode in progress.
// The real back end runs whisper.cpp (WhisperCppEngine); tests script a fake.

#include <QString>
#include <atomic>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace velto::transcription::ondevice {

// One raw segment of a decode, as the engine returns it: times in seconds from the chunk's first
// sample; the text may still hold the model's special tokens ("<|en|>", "<|0.00|>").
struct WhisperRawSegment {
    float start = 0;
    float end = 0;
    QString text;
    float averageLogProbability = 0;
    float noSpeechProbability = 0;
    bool operator==(const WhisperRawSegment&) const = default;
};

// One transcription result: its whole text, the language it was decoded in (detected or given)
// and its segments.
struct WhisperResult {
    QString text;
    std::optional<QString> language;
    std::vector<WhisperRawSegment> segments;
    bool operator==(const WhisperResult&) const = default;
};

using WhisperResults = std::vector<WhisperResult>;

// The decoding options every decode passes; only the language varies from one decode to the next.
// The temperature and threshold values are the published Whisper decoding parameters: decode at
// temperature 0 and, when a result fails a threshold, again up to five times, each 0.2 warmer.
struct DecodingOptions {
    enum class Task { transcribe, translate };

    bool verbose = false;
    Task task = Task::transcribe;
    std::optional<QString> language;  // two-letter code; none detects the language
    float temperature = 0.0f;
    float temperatureIncrementOnFallback = 0.2f;
    int temperatureFallbackCount = 5;
    int sampleLength = 224;  // tokens: the model's maximum token context
    int topK = 5;            // candidates kept when sampling
    bool usePrefillPrompt = true;
    bool detectLanguage = true;  // exactly when no language is given
    bool skipSpecialTokens = true;
    bool withoutTimestamps = false;
    bool wordTimestamps = false;
    std::optional<float> maxInitialTimestamp;
    std::optional<float> maxWindowSeek;
    std::vector<float> clipTimestamps;
    float windowClipTime = 1.0f;
    bool suppressBlank = false;
    std::vector<int> suppressTokens;
    float compressionRatioThreshold = 2.4f;
    float logProbThreshold = -1.0f;
    float firstTokenLogProbThreshold = -1.5f;
    float noSpeechThreshold = 0.6f;

    // The record every decode of the transcriber uses, in the given language or detecting it.
    static DecodingOptions forLanguage(std::optional<QString> language) {
        DecodingOptions options;
        options.detectLanguage = !language.has_value();
        options.language = std::move(language);
        return options;
    }
    bool operator==(const DecodingOptions&) const = default;
};

// A failed decode or load; the message is shown in logs only.
class WhisperEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A preview's decode given up because later work came (see transcribePreview).
class WhisperDecodeSuperseded : public WhisperEngineError {
public:
    WhisperDecodeSuperseded() : WhisperEngineError("the preview was superseded") {}
};

class WhisperEngine {
public:
    virtual ~WhisperEngine() = default;

    // Decodes one chunk. Blocks the calling thread until done; throws WhisperEngineError on
    // failure, including a decode stopped by abort() or by the engine's time limit.
    virtual WhisperResults transcribe(std::span<const float> samples, const DecodingOptions& options) = 0;

    // Decodes a preview of an open chunk with the same options. A preview is shown only until the
    // chunk's own lines come, so the engine may make it cheaper: whisper.cpp encodes only as much of
    // its 30 s window as the audio fills. It stops as soon as `superseded` is raised and then throws
    // WhisperDecodeSuperseded. By default a plain decode.
    virtual WhisperResults transcribePreview(std::span<const float> samples, const DecodingOptions& options,
                                             const std::atomic<bool>& superseded) {
        (void)superseded;
        return transcribe(samples, options);
    }

    // The most likely language of a chunk (two-letter code); throws WhisperEngineError.
    virtual QString detectLanguage(std::span<const float> samples) = 0;

    // Stops the decode in progress, if any, from any thread; it then throws. Later decodes run normally.
    virtual void abort() = 0;

    // Frees the decoder's working memory (caches and compute buffers) once no decode runs: at
    // once when the engine is idle, otherwise when the running decode ends. The next decode makes
    // it again. Called when a meeting's transcription ends. By default nothing is held.
    virtual void releaseWorkingState() {}
};

}  // namespace velto::transcription::ondevice
