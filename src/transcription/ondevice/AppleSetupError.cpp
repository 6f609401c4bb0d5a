#include "transcription/ondevice/AppleSetupError.h"

#include "core/Strings.h"

namespace velto::ondevice {

namespace {
// The machine's name in these texts.
const QString machine = QStringLiteral("computer");

QString describe(AppleSetupError::Kind kind, const QString& argument) {
    switch (kind) {
    case AppleSetupError::Kind::unsupportedLanguage:
        return strings::format("core.transcriber.error.unsupported_language", {argument, machine});
    case AppleSetupError::Kind::languageNotDownloaded:
        return strings::format("core.transcriber.error.not_downloaded", {argument});
    case AppleSetupError::Kind::noAudioFormat:
        return strings::format("core.transcriber.error.unavailable", {machine});
    }
    return {};
}
}  // namespace

AppleSetupError::AppleSetupError(Kind kind, QString argument)
    : std::runtime_error(describe(kind, argument).toStdString()), kind_(kind), argument_(std::move(argument)) {}

QString AppleSetupError::localizedDescription() const { return describe(kind_, argument_); }

}  // namespace velto::ondevice
