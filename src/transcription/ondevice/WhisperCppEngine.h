#pragma once
// The real Whisper engine: whisper.cpp over one ggml model file, on the CPU.
// A decode runs on the calling thread with a few worker threads of its own; it is stopped by
// abort() from another thread or when it runs past its time limit (temperature fall-back on
// garbage audio can take many times longer than a normal decode).

#include "transcription/ondevice/WhisperEngine.h"

#include <chrono>
#include <memory>

namespace velto::ondevice {

class WhisperCppEngine final : public WhisperEngine {
public:
    struct Settings {
        // Worker threads of a decode; 0: defaultThreads().
        int threads = 0;
        // A decode is stopped after max(minimumTimeLimit, timeLimitPerAudioSecond × audio seconds).
        std::chrono::milliseconds minimumTimeLimit{30000};
        double timeLimitPerAudioSecond = 5.0;
        // Shortens the encoder's window to the chunk (the encoder otherwise always runs 30 s).
        // Off: the model was trained on the full window, and nothing shows that a shortened one
        // leaves a chunk's lines as they are.
        bool fitAudioContext = false;
        // Attention without its full score matrices: the 30 s window's encoder otherwise holds
        // 1500×1500 scores per head (about 54 MB for the tiny model, more for larger ones).
        bool flashAttention = true;
    };

    // Loads the model file; throws WhisperEngineError when it cannot be read or parsed.
    static std::shared_ptr<WhisperCppEngine> load(const QString& modelFile, Settings settings);
    static std::shared_ptr<WhisperCppEngine> load(const QString& modelFile) { return load(modelFile, Settings{}); }
    ~WhisperCppEngine() override;

    WhisperResults transcribe(std::span<const float> samples, const DecodingOptions& options) override;
    // With the encoder's window fitted to the preview's audio (audioContextFor).
    WhisperResults transcribePreview(std::span<const float> samples, const DecodingOptions& options,
                                     const std::atomic<bool>& superseded) override;
    QString detectLanguage(std::span<const float> samples) override;
    void abort() override;
    void releaseWorkingState() override;
    // Whether the decoder's working memory is allocated now.
    [[nodiscard]] bool holdsWorkingState() const;

    // About 4 threads decode best on an 8-core machine (more stall at times), and never more than
    // the processors this process may run on: ggml's threads spin at their barriers, so a thread
    // without a processor of its own holds up all the others (on 2 processors, 4 threads decode
    // several times slower than 2).
    static int defaultThreads();

    // The encoder window for a chunk of this many seconds: 1500·seconds/30 + 128, at most 1500.
    static int audioContextFor(double seconds);

    struct Impl;

private:
    explicit WhisperCppEngine(std::unique_ptr<Impl> impl);
    WhisperResults decode(std::span<const float> samples, const DecodingOptions& options, bool fitWindow,
                          const std::atomic<bool>* superseded);
    std::unique_ptr<Impl> impl_;
};

}  // namespace velto::ondevice
