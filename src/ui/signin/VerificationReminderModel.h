#pragma once
// The home page's reminder to verify the account's e-mail address: the card that sends the code
// again under a cooldown kept across restarts, and the sheet in which the six digits are typed and
// submitted within a time limit. One model per shown address; the home page keeps it while it
// shows the card, so the sheet's state survives closing and reopening it.

#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {
namespace core {
class Preferences;
}
namespace accounts {
class AccountStore;
}
}  // namespace velto

namespace velto::ui::signin {

// What the reminder asks of the account: the two verification requests of the signed-in session
// and the account's reload once the address is verified.
class EmailVerificationPort {
public:
    virtual ~EmailVerificationPort() = default;
    virtual QCoro::Task<void> resendVerificationEmail() = 0;
    virtual QCoro::Task<void> verifyEmail(QString code) = 0;
    virtual QCoro::Task<void> reloadAccount() = 0;
};

// The port over the application's account store and its service.
class AccountStoreVerification final : public EmailVerificationPort {
public:
    explicit AccountStoreVerification(accounts::AccountStore& store) : store_(store) {}
    QCoro::Task<void> resendVerificationEmail() override;
    QCoro::Task<void> verifyEmail(QString code) override;
    QCoro::Task<void> reloadAccount() override;

private:
    accounts::AccountStore& store_;
};

// The code rule of the verification field: the ASCII digits 0–9 in their order, every other
// character dropped (digits of other scripts too), the first six kept.
QString verificationCodeDigits(const QString& text);
// Seconds rounded to the nearest tenth, halves away from zero, never below zero.
double tenthsOfSeconds(double seconds);

// The code rule for the code field (VerificationCode.digits(text) in QML).
class VerificationCode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VerificationCode(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString digits(const QString& text) const { return verificationCodeDigits(text); }
};

class VerificationReminderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the application for the signed-in address")
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(bool showingCode READ showingCode WRITE setShowingCode NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString resendError READ resendError NOTIFY changed)
    Q_PROPERTY(QString verificationError READ verificationError NOTIFY changed)
    Q_PROPERTY(bool codeFocused READ codeFocused WRITE setCodeFocused NOTIFY codeFocusedChanged)
    // Whole seconds left before another resend, rounded up; 0 when none is pending for this address.
    Q_PROPERTY(int cooldownRemaining READ cooldownRemaining NOTIFY changed)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString cardMessage READ cardMessage NOTIFY changed)
    Q_PROPERTY(bool cardMessageIsError READ cardMessageIsError NOTIFY changed)
    Q_PROPERTY(QString sheetError READ sheetError NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    // The sheet's body split at the first occurrence of the address; addressPart is empty when the
    // translated body does not hold it.
    Q_PROPERTY(QString bodyBefore READ bodyBefore NOTIFY changed)
    Q_PROPERTY(QString bodyAddress READ bodyAddress NOTIFY changed)
    Q_PROPERTY(QString bodyAfter READ bodyAfter NOTIFY changed)

public:
    static constexpr int kCodeLength = 6;
    static constexpr int kResendCooldownSeconds = 120;
    static constexpr int kVerificationLimitSeconds = 20;
    // The longest cooldown shown; a stored deadline further ahead, or not a number, counts as this.
    static constexpr int kLongestCooldownSeconds = 24 * 60 * 60;
    static constexpr const char* kDeadlineKey = "verificationResendDeadline";
    static constexpr const char* kAddressKey = "verificationResendAddress";

    VerificationReminderModel(QString email, std::shared_ptr<EmailVerificationPort> port, core::Preferences& devicePreferences,
                              core::Clock* clock = nullptr, QObject* parent = nullptr);
    ~VerificationReminderModel() override;

    [[nodiscard]] QString email() const { return email_; }
    [[nodiscard]] bool sent() const { return sent_; }
    [[nodiscard]] bool sending() const { return sending_; }
    [[nodiscard]] bool verifying() const { return verifying_; }
    [[nodiscard]] bool verified() const { return verified_; }
    [[nodiscard]] bool showingCode() const { return showingCode_; }
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QString resendError() const { return resendError_.value_or(QString()); }
    [[nodiscard]] QString verificationError() const { return verificationError_.value_or(QString()); }
    [[nodiscard]] bool codeFocused() const { return codeFocused_; }
    [[nodiscard]] int cooldownRemaining() const;
    [[nodiscard]] QString resendLabel() const;
    [[nodiscard]] bool canResend() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] QString cardMessage() const;
    [[nodiscard]] bool cardMessageIsError() const { return resendError_.has_value(); }
    [[nodiscard]] QString sheetError() const;
    [[nodiscard]] QString footerText() const;
    [[nodiscard]] QString bodyBefore() const;
    [[nodiscard]] QString bodyAddress() const;
    [[nodiscard]] QString bodyAfter() const;

    void setShowingCode(bool showing);
    // Every edit is reduced by the code rule and clears the verification error.
    void setCode(const QString& code);
    void setCodeFocused(bool focused);

    Q_INVOKABLE void openSheet() { setShowingCode(true); }
    Q_INVOKABLE void closeSheet() { setShowingCode(false); }
    Q_INVOKABLE void resendCode();
    Q_INVOKABLE void submitCode();

signals:
    void changed();
    void codeFocusedChanged();

private:
    enum class Outcome { failed, done, timedOut };
    struct Run;

    QCoro::Task<> runResend();
    static QCoro::Task<> verificationChild(QPointer<VerificationReminderModel> self, std::shared_ptr<Run> run);
    static QCoro::Task<> timeOutChild(QPointer<VerificationReminderModel> self, std::shared_ptr<Run> run);
    void finish(Run& run, Outcome outcome, const QString& failure = {});
    [[nodiscard]] double secondsSince(std::chrono::nanoseconds start) const;
    void storeCooldown(qint64 seconds);
    void updateTicker();
    void notify();

    QString email_;
    std::shared_ptr<EmailVerificationPort> port_;
    core::Preferences& preferences_;
    core::Clock& clock_;
    bool sent_ = false;
    bool sending_ = false;
    bool verifying_ = false;
    bool verified_ = false;
    bool showingCode_ = false;
    QString code_;
    std::optional<QString> resendError_;
    std::optional<QString> verificationError_;
    bool codeFocused_ = false;
    QTimer ticker_;
};

}  // namespace velto::ui::signin
