#include "transcription/ondevice/SystemSpeechSetupError.h"

#include "core/CoreStrings.h"
#include "core/Strings.h"

namespace velto::transcription::ondevice {

namespace {
// The machine's name in these texts.
const QString machine = QStringLiteral("computer");

QString describe(SystemSpeechSetupError::Kind kind, const QString& argument) {
    switch (kind) {
    case SystemSpeechSetupError::Kind::unsupportedLanguage:
        return core::CoreStrings::transcriberErrorUnsupportedLanguage(argument, machine);
    case SystemSpeechSetupError::Kind::languageNotDownloaded:
        return core::CoreStrings::transcriberErrorNotDownloaded(argument);
    case SystemSpeechSetupError::Kind::noAudioFormat:
        return core::CoreStrings::transcriberErrorUnavailable(machine);
    }
    return {};
}
}  // namespace

SystemSpeechSetupError::SystemSpeechSetupError(Kind kind, QString argument)
    : std::runtime_error(describe(kind, argument).toStdString()), kind_(kind), argument_(std::move(argument)) {}

QString SystemSpeechSetupError::localizedDescription() const { return describe(kind_, argument_); }

}  // namespace velto::transcription::ondevice
