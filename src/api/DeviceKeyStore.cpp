#include "api/DeviceKeyStore.h"

#include <sys/random.h>

#include <cerrno>

namespace velto::api {

std::optional<QString> generateDeviceKey() {
    unsigned char bytes[32];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        filled += size_t(n);
    }
    const QByteArray raw(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QString> KeyItemDeviceKeyStore::currentKey() {
    std::lock_guard lock(mutex_);
    if (key_) return key_;
    const ItemRead read = readItem();
    switch (read.status) {
    case ReadStatus::found:
        key_ = QString::fromUtf8(read.bytes);
        return key_;
    case ReadStatus::failed:
        return std::nullopt;
    case ReadStatus::missing:
        break;
    }
    auto fresh = newKey();
    if (!fresh || !saveItem(fresh->toUtf8())) return std::nullopt;
    key_ = std::move(fresh);
    return key_;
}

KeyItemDeviceKeyStore::ItemRead InMemoryDeviceKeyStore::readItem() {
    if (readFails_) return {ReadStatus::failed, {}};
    if (!item_) return {ReadStatus::missing, {}};
    return {ReadStatus::found, *item_};
}

bool InMemoryDeviceKeyStore::saveItem(const QByteArray& bytes) {
    if (saveFails_) return false;
    item_ = bytes;
    return true;
}

}  // namespace velto::api
