#include "transcription/ondevice/BuiltInRecogniserSetupError.h"

#include "core/CoreStrings.h"
#include "core/Strings.h"

namespace velto::transcription::ondevice {

namespace {
// The machine's name in these texts.
const QString machine = QStringLiteral("computer");

QString describe(BuiltInRecogniserSetupError::Kind kind, const QString& argument) {
    switch (kind) {
    case BuiltInRecogniserSetupError::Kind::unsupportedLanguage:
        return core::CoreStrings::transcriberErrorUnsupportedLanguage(argument, machine);
    case BuiltInRecogniserSetupError::Kind::languageNotDownloaded:
        return core::CoreStrings::transcriberErrorNotDownloaded(argument);
    case BuiltInRecogniserSetupError::Kind::noAudioFormat:
        return core::CoreStrings::transcriberErrorUnavailable(machine);
    }
    return {};
}
}  // namespace

BuiltInRecogniserSetupError::BuiltInRecogniserSetupError(Kind kind, QString argument)
    : std::runtime_error(describe(kind, argument).toStdString()), kind_(kind), argument_(std::move(argument)) {}

QString BuiltInRecogniserSetupError::localizedDescription() const { return describe(kind_, argument_); }

}  // namespace velto::transcription::ondevice
