// Runs against a real Secret Service (gnome-keyring inside a private D-Bus session).
#include "platform/keychain/Keychain.h"

#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>

using namespace velto::platform::keychain;

namespace {
Slot uniqueSlot(const QString& account) {
    return {QStringLiteral("velto.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces), account};
}
}  // namespace

TEST(SecretServiceKeychain, WritesReadsUpdatesAndDeletesAnItem) {
    SecretServiceKeychain keychain;
    const Slot slot = uniqueSlot(QStringLiteral("session"));

    EXPECT_EQ(keychain.read(slot).status, ReadResult::Status::noItem);
    ASSERT_TRUE(keychain.write(slot, R"({"access_token":"a","refresh_token":"r"})"));
    auto first = keychain.read(slot);
    ASSERT_EQ(first.status, ReadResult::Status::data);
    EXPECT_EQ(first.data, QByteArray(R"({"access_token":"a","refresh_token":"r"})"));

    // A second write updates the one item rather than adding another.
    ASSERT_TRUE(keychain.write(slot, "second"));
    EXPECT_EQ(keychain.read(slot).data, QByteArray("second"));
    EXPECT_EQ(keychain.remove(slot), DeleteStatus::success);
    EXPECT_EQ(keychain.read(slot).status, ReadResult::Status::noItem);
    EXPECT_EQ(keychain.remove(slot), DeleteStatus::notFound);
}

TEST(SecretServiceKeychain, KeepsBinaryDataAndSeparatesAccounts) {
    SecretServiceKeychain keychain;
    const Slot key = uniqueSlot(QStringLiteral("device-key"));
    const Slot parked{key.service, QStringLiteral("parked-accounts")};
    const QByteArray notUtf8("\xff\xfe\x00\x80key", 7);

    ASSERT_TRUE(keychain.write(key, notUtf8));
    ASSERT_TRUE(keychain.write(parked, "[]"));
    EXPECT_EQ(keychain.read(key).data, notUtf8);
    EXPECT_EQ(keychain.read(parked).data, QByteArray("[]"));
    // Another service with the same account is another item.
    EXPECT_EQ(keychain.read({key.service + QStringLiteral(".other"), key.account}).status, ReadResult::Status::noItem);

    EXPECT_EQ(keychain.remove(key), DeleteStatus::success);
    EXPECT_EQ(keychain.read(parked).data, QByteArray("[]"));
    EXPECT_EQ(keychain.remove(parked), DeleteStatus::success);
}

TEST(SecretServiceKeychain, AppliesPendingChanges) {
    Keychain& keychain = Keychain::system();
    const Slot slot = uniqueSlot(QStringLiteral("session"));
    EXPECT_TRUE(keychain.apply(slot, Change::removing()));  // nothing to delete counts as done
    EXPECT_TRUE(keychain.apply(slot, Change::writing("pending")));
    EXPECT_EQ(keychain.read(slot).data, QByteArray("pending"));
    EXPECT_TRUE(keychain.apply(slot, Change::removing()));
    EXPECT_EQ(keychain.read(slot).status, ReadResult::Status::noItem);
}

TEST(SecretServiceKeychain, ListsEveryAccountOfAServiceOnly) {
    SecretServiceKeychain keychain;
    const Slot first = uniqueSlot(QStringLiteral("first"));
    const Slot second{first.service, QStringLiteral("second")};
    const Slot elsewhere{first.service + QStringLiteral(".other"), QStringLiteral("third")};
    EXPECT_TRUE(keychain.accounts(first.service).empty());
    for (const Slot& slot : {first, second, elsewhere}) ASSERT_TRUE(keychain.write(slot, "x"));

    auto listed = keychain.accounts(first.service);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    for (const Slot& slot : {first, second, elsewhere}) EXPECT_EQ(keychain.remove(slot), DeleteStatus::success);
    EXPECT_TRUE(keychain.accounts(first.service).empty());
}
