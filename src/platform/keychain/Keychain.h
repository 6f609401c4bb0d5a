#pragma once
// The keychain layer: small secret items named by a service (the application's bundle identifier)
// and an account ("session", "parked-accounts", "device-key"). An item is created the first time it
// is written and updated in place afterwards. Nothing here logs an item's content.
//
// The real back end is the desktop's Secret Service (libsecret, the user's default collection);
// FakeKeychain keeps items in memory and can be told to fail, for tests.

#include <QByteArray>
#include <QString>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace velto::platform::keychain {

// What names one item.
struct Slot {
    QString service;
    QString account;
    friend bool operator==(const Slot&, const Slot&) = default;
};

// The outcome of reading an item: its data, no item, or a failure (locked, no service, …).
struct ReadResult {
    enum class Status { data, noItem, failure };
    Status status = Status::failure;
    QByteArray data;

    static ReadResult found(QByteArray bytes) { return {Status::data, std::move(bytes)}; }
    static ReadResult missing() { return {Status::noItem, {}}; }
    static ReadResult failed() { return {Status::failure, {}}; }
    [[nodiscard]] bool hasData() const { return status == Status::data; }
};

enum class DeleteStatus { success, notFound, failure };

// A change that did not reach the keychain yet, kept by the stores and retried before their next load.
struct Change {
    enum class Kind { write, remove };
    Kind kind = Kind::write;
    QByteArray data;  // for write
    static Change writing(QByteArray bytes) { return {Kind::write, std::move(bytes)}; }
    static Change removing() { return {Kind::remove, {}}; }
};

class Keychain {
public:
    virtual ~Keychain() = default;
    // Direct calls on the caller's thread.
    [[nodiscard]] virtual ReadResult read(const Slot& slot) = 0;
    // True when the item now holds the data.
    virtual bool write(const Slot& slot, const QByteArray& data) = 0;
    virtual DeleteStatus remove(const Slot& slot) = 0;
    // The accounts of the service's items, in the keychain's order; empty when there are none or
    // the keychain refuses.
    [[nodiscard]] virtual std::vector<QString> accounts(const QString& service) = 0;

    // Applies a pending change; true when it landed (deleting a missing item counts as done).
    bool apply(const Slot& slot, const Change& change);

    // The process's Secret Service keychain.
    static Keychain& system();
};

// The desktop's Secret Service through libsecret. Items carry the attributes "service" and "account"
// under the schema "velto.GenericPassword" and live in the default collection.
class SecretServiceKeychain final : public Keychain {
public:
    [[nodiscard]] ReadResult read(const Slot& slot) override;
    bool write(const Slot& slot, const QByteArray& data) override;
    DeleteStatus remove(const Slot& slot) override;
    [[nodiscard]] std::vector<QString> accounts(const QString& service) override;
};

// In-memory items with injectable failures and call counts.
class FakeKeychain final : public Keychain {
public:
    [[nodiscard]] ReadResult read(const Slot& slot) override;
    bool write(const Slot& slot, const QByteArray& data) override;
    DeleteStatus remove(const Slot& slot) override;
    // In account order; empty while reads fail.
    [[nodiscard]] std::vector<QString> accounts(const QString& service) override;

    // While set, the operation fails without touching the items.
    void setFailReads(bool fail);
    void setFailWrites(bool fail);
    void setFailDeletes(bool fail);

    // Direct access to the stored items, bypassing failures and counts.
    void put(const Slot& slot, const QByteArray& data);
    [[nodiscard]] bool contains(const Slot& slot) const;
    [[nodiscard]] QByteArray item(const Slot& slot) const;

    [[nodiscard]] int reads() const;
    [[nodiscard]] int writes() const;
    [[nodiscard]] int deletes() const;

private:
    using Key = std::pair<QString, QString>;
    mutable std::mutex mutex_;
    std::map<Key, QByteArray> items_;
    bool failReads_ = false, failWrites_ = false, failDeletes_ = false;
    int reads_ = 0, writes_ = 0, deletes_ = 0;
};

}  // namespace velto::platform::keychain
