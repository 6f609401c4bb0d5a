#pragma once
// Built-in speech recognition on PocketSphinx 0.8 with the acoustic models installed under a
// model folder (Debian: /usr/share/pocketsphinx/model, "en-us" with its language model and
// dictionary). Each installed model serves its language; others are unsupported.

#include "platform/speech/SpeechRecognizer.h"

namespace velto::platform::speech {

class PocketSphinxRecognition final : public SpeechRecognition {
public:
    explicit PocketSphinxRecognition(QString modelRoot = QStringLiteral("/usr/share/pocketsphinx/model"));

    [[nodiscard]] bool isAvailable() const override;
    [[nodiscard]] QStringList supportedLocales() const override;
    [[nodiscard]] std::optional<QString> supportedLocale(const QString& equivalentTo) const override;
    [[nodiscard]] AssetStatus assetStatus(const QString& locale) const override;
    std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString& locale) override;

    // Provisional text is reported after every 100 ms of audio (1600 samples).
    static constexpr int blockSamples = 1600;

private:
    struct Model {
        QString locale;
        QString acousticModel;
        QString languageModel;
        QString dictionary;
    };
    [[nodiscard]] std::vector<Model> installedModels() const;

    QString root_;
};

}  // namespace velto::platform::speech
