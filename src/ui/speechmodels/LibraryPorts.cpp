#include "ui/speechmodels/LibraryPorts.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"

namespace velto::ui::speechmodels {

bool usesCloud(bool prefersCloud, const accounts::model::PolicyState& policy) {
    return prefersCloud && !policy.blocks(accounts::model::PolicyState::Feature::cloudTranscription);
}

bool usesCloud(const ModelsSnapshot& models, const accounts::model::PolicyState& policy) {
    return usesCloud(models.prefersCloud, policy);
}

bool usesCloud(const transcription::ondevice::ModelLibrary& library, const accounts::AssistSettings& assist) {
    return usesCloud(library.prefersCloud(), assist.policy());
}

ModelsSnapshot snapshotOf(const transcription::ondevice::ModelLibrary& library) {
    ModelsSnapshot s;
    s.builtInAvailable = library.builtInAvailable();
    for (const transcription::MeetingLanguage language : transcription::MeetingLanguage::allCases())
        s.builtInLanguages[std::size_t(language.value)] = library.builtInLanguageState(language);
    s.standard = library.downloadState(transcription::TranscriptionModel::builtIn);
    s.enhanced = library.downloadState(transcription::TranscriptionModel::whisperLargeTurbo);
    s.selected = library.selected();
    s.language = library.language();
    s.wantedLanguage = library.wantedLanguage();
    s.prefersCloud = library.prefersCloud();
    s.downloading = library.isDownloading();
    s.standardLanguages = library.supportedLanguages(transcription::TranscriptionModel::builtIn);
    s.installedVariant = library.installedVariant().value_or(QString());
    s.installedBytes = library.installedBytes();
    s.offeredVariant = library.downloadVariant();
    s.offeredBytes = library.downloadTotal();
    s.whisperKeepsUp = library.whisperKeepsUp();
    s.processors = library.processors();
    return s;
}

LibrarySpeechModels::LibrarySpeechModels(transcription::ondevice::ModelLibrary& library, QObject* parent)
    : SpeechModels(parent), library_(&library) {
    using L = transcription::ondevice::ModelLibrary;
    for (auto signal : {&L::statesChanged, &L::builtInLanguagesChanged, &L::builtInAvailableChanged, &L::selectedChanged,
                        &L::languageChanged, &L::prefersCloudChanged, &L::wantedLanguageChanged, &L::downloadTaskChanged})
        connect(&library, signal, this, &SpeechModels::changed);
}

ModelsSnapshot LibrarySpeechModels::snapshot() const { return library_ ? snapshotOf(*library_) : ModelsSnapshot{}; }

void LibrarySpeechModels::chooseLanguage(transcription::MeetingLanguage language) {
    if (library_) library_->chooseLanguage(language);
}
void LibrarySpeechModels::selectModel(transcription::TranscriptionModel model) {
    if (library_) library_->selectModel(model);
}
void LibrarySpeechModels::useBuiltInRecogniser() {
    if (library_) library_->useBuiltInRecogniser();
}
void LibrarySpeechModels::setPrefersCloud(bool value) {
    if (library_) library_->setPrefersCloud(value);
}
void LibrarySpeechModels::download() {
    if (library_) library_->download(transcription::TranscriptionModel::whisperLargeTurbo);
}
void LibrarySpeechModels::cancelDownload() {
    if (library_) library_->cancelDownload();
}
void LibrarySpeechModels::installBuiltInLanguage(transcription::MeetingLanguage language) {
    if (library_) library_->installBuiltInLanguage(language);
}

QCoro::Task<void> LibrarySpeechModels::refreshBuiltInRecogniser() {
    QPointer<transcription::ondevice::ModelLibrary> library = library_;
    if (!library) co_return;
    auto refreshing = library->refreshBuiltInRecogniser();
    co_await refreshing;
}

QCoro::Task<void> LibrarySpeechModels::refreshBuiltInLanguages() {
    QPointer<transcription::ondevice::ModelLibrary> library = library_;
    if (!library) co_return;
    auto refreshing = library->refreshBuiltInLanguages();
    co_await refreshing;
}

namespace {
QString keyOf(const accounts::AccountStore* store) {
    const auto state = store ? store->state() : std::nullopt;
    if (!state) return QStringLiteral("/");
    return state->user.id + QLatin1Char('/') + (state->organization ? state->organization->id : QString());
}
}  // namespace

StoreModelsAccount::StoreModelsAccount(accounts::AccountStore& store, accounts::AssistSettings& assist, QObject* parent)
    : ModelsAccount(parent), store_(&store), assist_(&assist), key_(keyOf(&store)) {
    auto followKey = [this] {
        const QString key = keyOf(store_);
        if (key == key_) return;
        key_ = key;
        emit accountKeyChanged();
    };
    connect(&store, &accounts::AccountStore::statusChanged, this, followKey);
    connect(&store, &accounts::AccountStore::workspacesChanged, this, followKey);
    connect(&assist, &accounts::AssistSettings::policyChanged, this, &ModelsAccount::policyChanged);
}

QString StoreModelsAccount::accountKey() const { return key_; }

accounts::model::PolicyState StoreModelsAccount::policy() const { return assist_ ? assist_->policy() : accounts::model::PolicyState{}; }

std::optional<QString> StoreModelsAccount::blockedMessage(Feature feature) const {
    return assist_ ? assist_->blockedMessage(feature) : std::nullopt;
}

QCoro::Task<void> StoreModelsAccount::refreshPolicy() {
    QPointer<accounts::AssistSettings> assist = assist_;
    if (!assist) co_return;
    auto refreshing = assist->refreshPolicy();
    co_await refreshing;
}

}  // namespace velto::ui::speechmodels
