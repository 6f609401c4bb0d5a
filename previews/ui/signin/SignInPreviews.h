#pragma once
// SignInSample: the sign-in screens' models in a chosen state, for previews and view tests. No
// account store stands behind them, so their actions change nothing.
#include "ui/signin/AuthFormModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::signin {

class SignInSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One of: sign-up, sign-in, password-step, waiting, waiting-google, adding, error,
    // email-code-ask, email-code-check, two-step-app, two-step-recovery, two-step-passkey,
    // sso-form, sso-waiting, sso-required, sheet, sheet-waiting.
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    // Whether the passkey buttons may show (the fake authenticator's answer).
    Q_PROPERTY(bool passkeys READ passkeys WRITE setPasskeys NOTIFY stateChanged)
    Q_PROPERTY(velto::ui::signin::AuthFormModel* form READ form NOTIFY stateChanged)
    Q_PROPERTY(velto::ui::signin::SingleSignOnRequiredModel* sheet READ sheet NOTIFY stateChanged)
public:
    explicit SignInSample(QObject* parent = nullptr);
    [[nodiscard]] const QString& state() const { return state_; }
    void setState(const QString& state);
    [[nodiscard]] bool passkeys() const { return passkeys_; }
    void setPasskeys(bool passkeys);
    [[nodiscard]] AuthFormModel* form() const { return form_; }
    [[nodiscard]] SingleSignOnRequiredModel* sheet() const { return sheet_; }

signals:
    void stateChanged();

private:
    void rebuild();
    QString state_ = QStringLiteral("sign-up");
    bool passkeys_ = false;
    AuthFormModel* form_ = nullptr;
    SingleSignOnRequiredModel* sheet_ = nullptr;
};

}  // namespace velto::ui::signin
