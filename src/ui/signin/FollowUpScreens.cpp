#include "ui/signin/FollowUpScreens.h"

#include "accounts/AccountStore.h"
#include "core/Strings.h"

namespace velto::ui::signin {

using Method = diagnostics::analytics::SignInMethod;
using Reason = diagnostics::analytics::SignInFailureReason;

// ---- EmailCodeSignInModel

EmailCodeSignInModel::EmailCodeSignInModel(accounts::AccountStore* store, QString initialEmail, Callbacks callbacks,
                                           SignInAnalytics analytics, QObject* parent)
    : QObject(parent), store_(store), callbacks_(std::move(callbacks)), analytics_(std::move(analytics)),
      initialEmail_(initialEmail), email_(std::move(initialEmail)) {}

void EmailCodeSignInModel::setEmail(const QString& email) {
    if (email_ == email) return;
    email_ = email;
    emit changed();
}

void EmailCodeSignInModel::setCode(const QString& code) {
    if (code_ == code) return;
    code_ = code;
    emit changed();
    if (characterCount(code_) == 6 && isNumericText(code_)) auto verifying = verify();
}

bool EmailCodeSignInModel::canSubmit() const {
    if (working_) return false;
    if (sentTo_) return characterCount(code_) == 6;
    return email_.contains(QLatin1Char('@'));
}

void EmailCodeSignInModel::appeared() {
    setEmail(initialEmail_);
    emit focusRequested();
}

void EmailCodeSignInModel::submit() {
    if (sentTo_) auto verifying = verify();
    else auto sending = sendCode();
}

void EmailCodeSignInModel::sendAnother() {
    if (working_ || !sentTo_) return;
    auto sending = sendCode(sentTo_, true);
}

void EmailCodeSignInModel::back() {
    if (working_) return;
    if (callbacks_.onCancel) callbacks_.onCancel();
}

QCoro::Task<void> EmailCodeSignInModel::sendCode(std::optional<QString> replacement, bool resend) {
    const QString address = trimSpacesAndTabs(replacement.value_or(email_));
    if (!address.contains(QLatin1Char('@')) || working_ || !store_) co_return;
    working_ = true;
    errorMessage_.clear();
    notice_.clear();
    emit changed();
    QPointer<EmailCodeSignInModel> self(this);
    auto sending = failureOf(store_->sendSignInCode(address));
    const std::exception_ptr error = (co_await sending).error;
    if (!self) co_return;
    working_ = false;
    if (!error) {
        sentTo_ = address;
        code_.clear();
        notice_ = resend ? core::strings::text("mac.auth.email_code.new_code") : QString();
        emit changed();
        emit focusRequested();
        co_return;
    }
    const SignInFailure failure = SignInFailure::of(error);
    emit changed();
    if (failure.kind == SignInFailure::Kind::singleSignOn) {
        if (callbacks_.onSingleSignOnRequired) callbacks_.onSingleSignOnRequired(address, failure.description);
        co_return;
    }
    errorMessage_ = failure.kind == SignInFailure::Kind::cancelled ? QString() : describeSignInError(error);
    emit changed();
}

QCoro::Task<void> EmailCodeSignInModel::verify() {
    if (!sentTo_ || characterCount(code_) != 6 || working_ || !store_) co_return;
    working_ = true;
    errorMessage_.clear();
    notice_.clear();
    emit changed();
    if (analytics_.started) analytics_.started(Method::emailCode);
    QPointer<EmailCodeSignInModel> self(this);
    auto verifying = failureOf(store_->verifySignInCode(*sentTo_, code_));
    const std::exception_ptr error = (co_await verifying).error;
    if (!self) co_return;
    working_ = false;
    if (!error) {
        emit changed();
        co_return;
    }
    const SignInFailure failure = SignInFailure::of(error);
    if (failure.kind == SignInFailure::Kind::twoStep) {
        emit changed();
        if (callbacks_.onTwoStep) callbacks_.onTwoStep(*failure.twoStep);
        co_return;
    }
    if (analytics_.failed) analytics_.failed(Method::emailCode, Reason::error);
    errorMessage_ = describeSignInError(error);
    code_.clear();
    emit changed();
}

// ---- TwoStepSignInModel

TwoStepSignInModel::TwoStepSignInModel(accounts::AccountStore* store, api::TwoStepSignInRequired pending,
                                       Callbacks callbacks, QObject* parent)
    : QObject(parent), store_(store), pending_(std::move(pending)), callbacks_(std::move(callbacks)) {}

void TwoStepSignInModel::setCode(const QString& code) {
    if (code_ == code) return;
    code_ = code;
    emit changed();
    if (!useRecoveryCode_ && characterCount(code_) == 6 && isNumericText(code_)) submit();
}

bool TwoStepSignInModel::canSubmit() const {
    const QString trimmed = trimSpacesAndTabs(code_);
    if (useRecoveryCode_) return characterCount(trimmed) > 9;
    return characterCount(trimmed) == 6 && isNumericText(trimmed);
}

bool TwoStepSignInModel::passkeyOffered() const {
    if (previewPasskeys_) return pending_.passkeyAvailable() && *previewPasskeys_;
    return pending_.passkeyAvailable() && store_ && store_->passkeysAvailable();
}

void TwoStepSignInModel::submit() { auto submitting = submitCode(); }

void TwoStepSignInModel::usePasskey() {
    if (!passkeyOffered()) return;
    auto completing = completeWithPasskey();
}

void TwoStepSignInModel::switchMethod() {
    useRecoveryCode_ = !useRecoveryCode_;
    code_.clear();
    errorMessage_.clear();
    emit changed();
    emit focusRequested();
}

void TwoStepSignInModel::back() {
    if (working_) return;
    if (callbacks_.onCancel) callbacks_.onCancel(std::nullopt);
}

QCoro::Task<void> TwoStepSignInModel::submitCode() {
    if (!canSubmit() || working_ || !store_) co_return;
    working_ = true;
    errorMessage_.clear();
    emit changed();
    QPointer<TwoStepSignInModel> self(this);
    auto verifying = failureOf(store_->verifyTwoStep(pending_.pendingToken(), trimSpacesAndTabs(code_)));
    const std::exception_ptr error = (co_await verifying).error;
    if (!self) co_return;
    working_ = false;
    if (!error) {
        emit changed();
        co_return;
    }
    const SignInFailure failure = SignInFailure::of(error);
    if (failure.apiKind == api::APIError::Kind::unauthorized || failure.apiKind == api::APIError::Kind::signInExpired) {
        emit changed();
        if (callbacks_.onCancel) callbacks_.onCancel(core::strings::text("mac.auth.two_step.expired"));
        co_return;
    }
    errorMessage_ = describeSignInError(error);
    code_.clear();
    emit changed();
}

QCoro::Task<void> TwoStepSignInModel::completeWithPasskey() {
    if (working_ || !store_) co_return;
    working_ = true;
    errorMessage_.clear();
    emit changed();
    QPointer<TwoStepSignInModel> self(this);
    auto completing = failureOf(store_->completeTwoStepWithPasskey(pending_.pendingToken()));
    const std::exception_ptr error = (co_await completing).error;
    if (!self) co_return;
    working_ = false;
    if (error) {
        const SignInFailure failure = SignInFailure::of(error);
        if (failure.apiKind == api::APIError::Kind::signInExpired) {
            emit changed();
            if (callbacks_.onCancel) callbacks_.onCancel(core::strings::text("mac.auth.two_step.expired"));
            co_return;
        }
        if (failure.kind != SignInFailure::Kind::cancelled) errorMessage_ = describeSignInError(error);
    }
    emit changed();
}

// ---- SingleSignOnModel

SingleSignOnModel::SingleSignOnModel(accounts::AccountStore* store, QString initialEmail,
                                     std::optional<QString> requiredMessage, Callbacks callbacks, QObject* parent)
    : QObject(parent), store_(store), initialEmail_(initialEmail), requiredMessage_(std::move(requiredMessage)),
      callbacks_(std::move(callbacks)), email_(std::move(initialEmail)) {}

void SingleSignOnModel::setEmail(const QString& email) {
    if (email_ == email) return;
    email_ = email;
    emit changed();
}

void SingleSignOnModel::appeared() {
    setEmail(initialEmail_);
    emit focusRequested();
}

void SingleSignOnModel::submit() { auto signingIn = signIn(); }

void SingleSignOnModel::cancelWaiting() {
    if (store_) store_->cancelBrowserSignIn();
}

void SingleSignOnModel::back() {
    if (store_) store_->cancelBrowserSignIn();
    if (callbacks_.onCancel) callbacks_.onCancel();
}

QCoro::Task<void> SingleSignOnModel::signIn() {
    const QString address = trimSpacesAndTabs(email_);
    if (!address.contains(QLatin1Char('@')) || working_ || !store_) co_return;
    working_ = true;
    errorMessage_.clear();
    emit changed();
    QPointer<SingleSignOnModel> self(this);
    std::exception_ptr error;
    bool usesSingleSignOn = false;
    try {
        auto lookingUp = store_->lookUpSingleSignOn(address);
        usesSingleSignOn = co_await lookingUp;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (!error && !usesSingleSignOn) {
        errorMessage_ = core::strings::text("mac.sso.form.not_set_up");
        working_ = waiting_ = false;
        emit changed();
        co_return;
    }
    if (!error) {
        waiting_ = true;
        emit changed();
        auto signingIn = failureOf(store_->signInWithSingleSignOn(address));
        error = (co_await signingIn).error;
        if (!self) co_return;
    }
    working_ = waiting_ = false;
    if (error) {
        const SignInFailure failure = SignInFailure::of(error);
        if (failure.kind == SignInFailure::Kind::twoStep) {
            emit changed();
            if (callbacks_.onTwoStep) callbacks_.onTwoStep(*failure.twoStep);
            co_return;
        }
        if (failure.kind != SignInFailure::Kind::cancelled) errorMessage_ = describeSignInError(error);
    }
    emit changed();
}

// ---- SingleSignOnRequiredModel

SingleSignOnRequiredModel::SingleSignOnRequiredModel(accounts::AccountStore* store, QObject* parent)
    : QObject(parent), store_(store) {
    if (store_) connect(store_, &accounts::AccountStore::statusChanged, this, &SingleSignOnRequiredModel::changed);
}

QString SingleSignOnRequiredModel::email() const {
    if (previewEmail_) return *previewEmail_;
    if (!store_ || !store_->state()) return {};
    return store_->state()->user.email.value_or(QString());
}

void SingleSignOnRequiredModel::reset() {
    if (waiting_) return;
    errorMessage_.clear();
    emit changed();
}

void SingleSignOnRequiredModel::continueSignOn() {
    if (waiting_) return;
    auto continuing = continueSingleSignOn();
}

void SingleSignOnRequiredModel::cancelWaiting() {
    if (store_) store_->cancelBrowserSignIn();
}

void SingleSignOnRequiredModel::notNow() {
    if (store_) store_->dismissSingleSignOnPrompt();
}

QCoro::Task<void> SingleSignOnRequiredModel::continueSingleSignOn() {
    if (!store_) co_return;
    errorMessage_.clear();
    waiting_ = true;
    emit changed();
    QPointer<SingleSignOnRequiredModel> self(this);
    auto continuing = failureOf(store_->continueSingleSignOn());
    const std::exception_ptr error = (co_await continuing).error;
    if (!self) co_return;
    waiting_ = false;
    if (error && SignInFailure::of(error).kind != SignInFailure::Kind::cancelled) errorMessage_ = describeSignInError(error);
    emit changed();
}

}  // namespace velto::ui::signin
