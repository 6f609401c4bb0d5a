#pragma once
// The transcription settings page: whether the cloud is in use, whether the on-this-computer card
// shows, the in-use badge and the "use the cloud" button, and the rows of the two on-device
// models (the built-in recogniser and the Whisper model) with the meeting-language picker and the
// download's status. The page's only state is `checking`, true while the organisation policy is
// refreshed for the current account; everything else is read from the ports on every change.
// One for the application, on the main thread; the page calls appeared() each time it shows.
#include "ui/speechmodels/ModelsPorts.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::speechmodels {

class ModelsSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application over its models")
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString accountKey READ accountKey NOTIFY changed)
    Q_PROPERTY(bool cloudInUse READ cloudInUse NOTIFY changed)
    Q_PROPERTY(bool showsLocalCard READ showsLocalCard NOTIFY changed)
    Q_PROPERTY(bool showsBadge READ showsBadge NOTIFY changed)
    Q_PROPERTY(bool showsUseCloud READ showsUseCloud NOTIFY changed)
    // The rows.
    Q_PROPERTY(bool showsStandard READ showsStandard NOTIFY changed)
    Q_PROPERTY(QString standardDetail READ standardDetail NOTIFY changed)
    Q_PROPERTY(bool standardInUse READ standardInUse NOTIFY changed)
    Q_PROPERTY(bool standardUseEnabled READ standardUseEnabled NOTIFY changed)
    Q_PROPERTY(bool showsLanguagePicker READ showsLanguagePicker NOTIFY changed)
    // Each {code, name}: the ready languages of the built-in recogniser.
    Q_PROPERTY(QVariantList pickerLanguages READ pickerLanguages NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString languageName READ languageName NOTIFY changed)
    // Which engine transcribes meetings now.
    Q_PROPERTY(QString engineNow READ engineNow NOTIFY changed)
    // The Whisper row: the variant it names, and what it holds and costs on this machine.
    Q_PROPERTY(QString enhancedTitle READ enhancedTitle NOTIFY changed)
    Q_PROPERTY(QString enhancedDetail READ enhancedDetail NOTIFY changed)
    // "download", "none", "inUse" or "use".
    Q_PROPERTY(QString enhancedControl READ enhancedControl NOTIFY changed)
    // "", "progress", "failed" or "preparing".
    Q_PROPERTY(QString enhancedStatus READ enhancedStatus NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(qint64 downloadBytes READ downloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 downloadTotal READ downloadTotal NOTIFY changed)
    Q_PROPERTY(QString supportedLanguages READ supportedLanguages CONSTANT)

public:
    ModelsSettingsModel(SpeechModels& models, ModelsAccount& account, QObject* parent = nullptr);

    [[nodiscard]] bool checking() const { return checking_; }
    [[nodiscard]] QString accountKey() const;
    [[nodiscard]] bool cloudInUse() const;
    [[nodiscard]] bool showsLocalCard() const;
    [[nodiscard]] bool showsBadge() const;
    [[nodiscard]] bool showsUseCloud() const;
    [[nodiscard]] bool usesCloud() const;

    [[nodiscard]] bool showsStandard() const;
    [[nodiscard]] QString standardDetail() const;
    [[nodiscard]] bool standardInUse() const;
    [[nodiscard]] bool standardUseEnabled() const;
    [[nodiscard]] bool showsLanguagePicker() const;
    [[nodiscard]] QVariantList pickerLanguages() const;
    [[nodiscard]] QString language() const;
    [[nodiscard]] QString languageName() const;
    [[nodiscard]] QString engineNow() const;
    [[nodiscard]] QString enhancedTitle() const;
    [[nodiscard]] QString enhancedDetail() const;
    [[nodiscard]] QString enhancedControl() const;
    [[nodiscard]] QString enhancedStatus() const;
    [[nodiscard]] QString failureMessage() const;
    [[nodiscard]] qint64 downloadBytes() const;
    [[nodiscard]] qint64 downloadTotal() const;
    [[nodiscard]] static QString supportedLanguages();

    // The page came on screen (again): checking, and the refresh for the current account.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // "Use the cloud": prefers the cloud from now on.
    Q_INVOKABLE void useCloud();
    // The standard row's "use": the built-in recogniser, moving to a ready language.
    Q_INVOKABLE void useStandard();
    // The enhanced row's "use": only while the Whisper model is ready.
    Q_INVOKABLE void useEnhanced();
    Q_INVOKABLE void download();
    Q_INVOKABLE void cancelDownload();
    // A language of the picker by its code; another code does nothing.
    Q_INVOKABLE void chooseLanguage(const QString& code);

signals:
    void changed();

private:
    void startRefresh();
    QCoro::Task<void> refresh(quint64 generation);
    void setChecking(bool value);

    QPointer<SpeechModels> models_;
    QPointer<ModelsAccount> account_;
    bool checking_ = true;
    bool shown_ = false;
    quint64 generation_ = 0;
};

}  // namespace velto::ui::speechmodels
