#pragma once
// In-memory ports for previews and tests: speech models whose snapshot is set directly (their
// operations are recorded and do the plain thing), and an account whose key and policy are set,
// whose policy refreshes can be held and then released one by one.
#include "ui/speechmodels/ModelsPorts.h"

#include <QStringList>
#include <deque>
#include <memory>

namespace velto::ui::speechmodels {

class MemorySpeechModels final : public SpeechModels {
    Q_OBJECT
public:
    using SpeechModels::SpeechModels;
    [[nodiscard]] ModelsSnapshot snapshot() const override { return snapshot_; }
    void set(ModelsSnapshot snapshot);
    // The operations called, in order ("download", "cancelDownload", "chooseLanguage:fr" …).
    [[nodiscard]] const QStringList& calls() const { return calls_; }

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
    ModelsSnapshot snapshot_;
    QStringList calls_;
};

// One held policy refresh; done() lets it end.
class RefreshGate : public QObject {
    Q_OBJECT
signals:
    void done();
};

class MemoryModelsAccount final : public ModelsAccount {
    Q_OBJECT
public:
    using ModelsAccount::ModelsAccount;
    [[nodiscard]] QString accountKey() const override { return key_; }
    [[nodiscard]] accounts::model::PolicyState policy() const override { return policy_; }
    [[nodiscard]] std::optional<QString> blockedMessage(Feature feature) const override;
    QCoro::Task<void> refreshPolicy() override;

    void setAccountKey(const QString& key);
    void setPolicy(accounts::model::PolicyState policy);
    // While held, each refresh waits until released (oldest first).
    void holdRefreshes(bool hold) { hold_ = hold; }
    [[nodiscard]] int heldRefreshes() const { return int(gates_.size()); }
    void releaseRefresh();
    [[nodiscard]] int refreshCount() const { return refreshes_; }

private:
    QString key_ = QStringLiteral("/");
    accounts::model::PolicyState policy_;
    bool hold_ = false;
    int refreshes_ = 0;
    std::deque<std::shared_ptr<RefreshGate>> gates_;
};

// What a machine with the built-in recogniser for English has after a refresh: English ready, the
// other languages unsupported, the Whisper model not downloaded, the cloud preferred.
ModelsSnapshot builtInEnglishSnapshot();

// A policy whose features block allows or blocks cloud transcription (with the message given).
accounts::model::OrganizationPolicy cloudTranscriptionPolicy(bool available, std::optional<QString> message = std::nullopt);

}  // namespace velto::ui::speechmodels
