#include "app/lifecycle/CodeSignInModel.h"

#include "accounts/AccountStore.h"
#include "api/APIError.h"
#include "core/Strings.h"

namespace velto::app {

namespace {
QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& apiError) {
        return apiError.localizedDescription();
    } catch (const std::exception&) {
        return strings::text("app.signin.failed");
    }
}
}  // namespace

CodeSignInModel::CodeSignInModel(accounts::AccountStore& accounts, QObject* parent)
    : QObject(parent), accounts_(accounts) {}

void CodeSignInModel::setEmail(const QString& email) {
    if (email_ == email) return;
    email_ = email;
    emit changed();
}

void CodeSignInModel::set(bool busy, QString error) {
    busy_ = busy;
    error_ = std::move(error);
    emit changed();
}

void CodeSignInModel::sendCode() { auto sending = sendCodeTask(); }
void CodeSignInModel::verify(const QString& code) { auto verifying = verifyTask(code); }

void CodeSignInModel::restart() {
    codeSent_ = false;
    set(false, {});
}

QCoro::Task<void> CodeSignInModel::sendCodeTask() {
    if (busy_) co_return;
    if (email_.trimmed().isEmpty()) {
        set(false, strings::text("app.signin.email_missing"));
        co_return;
    }
    QPointer<CodeSignInModel> self(this);
    set(true, {});
    std::exception_ptr failure;
    try {
        auto sending = accounts_.sendSignInCode(email_);
        co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) codeSent_ = true;
    set(false, failure ? describe(failure) : QString());
}

QCoro::Task<void> CodeSignInModel::verifyTask(QString code) {
    if (busy_ || !codeSent_) co_return;
    QPointer<CodeSignInModel> self(this);
    set(true, {});
    std::exception_ptr failure;
    try {
        auto verifying = accounts_.verifySignInCode(email_, code.trimmed());
        co_await verifying;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) codeSent_ = false;
    set(false, failure ? describe(failure) : QString());
}

}  // namespace velto::app
