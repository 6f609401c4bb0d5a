#include "platform/keychain/Keychain.h"

namespace velto::platform::keychain {

bool Keychain::apply(const Slot& slot, const Change& change) {
    if (change.kind == Change::Kind::write) return write(slot, change.data);
    return remove(slot) != DeleteStatus::failure;
}

Keychain& Keychain::system() {
    static SecretServiceKeychain keychain;
    return keychain;
}

ReadResult FakeKeychain::read(const Slot& slot) {
    std::lock_guard lock(mutex_);
    ++reads_;
    if (failReads_) return ReadResult::failed();
    auto it = items_.find({slot.service, slot.account});
    if (it == items_.end()) return ReadResult::missing();
    return ReadResult::found(it->second);
}

bool FakeKeychain::write(const Slot& slot, const QByteArray& data) {
    std::lock_guard lock(mutex_);
    ++writes_;
    if (failWrites_) return false;
    items_[{slot.service, slot.account}] = data;
    return true;
}

DeleteStatus FakeKeychain::remove(const Slot& slot) {
    std::lock_guard lock(mutex_);
    ++deletes_;
    if (failDeletes_) return DeleteStatus::failure;
    return items_.erase({slot.service, slot.account}) ? DeleteStatus::success : DeleteStatus::notFound;
}

std::vector<QString> FakeKeychain::accounts(const QString& service) {
    std::lock_guard lock(mutex_);
    std::vector<QString> out;
    if (failReads_) return out;
    for (const auto& [key, data] : items_)
        if (key.first == service) out.push_back(key.second);
    return out;
}

void FakeKeychain::setFailReads(bool fail) {
    std::lock_guard lock(mutex_);
    failReads_ = fail;
}
void FakeKeychain::setFailWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}
void FakeKeychain::setFailDeletes(bool fail) {
    std::lock_guard lock(mutex_);
    failDeletes_ = fail;
}

void FakeKeychain::put(const Slot& slot, const QByteArray& data) {
    std::lock_guard lock(mutex_);
    items_[{slot.service, slot.account}] = data;
}
bool FakeKeychain::contains(const Slot& slot) const {
    std::lock_guard lock(mutex_);
    return items_.count({slot.service, slot.account}) > 0;
}
QByteArray FakeKeychain::item(const Slot& slot) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find({slot.service, slot.account});
    return it == items_.end() ? QByteArray() : it->second;
}

int FakeKeychain::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}
int FakeKeychain::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}
int FakeKeychain::deletes() const {
    std::lock_guard lock(mutex_);
    return deletes_;
}

}  // namespace velto::platform::keychain
