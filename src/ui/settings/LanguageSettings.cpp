#include "ui/settings/LanguageSettings.h"

#include "accounts/AccountStore.h"
#include "api/AppLanguage.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"

namespace velto::ui::settings {

AccountStoreLanguage::AccountStoreLanguage(accounts::AccountStore& store, QObject* parent)
    : AccountLanguage(parent), store_(&store) {
    connect(&store, &accounts::AccountStore::localeChanged, this, &AccountLanguage::localeChanged);
}

std::optional<QString> AccountStoreLanguage::locale() const { return store_ ? store_->locale() : std::nullopt; }

QCoro::Task<void> AccountStoreLanguage::setLanguage(std::optional<QString> code) {
    QPointer<accounts::AccountStore> store = store_;
    if (!store) throw std::runtime_error("no account");
    auto task = store->setLanguage(std::move(code));
    co_await task;
}

LanguageSettingsModel::LanguageSettingsModel(QObject* parent)
    : LanguageSettingsModel(nullptr, api::AppLanguage::shipped(), &diagnostics::analytics::trackLanguageChanged, parent) {}

LanguageSettingsModel::LanguageSettingsModel(AccountLanguage* account, QStringList languages, Track track, QObject* parent)
    : QObject(parent), languages_(std::move(languages)), track_(std::move(track)) {
    setAccount(account);
}

void LanguageSettingsModel::setAccount(AccountLanguage* account) {
    if (account == account_) return;
    disconnect(follow_);
    account_ = account;
    if (account) follow_ = connect(account, &AccountLanguage::localeChanged, this, &LanguageSettingsModel::selectionChanged);
    emit accountChanged();
    emit selectionChanged();
}

void LanguageSettingsModel::setLanguages(const QStringList& languages) {
    if (languages == languages_) return;
    languages_ = languages;
    emit languagesChanged();
    emit selectionChanged();
}

QVariantList LanguageSettingsModel::items() const {
    QVariantList out;
    out << QVariantMap{{QStringLiteral("code"), QString()},
                       {QStringLiteral("title"), core::strings::text("mac.settings.language.automatic")}};
    for (const QString& code : languages_)
        out << QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("title"), api::AppLanguage::displayName(code)}};
    return out;
}

std::optional<QString> LanguageSettingsModel::selection() const {
    const auto value = account_ ? account_->locale() : std::nullopt;
    if (!value) return std::nullopt;
    return api::AppLanguage::match(*value, languages_);
}

QString LanguageSettingsModel::selectionTitle() const {
    const auto code = selection();
    return code ? api::AppLanguage::displayName(*code) : core::strings::text("mac.settings.language.automatic");
}

void LanguageSettingsModel::choose(const QString& code) {
    choose(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

void LanguageSettingsModel::choose(const std::optional<QString>& code) {
    // The previous value is the account's as stored, unmatched.
    const auto previous = account_ ? account_->locale() : std::nullopt;
    if (code == previous) return;
    if (saving_) return;
    setSaving(true);
    setFailed(false);
    auto sending = send(QPointer<LanguageSettingsModel>(this), account_, previous, code, track_);
}

QCoro::Task<> LanguageSettingsModel::send(QPointer<LanguageSettingsModel> self, QPointer<AccountLanguage> account,
                                          std::optional<QString> from, std::optional<QString> to, Track track) {
    // Nothing waits for or cancels the change: it outlives a row that goes off screen.
    bool succeeded = false;
    try {
        if (!account) throw std::runtime_error("no account");
        auto task = account->setLanguage(to);
        co_await task;
        succeeded = true;
    } catch (...) {
        // The error itself is not shown.
        succeeded = false;
    }
    if (succeeded && track) track(from, to);
    if (!self) co_return;
    if (succeeded) self->setChanged(true);
    else self->setFailed(true);
    self->setSaving(false);
}

void LanguageSettingsModel::setSaving(bool value) {
    if (value == saving_) return;
    saving_ = value;
    emit savingChanged();
}

void LanguageSettingsModel::setFailed(bool value) {
    if (value == failed_) return;
    failed_ = value;
    emit failedChanged();
}

void LanguageSettingsModel::setChanged(bool value) {
    if (value == changed_) return;
    changed_ = value;
    emit changedChanged();
}

}  // namespace velto::ui::settings
