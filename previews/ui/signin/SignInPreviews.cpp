#include "ui/signin/SignInPreviews.h"

#include "core/Strings.h"

namespace velto::ui::signin {

struct SignInPreviewAccess {
    static void fill(AuthFormModel& form, const QString& state, bool passkeys) {
        form.previewPasskeys_ = passkeys;
        form.firstName_ = QStringLiteral("Ada");
        form.lastName_ = QStringLiteral("Lovelace");
        form.email_ = QStringLiteral("ada@example.com");
        if (state == QLatin1String("sign-up")) {
            form.password_ = QStringLiteral("correct horse");
        } else if (state == QLatin1String("sign-in")) {
            form.mode_ = AuthFormModel::Mode::signIn;
        } else if (state == QLatin1String("password-step")) {
            form.mode_ = AuthFormModel::Mode::signIn;
            form.passwordStep_ = true;
            form.password_ = QStringLiteral("secret");
        } else if (state == QLatin1String("waiting")) {
            form.mode_ = AuthFormModel::Mode::signIn;
            form.email_ = QStringLiteral("ada@acme.example");
            form.working_ = true;
            form.waitingForSSO_ = true;
        } else if (state == QLatin1String("waiting-google")) {
            form.waitingInBrowser_ = QStringLiteral("google");
        } else if (state == QLatin1String("adding")) {
            form.mode_ = AuthFormModel::Mode::signIn;
            form.email_ = QStringLiteral("ada@work.example");
            form.previewAddingFrom_ = QStringLiteral("Ada Lovelace");
        } else if (state == QLatin1String("error")) {
            form.mode_ = AuthFormModel::Mode::signIn;
            form.passwordStep_ = true;
            form.password_ = QStringLiteral("wrong");
            form.errorMessage_ = QStringLiteral("Wrong e-mail or password");
        } else if (state.startsWith(QLatin1String("email-code"))) {
            form.usingEmailCode_ = true;
        } else if (state.startsWith(QLatin1String("two-step"))) {
            form.twoStepPending_ = api::TwoStepSignInRequired(QStringLiteral("pending"), state == QLatin1String("two-step-passkey"));
        } else if (state.startsWith(QLatin1String("sso"))) {
            form.singleSignOn_ = AuthFormModel::SingleSignOnPrompt{
                QStringLiteral("ada@acme.example"),
                state == QLatin1String("sso-required") ? std::optional<QString>(core::strings::text("core.account.error.sso_required"))
                                                       : std::nullopt};
        }
        form.update();
        if (auto* code = qobject_cast<EmailCodeSignInModel*>(form.screenModel())) {
            if (state == QLatin1String("email-code-check")) {
                code->sentTo_ = QStringLiteral("ada@example.com");
                code->code_ = QStringLiteral("1234");
                code->notice_ = core::strings::text("mac.auth.email_code.new_code");
            }
        } else if (auto* twoStep = qobject_cast<TwoStepSignInModel*>(form.screenModel())) {
            twoStep->previewPasskeys_ = passkeys;
            if (state == QLatin1String("two-step-recovery")) {
                twoStep->useRecoveryCode_ = true;
                twoStep->code_ = QStringLiteral("abcde-fghij");
                twoStep->errorMessage_ = QStringLiteral("That code is not right");
            }
        } else if (auto* sso = qobject_cast<SingleSignOnModel*>(form.screenModel())) {
            if (state == QLatin1String("sso-waiting")) sso->working_ = sso->waiting_ = true;
        }
    }
    static void fill(SingleSignOnRequiredModel& sheet, const QString& state) {
        sheet.previewEmail_ = QStringLiteral("ada@acme.example");
        sheet.waiting_ = state == QLatin1String("sheet-waiting");
    }
};

SignInSample::SignInSample(QObject* parent) : QObject(parent) { rebuild(); }

void SignInSample::setState(const QString& state) {
    if (state_ == state) return;
    state_ = state;
    rebuild();
}

void SignInSample::setPasskeys(bool passkeys) {
    if (passkeys_ == passkeys) return;
    passkeys_ = passkeys;
    rebuild();
}

void SignInSample::rebuild() {
    if (form_) form_->deleteLater();
    if (sheet_) sheet_->deleteLater();
    form_ = new AuthFormModel(nullptr, {}, this);
    sheet_ = new SingleSignOnRequiredModel(nullptr, this);
    SignInPreviewAccess::fill(*form_, state_, passkeys_);
    SignInPreviewAccess::fill(*sheet_, state_);
    emit stateChanged();
}

}  // namespace velto::ui::signin
