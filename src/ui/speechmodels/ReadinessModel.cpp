#include "ui/speechmodels/ReadinessModel.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "ui/kit/Formats.h"

#include <QVariantMap>

namespace velto::ui::speechmodels {

namespace {
using Kind = TranscriptionReadiness::Kind;
}  // namespace

ReadinessModel::ReadinessModel(SpeechModels& models, Machine machine, std::function<QString()> audioStatement,
                               QObject* parent)
    : QObject(parent), models_(&models), machine_(std::move(machine)), audioStatement_(std::move(audioStatement)) {
    connect(&models, &SpeechModels::changed, this, &ReadinessModel::changed);
}

TranscriptionReadiness ReadinessModel::readiness() const { return readinessOf(snapshot()); }

QString ReadinessModel::readinessName() const {
    switch (readiness().kind) {
    case Kind::checking: return QStringLiteral("checking");
    case Kind::builtIn: return QStringLiteral("builtIn");
    case Kind::whisper: return QStringLiteral("whisper");
    }
    return {};
}

QString ReadinessModel::machineSummary() const {
    return QStringList{machine_.processor, machine_.system, machine_.memory}.join(QStringLiteral(" \u00B7 "));
}

QVariantList ReadinessModel::languages() {
    QVariantList list;
    for (const transcription::MeetingLanguage language : transcription::MeetingLanguage::allCases())
        list << QVariantMap{{QStringLiteral("code"), language.rawValue()}, {QStringLiteral("name"), languageName(language)}};
    return list;
}

QString ReadinessModel::chosenLanguageCode() const { return chosenLanguage(snapshot()).rawValue(); }
QString ReadinessModel::chosenLanguageName() const { return languageName(chosenLanguage(snapshot())); }

QString ReadinessModel::rowTitle() const {
    switch (readiness().kind) {
    case Kind::checking: return core::strings::text("mac.readiness.transcription");
    case Kind::builtIn: return core::strings::text("mac.models.apple.name");
    case Kind::whisper:
        return core::strings::format("mac.settings.models.engine.whisper", {whisperVariantTitle(shownWhisperVariant(snapshot()))});
    }
    return {};
}

QString ReadinessModel::rowDetail() const {
    const ModelsSnapshot s = snapshot();
    const TranscriptionReadiness r = readinessOf(s);
    const QString name = languageName(chosenLanguage(s));
    switch (r.kind) {
    case Kind::checking: return core::strings::text("mac.readiness.checking");
    case Kind::builtIn:
        return r.language.kind == LanguageState::ready ? core::AppStrings::readinessLanguageReady(name)
                                                       : core::AppStrings::readinessLanguageNeedsDownload(name);
    case Kind::whisper:
        if (r.whisper.kind == DownloadState::ready) return core::strings::text("mac.readiness.whisper_ready");
        if (r.fallback && s.builtInAvailable) return core::AppStrings::readinessWhisperOnly(name);
        // The variant chosen for this machine and its size, as Settings → Meetings offers it.
        if (!s.whisperKeepsUp) return core::strings::text("mac.settings.models.enhanced_too_slow");
        return core::strings::format("mac.models.whisper.offer", {ui::kit::fileSizeText(offeredWhisperBytes(s))});
    }
    return {};
}

QString ReadinessModel::trailing() const {
    const TranscriptionReadiness r = readiness();
    switch (r.kind) {
    case Kind::checking: return QStringLiteral("spinner");
    case Kind::builtIn:
        switch (r.language.kind) {
        case LanguageState::ready: return QStringLiteral("ready");
        case LanguageState::downloading: return QStringLiteral("installing");
        case LanguageState::failed: return QStringLiteral("tryAgain");
        default: return QStringLiteral("install");
        }
    case Kind::whisper:
        switch (r.whisper.kind) {
        case DownloadState::ready: return QStringLiteral("ready");
        case DownloadState::downloading: return QStringLiteral("downloading");
        case DownloadState::optimizing: return QStringLiteral("optimizing");
        default: return QStringLiteral("download");
        }
    }
    return {};
}

double ReadinessModel::installFraction() const {
    const TranscriptionReadiness r = readiness();
    return r.kind == Kind::builtIn && r.language.kind == LanguageState::downloading ? r.language.fraction : 0;
}

QString ReadinessModel::offlineNotice() const {
    const TranscriptionReadiness r = readiness();
    if (r.kind == Kind::checking) return core::strings::text("mac.readiness.offline_checking");
    const QString name = chosenLanguageName();
    return r.isReady() ? core::AppStrings::readinessOfflineReady(name) : core::AppStrings::readinessOfflineAfterDownload(name);
}

QString ReadinessModel::offlineSymbol() const {
    const TranscriptionReadiness r = readiness();
    return r.kind != Kind::checking && r.isReady() ? QStringLiteral("wifi.slash") : QStringLiteral("arrow.down.circle");
}

QString ReadinessModel::failureMessage() const {
    const TranscriptionReadiness r = readiness();
    if (r.kind == Kind::builtIn && r.language.kind == LanguageState::failed) return r.language.message;
    if (r.kind == Kind::whisper && r.whisper.kind == DownloadState::failed) return r.whisper.message;
    return {};
}

void ReadinessModel::appeared() {
    QPointer<SpeechModels> models = models_;
    if (!models) return;
    auto refreshing = [](QPointer<SpeechModels> m) -> QCoro::Task<void> {
        if (!m) co_return;
        auto task = m->refreshBuiltInRecogniser();
        co_await task;
    }(models);
    Q_UNUSED(refreshing);
}

void ReadinessModel::chooseLanguage(const QString& code) {
    const auto language = transcription::MeetingLanguage::fromRawValue(code);
    if (models_ && language) models_->chooseLanguage(*language);
}

void ReadinessModel::installLanguage() {
    if (models_) models_->installBuiltInLanguage(chosenLanguage(snapshot()));
}

void ReadinessModel::downloadWhisper() {
    if (models_) models_->download();
}

void ReadinessModel::cancelDownload() {
    if (models_ && snapshot().downloading) models_->cancelDownload();
}

}  // namespace velto::ui::speechmodels
