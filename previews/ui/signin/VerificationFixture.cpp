#include "ui/signin/VerificationFixture.h"

#include "api/APIError.h"

#include <qcoro/qcorosignal.h>

namespace velto::ui::signin {

QCoro::Task<void> ScriptedVerification::resendVerificationEmail() {
    ++resends;
    if (resendFails) throw api::APIError::offline();
    if (resendCooldown > 0) throw api::VerificationCooldown(resendCooldown, api::APIError::server(429));
    co_return;
}

QCoro::Task<void> ScriptedVerification::verifyEmail(QString code) {
    submittedCodes << code;
    if (holdVerification) {
        auto released = qCoro(this, &ScriptedVerification::released);
        co_await released;
    }
    if (code != QLatin1String("123456")) throw api::APIError::server(422, QStringLiteral("That code is not right"));
}

VerificationFixture::VerificationFixture(QObject* parent)
    : QObject(parent),
      model_(new VerificationReminderModel(QStringLiteral("ada@example.com"), port_, preferences_, nullptr, this)) {}

void VerificationFixture::setState(const QString& state) {
    state_ = state;
    if (state == QLatin1String("sheet") || state == QLatin1String("error")) model_->openSheet();
    if (state == QLatin1String("error")) {  // a failed resend, shown under the field
        port_->resendFails = true;
        model_->setCode(QStringLiteral("6543"));
        model_->resendCode();
    }
    if (state == QLatin1String("cooldown")) model_->resendCode();
    emit stateChanged();
}

void VerificationFixture::setHoldVerification(bool hold) {
    port_->holdVerification = hold;
    emit stateChanged();
}

}  // namespace velto::ui::signin
