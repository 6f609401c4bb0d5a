#include "ui/speechmodels/ModelsSettingsModel.h"

#include "core/Strings.h"
#include "ui/kit/Formats.h"
#include "ui/speechmodels/ModelRules.h"

#include <QLocale>
#include <QVariantMap>
#include <cmath>

namespace velto::ui::speechmodels {

namespace {
using Feature = ModelsAccount::Feature;

ModelsSnapshot snapshotFrom(const QPointer<SpeechModels>& models) { return models ? models->snapshot() : ModelsSnapshot{}; }
}  // namespace

ModelsSettingsModel::ModelsSettingsModel(SpeechModels& models, ModelsAccount& account, QObject* parent)
    : QObject(parent), models_(&models), account_(&account) {
    connect(&models, &SpeechModels::changed, this, &ModelsSettingsModel::changed);
    connect(&account, &ModelsAccount::policyChanged, this, &ModelsSettingsModel::changed);
    connect(&account, &ModelsAccount::accountKeyChanged, this, [this] {
        emit changed();
        // Another account or organisation: the running refresh gives way to a new one.
        if (shown_) startRefresh();
    });
}

QString ModelsSettingsModel::accountKey() const { return account_ ? account_->accountKey() : QStringLiteral("/"); }

bool ModelsSettingsModel::cloudInUse() const {
    if (!account_) return false;
    const auto policy = account_->policy();
    return snapshotFrom(models_).prefersCloud && policy.kind() == accounts::model::PolicyState::Kind::current &&
           policy.allows(Feature::cloudTranscription);
}

bool ModelsSettingsModel::showsLocalCard() const {
    if (checking_) return false;
    if (account_ && account_->policy().blocks(Feature::cloudTranscription)) return true;
    return !snapshotFrom(models_).prefersCloud;
}

bool ModelsSettingsModel::showsBadge() const {
    return cloudInUse() && !checking_ && account_ && !account_->blockedMessage(Feature::cloudTranscription);
}

bool ModelsSettingsModel::showsUseCloud() const {
    return !cloudInUse() && account_ && account_->policy().allows(Feature::cloudTranscription);
}

bool ModelsSettingsModel::usesCloud() const {
    return account_ && speechmodels::usesCloud(snapshotFrom(models_), account_->policy());
}

bool ModelsSettingsModel::showsStandard() const { return snapshotFrom(models_).builtInAvailable; }

QString ModelsSettingsModel::standardDetail() const {
    const auto ready = readyBuiltInLanguages(snapshotFrom(models_));
    return ready.empty() ? core::strings::text("mac.settings.models.local_languages_missing") : joinNames(ready);
}

bool ModelsSettingsModel::standardInUse() const { return speechmodels::standardInUse(snapshotFrom(models_)); }
bool ModelsSettingsModel::standardUseEnabled() const { return speechmodels::standardUseEnabled(snapshotFrom(models_)); }
bool ModelsSettingsModel::showsLanguagePicker() const { return speechmodels::showsLanguagePicker(snapshotFrom(models_)); }

QVariantList ModelsSettingsModel::pickerLanguages() const {
    QVariantList list;
    for (const transcription::MeetingLanguage language : readyBuiltInLanguages(snapshotFrom(models_)))
        list << QVariantMap{{QStringLiteral("code"), language.rawValue()}, {QStringLiteral("name"), speechmodels::languageName(language)}};
    return list;
}

QString ModelsSettingsModel::language() const { return snapshotFrom(models_).language.rawValue(); }
QString ModelsSettingsModel::languageName() const { return speechmodels::languageName(snapshotFrom(models_).language); }

namespace {
QString variantName(const QString& variant) { return whisperVariantTitle(variant); }
QString bytesText(qint64 bytes) { return ui::kit::fileSizeText(bytes); }
// The share of this machine's processor time a two-sided call takes with the variant, as "12 %"
// in the current locale; empty for a variant this build does not know.
QString shareText(const QString& variant, int processors) {
    const auto known = transcription::ondevice::whisperVariantNamed(variant);
    if (!known) return {};
    const double share = transcription::ondevice::whisperCostOn(*known, processors).machineShare;
    return QLocale().toString(std::max(1, int(std::lround(share * 100)))) + QStringLiteral(" %");
}
}  // namespace

QString ModelsSettingsModel::engineNow() const {
    const auto s = snapshotFrom(models_);
    QString engine;
    if (usesCloud()) engine = core::strings::text("mac.settings.models.engine.cloud");
    else if (s.selected == transcription::TranscriptionModel::whisperLargeTurbo && s.enhanced.kind == DownloadState::ready)
        engine = core::strings::format("mac.settings.models.engine.whisper", {variantName(s.installedVariant)});
    else if (s.standard.kind == DownloadState::ready) engine = core::strings::text("mac.settings.models.engine.standard");
    else engine = core::strings::text("mac.settings.models.engine.none");
    return core::strings::format("mac.settings.models.engine_now", {engine});
}

QString ModelsSettingsModel::enhancedTitle() const {
    return core::strings::format("mac.settings.models.enhanced_named", {variantName(shownWhisperVariant(snapshotFrom(models_)))});
}

QString ModelsSettingsModel::enhancedDetail() const {
    const auto s = snapshotFrom(models_);
    if (s.enhanced.kind == DownloadState::ready && !s.installedVariant.isEmpty()) {
        QString text = core::strings::format("mac.settings.models.enhanced_installed",
                                       {variantName(s.installedVariant), bytesText(s.installedBytes),
                                        shareText(s.installedVariant, s.processors)});
        if (!whisperKeepsUpHere(s.installedVariant, s.processors)) {
            text += QLatin1Char(' ') + (s.whisperKeepsUp && s.installedVariant != s.offeredVariant
                                            ? core::strings::format("mac.settings.models.enhanced_too_slow_offer",
                                                              {variantName(s.offeredVariant)})
                                            : core::strings::text("mac.settings.models.enhanced_too_slow_installed"));
        }
        return text;
    }
    if (!s.whisperKeepsUp) return core::strings::text("mac.settings.models.enhanced_too_slow");
    return core::strings::format("mac.settings.models.enhanced_offer",
                           {bytesText(offeredWhisperBytes(s)), shareText(s.offeredVariant, s.processors)});
}

QString ModelsSettingsModel::enhancedControl() const {
    switch (speechmodels::enhancedControl(snapshotFrom(models_))) {
    case EnhancedControl::download: return QStringLiteral("download");
    case EnhancedControl::none: return QStringLiteral("none");
    case EnhancedControl::inUse: return QStringLiteral("inUse");
    case EnhancedControl::use: return QStringLiteral("use");
    }
    return {};
}

QString ModelsSettingsModel::enhancedStatus() const {
    switch (speechmodels::enhancedStatus(snapshotFrom(models_))) {
    case EnhancedStatus::none: return {};
    case EnhancedStatus::progress: return QStringLiteral("progress");
    case EnhancedStatus::failed: return QStringLiteral("failed");
    case EnhancedStatus::preparing: return QStringLiteral("preparing");
    }
    return {};
}

QString ModelsSettingsModel::failureMessage() const {
    const auto s = snapshotFrom(models_);
    return s.enhanced.kind == DownloadState::failed ? s.enhanced.message : QString();
}

qint64 ModelsSettingsModel::downloadBytes() const { return snapshotFrom(models_).enhanced.bytes; }
qint64 ModelsSettingsModel::downloadTotal() const { return snapshotFrom(models_).enhanced.total; }

QString ModelsSettingsModel::supportedLanguages() {
    const auto& all = transcription::MeetingLanguage::allCases();
    return joinNames({all.begin(), all.end()});
}

void ModelsSettingsModel::appeared() {
    shown_ = true;
    startRefresh();
}

void ModelsSettingsModel::disappeared() {
    shown_ = false;
    ++generation_;  // a refresh still running changes nothing when it ends
    setChecking(true);
}

void ModelsSettingsModel::useCloud() {
    if (models_) models_->setPrefersCloud(true);
}

void ModelsSettingsModel::useStandard() {
    if (models_) models_->useBuiltInRecogniser();
}

void ModelsSettingsModel::useEnhanced() {
    if (!models_ || models_->snapshot().enhanced.kind != DownloadState::ready) return;
    models_->setPrefersCloud(false);
    models_->selectModel(transcription::TranscriptionModel::whisperLargeTurbo);
}

void ModelsSettingsModel::download() {
    if (models_) models_->download();
}

void ModelsSettingsModel::cancelDownload() {
    if (models_ && models_->snapshot().downloading) models_->cancelDownload();
}

void ModelsSettingsModel::chooseLanguage(const QString& code) {
    const auto language = transcription::MeetingLanguage::fromRawValue(code);
    if (models_ && language) models_->chooseLanguage(*language);
}

void ModelsSettingsModel::startRefresh() {
    const quint64 generation = ++generation_;
    auto running = refresh(generation);
    Q_UNUSED(running);
}

QCoro::Task<void> ModelsSettingsModel::refresh(quint64 generation) {
    QPointer<ModelsSettingsModel> self(this);
    QPointer<ModelsAccount> account = account_;
    if (!account) co_return;
    const QString noted = account->accountKey();
    setChecking(true);
    auto refreshing = account->refreshPolicy();
    co_await refreshing;
    if (!self || !account) co_return;
    // Only the refresh for the account still shown, not replaced meanwhile, ends the checking.
    if (account->accountKey() != noted || generation != generation_) co_return;
    setChecking(false);
    QPointer<SpeechModels> models = models_;
    if (!models) co_return;
    auto languages = models->refreshBuiltInLanguages();
    co_await languages;
}

void ModelsSettingsModel::setChecking(bool value) {
    if (checking_ == value) return;
    checking_ = value;
    emit changed();
}

}  // namespace velto::ui::speechmodels
