#pragma once
// Where the transcription settings page and the readiness screen find their models: the
// application sets the ones it built (ModelsViews) before its windows load; previews and view
// tests set theirs.
#include "ui/speechmodels/ModelsSettingsModel.h"
#include "ui/speechmodels/ReadinessModel.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velto::accounts {
class AccountStore;
class AssistSettings;
}  // namespace velto::accounts

namespace velto::ui::speechmodels {

class ModelsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::speechmodels::ModelsSettingsModel* settings READ settings NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::speechmodels::ReadinessModel* readiness READ readiness NOTIFY modelsChanged)
public:
    static ModelsEnvironment* create(QQmlEngine*, QJSEngine*);
    static ModelsEnvironment& shared();
    [[nodiscard]] ModelsSettingsModel* settings() const { return settings_; }
    [[nodiscard]] ReadinessModel* readiness() const { return readiness_; }
    void setModels(ModelsSettingsModel* settings, ReadinessModel* readiness);
signals:
    void modelsChanged();

private:
    explicit ModelsEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<ModelsSettingsModel> settings_;
    QPointer<ReadinessModel> readiness_;
};

// The application's models of the page and the screen over its library, account store and
// assist settings, which it gives the environment.
class ModelsViews {
public:
    ModelsViews(transcription::ondevice::ModelLibrary& library, accounts::AccountStore& store, accounts::AssistSettings& assist);
    ~ModelsViews();
    [[nodiscard]] ModelsSettingsModel* settings() const { return settings_.get(); }
    [[nodiscard]] ReadinessModel* readiness() const { return readiness_.get(); }

private:
    std::unique_ptr<SpeechModels> models_;
    std::unique_ptr<ModelsAccount> account_;
    std::unique_ptr<ModelsSettingsModel> settings_;
    std::unique_ptr<ReadinessModel> readiness_;
};

}  // namespace velto::ui::speechmodels
