#pragma once
// The real Whisper engine: whisper.cpp over one ggml model file, on the CPU.
// A decode runs on the calling thread with a few worker threads of its own; it is stopped by
// abort() from another thread or when it runs past its time limit (temperature fall-back on
// garbage audio can take many times longer than a normal decode), within one step of the model's
// graphs (third_party/whisper/patches: whisper.cpp itself asks only between its passes).

#include "transcription/ondevice/WhisperEngine.h"

#include <chrono>
#include <memory>

namespace velto::transcription::ondevice {

class WhisperCppEngine final : public WhisperEngine {
public:
    struct Settings {
        // Worker threads of a decode; 0: the machine's choice at each decode (threadsNow()).
        int threads = 0;
        // A decode is stopped after max(minimumTimeLimit, timeLimitPerAudioSecond × audio seconds).
        std::chrono::milliseconds minimumTimeLimit{30000};
        double timeLimitPerAudioSecond = 5.0;
        // Shortens the encoder's window of a final decode to its chunk and a wide margin after it
        // (finalAudioContextFor); the encoder otherwise always runs 30 s, three times the work for a
        // 5 s chunk, most of the time from the end of speech to its line. Off: the full window.
        bool fitAudioContext = true;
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

    // threadsFor the processors this process may run on.
    static int defaultThreads();
    // A quarter of the processors, at least 2 from 4 processors on and at most 4: ggml's threads
    // spin at their barriers, so a thread without a processor of its own holds up all the others,
    // and a meeting's machine is busy with the call itself. On 8 busy processors (load 26–34),
    // 4 threads took 6–9 times as long over a meeting's final decodes as 1 or 2 did.
    static int threadsFor(int processors);
    // threadsFor the processors not busy with other work (the allowed processors less the last
    // minute's load average), at most defaultThreads() and, from 4 processors on, at least 2. On
    // a machine busy with the call and everything else, the threads beyond two wait for a
    // processor and hold the others up at every barrier: on 15 processors at load 36–60, a
    // short final decode's line came 1.4 s after speech with 2 threads, 1.8 s with 1 and 2–2.6 s
    // with 3.
    static int threadsNow();
    static int threadsFor(int processors, double load);

    // The encoder window of a preview of this many seconds: its 1500·seconds/30 frames and 64 more
    // (1.3 s), at most 1500. A preview only stands until its chunk's lines come.
    static int audioContextFor(double seconds);
    // The encoder window of a final decode: its frames and 320 more, at most 1500. Trained on full
    // 30 s windows, a model cut short just past the audio may lose a line's last words or repeat
    // itself; whisper.cpp's own streaming example runs 7.5 s windows with 137 frames past them.
    // 320 frames (6.4 s) after a chunk that already ends in its 0.7 s pause keep well clear of that.
    static int finalAudioContextFor(double seconds);

    struct Impl;

private:
    explicit WhisperCppEngine(std::unique_ptr<Impl> impl);
    enum class Window { full, final, preview };
    WhisperResults decode(std::span<const float> samples, const DecodingOptions& options, Window window,
                          const std::atomic<bool>* superseded);
    std::unique_ptr<Impl> impl_;
};

}  // namespace velto::transcription::ondevice
