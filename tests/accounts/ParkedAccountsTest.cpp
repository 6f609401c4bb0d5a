#include "accounts/KeychainStores.h"
#include "accounts/ParkedAccounts.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <thread>

using namespace velto;
using namespace velto::accounts;
using namespace velto::accounts::model;
using api::SessionTokens;
using platform::keychain::FakeKeychain;
using platform::keychain::Slot;
using nlohmann::json;

namespace {
const QString kParkedService = QStringLiteral("velto.test");
const Slot kParked{kParkedService, QStringLiteral("parked-accounts")};

// A three-part token whose payload names the subject.
QString token(const QString& sub, const QString& tag) {
    const QByteArray payload = QByteArray::fromStdString(json{{"sub", sub.toStdString()}, {"t", tag.toStdString()}}.dump());
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".sig");
}
SessionTokens parkedTokensFor(const QString& sub, const QString& tag) {
    return {QStringLiteral("access-") + tag, token(sub, tag)};
}
ParkedAccount parked(const QString& user, const SessionTokens& tokens) {
    return {user, user + QStringLiteral("@x.y"), user, QStringLiteral("org"), QStringLiteral("Org"), tokens};
}
}  // namespace

TEST(ParkedAccount, RecordFormAndInitFromState) {
    const AccountState state = AccountState::fromJson(json::parse(R"({"user": {"id": "u1", "first_name": " Ada "}})"));
    ParkedAccount bare(state, {QStringLiteral("a"), QStringLiteral("r")});
    EXPECT_EQ(bare.displayName, QStringLiteral("Ada"));
    EXPECT_FALSE(bare.organizationId);
    EXPECT_FALSE(bare.organizationName);
    EXPECT_EQ(bare.toJson().dump(), R"({"userId":"u1","displayName":"Ada","tokens":{"access_token":"a","refresh_token":"r"}})");

    const AccountState inTeam = AccountState::fromJson(json::parse(
        R"({"user": {"id": "u2", "email": "b@x.y"}, "organization": {"id": "o", "name": "Crew", "kind": "team"}})"));
    ParkedAccount full(inTeam, {QStringLiteral("a"), QStringLiteral("r")});
    EXPECT_EQ(full.toJson().dump(),
              R"({"userId":"u2","email":"b@x.y","displayName":"b@x.y","organizationId":"o","organizationName":"Crew",)"
              R"("tokens":{"access_token":"a","refresh_token":"r"}})");
    EXPECT_EQ(decodeParkedAccounts(encodeParkedAccounts({bare, full})), (std::vector<ParkedAccount>{bare, full}));
    EXPECT_FALSE(decodeParkedAccounts(R"([{"userId":"u"}])"));
    EXPECT_FALSE(decodeParkedAccounts(R"({})"));
}

TEST(KeychainParkedAccountStore, SavesLoadsAndDeletesTheItemForAnEmptyList) {
    FakeKeychain keychain;
    const auto one = parked(QStringLiteral("u1"), parkedTokensFor(QStringLiteral("u1"), QStringLiteral("1")));
    {
        KeychainParkedAccountStore store(keychain, kParkedService);
        EXPECT_TRUE(store.load().empty());
        store.save({one});
        EXPECT_EQ(keychain.item(kParked), encodeParkedAccounts({one}));
    }
    KeychainParkedAccountStore later(keychain, kParkedService);
    EXPECT_EQ(later.load(), std::vector<ParkedAccount>{one});
    later.save({});
    EXPECT_FALSE(keychain.contains(kParked));
    EXPECT_TRUE(KeychainParkedAccountStore(keychain, kParkedService).load().empty());

    keychain.put(kParked, "corrupt");
    EXPECT_TRUE(KeychainParkedAccountStore(keychain, kParkedService).load().empty());
}

TEST(KeychainParkedAccountStore, FailuresStayPendingAndUnreadableListIsNotOverwritten) {
    FakeKeychain keychain;
    const auto one = parked(QStringLiteral("u1"), parkedTokensFor(QStringLiteral("u1"), QStringLiteral("1")));
    keychain.put(kParked, encodeParkedAccounts({one}));
    KeychainParkedAccountStore store(keychain, kParkedService);
    keychain.setFailReads(true);
    EXPECT_TRUE(store.load().empty());
    EXPECT_FALSE(store.update([](std::vector<ParkedAccount>& list) {
        list.clear();
        return true;
    }));
    EXPECT_EQ(keychain.item(kParked), encodeParkedAccounts({one}));
    keychain.setFailReads(false);
    EXPECT_EQ(store.load(), std::vector<ParkedAccount>{one});

    keychain.setFailDeletes(true);
    store.save({});
    EXPECT_TRUE(store.hasPendingChange());
    keychain.setFailDeletes(false);
    EXPECT_TRUE(store.load().empty());
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_FALSE(keychain.contains(kParked));
}

