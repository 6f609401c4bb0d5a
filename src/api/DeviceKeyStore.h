#pragma once
// This installation's device key: 32 random bytes written in URL-safe Base64 without padding
// (43 characters), created once and kept in the keychain item "device-key" as UTF-8 text.
//
// DeviceKeyStore          what the client asks: the key, or none.
// KeyItemDeviceKeyStore   the keep-or-create rule over one stored item; a keychain store only
//                         implements readItem and saveItem.
// InMemoryDeviceKeyStore  the same rule over an item kept in memory (tests, development).
#include <QByteArray>
#include <QString>
#include <mutex>
#include <optional>

namespace velto::api {

class DeviceKeyStore {
public:
    virtual ~DeviceKeyStore() = default;
    // The device key; none when it can be neither read nor created. Never throws.
    [[nodiscard]] virtual std::optional<QString> currentKey() = 0;
};

// 32 bytes from the system's secure random generator (getrandom) in URL-safe Base64 without "=";
// none when the secure generator fails (no weaker generator stands in for it).
std::optional<QString> generateDeviceKey();

class KeyItemDeviceKeyStore : public DeviceKeyStore {
public:
    // Under the store's lock: the key already held; else the stored item decoded as UTF-8 (and held);
    // else, when there is no item, a new key, held only once it has been saved. None when the item
    // cannot be read, no key can be generated, or the new key cannot be saved.
    std::optional<QString> currentKey() final;

protected:
    enum class ReadStatus { found, missing, failed };
    struct ItemRead {
        ReadStatus status = ReadStatus::missing;
        QByteArray bytes;
    };
    virtual ItemRead readItem() = 0;
    virtual bool saveItem(const QByteArray& bytes) = 0;
    // Tests replace the generator to see the failure path.
    virtual std::optional<QString> newKey() { return generateDeviceKey(); }

private:
    std::mutex mutex_;
    std::optional<QString> key_;
};

class InMemoryDeviceKeyStore final : public KeyItemDeviceKeyStore {
public:
    InMemoryDeviceKeyStore() = default;
    explicit InMemoryDeviceKeyStore(QString key) : item_(key.toUtf8()) {}

    // Failure injection for tests.
    void setReadFails(bool fails) { readFails_ = fails; }
    void setSaveFails(bool fails) { saveFails_ = fails; }
    [[nodiscard]] std::optional<QByteArray> storedItem() const { return item_; }

protected:
    ItemRead readItem() override;
    bool saveItem(const QByteArray& bytes) override;

private:
    std::optional<QByteArray> item_;
    bool readFails_ = false;
    bool saveFails_ = false;
};

}  // namespace velto::api
