#include "accounts/KeychainStores.h"

#include <QStringDecoder>
#include <nlohmann/json.hpp>

namespace velto::accounts {

using platform::keychain::Change;
using platform::keychain::ReadResult;

QByteArray encodeTokens(const api::SessionTokens& tokens) { return QByteArray::fromStdString(tokens.toJson().dump()); }

std::optional<api::SessionTokens> decodeTokens(const QByteArray& data) {
    const auto value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    try {
        return api::SessionTokens::fromJson(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ---- KeychainTokenStore

KeychainTokenStore::KeychainTokenStore(platform::keychain::Keychain& keychain, const QString& service)
    : keychain_(keychain), slot_{service, kSessionAccount} {}

void KeychainTokenStore::retryPendingLocked() {
    if (unsaved_ && keychain_.apply(slot_, *unsaved_)) unsaved_.reset();
}

void KeychainTokenStore::writeLocked(const QByteArray& json) {
    if (keychain_.write(slot_, json)) {
        unsaved_.reset();
    } else {
        unsaved_ = Change::writing(json);
    }
}

std::optional<api::SessionTokens> KeychainTokenStore::load() {
    std::lock_guard lock(mutex_);
    retryPendingLocked();
    if (!loaded_) {
        const ReadResult read = keychain_.read(slot_);
        switch (read.status) {
        case ReadResult::Status::failure:
            // Not loaded: the next load reads again.
            break;
        case ReadResult::Status::noItem:
            cached_.reset();
            loaded_ = true;
            break;
        case ReadResult::Status::data:
            cached_ = decodeTokens(read.data);
            loaded_ = true;
            break;
        }
    }
    return cached_;
}

void KeychainTokenStore::save(const api::SessionTokens& tokens) {
    const QByteArray json = encodeTokens(tokens);
    std::lock_guard lock(mutex_);
    cached_ = tokens;
    loaded_ = true;
    writeLocked(json);
}

void KeychainTokenStore::clear() {
    std::lock_guard lock(mutex_);
    cached_.reset();
    loaded_ = true;
    if (keychain_.remove(slot_) == platform::keychain::DeleteStatus::failure) {
        unsaved_ = Change::removing();
    } else {
        unsaved_.reset();
    }
}

bool KeychainTokenStore::replaceIfCurrent(const QString& expectedRefreshToken, const api::SessionTokens& tokens) {
    const QByteArray json = encodeTokens(tokens);
    std::lock_guard lock(mutex_);
    if (!cached_ || cached_->refreshToken != expectedRefreshToken) return false;
    cached_ = tokens;
    writeLocked(json);
    return true;
}

bool KeychainTokenStore::hasPendingChange() const {
    std::lock_guard lock(mutex_);
    return unsaved_.has_value();
}

// ---- KeychainDeviceKeyStore

KeychainDeviceKeyStore::KeychainDeviceKeyStore(platform::keychain::Keychain& keychain, const QString& service)
    : keychain_(keychain), slot_{service, kDeviceKeyAccount} {}

api::KeyItemDeviceKeyStore::ItemRead KeychainDeviceKeyStore::readItem() {
    const ReadResult read = keychain_.read(slot_);
    switch (read.status) {
    case ReadResult::Status::failure: return {ReadStatus::failed, {}};
    case ReadResult::Status::noItem: return {ReadStatus::missing, {}};
    case ReadResult::Status::data: break;
    }
    // Bytes that are not UTF-8 are not a key; answering "unreadable" keeps the item from being
    // replaced by a new key.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(read.data);
    if (decoder.hasError()) return {ReadStatus::failed, {}};
    return {ReadStatus::found, read.data};
}

bool KeychainDeviceKeyStore::saveItem(const QByteArray& bytes) { return keychain_.write(slot_, bytes); }

}  // namespace velto::accounts
