#pragma once
// Keeps the verification reminder for the home page: a model while the signed-in user's address is
// not verified, none otherwise; a new model when the address changes (another account signs in),
// the same one while it stays, so the sheet's state lives as long as the card is shown.

#include "ui/signin/VerificationReminderModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::signin {

class VerificationReminderHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the application")
    Q_PROPERTY(VerificationReminderModel* reminder READ reminder NOTIFY reminderChanged)

public:
    VerificationReminderHost(accounts::AccountStore& store, core::Preferences& devicePreferences, core::Clock* clock = nullptr,
                             QObject* parent = nullptr);
    [[nodiscard]] VerificationReminderModel* reminder() const { return reminder_; }

signals:
    void reminderChanged();

private:
    void follow();

    accounts::AccountStore& store_;
    core::Preferences& preferences_;
    core::Clock* clock_;
    std::shared_ptr<EmailVerificationPort> port_;
    QPointer<VerificationReminderModel> reminder_;
};

}  // namespace velto::ui::signin
