// The stores over the real Secret Service: what one start writes, the next start reads.
#include "accounts/KeychainStores.h"
#include "accounts/ParkedAccounts.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::accounts;

TEST(SecretServiceStores, ItemsOutliveTheStoresThatWroteThem) {
    platform::keychain::Keychain& keychain = platform::keychain::Keychain::system();
    const QString service = QStringLiteral("velto.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const api::SessionTokens tokens{QStringLiteral("access"), QStringLiteral("refresh")};

    std::optional<QString> key;
    {
        KeychainTokenStore session(keychain, service);
        EXPECT_EQ(session.load(), std::nullopt);
        session.save(tokens);
        EXPECT_FALSE(session.hasPendingChange());
        key = KeychainDeviceKeyStore(keychain, service).currentKey();
        KeychainParkedAccountStore(keychain, service).save({ParkedAccount(
            QStringLiteral("u1"), std::nullopt, QStringLiteral("Ada"), std::nullopt, std::nullopt, tokens)});
    }
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 43);

    KeychainTokenStore session(keychain, service);
    EXPECT_EQ(session.load(), tokens);
    EXPECT_EQ(KeychainDeviceKeyStore(keychain, service).currentKey(), key);
    KeychainParkedAccountStore parked(keychain, service);
    ASSERT_EQ(parked.load().size(), 1u);
    EXPECT_EQ(parked.load()[0].displayName, QStringLiteral("Ada"));

    session.clear();
    parked.save({});
    EXPECT_EQ(keychain.read(session.slot()).status, platform::keychain::ReadResult::Status::noItem);
    EXPECT_EQ(keychain.read(parked.slot()).status, platform::keychain::ReadResult::Status::noItem);
    EXPECT_EQ(keychain.remove({service, kDeviceKeyAccount}), platform::keychain::DeleteStatus::success);
}
