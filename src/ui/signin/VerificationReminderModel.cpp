#include "ui/signin/VerificationReminderModel.h"

#include "accounts/AccountStore.h"
#include "api/APIError.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "core/AppStrings.h"
#include "diagnostics/Analytics.h"

#include <cmath>
#include <limits>

VELTO_LOGGING_CATEGORY(lcVerify, "velto.account")

namespace velto::ui::signin {

using namespace std::chrono_literals;

QCoro::Task<void> AccountStoreVerification::resendVerificationEmail() {
    auto task = store_.service().resendVerificationEmail();
    co_await task;
}

QCoro::Task<void> AccountStoreVerification::verifyEmail(QString code) {
    auto task = store_.service().verifyEmail(std::move(code));
    co_await task;
}

QCoro::Task<void> AccountStoreVerification::reloadAccount() {
    auto task = store_.reload();
    co_await task;
}

QString verificationCodeDigits(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
            if (digits.size() == VerificationReminderModel::kCodeLength) break;
        }
    }
    return digits;
}

double tenthsOfSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return std::round(seconds * 10) / 10;  // std::round takes halves away from zero
}

namespace {

QString failureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const api::VerificationCooldown& e) {
        return e.localizedDescription();
    } catch (const api::APIError& e) {
        return e.localizedDescription();
    } catch (const api::TransportError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return core::strings::text("core.api.error.server");
    }
}

}  // namespace

// One verification run: the code and start of the press, and whether its outcome is decided.
struct VerificationReminderModel::Run {
    QString code;
    std::chrono::nanoseconds start{0};
    bool decided = false;
    core::Clock* clock = nullptr;
    std::shared_ptr<EmailVerificationPort> port;
};

VerificationReminderModel::VerificationReminderModel(QString email, std::shared_ptr<EmailVerificationPort> port,
                                                     core::Preferences& devicePreferences, core::Clock* clock, QObject* parent)
    : QObject(parent),
      email_(std::move(email)),
      port_(std::move(port)),
      preferences_(devicePreferences),
      clock_(clock ? *clock : core::Clock::system()) {
    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, [this] {
        emit changed();
        updateTicker();
    });
    connect(&preferences_, &core::Preferences::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kDeadlineKey) || key == QLatin1String(kAddressKey)) notify();
    });
    updateTicker();
}

VerificationReminderModel::~VerificationReminderModel() = default;

int VerificationReminderModel::cooldownRemaining() const {
    const auto address = preferences_.stringValue(kAddressKey);
    if (!address || QString::fromStdString(*address) != email_) return 0;
    const auto stored = preferences_.value(kDeadlineKey);
    if (!stored) return 0;
    // A deadline that is no number, or further ahead than the longest cooldown, counts as the longest.
    if (!stored->is_number()) return kLongestCooldownSeconds;
    const double deadline = stored->get<double>();
    if (!std::isfinite(deadline)) return kLongestCooldownSeconds;
    const double left = deadline - static_cast<double>(clock_.now().toMSecsSinceEpoch()) / 1000.0;
    if (left <= 0) return 0;
    if (left >= kLongestCooldownSeconds) return kLongestCooldownSeconds;
    return static_cast<int>(std::ceil(left));
}

QString VerificationReminderModel::resendLabel() const {
    if (sending_) return core::strings::text("mac.account.verify.sending");
    if (const int left = cooldownRemaining(); left > 0) return core::AppStrings::accountVerifyCooldown(left);
    return core::strings::text("mac.account.verify.resend");
}

bool VerificationReminderModel::canResend() const {
    return !sending_ && !verifying_ && cooldownRemaining() == 0;
}

bool VerificationReminderModel::canSubmit() const {
    return !verifying_ && !sending_ && code_.size() == kCodeLength;
}

QString VerificationReminderModel::cardMessage() const {
    if (resendError_) return *resendError_;
    return sent_ ? core::AppStrings::accountVerifySentAgain(email_) : core::AppStrings::accountVerifySent(email_);
}

QString VerificationReminderModel::sheetError() const {
    if (verificationError_) return *verificationError_;
    return resendError_.value_or(QString());
}

QString VerificationReminderModel::footerText() const {
    return sent_ ? core::AppStrings::accountVerifySentAgain(email_) : core::strings::text("mac.account.verify.not_received");
}

QString VerificationReminderModel::bodyBefore() const {
    const QString body = core::AppStrings::accountVerifyModalBody(email_);
    const auto at = email_.isEmpty() ? -1 : body.indexOf(email_);
    return at < 0 ? body : body.left(at);
}

QString VerificationReminderModel::bodyAddress() const {
    const QString body = core::AppStrings::accountVerifyModalBody(email_);
    return !email_.isEmpty() && body.contains(email_) ? email_ : QString();
}

QString VerificationReminderModel::bodyAfter() const {
    const QString body = core::AppStrings::accountVerifyModalBody(email_);
    const auto at = email_.isEmpty() ? -1 : body.indexOf(email_);
    return at < 0 ? QString() : body.mid(at + email_.size());
}

void VerificationReminderModel::setShowingCode(bool showing) {
    if (showing == showingCode_) return;
    showingCode_ = showing;
    notify();
    if (showing) setCodeFocused(true);  // the sheet asks for the field's focus when it shows
}

void VerificationReminderModel::setCode(const QString& code) {
    const QString digits = verificationCodeDigits(code);
    if (digits == code_ && !verificationError_) return;
    code_ = digits;
    verificationError_.reset();
    notify();
}

void VerificationReminderModel::setCodeFocused(bool focused) {
    if (focused == codeFocused_) return;
    codeFocused_ = focused;
    emit codeFocusedChanged();
}

