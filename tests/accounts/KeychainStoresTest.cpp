#include "accounts/KeychainStores.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::accounts;
using api::SessionTokens;
using platform::keychain::FakeKeychain;
using platform::keychain::Slot;

namespace {
const QString kService = QStringLiteral("velto.test");
const Slot kSession{kService, QStringLiteral("session")};
const Slot kDeviceKey{kService, QStringLiteral("device-key")};
const SessionTokens kA{QStringLiteral("access-a"), QStringLiteral("refresh-a")};
const SessionTokens kB{QStringLiteral("access-b"), QStringLiteral("refresh-b")};
}  // namespace

TEST(KeychainTokenStore, LoadsOnceAndAnswersFromMemory) {
    FakeKeychain keychain;
    KeychainTokenStore empty(keychain, kService);
    EXPECT_EQ(empty.load(), std::nullopt);
    EXPECT_EQ(empty.load(), std::nullopt);
    EXPECT_EQ(keychain.reads(), 1);  // no item: later loads do not ask again

    keychain.put(kSession, encodeTokens(kA));
    KeychainTokenStore store(keychain, kService);
    EXPECT_EQ(store.load(), kA);
    EXPECT_EQ(keychain.item(kSession), QByteArray(R"({"access_token":"access-a","refresh_token":"refresh-a"})"));

    keychain.put(kSession, "not tokens");
    EXPECT_EQ(KeychainTokenStore(keychain, kService).load(), std::nullopt);
    keychain.put(kSession, R"({"access_token":"a"})");
    EXPECT_EQ(KeychainTokenStore(keychain, kService).load(), std::nullopt);
}

TEST(KeychainTokenStore, UnreadableKeychainIsReadAgainLater) {
    FakeKeychain keychain;
    keychain.put(kSession, encodeTokens(kA));
    keychain.setFailReads(true);
    KeychainTokenStore store(keychain, kService);
    EXPECT_EQ(store.load(), std::nullopt);
    keychain.setFailReads(false);
    EXPECT_EQ(store.load(), kA);
}

TEST(KeychainTokenStore, FailedSaveIsServedAndRetriedAtTheNextLoad) {
    FakeKeychain keychain;
    KeychainTokenStore store(keychain, kService);
    keychain.setFailWrites(true);
    store.save(kA);
    EXPECT_TRUE(store.hasPendingChange());
    EXPECT_FALSE(keychain.contains(kSession));
    EXPECT_EQ(store.load(), kA);  // retried, fails again, still served
    EXPECT_TRUE(store.hasPendingChange());

    keychain.setFailWrites(false);
    EXPECT_EQ(store.load(), kA);
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(keychain.item(kSession), encodeTokens(kA));
    EXPECT_EQ(KeychainTokenStore(keychain, kService).load(), kA);
}

TEST(KeychainTokenStore, FailedClearIsRetriedAndSupersededBySave) {
    FakeKeychain keychain;
    keychain.put(kSession, encodeTokens(kA));
    KeychainTokenStore store(keychain, kService);
    keychain.setFailDeletes(true);
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_TRUE(store.hasPendingChange());
    keychain.setFailDeletes(false);
    store.load();
    EXPECT_FALSE(keychain.contains(kSession));
    EXPECT_FALSE(store.hasPendingChange());

    // A clear of a missing item leaves nothing pending.
    store.clear();
    EXPECT_FALSE(store.hasPendingChange());

    keychain.setFailDeletes(true);
    store.clear();
    store.save(kB);  // the newer change replaces the pending delete
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(keychain.item(kSession), encodeTokens(kB));
}

TEST(KeychainTokenStore, ReplaceComparesTheTokensInMemory) {
    FakeKeychain keychain;
    keychain.put(kSession, encodeTokens(kA));
    KeychainTokenStore store(keychain, kService);
    // Before the first load nothing is in memory, even though the item matches.
    EXPECT_FALSE(store.replaceIfCurrent(kA.refreshToken, kB));
    EXPECT_EQ(keychain.reads(), 0);
    EXPECT_EQ(store.load(), kA);
    EXPECT_FALSE(store.replaceIfCurrent(QStringLiteral("refresh-other"), kB));
    EXPECT_EQ(store.load(), kA);
    EXPECT_TRUE(store.replaceIfCurrent(kA.refreshToken, kB));
    EXPECT_EQ(store.load(), kB);
    EXPECT_EQ(keychain.item(kSession), encodeTokens(kB));

    store.clear();
    EXPECT_FALSE(store.replaceIfCurrent(kB.refreshToken, kA));
}

TEST(KeychainDeviceKeyStore, MakesOneKeyAndKeepsIt) {
    FakeKeychain keychain;
    auto key = KeychainDeviceKeyStore(keychain, kService).currentKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 43);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(*key).hasMatch());
    EXPECT_EQ(keychain.item(kDeviceKey), key->toUtf8());
    // A later start reads the same key.
    EXPECT_EQ(KeychainDeviceKeyStore(keychain, kService).currentKey(), key);
}

TEST(KeychainDeviceKeyStore, UnreadableOrUnsavableKeyGivesNone) {
    FakeKeychain keychain;
    KeychainDeviceKeyStore store(keychain, kService);
    keychain.setFailReads(true);
    EXPECT_EQ(store.currentKey(), std::nullopt);
    EXPECT_EQ(keychain.writes(), 0);  // no key is made while the item cannot be read
    keychain.setFailReads(false);
    keychain.setFailWrites(true);
    EXPECT_EQ(store.currentKey(), std::nullopt);
    keychain.setFailWrites(false);
    auto key = store.currentKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(store.currentKey(), key);
}

TEST(KeychainDeviceKeyStore, KeyItemThatIsNotUtf8GivesNoKeyAndIsNeverReplaced) {
    FakeKeychain keychain;
    const QByteArray broken("\xc3\x28key", 5);
    keychain.put(kDeviceKey, broken);
    KeychainDeviceKeyStore store(keychain, kService);
    EXPECT_EQ(store.currentKey(), std::nullopt);
    EXPECT_EQ(store.currentKey(), std::nullopt);
    EXPECT_EQ(keychain.writes(), 0);
    EXPECT_EQ(keychain.item(kDeviceKey), broken);
}
