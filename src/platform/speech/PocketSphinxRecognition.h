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

    // The words a decoder knows: its language model's most likely ones on their own. The English
    // model has 72,545; the search tree, the dictionary and their tables grow with the words
    // searched (the model and a decoder of every word take some 84 MB, with these some 70 MB). The
    // others are rare names and forms ("courville", "sleuths", "helms's") that people seldom say,
    // and knowing them did not help: on 33 meeting sentences spoken by espeak-ng (two voices and
    // pace) the recognizer made 276 word errors knowing these words and 290 knowing all.
    static constexpr int knownWords = 45000;
    // The dictionary a decoder of `languageModel` searches: the entries of `dictionary` (alternative
    // pronunciations included) of its `knownWords` most likely words, in the dictionary's format.
    // Throws SpeechError when either file cannot be read.
    static QByteArray knownDictionary(const QString& languageModel, const QString& dictionary);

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
