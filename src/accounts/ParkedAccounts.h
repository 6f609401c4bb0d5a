#pragma once
// The other signed-in accounts ("parked"): each keeps its identity and its own session tokens in
// the keychain item "parked-accounts" (a JSON array, most recently parked first), so the user can
// switch back without signing in again and its pending uploads can still reach the service.
#include "accounts/model/AccountRecords.h"
#include "api/TokenStore.h"
#include "platform/keychain/Keychain.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velto::accounts {

struct ParkedAccount {
    QString userId;                           // "userId"
    std::optional<QString> email;             // "email"
    QString displayName;                      // "displayName"
    std::optional<QString> organizationId;    // "organizationId"
    std::optional<QString> organizationName;  // "organizationName"
    api::SessionTokens tokens;                // "tokens"

    ParkedAccount() = default;
    ParkedAccount(QString userId, std::optional<QString> email, QString displayName,
                  std::optional<QString> organizationId, std::optional<QString> organizationName,
                  api::SessionTokens tokens);
    // The record of a signed-in account: its user, display name, workspace and tokens.
    ParkedAccount(const model::AccountState& state, api::SessionTokens tokens);

    bool operator==(const ParkedAccount&) const = default;
    // Keys are the field names, in declaration order; absent optional members are left out.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static ParkedAccount fromJson(const nlohmann::json& value);
};

QByteArray encodeParkedAccounts(const std::vector<ParkedAccount>& accounts);
// Data that is not such an array reads as none.
std::optional<std::vector<ParkedAccount>> decodeParkedAccounts(const QByteArray& data);

class ParkedAccountStore {
public:
    using Edit = std::function<bool(std::vector<ParkedAccount>&)>;
    virtual ~ParkedAccountStore() = default;
    virtual std::vector<ParkedAccount> load() = 0;
    // Replaces the whole list.
    virtual void save(const std::vector<ParkedAccount>& accounts) = 0;
    // Reads the list, lets `edit` change it and saves it when `edit` answers true, all under the
    // store's lock, so two concurrent read-modify-writes cannot lose one another's change. When
    // the list cannot be read, `edit` is not called and the answer is false; otherwise the answer
    // is `edit`'s.
    virtual bool update(const Edit& edit) = 0;
};

// The application's store over the keychain. Every operation holds the lock for its whole
// duration, keychain call and JSON coding included. A failed write or delete stays pending and is
// retried before each later load; an empty list is stored as no item.
class KeychainParkedAccountStore final : public ParkedAccountStore {
public:
    KeychainParkedAccountStore(platform::keychain::Keychain& keychain, const QString& service);

    std::vector<ParkedAccount> load() override;
    void save(const std::vector<ParkedAccount>& accounts) override;
    bool update(const Edit& edit) override;

    [[nodiscard]] const platform::keychain::Slot& slot() const { return slot_; }
    [[nodiscard]] bool hasPendingChange() const;

private:
    void loadLocked();
    void saveLocked(const std::vector<ParkedAccount>& accounts);

    platform::keychain::Keychain& keychain_;
    platform::keychain::Slot slot_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    std::vector<ParkedAccount> cached_;
    std::optional<platform::keychain::Change> unsaved_;
};

class MemoryParkedAccountStore final : public ParkedAccountStore {
public:
    explicit MemoryParkedAccountStore(std::vector<ParkedAccount> accounts = {});
    std::vector<ParkedAccount> load() override;
    void save(const std::vector<ParkedAccount>& accounts) override;
    bool update(const Edit& edit) override;

private:
    std::mutex mutex_;
    std::vector<ParkedAccount> accounts_;
};

// The token store of one parked account's own client: its requests use, and its refreshes rotate,
// the tokens kept in that account's parked record. Tokens are handed out only from a record whose
// refresh token names its own user in the "sub" claim.
class ParkedSessionTokens final : public api::TokenStore {
public:
    ParkedSessionTokens(QString userId, std::shared_ptr<ParkedAccountStore> store);

    [[nodiscard]] const QString& userId() const { return userId_; }

    // The tokens of the first record of this user whose refresh token's "sub" is this user.
    std::optional<api::SessionTokens> load() override;
    // Replaces the tokens of the first record of this user; without one nothing is saved.
    void save(const api::SessionTokens& tokens) override;
    // Does nothing: a parked record leaves the list only through the account store.
    void clear() override;
    // Replaces the tokens of the first record of this user whose refresh token is the expected one.
    bool replaceIfCurrent(const QString& expectedRefreshToken, const api::SessionTokens& tokens) override;

private:
    QString userId_;
    std::shared_ptr<ParkedAccountStore> store_;
};

}  // namespace velto::accounts
