#pragma once
// Scripted built-in speech recognition for tests: set the locales, then queue the results each
// call of process() and finish() returns; every sample fed is kept.

#include "platform/speech/SpeechRecognizer.h"

#include <deque>
#include <mutex>

namespace velto::platform::speech {

class FakeSpeechRecognition final : public SpeechRecognition {
public:
    struct Script {
        std::mutex mutex;
        std::deque<std::vector<RecognitionResult>> processResults;
        std::vector<RecognitionResult> finishResults;
        bool finishThrows = false;
        std::vector<float> fed;
        int runs = 0;
    };

    bool available = true;
    QStringList locales{QStringLiteral("en-US")};
    std::shared_ptr<Script> script = std::make_shared<Script>();

    [[nodiscard]] bool isAvailable() const override { return available; }
    [[nodiscard]] QStringList supportedLocales() const override { return available ? locales : QStringList{}; }
    [[nodiscard]] std::optional<QString> supportedLocale(const QString& equivalentTo) const override {
        if (!available) return std::nullopt;
        const QString language = equivalentTo.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        for (const auto& locale : locales) {
            if (locale.compare(equivalentTo, Qt::CaseInsensitive) == 0) return locale;
        }
        for (const auto& locale : locales) {
            if (locale.section(QLatin1Char('-'), 0, 0).compare(language, Qt::CaseInsensitive) == 0) return locale;
        }
        return std::nullopt;
    }
    [[nodiscard]] AssetStatus assetStatus(const QString& locale) const override {
        return locales.contains(locale) ? AssetStatus::installed : AssetStatus::unsupported;
    }
    std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString& locale) override {
        if (!locales.contains(locale)) throw SpeechError("unsupported locale " + locale.toStdString());
        std::lock_guard guard(script->mutex);
        ++script->runs;
        return std::make_unique<Recognizer>(script);
    }

private:
    class Recognizer final : public SpeechRecognizer {
    public:
        explicit Recognizer(std::shared_ptr<Script> script) : script_(std::move(script)) {}
        std::vector<RecognitionResult> process(std::span<const float> samples) override {
            std::lock_guard guard(script_->mutex);
            script_->fed.insert(script_->fed.end(), samples.begin(), samples.end());
            if (script_->processResults.empty()) return {};
            auto next = std::move(script_->processResults.front());
            script_->processResults.pop_front();
            return next;
        }
        std::vector<RecognitionResult> finish() override {
            std::lock_guard guard(script_->mutex);
            if (script_->finishThrows) throw SpeechError("the recogniser failed to finish");
            return script_->finishResults;
        }

    private:
        std::shared_ptr<Script> script_;
    };
};

}  // namespace velto::platform::speech
