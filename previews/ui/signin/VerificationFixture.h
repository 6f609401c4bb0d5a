#pragma once
// A verification reminder over a scripted account, for view tests and screenshots: the code
// "123456" is accepted, any other refused; a verification can be held until released.

#include "core/Preferences.h"
#include "ui/signin/VerificationReminderModel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::ui::signin {

class ScriptedVerification final : public QObject, public EmailVerificationPort {
    Q_OBJECT
public:
    bool holdVerification = false;
    bool resendFails = false;
    int resendCooldown = 0;  // > 0: the service refuses a resend for that long
    QStringList submittedCodes;
    int resends = 0;

    QCoro::Task<void> resendVerificationEmail() override;
    QCoro::Task<void> verifyEmail(QString code) override;
    QCoro::Task<void> reloadAccount() override { co_return; }
    void release() { emit released(); }

signals:
    void released();
};

class VerificationFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VerificationReminderModel* model READ model CONSTANT)
    // "card", "sheet", "error" (the sheet after a refused code) or "cooldown" (a resend just sent).
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool holdVerification READ holdVerification WRITE setHoldVerification NOTIFY stateChanged)
    Q_PROPERTY(QStringList submittedCodes READ submittedCodes NOTIFY stateChanged)

public:
    explicit VerificationFixture(QObject* parent = nullptr);
    [[nodiscard]] VerificationReminderModel* model() const { return model_; }
    [[nodiscard]] QString state() const { return state_; }
    void setState(const QString& state);
    [[nodiscard]] bool holdVerification() const { return port_->holdVerification; }
    void setHoldVerification(bool hold);
    [[nodiscard]] QStringList submittedCodes() const { return port_->submittedCodes; }
    // Lets a held verification answer.
    Q_INVOKABLE void release() { port_->release(); }

signals:
    void stateChanged();

private:
    core::Preferences preferences_;
    std::shared_ptr<ScriptedVerification> port_ = std::make_shared<ScriptedVerification>();
    VerificationReminderModel* model_ = nullptr;
    QString state_ = QStringLiteral("card");
};

}  // namespace velto::ui::signin
