#pragma once
// The ports over the application's own models: the speech model library, and the account store
// with the assist settings' organisation policy. Every change of what they read is passed on.
#include "ui/speechmodels/ModelsPorts.h"

#include <QPointer>

namespace velto::accounts {
class AccountStore;
class AssistSettings;
}  // namespace velto::accounts

namespace velto::ui::speechmodels {

class LibrarySpeechModels final : public SpeechModels {
    Q_OBJECT
public:
    explicit LibrarySpeechModels(transcription::ondevice::ModelLibrary& library, QObject* parent = nullptr);
    [[nodiscard]] ModelsSnapshot snapshot() const override;
    void chooseLanguage(transcription::MeetingLanguage language) override;
    void selectModel(transcription::TranscriptionModel model) override;
    void useBuiltInRecogniser() override;
    void setPrefersCloud(bool value) override;
    void download() override;
    void cancelDownload() override;
    void installBuiltInLanguage(transcription::MeetingLanguage language) override;
    QCoro::Task<void> refreshBuiltInRecogniser() override;
    QCoro::Task<void> refreshBuiltInLanguages() override;

private:
    QPointer<transcription::ondevice::ModelLibrary> library_;
};

// The snapshot of a library as it stands.
ModelsSnapshot snapshotOf(const transcription::ondevice::ModelLibrary& library);

// The account key from the store's signed-in state; the policy from the assist settings.
class StoreModelsAccount final : public ModelsAccount {
    Q_OBJECT
public:
    StoreModelsAccount(accounts::AccountStore& store, accounts::AssistSettings& assist, QObject* parent = nullptr);
    [[nodiscard]] QString accountKey() const override;
    [[nodiscard]] accounts::model::PolicyState policy() const override;
    [[nodiscard]] std::optional<QString> blockedMessage(Feature feature) const override;
    QCoro::Task<void> refreshPolicy() override;

private:
    QPointer<accounts::AccountStore> store_;
    QPointer<accounts::AssistSettings> assist_;
    QString key_;
};

bool usesCloud(const transcription::ondevice::ModelLibrary& library, const accounts::AssistSettings& assist);

}  // namespace velto::ui::speechmodels
