#pragma once
// The readiness screen, shown once after sign-in: which on-device engine will transcribe the
// chosen language and how far it is (checking, needs a download, downloading, preparing, ready,
// failed), the action that moves it on, the notices on what works offline, and whether Continue
// may be pressed. It owns no state: everything is derived from the speech models at each change.
// The screen calls appeared() when it comes on screen, which refreshes the built-in recogniser.
#include "ui/speechmodels/ModelRules.h"
#include "ui/speechmodels/ModelsPorts.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::speechmodels {

class ReadinessModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application over its models")
    // "checking", "builtIn" or "whisper".
    Q_PROPERTY(QString readiness READ readinessName NOTIFY changed)
    Q_PROPERTY(bool isReady READ isReady NOTIFY changed)
    Q_PROPERTY(bool builtInAvailable READ builtInAvailable NOTIFY changed)
    Q_PROPERTY(QString machineSummary READ machineSummary CONSTANT)
    // Each {code, name}: the thirteen meeting languages.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(QString chosenLanguage READ chosenLanguageCode NOTIFY changed)
    Q_PROPERTY(QString chosenLanguageName READ chosenLanguageName NOTIFY changed)
    Q_PROPERTY(QString rowTitle READ rowTitle NOTIFY changed)
    Q_PROPERTY(QString rowDetail READ rowDetail NOTIFY changed)
    // "spinner", "ready", "installing", "tryAgain", "install", "downloading", "optimizing" or "download".
    Q_PROPERTY(QString trailing READ trailing NOTIFY changed)
    Q_PROPERTY(double installFraction READ installFraction NOTIFY changed)
    Q_PROPERTY(qint64 downloadBytes READ downloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 downloadTotal READ downloadTotal NOTIFY changed)
    // The bar's value: the bytes received over the greater of those expected and 1.
    Q_PROPERTY(double downloadFraction READ downloadFraction NOTIFY changed)
    Q_PROPERTY(QString offlineNotice READ offlineNotice NOTIFY changed)
    Q_PROPERTY(QString offlineSymbol READ offlineSymbol NOTIFY changed)
    // The failure's message; empty unless the engine's state is failed.
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(QString audioStatement READ audioStatement NOTIFY changed)
    Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY changed)

public:
    struct Machine {
        QString processor, system, memory;
    };
    // The audio statement is read at each change (it follows a preference).
    ReadinessModel(SpeechModels& models, Machine machine, std::function<QString()> audioStatement,
                   QObject* parent = nullptr);

    [[nodiscard]] TranscriptionReadiness readiness() const;
    [[nodiscard]] QString readinessName() const;
    [[nodiscard]] bool isReady() const { return readiness().isReady(); }
    [[nodiscard]] bool builtInAvailable() const { return snapshot().builtInAvailable; }
    [[nodiscard]] QString machineSummary() const;
    [[nodiscard]] static QVariantList languages();
    [[nodiscard]] QString chosenLanguageCode() const;
    [[nodiscard]] QString chosenLanguageName() const;
    [[nodiscard]] QString rowTitle() const;
    [[nodiscard]] QString rowDetail() const;
    [[nodiscard]] QString trailing() const;
    [[nodiscard]] double installFraction() const;
    [[nodiscard]] qint64 downloadBytes() const { return snapshot().enhanced.bytes; }
    [[nodiscard]] qint64 downloadTotal() const { return snapshot().enhanced.total; }
    [[nodiscard]] double downloadFraction() const { return speechmodels::downloadFraction(downloadBytes(), downloadTotal()); }
    [[nodiscard]] QString offlineNotice() const;
    [[nodiscard]] QString offlineSymbol() const;
    [[nodiscard]] QString failureMessage() const;
    [[nodiscard]] QString audioStatement() const { return audioStatement_ ? audioStatement_() : QString(); }
    [[nodiscard]] bool continueEnabled() const { return speechmodels::continueEnabled(snapshot()); }

    // The screen came on screen: the built-in recogniser's languages are read again.
    Q_INVOKABLE void appeared();
    // A language of the picker by its code.
    Q_INVOKABLE void chooseLanguage(const QString& code);
    // Download and Try again of the built-in recogniser's language.
    Q_INVOKABLE void installLanguage();
    Q_INVOKABLE void downloadWhisper();
    Q_INVOKABLE void cancelDownload();

signals:
    void changed();

private:
    [[nodiscard]] ModelsSnapshot snapshot() const { return models_ ? models_->snapshot() : ModelsSnapshot{}; }

    QPointer<SpeechModels> models_;
    Machine machine_;
    std::function<QString()> audioStatement_;
};

}  // namespace velto::ui::speechmodels
