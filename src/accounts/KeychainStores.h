#pragma once
// The session's token store and the device-key store over the keychain items "session" and
// "device-key" (service: the application's bundle identifier).
//
// KeychainTokenStore answers from memory once it has read the item (or saved or cleared it). A
// write or delete that fails is kept as the pending change and retried before each later load, so
// the running process never loses the newest tokens. Every operation holds the store's lock for
// its whole duration, keychain call included; stores may be called from any thread.
#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "platform/keychain/Keychain.h"

#include <mutex>
#include <optional>

namespace velto::accounts {

inline const QString kSessionAccount = QStringLiteral("session");
inline const QString kParkedAccountsAccount = QStringLiteral("parked-accounts");
inline const QString kDeviceKeyAccount = QStringLiteral("device-key");

class KeychainTokenStore final : public api::TokenStore {
public:
    KeychainTokenStore(platform::keychain::Keychain& keychain, const QString& service);

    std::optional<api::SessionTokens> load() override;
    void save(const api::SessionTokens& tokens) override;
    void clear() override;
    // Compares with the tokens in memory only: before the first load (or save) it answers false.
    bool replaceIfCurrent(const QString& expectedRefreshToken, const api::SessionTokens& tokens) override;

    [[nodiscard]] const platform::keychain::Slot& slot() const { return slot_; }
    [[nodiscard]] bool hasPendingChange() const;

private:
    void retryPendingLocked();
    void writeLocked(const QByteArray& json);

    platform::keychain::Keychain& keychain_;
    platform::keychain::Slot slot_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    std::optional<api::SessionTokens> cached_;
    std::optional<platform::keychain::Change> unsaved_;
};

// The device key in the keychain item "device-key", as UTF-8 text. An item whose bytes are not
// valid UTF-8 gives no key, every time, and is never replaced by a new key.
class KeychainDeviceKeyStore final : public api::KeyItemDeviceKeyStore {
public:
    KeychainDeviceKeyStore(platform::keychain::Keychain& keychain, const QString& service);

protected:
    ItemRead readItem() override;
    bool saveItem(const QByteArray& bytes) override;

private:
    platform::keychain::Keychain& keychain_;
    platform::keychain::Slot slot_;
};

// The session tokens as the item holds them: {"access_token": …, "refresh_token": …}.
QByteArray encodeTokens(const api::SessionTokens& tokens);
std::optional<api::SessionTokens> decodeTokens(const QByteArray& data);

}  // namespace velto::accounts