TEST(ParkedSessionTokens, UsesOnlyRecordsThatNameTheirOwnUser) {
    const QString u1 = QStringLiteral("u1");
    const auto foreign = parkedTokensFor(QStringLiteral("someone-else"), QStringLiteral("x"));
    const auto own = parkedTokensFor(u1, QStringLiteral("own"));
    auto store = std::make_shared<MemoryParkedAccountStore>(std::vector<ParkedAccount>{
        parked(u1, foreign), parked(u1, own), parked(QStringLiteral("u2"), parkedTokensFor(QStringLiteral("u2"), "2"))});
    ParkedSessionTokens tokens(u1, store);
    EXPECT_EQ(tokens.load(), own);  // the first usable record
    EXPECT_EQ(ParkedSessionTokens(QStringLiteral("u3"), store).load(), std::nullopt);
    EXPECT_EQ(ParkedSessionTokens(QStringLiteral("u4"), std::make_shared<MemoryParkedAccountStore>(std::vector{
                  parked(QStringLiteral("u4"), {QStringLiteral("a"), QStringLiteral("no-claims")})})).load(),
              std::nullopt);

    // save writes the first record of the user, usable or not.
    const auto fresh = parkedTokensFor(u1, QStringLiteral("fresh"));
    tokens.save(fresh);
    EXPECT_EQ(store->load()[0].tokens, fresh);
    EXPECT_EQ(store->load()[1].tokens, own);

    tokens.clear();
    EXPECT_EQ(store->load().size(), 3u);
    EXPECT_EQ(tokens.load(), fresh);
}

TEST(ParkedSessionTokens, ReplaceOnlyWhenTheRefreshTokenIsStillTheSame) {
    const QString u1 = QStringLiteral("u1");
    const auto first = parkedTokensFor(u1, QStringLiteral("1"));
    const auto second = parkedTokensFor(u1, QStringLiteral("2"));
    FakeKeychain keychain;
    auto store = std::make_shared<KeychainParkedAccountStore>(keychain, kParkedService);
    store->save({parked(u1, first)});
    ParkedSessionTokens tokens(u1, store);
    EXPECT_TRUE(tokens.replaceIfCurrent(first.refreshToken, second));
    EXPECT_EQ(decodeParkedAccounts(keychain.item(kParked))->at(0).tokens, second);
    const int writes = keychain.writes();
    EXPECT_FALSE(tokens.replaceIfCurrent(first.refreshToken, parkedTokensFor(u1, QStringLiteral("3"))));
    EXPECT_EQ(keychain.writes(), writes);
    EXPECT_EQ(tokens.load(), second);
}

TEST(ParkedSessionTokens, ConcurrentRotationsOfTwoAccountsBothLand) {
    FakeKeychain keychain;
    auto store = std::make_shared<KeychainParkedAccountStore>(keychain, kParkedService);
    const QString u1 = QStringLiteral("u1"), u2 = QStringLiteral("u2");
    store->save({parked(u1, parkedTokensFor(u1, "0")), parked(u2, parkedTokensFor(u2, "0"))});
    constexpr int rounds = 200;
    auto rotate = [&](const QString& user) {
        ParkedSessionTokens tokens(user, store);
        for (int i = 0; i < rounds; ++i) {
            const auto current = tokens.load().value();
            ASSERT_TRUE(tokens.replaceIfCurrent(current.refreshToken, parkedTokensFor(user, QString::number(i + 1))));
        }
    };
    std::thread a(rotate, u1), b(rotate, u2);
    a.join();
    b.join();
    const auto stored = decodeParkedAccounts(keychain.item(kParked)).value();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].tokens, parkedTokensFor(u1, QString::number(rounds)));
    EXPECT_EQ(stored[1].tokens, parkedTokensFor(u2, QString::number(rounds)));
}
