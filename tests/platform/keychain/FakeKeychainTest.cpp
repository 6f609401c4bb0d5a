#include "platform/keychain/Keychain.h"

#include <gtest/gtest.h>

using namespace velto::platform::keychain;

TEST(FakeKeychain, BehavesLikeTheKeychainAndFailsOnRequest) {
    FakeKeychain keychain;
    const Slot slot{QStringLiteral("velto.test"), QStringLiteral("session")};
    EXPECT_EQ(keychain.read(slot).status, ReadResult::Status::noItem);
    EXPECT_TRUE(keychain.write(slot, "a"));
    EXPECT_EQ(keychain.read(slot).data, QByteArray("a"));

    keychain.setFailReads(true);
    keychain.setFailWrites(true);
    keychain.setFailDeletes(true);
    EXPECT_EQ(keychain.read(slot).status, ReadResult::Status::failure);
    EXPECT_FALSE(keychain.write(slot, "b"));
    EXPECT_EQ(keychain.remove(slot), DeleteStatus::failure);
    EXPECT_FALSE(keychain.apply(slot, Change::removing()));
    EXPECT_EQ(keychain.item(slot), QByteArray("a"));

    keychain.setFailDeletes(false);
    EXPECT_EQ(keychain.remove(slot), DeleteStatus::success);
    EXPECT_EQ(keychain.remove(slot), DeleteStatus::notFound);
    EXPECT_EQ(keychain.reads(), 3);
    EXPECT_EQ(keychain.writes(), 2);
    EXPECT_EQ(keychain.deletes(), 4);
}

TEST(FakeKeychain, ListsTheAccountsOfOneService) {
    FakeKeychain keychain;
    keychain.put({"a.calendars", "two"}, "2");
    keychain.put({"a.calendars", "one"}, "1");
    keychain.put({"a.calendars.x", "three"}, "3");
    EXPECT_EQ(keychain.accounts("a.calendars"), (std::vector<QString>{"one", "two"}));
    EXPECT_TRUE(keychain.accounts("b").empty());
    keychain.setFailReads(true);
    EXPECT_TRUE(keychain.accounts("a.calendars").empty());
}