void VerificationReminderModel::resendCode() {
    if (sending_ || verifying_) return;
    if (cooldownRemaining() > 0) return;
    sending_ = true;
    resendError_.reset();
    notify();
    runResend();
}

QCoro::Task<> VerificationReminderModel::runResend() {
    QPointer<VerificationReminderModel> self(this);
    auto port = port_;
    const QString address = email_;
    std::optional<int> cooldown;
    std::exception_ptr failure;
    try {
        auto task = port->resendVerificationEmail();
        co_await task;
    } catch (const api::VerificationCooldown& refused) {
        cooldown = refused.seconds();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (cooldown) {
        storeCooldown(*cooldown);
    } else if (failure) {
        resendError_ = failureText(failure);
    } else {
        sent_ = true;
        storeCooldown(kResendCooldownSeconds);
    }
    sending_ = false;
    notify();
}

void VerificationReminderModel::storeCooldown(qint64 seconds) {
    const double now = static_cast<double>(clock_.now().toMSecsSinceEpoch()) / 1000.0;
    const qint64 bounded = std::clamp<qint64>(seconds, 0, kLongestCooldownSeconds);
    preferences_.setValue(kAddressKey, email_.toStdString());
    preferences_.setValue(kDeadlineKey, now + static_cast<double>(bounded));
}

void VerificationReminderModel::submitCode() {
    if (verifying_ || sending_) {
        qCInfo(lcVerify, "verify ignored: verifying %s, sending %s", verifying_ ? "true" : "false", sending_ ? "true" : "false");
        return;
    }
    if (code_.size() != kCodeLength) {
        verificationError_ = core::strings::text("mac.account.verify.invalid_length");
        notify();
        return;
    }
    verifying_ = true;
    verificationError_.reset();
    notify();
    qCInfo(lcVerify, "verify pressed");

    auto run = std::make_shared<Run>();
    run->code = code_;
    run->start = clock_.monotonic();
    run->clock = &clock_;
    run->port = port_;
    QPointer<VerificationReminderModel> self(this);
    // Both children run on their own; the first to decide sets the outcome and the other's result
    // is dropped. The time limit covers the service's answer to the code only: once the code is
    // accepted, it is used up, so the account's reload runs to its end without the limit.
    verificationChild(self, run);
    if (!run->decided) timeOutChild(self, run);
}

QCoro::Task<> VerificationReminderModel::verificationChild(QPointer<VerificationReminderModel> self,
                                                           std::shared_ptr<Run> run) {
    qCInfo(lcVerify, "verify: sending");
    std::exception_ptr failure;
    try {
        auto task = run->port->verifyEmail(run->code);
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (run->decided) co_return;  // timed out meanwhile: the late answer is dropped
    if (failure) {
        if (self) self->finish(*run, Outcome::failed, failureText(failure));
        co_return;
    }
    const double accepted = std::max(0.0, double((run->clock->monotonic() - run->start).count()) / 1e9);
    qCInfo(lcVerify, "verify: server accepted after %.*f s", 1, accepted);
    if (self) self->finish(*run, Outcome::done);
    run->decided = true;
    auto reload = run->port->reloadAccount();
    co_await reload;
    const double reloaded = std::max(0.0, double((run->clock->monotonic() - run->start).count()) / 1e9);
    qCInfo(lcVerify, "verify: account reloaded after %.*f s", 1, reloaded);
}

QCoro::Task<> VerificationReminderModel::timeOutChild(QPointer<VerificationReminderModel> self,
                                                      std::shared_ptr<Run> run) {
    auto sleep = run->clock->sleep(std::chrono::seconds(kVerificationLimitSeconds));
    co_await sleep;
    if (run->decided || !self) co_return;
    self->finish(*run, Outcome::timedOut);
}

double VerificationReminderModel::secondsSince(std::chrono::nanoseconds start) const {
    return tenthsOfSeconds(double((clock_.monotonic() - start).count()) / 1e9);
}

void VerificationReminderModel::finish(Run& run, Outcome outcome, const QString& failure) {
    run.decided = true;
    const double seconds = secondsSince(run.start);
    switch (outcome) {
    case Outcome::done:
        diagnostics::analytics::trackEmailVerificationSubmitted(diagnostics::analytics::EmailVerificationOutcome::verified, seconds);
        showingCode_ = false;
        verified_ = true;
        break;
    case Outcome::timedOut:
        qCCritical(lcVerify, "verify timed out after %f s", seconds);
        diagnostics::analytics::trackEmailVerificationSubmitted(diagnostics::analytics::EmailVerificationOutcome::timedOut, seconds);
        verificationError_ = core::strings::text("mac.account.verify.timed_out");
        break;
    case Outcome::failed:
        qCCritical(lcVerify, "verify failed after %f s: %s", seconds, qUtf8Printable(failure));
        diagnostics::analytics::trackEmailVerificationSubmitted(diagnostics::analytics::EmailVerificationOutcome::failed, seconds);
        verificationError_ = failure;
        break;
    }
    verifying_ = false;
    notify();
    if (outcome != Outcome::done) setCodeFocused(true);
}

void VerificationReminderModel::updateTicker() {
    // The resend label counts down once a second while a cooldown runs for this address.
    const bool counting = !verified_ && cooldownRemaining() > 0;
    if (counting && !ticker_.isActive()) ticker_.start();
    if (!counting && ticker_.isActive()) ticker_.stop();
}

void VerificationReminderModel::notify() {
    updateTicker();
    emit changed();
}

}  // namespace velto::ui::signin
