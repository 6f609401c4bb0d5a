#pragma once
// AuthFormModel: the sign-in window while no account is signed in, or while another account is
// being added. It holds the form (sign-up, or sign-in by e-mail then password), runs every flow
// through one account store operation (password, sign-up, single sign-on, Google and Apple in the
// browser, passkey, password reset), sorts a failure into silence, a follow-up screen or a message,
// and chooses the screen: the second step, the single-sign-on form, the e-mail code screen, or the
// form. A successful flow only ends its busy state: the store's status moves the window on.
//
// Each follow-up screen gets a model of its own (FollowUpScreens.h) while it is shown; its
// callbacks hand back here. Main thread only.
#include "api/APIError.h"
#include "ui/signin/FollowUpScreens.h"
#include "ui/signin/SignInSupport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::accounts {
class AccountStore;
}

namespace velto::ui::signin {

class AuthFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool passwordStep READ passwordStep NOTIFY changed)
    Q_PROPERTY(bool waitingForSSO READ waitingForSSO NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QString notice READ noticeText NOTIFY changed)
    Q_PROPERTY(QString waitingInBrowser READ waitingInBrowserText NOTIFY changed)
    Q_PROPERTY(bool resetRunning READ resetRunning NOTIFY changed)
    Q_PROPERTY(Field focusedField READ focusedField NOTIFY changed)
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QObject* screenModel READ screenModel NOTIFY screenChanged)
    Q_PROPERTY(bool addingAccount READ addingAccount NOTIFY changed)
    Q_PROPERTY(QString addingFromName READ addingFromNameText NOTIFY changed)
    Q_PROPERTY(bool passkeysAvailable READ passkeysAvailable CONSTANT)
