#pragma once
// A scripted Whisper engine: each decode asks the script for its answer (or a thrown error) and is
// recorded with its samples, its language and whether it was a preview. With `holdPreviews` a
// preview decodes until it is superseded (at most 10 s) and then gives up; with
// `previewSecondsPerSecond` a preview takes that long per second of audio; `previewSeconds` and
// `finalSeconds` add a fixed time to every preview and every other decode.

#include "transcription/ondevice/WhisperEngine.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace velto::test {

class FakeWhisperEngine final : public transcription::ondevice::WhisperEngine {
public:
    struct Call {
        std::vector<float> samples;
        std::optional<QString> language;
        bool preview = false;
    };
    // Returns the results of one decode; throw to fail it.
    using Script = std::function<transcription::ondevice::WhisperResults(const Call& call, int index)>;

    explicit FakeWhisperEngine(Script script = {}) : script_(std::move(script)) {}

    transcription::ondevice::WhisperResults transcribe(std::span<const float> samples, const transcription::ondevice::DecodingOptions& options) override {
        if (const double cost = finalSeconds.load(); cost > 0) std::this_thread::sleep_for(std::chrono::duration<double>(cost));
        return decode(Call{{samples.begin(), samples.end()}, options.language, false});
    }
    transcription::ondevice::WhisperResults transcribePreview(std::span<const float> samples, const transcription::ondevice::DecodingOptions& options,
                                               const std::atomic<bool>& superseded) override {
        if (holdPreviews) {
            record(Call{{samples.begin(), samples.end()}, options.language, true});
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!superseded && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            throw transcription::ondevice::WhisperDecodeSuperseded();
        }
        if (const double cost = previewSeconds.load() + previewSecondsPerSecond.load() * double(samples.size()) / 16000.0;
            cost > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(cost));
        }
        return decode(Call{{samples.begin(), samples.end()}, options.language, true});
    }
    std::atomic<bool> holdPreviews{false};
    std::atomic<double> previewSecondsPerSecond{0};
    std::atomic<double> previewSeconds{0};
    std::atomic<double> finalSeconds{0};

    transcription::ondevice::WhisperResults decode(const Call& call) {
        int index = 0;
        Script script;
        {
            std::lock_guard guard(mutex_);
            index = int(calls_.size());
            calls_.push_back(call);
            script = script_;
        }
        if (!script) return {};
        return script(call, index);
    }
    QString detectLanguage(std::span<const float>) override { return QStringLiteral("en"); }
    void abort() override {}
    void releaseWorkingState() override { ++releases; }
    std::atomic<int> releases{0};

    void record(const Call& call) {
        std::lock_guard guard(mutex_);
        calls_.push_back(call);
    }
    void setScript(Script script) {
        std::lock_guard guard(mutex_);
        script_ = std::move(script);
    }
    std::vector<Call> calls() const {
        std::lock_guard guard(mutex_);
        return calls_;
    }
    void clearCalls() {
        std::lock_guard guard(mutex_);
        calls_.clear();
    }

    // One result holding one segment.
    static transcription::ondevice::WhisperResults segment(const QString& text, float noSpeech, std::optional<QString> language,
                                            float start = 0, float end = 1) {
        transcription::ondevice::WhisperResult result;
        result.text = text;
        result.language = std::move(language);
        result.segments.push_back({start, end, text, -0.3f, noSpeech});
        return {result};
    }

private:
    mutable std::mutex mutex_;
    Script script_;
    std::vector<Call> calls_;
};

}  // namespace velto::test
