#include "ui/signin/VerificationReminderHost.h"

#include "accounts/AccountStore.h"

namespace velto::ui::signin {

VerificationReminderHost::VerificationReminderHost(accounts::AccountStore& store, core::Preferences& devicePreferences,
                                                   core::Clock* clock, QObject* parent)
    : QObject(parent),
      store_(store),
      preferences_(devicePreferences),
      clock_(clock),
      port_(std::make_shared<AccountStoreVerification>(store)) {
    connect(&store_, &accounts::AccountStore::statusChanged, this, &VerificationReminderHost::follow);
    follow();
}

void VerificationReminderHost::follow() {
    std::optional<QString> address;
    if (const auto state = store_.state(); state && state->user.needsEmailVerification())
        address = state->user.email.value_or(QString());
    // A verified model stays until the reload shows the verified address, then goes.
    if (reminder_ && address && reminder_->email() == *address) return;
    if (!address && !reminder_) return;
    if (reminder_) reminder_->deleteLater();
    reminder_ = address ? new VerificationReminderModel(*address, port_, preferences_, clock_, this) : nullptr;
    emit reminderChanged();
}

}  // namespace velto::ui::signin