public:
    enum class Mode { signUp, signIn };
    Q_ENUM(Mode)
    enum class Field { none, firstName, lastName, email, password };
    Q_ENUM(Field)
    enum class Screen { form, twoStep, singleSignOn, emailCode };
    Q_ENUM(Screen)
    using Provider = QString;  // "google" or "apple"

    struct SingleSignOnPrompt {
        QString email;
        std::optional<QString> requiredMessage;
        bool operator==(const SingleSignOnPrompt&) const = default;
    };

    explicit AuthFormModel(accounts::AccountStore* store, SignInAnalytics analytics = {}, QObject* parent = nullptr);

    [[nodiscard]] Mode mode() const { return mode_; }
    [[nodiscard]] const QString& firstName() const { return firstName_; }
    void setFirstName(const QString& value);
    [[nodiscard]] const QString& lastName() const { return lastName_; }
    void setLastName(const QString& value);
    [[nodiscard]] const QString& email() const { return email_; }
    void setEmail(const QString& value);
    [[nodiscard]] const QString& password() const { return password_; }
    void setPassword(const QString& value);
    [[nodiscard]] bool passwordStep() const { return passwordStep_; }
    [[nodiscard]] bool waitingForSSO() const { return waitingForSSO_; }
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] bool busy() const { return working_ || waitingInBrowser_.has_value(); }
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return errorMessage_; }
    [[nodiscard]] QString errorMessageText() const { return errorMessage_.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& notice() const { return notice_; }
    [[nodiscard]] QString noticeText() const { return notice_.value_or(QString()); }
    [[nodiscard]] QString waitingInBrowserText() const { return waitingInBrowser_.value_or(QString()); }
    [[nodiscard]] bool resetRunning() const { return resetRunning_; }
    [[nodiscard]] Field focusedField() const { return focusedField_; }
    [[nodiscard]] Screen screen() const;
    [[nodiscard]] QObject* screenModel() const { return screenModel_; }
    [[nodiscard]] const std::optional<api::TwoStepSignInRequired>& twoStepPending() const { return twoStepPending_; }
    [[nodiscard]] const std::optional<SingleSignOnPrompt>& singleSignOn() const { return singleSignOn_; }
    [[nodiscard]] bool usingEmailCode() const { return usingEmailCode_; }
    [[nodiscard]] bool addingAccount() const;
    [[nodiscard]] std::optional<QString> addingFromName() const;
    [[nodiscard]] QString addingFromNameText() const { return addingFromName().value_or(QString()); }
    [[nodiscard]] bool passkeysAvailable() const;

    // The window came on screen: while adding an account, sign-in mode with that account's e-mail.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void toggleMode();
    Q_INVOKABLE void changeEmail();
    // The submit button and Return in a field.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void signInInBrowser(const QString& provider);
    // The Cancel link of a browser wait (Google, Apple, single sign-on).
    Q_INVOKABLE void cancelBrowserWait();
    Q_INVOKABLE void usePasskey();
    Q_INVOKABLE void sendPasswordReset();
    Q_INVOKABLE void useEmailCode();
    Q_INVOKABLE void continueWithSingleSignOn();
    Q_INVOKABLE void cancelAddingAccount();
    Q_INVOKABLE void requestFocus(Field field);

    // The flows behind the invokables, for callers that wait on them.
    QCoro::Task<void> submitForm();
    QCoro::Task<void> browserSignIn(QString provider);
    QCoro::Task<void> passkeySignIn();
    QCoro::Task<void> passwordReset();

    // The follow-up screens' callbacks.
    void twoStepCancelled(std::optional<QString> message);
    void singleSignOnNeedsTwoStep(api::TwoStepSignInRequired pending);
    void singleSignOnCancelled();
    void emailCodeNeedsTwoStep(api::TwoStepSignInRequired pending);
    void emailCodeCancelled();
    void emailCodeNeedsSingleSignOn(QString email, QString message);

signals:
    void changed();
    // Another screen, with its own model, takes the window's place.
    void screenChanged();
    // The view moves the keyboard focus to focusedField.
    void focusRequested();

private:
    friend struct SignInPreviewAccess;
    // The common sorting of a failed flow; `method` none for the e-mail lookup, which records nothing.
    void sortFailure(std::exception_ptr error, std::optional<diagnostics::analytics::SignInMethod> method, bool twoStepOpens = true);
    void setFocus(Field field);
    // Rebuilds the follow-up screen's model when the chosen screen changed, then notifies.
    void update();

    accounts::AccountStore* store_;
    SignInAnalytics analytics_;
    Mode mode_ = Mode::signUp;
    QString firstName_;
    QString lastName_;
    QString email_;
    QString password_;
    bool passwordStep_ = false;
    bool waitingForSSO_ = false;
    bool working_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QString> waitingInBrowser_;
    std::optional<api::TwoStepSignInRequired> twoStepPending_;
    bool usingEmailCode_ = false;
    std::optional<SingleSignOnPrompt> singleSignOn_;
    std::optional<QString> notice_;
    Field focusedField_ = Field::none;
    bool resetRunning_ = false;
    Screen shownScreen_ = Screen::form;
    // Previews stand in for the store's adding state and the platform's passkeys.
    std::optional<QString> previewAddingFrom_;
    std::optional<bool> previewPasskeys_;
    QPointer<QObject> screenModel_;
};

// What the application's root view holds: a fresh sign-in window each time it is shown, and the
// single-sign-on sheet over the main window.
class SignInScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(velto::ui::signin::AuthFormModel* form READ form NOTIFY formChanged)
    Q_PROPERTY(velto::ui::signin::SingleSignOnRequiredModel* sheet READ sheet CONSTANT)
public:
    explicit SignInScreens(accounts::AccountStore* store, QObject* parent = nullptr);
    [[nodiscard]] AuthFormModel* form() const { return form_; }
    [[nodiscard]] SingleSignOnRequiredModel* sheet() const { return sheet_; }
    // The sign-in window came on screen: its state starts from the defaults.
    Q_INVOKABLE void begin();

signals:
    void formChanged();

private:
    accounts::AccountStore* store_;
    QPointer<AuthFormModel> form_;
    SingleSignOnRequiredModel* sheet_;
};

}  // namespace velto::ui::signin
