#include "ui/speechmodels/ModelsEnvironment.h"

#include "accounts/MeetingSettingsRows.h"
#include "ui/speechmodels/LibraryPorts.h"

#include <QQmlEngine>

namespace velto::ui::speechmodels {

ModelsEnvironment* ModelsEnvironment::create(QQmlEngine*, QJSEngine*) {
    ModelsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

ModelsEnvironment& ModelsEnvironment::shared() {
    static auto* env = new ModelsEnvironment;
    return *env;
}

void ModelsEnvironment::setModels(ModelsSettingsModel* settings, ReadinessModel* readiness) {
    settings_ = settings;
    readiness_ = readiness;
    emit modelsChanged();
}

ModelsViews::ModelsViews(transcription::ondevice::ModelLibrary& library, accounts::AccountStore& store, accounts::AssistSettings& assist)
    : models_(std::make_unique<LibrarySpeechModels>(library)),
      account_(std::make_unique<StoreModelsAccount>(store, assist)),
      settings_(std::make_unique<ModelsSettingsModel>(*models_, *account_)),
      readiness_(std::make_unique<ReadinessModel>(
          *models_, ReadinessModel::Machine{transcription::ondevice::thisProcessor(), transcription::ondevice::thisSystemVersion(), transcription::ondevice::thisMemory()},
          [] { return accounts::recordingAudioStatement(); })) {}

ModelsViews::~ModelsViews() = default;

}  // namespace velto::ui::speechmodels
