#pragma once
// The screens a sign-in flow hands over to, each a model the sign-in window creates while it shows
// the screen and drops when the screen goes: the e-mail code sign-in, the second sign-in step, the
// single-sign-on form, and the sheet that a workspace requiring single sign-on raises over the main
// window. Each action calls one operation of the account store; its busy flag is set before the
// first wait and cleared on every way out. A result that arrives after the model went away changes
// nothing. Main thread only.
#include "api/APIError.h"
#include "ui/signin/SignInSupport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::accounts {
class AccountStore;
}

namespace velto::ui::signin {

// The previews set the states a person would reach by using the screens.
struct SignInPreviewAccess;

// A one-time code sent by e-mail: the ask step (an address), then the check step (the code).
class EmailCodeSignInModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in window")
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString sentTo READ sentToText NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
public:
    struct Callbacks {
        std::function<void(api::TwoStepSignInRequired)> onTwoStep;
        std::function<void()> onCancel;
        std::function<void(QString email, QString message)> onSingleSignOnRequired;
    };
    EmailCodeSignInModel(accounts::AccountStore* store, QString initialEmail, Callbacks callbacks,
                         SignInAnalytics analytics = {}, QObject* parent = nullptr);

    [[nodiscard]] const QString& email() const { return email_; }
    void setEmail(const QString& email);
    [[nodiscard]] const QString& code() const { return code_; }
    // Six numeric characters verify at once.
    void setCode(const QString& code);
    [[nodiscard]] const std::optional<QString>& sentTo() const { return sentTo_; }
    [[nodiscard]] QString sentToText() const { return sentTo_.value_or(QString()); }
    [[nodiscard]] bool checking() const { return sentTo_.has_value(); }
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] const QString& notice() const { return notice_; }
    [[nodiscard]] const QString& errorMessage() const { return errorMessage_; }
    [[nodiscard]] bool canSubmit() const;

    // The screen came on screen: the field takes the form's address and the focus.
    Q_INVOKABLE void appeared();
    // The primary button and Return: verify in the check step, else send the code.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void sendAnother();
    Q_INVOKABLE void back();
    QCoro::Task<void> sendCode(std::optional<QString> replacement = std::nullopt, bool resend = false);
    QCoro::Task<void> verify();

signals:
    void changed();
    void focusRequested();

private:
    friend struct SignInPreviewAccess;
    accounts::AccountStore* store_;
    Callbacks callbacks_;
    SignInAnalytics analytics_;
    QString initialEmail_;
    QString email_;
    QString code_;
    std::optional<QString> sentTo_;
    bool working_ = false;
    QString notice_;
    QString errorMessage_;
};

// The second sign-in step: an app code, a recovery code, or a passkey.
class TwoStepSignInModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in window")
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool useRecoveryCode READ useRecoveryCode NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool passkeyOffered READ passkeyOffered CONSTANT)
public:
    struct Callbacks {
        // Leave the screen; the text, when given, is the message the sign-in window shows.
        std::function<void(std::optional<QString>)> onCancel;
    };
    TwoStepSignInModel(accounts::AccountStore* store, api::TwoStepSignInRequired pending, Callbacks callbacks,
                       QObject* parent = nullptr);

    [[nodiscard]] const QString& code() const { return code_; }
    // In the app-code method, six numeric characters (as typed) submit at once.
    void setCode(const QString& code);
    [[nodiscard]] bool useRecoveryCode() const { return useRecoveryCode_; }
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] const QString& errorMessage() const { return errorMessage_; }
    // Without spaces and tabs at both ends: a recovery code of 10 or more characters, or an app
    // code of exactly 6 numeric ones.
    [[nodiscard]] bool canSubmit() const;
    // The pending answer allows a passkey and this computer can run one.
    [[nodiscard]] bool passkeyOffered() const;
    [[nodiscard]] const api::TwoStepSignInRequired& pending() const { return pending_; }

    Q_INVOKABLE void appeared() { emit focusRequested(); }
    Q_INVOKABLE void submit();
    Q_INVOKABLE void usePasskey();
    // Allowed while a request runs: the field empties, the error clears, the field takes the focus.
    Q_INVOKABLE void switchMethod();
    Q_INVOKABLE void back();
    QCoro::Task<void> submitCode();
    QCoro::Task<void> completeWithPasskey();

signals:
    void changed();
    void focusRequested();

private:
    friend struct SignInPreviewAccess;
    accounts::AccountStore* store_;
    api::TwoStepSignInRequired pending_;
    Callbacks callbacks_;
    QString code_;
    bool useRecoveryCode_ = false;
    bool working_ = false;
    QString errorMessage_;
    std::optional<bool> previewPasskeys_;
};

// The single-sign-on form: a work address, the lookup, then the sign-in in the browser.
class SingleSignOnModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in window")
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString requiredMessage READ requiredMessageText CONSTANT)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
public:
    struct Callbacks {
        std::function<void(api::TwoStepSignInRequired)> onTwoStep;
        std::function<void()> onCancel;
    };
    SingleSignOnModel(accounts::AccountStore* store, QString initialEmail, std::optional<QString> requiredMessage,
                      Callbacks callbacks, QObject* parent = nullptr);

    [[nodiscard]] const QString& email() const { return email_; }
    void setEmail(const QString& email);
    [[nodiscard]] QString requiredMessageText() const { return requiredMessage_.value_or(QString()); }
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] bool waiting() const { return waiting_; }
    [[nodiscard]] const QString& errorMessage() const { return errorMessage_; }
    [[nodiscard]] bool canSubmit() const { return !working_ && email_.contains(QLatin1Char('@')); }

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void submit();
    // The waiting row's Cancel: the browser wait ends, and the form returns to editing.
    Q_INVOKABLE void cancelWaiting();
    // Ends a waiting browser sign-in, then hands back; a running lookup is left to finish.
    Q_INVOKABLE void back();
    QCoro::Task<void> signIn();

signals:
    void changed();
    void focusRequested();

private:
    friend struct SignInPreviewAccess;
    accounts::AccountStore* store_;
    QString initialEmail_;
    std::optional<QString> requiredMessage_;
    Callbacks callbacks_;
    QString email_;
    bool working_ = false;
    bool waiting_ = false;
    QString errorMessage_;
};

// The sheet over the main window while the signed-in account's workspace requires single sign-on.
class SingleSignOnRequiredModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
public:
    explicit SingleSignOnRequiredModel(accounts::AccountStore* store, QObject* parent = nullptr);

    // The signed-in user's address; empty when there is none.
    [[nodiscard]] QString email() const;
    [[nodiscard]] bool waiting() const { return waiting_; }
    [[nodiscard]] const QString& errorMessage() const { return errorMessage_; }

    // The sheet opened: a fresh start.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void continueSignOn();
    Q_INVOKABLE void cancelWaiting();
    Q_INVOKABLE void notNow();
    QCoro::Task<void> continueSingleSignOn();

signals:
    void changed();

private:
    friend struct SignInPreviewAccess;
    accounts::AccountStore* store_;
    bool waiting_ = false;
    QString errorMessage_;
    std::optional<QString> previewEmail_;
};

}  // namespace velto::ui::signin
