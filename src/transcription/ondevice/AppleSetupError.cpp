#include "transcription/ondevice/AppleSetupError.h"

#include "core/CoreStrings.h"
#include "core/Strings.h"

namespace velto::ondevice {

namespace {
// The machine's name in these texts.
const QString machine = QStringLiteral("computer");

QString describe(AppleSetupError::Kind kind, const QString& argument) {
    switch (kind) {
    case AppleSetupError::Kind::unsupportedLanguage:
        return CoreStrings::transcriberErrorUnsupportedLanguage(argument, machine);
    case AppleSetupError::Kind::languageNotDownloaded:
        return CoreStrings::transcriberErrorNotDownloaded(argument);
    case AppleSetupError::Kind::noAudioFormat:
        return CoreStrings::transcriberErrorUnavailable(machine);
    }
    return {};
}
}  // namespace

AppleSetupError::AppleSetupError(Kind kind, QString argument)
    : std::runtime_error(describe(kind, argument).toStdString()), kind_(kind), argument_(std::move(argument)) {}

QString AppleSetupError::localizedDescription() const { return describe(kind_, argument_); }

}  // namespace velto::ondevice
