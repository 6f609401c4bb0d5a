#include "accounts/ParkedAccounts.h"

#include "accounts/KeychainStores.h"
#include "api/Jwt.h"

namespace velto::accounts {

using platform::keychain::Change;
using platform::keychain::ReadResult;
using nlohmann::json;
using nlohmann::ordered_json;
using namespace model::record;

// ---- ParkedAccount

ParkedAccount::ParkedAccount(QString userId_, std::optional<QString> email_, QString displayName_,
                             std::optional<QString> organizationId_, std::optional<QString> organizationName_,
                             api::SessionTokens tokens_)
    : userId(std::move(userId_)),
      email(std::move(email_)),
      displayName(std::move(displayName_)),
      organizationId(std::move(organizationId_)),
      organizationName(std::move(organizationName_)),
      tokens(std::move(tokens_)) {}

ParkedAccount::ParkedAccount(const model::AccountState& state, api::SessionTokens tokens_)
    : userId(state.user.id),
      email(state.user.email),
      displayName(state.user.displayName()),
      tokens(std::move(tokens_)) {
    if (state.organization) {
        organizationId = state.organization->id;
        organizationName = state.organization->name;
    }
}

ordered_json ParkedAccount::toJson() const {
    ordered_json out;
    out["userId"] = text(userId);
    if (email) out["email"] = text(*email);
    out["displayName"] = text(displayName);
    if (organizationId) out["organizationId"] = text(*organizationId);
    if (organizationName) out["organizationName"] = text(*organizationName);
    out["tokens"] = tokens.toJson();
    return out;
}

ParkedAccount ParkedAccount::fromJson(const json& value) {
    requireObject(value, "parked account");
    ParkedAccount out;
    out.userId = requiredString(value, "userId");
    out.email = optionalString(value, "email");
    out.displayName = requiredString(value, "displayName");
    out.organizationId = optionalString(value, "organizationId");
    out.organizationName = optionalString(value, "organizationName");
    const json& tokens = member(value, "tokens");
    try {
        out.tokens = api::SessionTokens::fromJson(tokens);
    } catch (const std::exception& error) {
        throw model::RecordError(std::string("tokens: ") + error.what());
    }
    return out;
}

QByteArray encodeParkedAccounts(const std::vector<ParkedAccount>& accounts) {
    ordered_json list = ordered_json::array();
    for (const auto& account : accounts) list.push_back(account.toJson());
    return QByteArray::fromStdString(list.dump());
}

std::optional<std::vector<ParkedAccount>> decodeParkedAccounts(const QByteArray& data) {
    const auto value = json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded() || !value.is_array()) return std::nullopt;
    std::vector<ParkedAccount> out;
    try {
        for (const json& element : value) out.push_back(ParkedAccount::fromJson(element));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return out;
}

// ---- KeychainParkedAccountStore

KeychainParkedAccountStore::KeychainParkedAccountStore(platform::keychain::Keychain& keychain, const QString& service)
    : keychain_(keychain), slot_{service, kParkedAccountsAccount} {}

void KeychainParkedAccountStore::loadLocked() {
    if (unsaved_ && keychain_.apply(slot_, *unsaved_)) unsaved_.reset();
    if (loaded_) return;
    const ReadResult read = keychain_.read(slot_);
    switch (read.status) {
    case ReadResult::Status::failure:
        return;  // not loaded: the next load reads again
    case ReadResult::Status::noItem:
        cached_.clear();
        break;
    case ReadResult::Status::data:
        // A corrupt item reads as empty until the next save overwrites it.
        cached_ = decodeParkedAccounts(read.data).value_or(std::vector<ParkedAccount>{});
        break;
    }
    loaded_ = true;
}

void KeychainParkedAccountStore::saveLocked(const std::vector<ParkedAccount>& accounts) {
    cached_ = accounts;
    loaded_ = true;
    if (!accounts.empty()) {
        const QByteArray data = encodeParkedAccounts(accounts);
        if (keychain_.write(slot_, data)) {
            unsaved_.reset();
        } else {
            unsaved_ = Change::writing(data);
        }
    } else if (keychain_.remove(slot_) == platform::keychain::DeleteStatus::failure) {
        unsaved_ = Change::removing();
    } else {
        unsaved_.reset();
    }
}

std::vector<ParkedAccount> KeychainParkedAccountStore::load() {
    std::lock_guard lock(mutex_);
    loadLocked();
    return cached_;
}

void KeychainParkedAccountStore::save(const std::vector<ParkedAccount>& accounts) {
    std::lock_guard lock(mutex_);
    saveLocked(accounts);
}

bool KeychainParkedAccountStore::update(const Edit& edit) {
    std::lock_guard lock(mutex_);
    loadLocked();
    // An unreadable keychain must not be taken for an empty list and overwritten.
    if (!loaded_) return false;
    std::vector<ParkedAccount> accounts = cached_;
    if (!edit(accounts)) return false;
    saveLocked(accounts);
    return true;
}

bool KeychainParkedAccountStore::hasPendingChange() const {
    std::lock_guard lock(mutex_);
    return unsaved_.has_value();
}

// ---- MemoryParkedAccountStore

MemoryParkedAccountStore::MemoryParkedAccountStore(std::vector<ParkedAccount> accounts)
    : accounts_(std::move(accounts)) {}

std::vector<ParkedAccount> MemoryParkedAccountStore::load() {
    std::lock_guard lock(mutex_);
    return accounts_;
}

void MemoryParkedAccountStore::save(const std::vector<ParkedAccount>& accounts) {
    std::lock_guard lock(mutex_);
    accounts_ = accounts;
}

bool MemoryParkedAccountStore::update(const Edit& edit) {
    std::lock_guard lock(mutex_);
    std::vector<ParkedAccount> accounts = accounts_;
    if (!edit(accounts)) return false;
    accounts_ = std::move(accounts);
    return true;
}

// ---- ParkedSessionTokens

ParkedSessionTokens::ParkedSessionTokens(QString userId, std::shared_ptr<ParkedAccountStore> store)
    : userId_(std::move(userId)), store_(std::move(store)) {}

std::optional<api::SessionTokens> ParkedSessionTokens::load() {
    for (const auto& account : store_->load()) {
        if (account.userId != userId_) continue;
        if (api::jwtStringClaim(QStringLiteral("sub"), account.tokens.refreshToken) != userId_) continue;
        return account.tokens;
    }
    return std::nullopt;
}

// Rotations go through the store's update, so a refresh of this account and any other change of
// the parked list cannot overwrite one another.
void ParkedSessionTokens::save(const api::SessionTokens& tokens) {
    store_->update([&](std::vector<ParkedAccount>& accounts) {
        for (auto& account : accounts) {
            if (account.userId != userId_) continue;
            account.tokens = tokens;
            return true;
        }
        return false;
    });
}

void ParkedSessionTokens::clear() {}

bool ParkedSessionTokens::replaceIfCurrent(const QString& expectedRefreshToken, const api::SessionTokens& tokens) {
    return store_->update([&](std::vector<ParkedAccount>& accounts) {
        for (auto& account : accounts) {
            if (account.userId != userId_ || account.tokens.refreshToken != expectedRefreshToken) continue;
            account.tokens = tokens;
            return true;
        }
        return false;
    });
}

}  // namespace velto::accounts
