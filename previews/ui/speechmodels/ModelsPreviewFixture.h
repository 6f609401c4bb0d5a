#pragma once
// The models of the transcription settings and readiness previews: in-memory speech models and
// account set to a named scenario, installed as the views' environment.
//   settings: "cloud" (the cloud in use), "downloading" (on this computer, the Whisper model
//             downloading), "failed" (its download failed)
//   readiness: "checking", "ready" (the built-in recogniser ready for English), "whisper" (a
//             language only the Whisper model serves, downloading)
#include "ui/speechmodels/ModelsEnvironment.h"
#include "ui/speechmodels/ModelsStandIns.h"

#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::speechmodels {

class ModelsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::speechmodels::ModelsSettingsModel* settings READ settings CONSTANT)
    Q_PROPERTY(velto::ui::speechmodels::ReadinessModel* readiness READ readiness CONSTANT)
public:
    explicit ModelsFixture(QObject* parent = nullptr);
    ~ModelsFixture() override;
    [[nodiscard]] ModelsSettingsModel* settings() const { return settings_.get(); }
    [[nodiscard]] ReadinessModel* readiness() const { return readiness_.get(); }
    [[nodiscard]] MemorySpeechModels* speech() const { return models_.get(); }
    [[nodiscard]] MemoryModelsAccount* account() const { return account_.get(); }

    // Sets the scenario and installs the models in the environment.
    Q_INVOKABLE void show(const QString& scenario);
    // The speech models' operations called so far, in order.
    Q_INVOKABLE QStringList calls() const { return models_->calls(); }

private:
    std::unique_ptr<MemorySpeechModels> models_;
    std::unique_ptr<MemoryModelsAccount> account_;
    std::unique_ptr<ModelsSettingsModel> settings_;
    std::unique_ptr<ReadinessModel> readiness_;
};

}  // namespace velto::ui::speechmodels
