#include "ui/settings/AccountSettingsPorts.h"

namespace velto::ui::settings {

StoreAccountSettings::StoreAccountSettings(accounts::AccountStore& store, QObject* parent)
    : AccountSettingsPort(parent), store_(store) {
    connect(&store_, &accounts::AccountStore::statusChanged, this, &AccountSettingsPort::userChanged);
    connect(&store_, &accounts::AccountStore::otherAccountsChanged, this, &AccountSettingsPort::otherAccountsChanged);
}

std::optional<accounts::model::AccountState::User> StoreAccountSettings::user() const {
    const auto state = store_.state();
    if (!state) return std::nullopt;
    return state->user;
}

QCoro::Task<void> StoreAccountSettings::signOut() {
    auto task = store_.signOut();
    co_await task;
}

QCoro::Task<void> StoreAccountSettings::signOutAll() {
    auto task = store_.signOutAll();
    co_await task;
}

QCoro::Task<void> StoreAccountSettings::deleteAccount() {
    auto task = store_.deleteAccount();
    co_await task;
}

QCoro::Task<void> StoreAccountSettings::updateName(QString firstName, QString lastName) {
    auto task = store_.updateName(std::move(firstName), std::move(lastName));
    co_await task;
}

QCoro::Task<void> StoreAccountSettings::removeOtherAccount(QString userId) {
    auto task = store_.removeOtherAccount(std::move(userId));
    co_await task;
}

QCoro::Task<void> StoreAccountSettings::checkOtherAccounts() {
    auto task = store_.checkOtherAccounts();
    co_await task;
}

QCoro::Task<std::vector<accounts::model::Passkey::Summary>> StoreAccountSettings::passkeys() {
    auto task = store_.passkeys();
    co_return co_await task;
}

QCoro::Task<void> StoreAccountSettings::registerPasskey() {
    auto task = store_.registerPasskey();
    co_await task;
}

}  // namespace velto::ui::settings
