#include "ui/speechmodels/ModelsStandIns.h"

#include <qcoro/qcorosignal.h>

namespace velto::ui::speechmodels {

void MemorySpeechModels::set(ModelsSnapshot snapshot) {
    if (snapshot == snapshot_) return;
    snapshot_ = std::move(snapshot);
    emit changed();
}

void MemorySpeechModels::chooseLanguage(transcription::MeetingLanguage language) {
    calls_ << QStringLiteral("chooseLanguage:") + language.rawValue();
    ModelsSnapshot s = snapshot_;
    s.language = language;
    s.wantedLanguage.reset();
    set(s);
}

void MemorySpeechModels::selectModel(transcription::TranscriptionModel model) {
    calls_ << QStringLiteral("selectModel:") + model.rawValue();
    if (snapshot_.state(model).kind != DownloadState::ready) return;
    ModelsSnapshot s = snapshot_;
    s.selected = model;
    set(s);
}

void MemorySpeechModels::useBuiltInRecogniser() {
    calls_ << QStringLiteral("useBuiltInRecogniser");
    ModelsSnapshot s = snapshot_;
    s.prefersCloud = false;
    s.selected = transcription::TranscriptionModel::builtIn;
    set(s);
}

void MemorySpeechModels::setPrefersCloud(bool value) {
    calls_ << QStringLiteral("setPrefersCloud:") + (value ? QStringLiteral("true") : QStringLiteral("false"));
    ModelsSnapshot s = snapshot_;
    s.prefersCloud = value;
    set(s);
}

void MemorySpeechModels::download() {
    calls_ << QStringLiteral("download");
    if (snapshot_.downloading) return;
    ModelsSnapshot s = snapshot_;
    s.downloading = true;
    s.enhanced = DownloadState::progress(0, 1638463474);
    set(s);
}

void MemorySpeechModels::cancelDownload() {
    calls_ << QStringLiteral("cancelDownload");
    ModelsSnapshot s = snapshot_;
    s.downloading = false;
    s.enhanced = DownloadState::of(DownloadState::notDownloaded);
    set(s);
}

void MemorySpeechModels::installBuiltInLanguage(transcription::MeetingLanguage language) {
    calls_ << QStringLiteral("installBuiltInLanguage:") + language.rawValue();
}

QCoro::Task<void> MemorySpeechModels::refreshBuiltInRecogniser() {
    calls_ << QStringLiteral("refreshBuiltInRecogniser");
    co_return;
}

QCoro::Task<void> MemorySpeechModels::refreshBuiltInLanguages() {
    calls_ << QStringLiteral("refreshBuiltInLanguages");
    co_return;
}

std::optional<QString> MemoryModelsAccount::blockedMessage(Feature feature) const { return policy_.message(feature); }

QCoro::Task<void> MemoryModelsAccount::refreshPolicy() {
    ++refreshes_;
    if (!hold_) co_return;
    auto gate = std::make_shared<RefreshGate>();
    gates_.push_back(gate);
    auto opened = qCoro(gate.get(), &RefreshGate::done);
    co_await opened;
}

void MemoryModelsAccount::setAccountKey(const QString& key) {
    if (key == key_) return;
    key_ = key;
    emit accountKeyChanged();
}

void MemoryModelsAccount::setPolicy(accounts::model::PolicyState policy) {
    if (policy == policy_) return;
    policy_ = std::move(policy);
    emit policyChanged();
}

void MemoryModelsAccount::releaseRefresh() {
    if (gates_.empty()) return;
    auto gate = gates_.front();
    gates_.pop_front();
    emit gate->done();
}

ModelsSnapshot builtInEnglishSnapshot() {
    ModelsSnapshot s;
    s.builtInAvailable = true;
    for (auto& state : s.builtInLanguages) state = LanguageState::of(LanguageState::unsupported);
    s.builtInLanguages[std::size_t(transcription::MeetingLanguage::english)] = LanguageState::of(LanguageState::ready);
    s.standard = DownloadState::of(DownloadState::ready);
    s.standardLanguages = {transcription::MeetingLanguage::english};
    return s;
}

accounts::model::OrganizationPolicy cloudTranscriptionPolicy(bool available, std::optional<QString> message) {
    accounts::model::OrganizationPolicy policy;
    policy.allowedProcessingModes = {QStringLiteral("cloud_enhanced")};
    policy.defaultProcessingMode = QStringLiteral("cloud_enhanced");
    policy.syncAllowed = true;
    accounts::model::PolicyFeatures features;
    const auto on = accounts::model::PolicyFeature::availableFeature();
    features.ask = features.notes = features.liveAssist = features.cloudMeetings = features.sending = on;
    accounts::model::PolicyFeature cloud;
    cloud.available = available;
    cloud.message = std::move(message);
    features.cloudTranscription = cloud;
    policy.features = features;
    return policy;
}

}  // namespace velto::ui::speechmodels
