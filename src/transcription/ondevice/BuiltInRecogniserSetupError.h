#pragma once
// Why the built-in channel transcriber could not be set up; its description is the catalog text
// shown to the user (dictation shows it when its start fails).

#include <QString>
#include <stdexcept>

namespace velto::transcription::ondevice {

class BuiltInRecogniserSetupError : public std::runtime_error {
public:
    enum class Kind { unsupportedLanguage, languageNotDownloaded, noAudioFormat };
    BuiltInRecogniserSetupError(Kind kind, QString argument);

    [[nodiscard]] Kind kind() const { return kind_; }
    // The requested locale's identifier, or the language's display name.
    [[nodiscard]] const QString& argument() const { return argument_; }
    [[nodiscard]] QString localizedDescription() const;

private:
    Kind kind_;
    QString argument_;
};

}  // namespace velto::transcription::ondevice
