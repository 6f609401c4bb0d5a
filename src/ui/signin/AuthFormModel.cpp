#include "ui/signin/AuthFormModel.h"

#include "accounts/AccountStore.h"
#include "core/Strings.h"

namespace velto::ui::signin {

using Method = diagnostics::analytics::SignInMethod;
using Reason = diagnostics::analytics::SignInFailureReason;

AuthFormModel::AuthFormModel(accounts::AccountStore* store, SignInAnalytics analytics, QObject* parent)
    : QObject(parent), store_(store), analytics_(std::move(analytics)) {}

void AuthFormModel::setFirstName(const QString& value) {
    if (firstName_ == value) return;
    firstName_ = value;
    emit changed();
}

void AuthFormModel::setLastName(const QString& value) {
    if (lastName_ == value) return;
    lastName_ = value;
    emit changed();
}

void AuthFormModel::setEmail(const QString& value) {
    if (email_ == value) return;
    email_ = value;
    emit changed();
}

void AuthFormModel::setPassword(const QString& value) {
    if (password_ == value) return;
    password_ = value;
    emit changed();
}

bool AuthFormModel::canSubmit() const {
    const bool address = email_.contains(QLatin1Char('@'));
    if (mode_ == Mode::signIn) return address && (!passwordStep_ || !password_.isEmpty());
    return address && characterCount(password_) >= 8 && !firstName_.isEmpty() && !lastName_.isEmpty();
}

AuthFormModel::Screen AuthFormModel::screen() const {
    if (twoStepPending_) return Screen::twoStep;
    if (singleSignOn_) return Screen::singleSignOn;
    if (usingEmailCode_) return Screen::emailCode;
    return Screen::form;
}

bool AuthFormModel::addingAccount() const { return previewAddingFrom_ || (store_ && store_->addingAccount()); }

std::optional<QString> AuthFormModel::addingFromName() const {
    if (previewAddingFrom_) return previewAddingFrom_;
    if (!addingAccount()) return std::nullopt;
    return store_->addingFromName();
}

bool AuthFormModel::passkeysAvailable() const {
    if (previewPasskeys_) return *previewPasskeys_;
    return store_ && store_->passkeysAvailable();
}

void AuthFormModel::update() {
    const Screen next = screen();
    bool replaced = false;
    if (next != shownScreen_ || (next != Screen::form && !screenModel_)) {
        replaced = true;
        if (screenModel_) screenModel_->deleteLater();
        screenModel_.clear();
        shownScreen_ = next;
        QPointer<AuthFormModel> self(this);
        switch (next) {
        case Screen::form:
            break;
        case Screen::twoStep:
            screenModel_ = new TwoStepSignInModel(
                store_, *twoStepPending_, {[self](std::optional<QString> message) {
                    if (self) self->twoStepCancelled(std::move(message));
                }},
                this);
            break;
        case Screen::singleSignOn:
            screenModel_ = new SingleSignOnModel(
                store_, singleSignOn_->email, singleSignOn_->requiredMessage,
                {[self](api::TwoStepSignInRequired pending) {
                     if (self) self->singleSignOnNeedsTwoStep(std::move(pending));
                 },
                 [self] {
                     if (self) self->singleSignOnCancelled();
                 }},
                this);
            break;
        case Screen::emailCode:
            screenModel_ = new EmailCodeSignInModel(
                store_, email_,
                {[self](api::TwoStepSignInRequired pending) {
                     if (self) self->emailCodeNeedsTwoStep(std::move(pending));
                 },
                 [self] {
                     if (self) self->emailCodeCancelled();
                 },
                 [self](QString email, QString message) {
                     if (self) self->emailCodeNeedsSingleSignOn(std::move(email), std::move(message));
                 }},
                analytics_, this);
            break;
        }
    }
    emit changed();
    if (replaced) emit screenChanged();
}

void AuthFormModel::setFocus(Field field) {
    focusedField_ = field;
    emit focusRequested();
}

void AuthFormModel::requestFocus(Field field) {
    if (focusedField_ == field) return;
    focusedField_ = field;
    emit changed();
}

void AuthFormModel::appeared() {
    if (addingAccount()) {
        mode_ = Mode::signIn;
        if (const auto& adding = store_->addingEmail()) email_ = *adding;
    }
    update();
}

void AuthFormModel::toggleMode() {
    mode_ = mode_ == Mode::signUp ? Mode::signIn : Mode::signUp;
    passwordStep_ = false;
    password_.clear();
    focusedField_ = Field::none;
    errorMessage_.reset();
    notice_.reset();
    update();
}

void AuthFormModel::changeEmail() {
    passwordStep_ = false;
    password_.clear();
    errorMessage_.reset();
    notice_.reset();
    setFocus(Field::email);
    update();
}

void AuthFormModel::submit() { auto submitting = submitForm(); }
void AuthFormModel::signInInBrowser(const QString& provider) { auto signingIn = browserSignIn(provider); }
void AuthFormModel::usePasskey() { auto signingIn = passkeySignIn(); }
void AuthFormModel::sendPasswordReset() { auto sending = passwordReset(); }

void AuthFormModel::cancelBrowserWait() {
    if (store_) store_->cancelBrowserSignIn();
}

void AuthFormModel::useEmailCode() {
    errorMessage_.reset();
    notice_.reset();
    usingEmailCode_ = true;
    update();
}

void AuthFormModel::continueWithSingleSignOn() {
    errorMessage_.reset();
    notice_.reset();
    singleSignOn_ = SingleSignOnPrompt{email_, std::nullopt};
    update();
}

void AuthFormModel::cancelAddingAccount() {
    if (!store_ || working_) return;
    auto cancelling = store_->cancelAddingAccount();
}

void AuthFormModel::sortFailure(std::exception_ptr error, std::optional<Method> method, bool twoStepOpens) {
    const SignInFailure failure = SignInFailure::of(error);
    switch (failure.kind) {
    case SignInFailure::Kind::cancelled:
        if (method && analytics_.failed) analytics_.failed(*method, Reason::cancelled);
        return;
    case SignInFailure::Kind::twoStep:
        if (twoStepOpens) {
            twoStepPending_ = failure.twoStep;
            return;
        }
        break;
    case SignInFailure::Kind::singleSignOn:
        singleSignOn_ = SingleSignOnPrompt{email_, failure.description};
        return;
    case SignInFailure::Kind::other:
        break;
    }
    if (method && analytics_.failed) analytics_.failed(*method, Reason::error);
    errorMessage_ = describeSignInError(error);
}

QCoro::Task<void> AuthFormModel::submitForm() {
    if (!canSubmit() || working_ || waitingInBrowser_ || !store_) co_return;
    working_ = true;
    errorMessage_.reset();
    emit changed();
    QPointer<AuthFormModel> self(this);
    std::exception_ptr error;
    std::optional<Method> method;
    if (mode_ == Mode::signUp) {
        method = Method::signUp;
        if (analytics_.started) analytics_.started(Method::signUp);
        auto signingUp = failureOf(store_->signUp(firstName_, lastName_, email_, password_));
        error = (co_await signingUp).error;
    } else if (passwordStep_) {
        method = Method::password;
        if (analytics_.started) analytics_.started(Method::password);
        auto signingIn = failureOf(store_->signIn(email_, password_));
        error = (co_await signingIn).error;
    } else {
        email_ = email_.trimmed();
        notice_.reset();
        emit changed();
        bool usesSingleSignOn = false;
        try {
            auto lookingUp = store_->lookUpSingleSignOn(email_);
            usesSingleSignOn = co_await lookingUp;
        } catch (...) {
            error = std::current_exception();
        }
        if (!self) co_return;
        if (!error && usesSingleSignOn) {
            method = Method::sso;
            waitingForSSO_ = true;
            emit changed();
            if (analytics_.started) analytics_.started(Method::sso);
            auto signingIn = failureOf(store_->signInWithSingleSignOn(email_));
            error = (co_await signingIn).error;
        } else if (!error) {
            passwordStep_ = true;
            setFocus(Field::password);
        }
    }
    if (!self) co_return;
    if (error) sortFailure(error, method);
    working_ = false;
    waitingForSSO_ = false;
    update();
}

QCoro::Task<void> AuthFormModel::browserSignIn(QString provider) {
    const bool apple = provider == QLatin1String("apple");
    if ((!apple && provider != QLatin1String("google")) || !store_) co_return;
    errorMessage_.reset();
    waitingInBrowser_ = provider;
    emit changed();
    const Method method = apple ? Method::apple : Method::google;
    if (analytics_.started) analytics_.started(method);
    QPointer<AuthFormModel> self(this);
    auto signingIn = failureOf(apple ? store_->signInWithAppleInBrowser() : store_->signInWithGoogle());
    const std::exception_ptr error = (co_await signingIn).error;
    if (!self) co_return;
    if (error) sortFailure(error, method);
    // A newer browser sign-in may have taken the wait over: it ends that one itself.
    if (waitingInBrowser_ == provider) waitingInBrowser_.reset();
    update();
}

QCoro::Task<void> AuthFormModel::passkeySignIn() {
    if (!store_ || !passkeysAvailable()) co_return;
    errorMessage_.reset();
    notice_.reset();
    working_ = true;
    emit changed();
    if (analytics_.started) analytics_.started(Method::passkey);
    QPointer<AuthFormModel> self(this);
    auto signingIn = failureOf(store_->signInWithPasskey());
    const std::exception_ptr error = (co_await signingIn).error;
    if (!self) co_return;
    if (error) sortFailure(error, Method::passkey, false);
    working_ = false;
    update();
}

QCoro::Task<void> AuthFormModel::passwordReset() {
    // One request at a time: the link stays disabled while it runs.
    if (!store_ || resetRunning_ || !email_.contains(QLatin1Char('@'))) co_return;
    errorMessage_.reset();
    notice_.reset();
    resetRunning_ = true;
    emit changed();
    QPointer<AuthFormModel> self(this);
    auto requesting = failureOf(store_->requestPasswordReset(email_));
    const std::exception_ptr error = (co_await requesting).error;
    if (!self) co_return;
    resetRunning_ = false;
    if (error) errorMessage_ = describeSignInError(error);
    else notice_ = core::strings::text("mac.auth.form.reset_sent");
    emit changed();
}

void AuthFormModel::twoStepCancelled(std::optional<QString> message) {
    twoStepPending_.reset();
    errorMessage_ = std::move(message);
    update();
}

void AuthFormModel::singleSignOnNeedsTwoStep(api::TwoStepSignInRequired pending) {
    singleSignOn_.reset();
    twoStepPending_ = std::move(pending);
    update();
}

void AuthFormModel::singleSignOnCancelled() {
    singleSignOn_.reset();
    mode_ = Mode::signIn;
    errorMessage_.reset();
    notice_.reset();
    update();
}

void AuthFormModel::emailCodeNeedsTwoStep(api::TwoStepSignInRequired pending) {
    usingEmailCode_ = false;
    twoStepPending_ = std::move(pending);
    update();
}

void AuthFormModel::emailCodeCancelled() {
    usingEmailCode_ = false;
    update();
}

void AuthFormModel::emailCodeNeedsSingleSignOn(QString email, QString message) {
    usingEmailCode_ = false;
    singleSignOn_ = SingleSignOnPrompt{std::move(email), std::move(message)};
    update();
}

// ---- SignInScreens

SignInScreens::SignInScreens(accounts::AccountStore* store, QObject* parent)
    : QObject(parent), store_(store), sheet_(new SingleSignOnRequiredModel(store, this)) {
    form_ = new AuthFormModel(store_, {}, this);
}

void SignInScreens::begin() {
    if (form_) form_->deleteLater();
    form_ = new AuthFormModel(store_, {}, this);
    form_->appeared();
    emit formChanged();
}

}  // namespace velto::ui::signin
