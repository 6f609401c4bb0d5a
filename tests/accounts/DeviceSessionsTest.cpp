// Device sessions, parked clients and the account and workspace operations of the account store,
// against the fake service through the application's client.
#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"

#include "api/APIError.h"
#include "api/Jwt.h"
#include "fakes/FakeVeltoService.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

class DeviceSessionsTest : public ::testing::Test {
protected:
    explicit DeviceSessionsTest(bool withDeviceKey = true) {
        EXPECT_TRUE(service.listen());
        tokens = std::make_shared<api::InMemoryTokenStore>();
        if (withDeviceKey) deviceKeys = std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-key-1"));
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                                                    deviceKeys, QStringLiteral("en"));
        accountService = std::make_unique<ClientAccountService>(*client);
        store = std::make_unique<AccountStore>(*accountService, parked, &defaults);
        ada = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        bob = service.addUser(QStringLiteral("bob@example.com"), QStringLiteral("pw")).id;
    }

    void signIn(const QString& email) {
        test::waitOrThrow(store->signIn(email, QStringLiteral("pw")));
        settleLink();
    }
    // Ada parked, Bob current.
    void adaParkedBobCurrent() {
        signIn(QStringLiteral("ada@example.com"));
        store->startAddingAccount();
        signIn(QStringLiteral("bob@example.com"));
        ASSERT_EQ(parked->load().size(), 1u);
    }
    void settleLink() {
        if (auto link = store->deviceLink()) EXPECT_TRUE(QTest::qWaitFor([&] { return link->finished; }));
    }
    QList<HttpRequest> sent(const QByteArray& method, const QString& relative) {
        return service.http().requests(method, service.v1(relative));
    }
    QByteArray bearerOf(const QString& token) { return "Bearer " + token.toUtf8(); }
    ParkedAccount parkedAda() {
        for (const auto& account : parked->load())
            if (account.userId == ada) return account;
        ADD_FAILURE() << "Ada is not parked";
        return {};
    }
    const OtherAccount* other(const QString& userId) {
        for (const auto& account : store->otherAccounts())
            if (account.userId == userId) return &account;
        return nullptr;
    }
    json deviceEntry(const QString& session, bool signedIn, const QString& organization) {
        return {{"session_id", session.toStdString()}, {"user_id", "u"}, {"signed_in", signedIn},
                {"organizations", json::array({{{"id", organization.toStdString()}, {"name", "Team"}, {"kind", "team"}}})}};
    }
    void answerDeviceAccounts(int status, json accounts = json::array(), int times = 1) {
        service.http().script("GET", service.v1(QStringLiteral("auth/device/accounts")),
                              status == 200 ? HttpResponse::data({{"accounts", accounts}})
                                            : HttpResponse::error(status, QStringLiteral("refused"), QStringLiteral("No")),
                              times);
    }

    fakes::FakeVeltoService service;
    std::shared_ptr<api::InMemoryTokenStore> tokens;
    std::shared_ptr<api::InMemoryDeviceKeyStore> deviceKeys;
    std::unique_ptr<api::VeltoClient> client;
    std::unique_ptr<ClientAccountService> accountService;
    std::shared_ptr<MemoryParkedAccountStore> parked = std::make_shared<MemoryParkedAccountStore>();
    Preferences defaults;
    std::unique_ptr<AccountStore> store;
    QString ada, bob;
};

class WithoutDeviceKey : public DeviceSessionsTest {
protected:
    WithoutDeviceKey() : DeviceSessionsTest(false) {}
};

}  // namespace

TEST_F(DeviceSessionsTest, EverySignInLinksTheDeviceAndASwitchMarksTheLink) {
    signIn(QStringLiteral("ada@example.com"));
    auto links = sent("POST", QStringLiteral("auth/device/sessions"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].body, "{}");
    EXPECT_EQ(links[0].header("X-Device-Key"), "device-key-1");
    EXPECT_EQ(links[0].header("Authorization"), bearerOf(tokens->load()->accessToken));

    store->startAddingAccount();
    signIn(QStringLiteral("bob@example.com"));
    test::waitOrThrow(store->switchTo(ada));
    settleLink();
    links = sent("POST", QStringLiteral("auth/device/sessions"));
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[1].body, "{}");
    EXPECT_EQ(links[2].body, R"({"switched":true})");
    EXPECT_EQ(links[2].header("Authorization"), bearerOf(tokens->load()->accessToken));
    EXPECT_EQ(service.userForAccessToken(tokens->load()->accessToken), ada);
}

TEST_F(WithoutDeviceKey, NothingIsSentAndTheLookupIsUnavailable) {
    adaParkedBobCurrent();
    EXPECT_EQ(store->deviceLink(), nullptr);
    EXPECT_EQ(test::waitOrThrow(store->lookUpDeviceAccounts()), DeviceLookup::unavailable());
    for (const auto& request : service.http().requests()) EXPECT_FALSE(request.path.contains("auth/device")) << request.path.toStdString();
}

TEST_F(DeviceSessionsTest, LookupAnswers) {
    // Nothing parked: nothing to learn, nothing asked.
    signIn(QStringLiteral("ada@example.com"));
    EXPECT_EQ(test::waitOrThrow(store->lookUpDeviceAccounts()), DeviceLookup::unavailable());
    EXPECT_EQ(sent("GET", QStringLiteral("auth/device/accounts")).size(), 0);

    store->startAddingAccount();
    signIn(QStringLiteral("bob@example.com"));
    const QString adaSession = QStringLiteral("ses_") + ada;
    auto lookup = test::waitOrThrow(store->lookUpDeviceAccounts());
    ASSERT_EQ(lookup.kind, DeviceLookup::Kind::accounts);
    EXPECT_EQ(lookup.accounts.size(), 2u);
    EXPECT_TRUE(lookup.accounts.count(adaSession));
    EXPECT_EQ(sent("GET", QStringLiteral("auth/device/accounts")).last().header("X-Device-Key"), "device-key-1");

    // A refused listing links the current session and asks once more.
    const int links = sent("POST", QStringLiteral("auth/device/sessions")).size();
    answerDeviceAccounts(403);
    lookup = test::waitOrThrow(store->lookUpDeviceAccounts());
    EXPECT_EQ(lookup.kind, DeviceLookup::Kind::accounts);
    ASSERT_EQ(sent("POST", QStringLiteral("auth/device/sessions")).size(), links + 1);
    EXPECT_EQ(sent("POST", QStringLiteral("auth/device/sessions")).last().body, "{}");

    struct Case {
        std::vector<int> statuses;
        DeviceLookup::Kind kind;
    };
    for (const Case& c : {Case{{403, 403}, DeviceLookup::Kind::unavailable}, Case{{404}, DeviceLookup::Kind::unsupported},
                          Case{{403, 404}, DeviceLookup::Kind::unsupported}, Case{{500}, DeviceLookup::Kind::unavailable}}) {
        for (int status : c.statuses) answerDeviceAccounts(status);
        EXPECT_EQ(test::waitOrThrow(store->lookUpDeviceAccounts()).kind, c.kind) << c.statuses.size();
        service.http().clearScripts();
    }

    // Two entries for one session: the later one wins.
    answerDeviceAccounts(200, json::array({deviceEntry(adaSession, true, QStringLiteral("first")),
                                           deviceEntry(adaSession, false, QStringLiteral("second"))}));
    const auto bySession = test::waitOrThrow(store->deviceAccountsBySession());
    ASSERT_EQ(bySession.size(), 1u);
    EXPECT_FALSE(bySession.at(adaSession).signedIn);
    EXPECT_EQ(bySession.at(adaSession).organizations.at(0).id, QStringLiteral("second"));
}

TEST_F(DeviceSessionsTest, TheLookupWaitsForTheLinkOfTheLastSignIn) {
    signIn(QStringLiteral("ada@example.com"));
    store->startAddingAccount();
    service.http().script("POST", service.v1(QStringLiteral("auth/device/sessions")),
                          [this](const HttpRequest& request) { return service.http().routeAnswer(request).after(200); });
    test::waitOrThrow(store->signIn(QStringLiteral("bob@example.com"), QStringLiteral("pw")));
    ASSERT_NE(store->deviceLink(), nullptr);
    EXPECT_FALSE(store->deviceLink()->finished);
    const auto lookup = test::waitOrThrow(store->lookUpDeviceAccounts());
    ASSERT_EQ(lookup.kind, DeviceLookup::Kind::accounts);
    EXPECT_TRUE(lookup.accounts.count(QStringLiteral("ses_") + bob));
}

TEST_F(DeviceSessionsTest, CheckingOtherAccountsUsesTheDeviceListFirst) {
    adaParkedBobCurrent();
    const int listings = sent("GET", QStringLiteral("organizations")).size();

    // Listed as signed out on this device: marked, and nothing else is asked.
    answerDeviceAccounts(200, json::array({deviceEntry(QStringLiteral("ses_") + ada, false, QStringLiteral("org_team"))}));
    test::waitOrThrow(store->checkOtherAccounts());
    ASSERT_NE(other(ada), nullptr);
    EXPECT_TRUE(other(ada)->needsSignIn);
    ASSERT_EQ(other(ada)->workspaces.size(), 1u);
    EXPECT_EQ(other(ada)->workspaces[0].id, QStringLiteral("org_team"));
    EXPECT_EQ(sent("GET", QStringLiteral("organizations")).size(), listings);

    // Signed in on this device: the mark goes.
    answerDeviceAccounts(200, json::array({deviceEntry(QStringLiteral("ses_") + ada, true, QStringLiteral("org_team"))}));
    test::waitOrThrow(store->checkOtherAccounts());
    EXPECT_FALSE(other(ada)->needsSignIn);

    // Missing from the device list: checked through its own client, which then links it.
    const int links = sent("POST", QStringLiteral("auth/device/sessions")).size();
    answerDeviceAccounts(200, json::array());
    test::waitOrThrow(store->checkOtherAccounts());
    const auto own = sent("GET", QStringLiteral("organizations"));
    ASSERT_EQ(own.size(), listings + 1);
    EXPECT_EQ(own.last().header("Authorization"), bearerOf(parkedAda().tokens.refreshToken));
    EXPECT_EQ(other(ada)->workspaces.at(0).kind, QStringLiteral("personal"));
    const auto linked = sent("POST", QStringLiteral("auth/device/sessions"));
    ASSERT_EQ(linked.size(), links + 1);
    EXPECT_EQ(linked.last().body, "{}");
    EXPECT_EQ(linked.last().header("Authorization"), bearerOf(parkedAda().tokens.accessToken));

    // The service has no device sessions: workspaces through the own client, no link.
    answerDeviceAccounts(404);
    test::waitOrThrow(store->checkOtherAccounts());
    EXPECT_EQ(sent("GET", QStringLiteral("organizations")).size(), listings + 2);
    EXPECT_EQ(sent("POST", QStringLiteral("auth/device/sessions")).size(), links + 1);

    // A session the service no longer accepts is marked.
    answerDeviceAccounts(404);
    service.expireRefreshTokens();
    test::waitOrThrow(store->checkOtherAccounts());
    EXPECT_TRUE(other(ada)->needsSignIn);
}

TEST_F(DeviceSessionsTest, ParkedEntryThatDoesNotNameItsUserGetsNoClient) {
    adaParkedBobCurrent();
    auto list = parked->load();
    list.push_back({QStringLiteral("usr_9"), std::nullopt, QStringLiteral("Nine"), std::nullopt, std::nullopt,
                    {fakes::makeJwt({{"sub", "usr_1"}}), fakes::makeJwt({{"typ", "refresh"}})}});
    parked->save(list);
    store->refreshOtherAccounts();
    const auto sessions = store->parkedSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].userId, ada);
    EXPECT_EQ(sessions[0].email, QStringLiteral("ada@example.com"));
    test::waitOrThrow(store->checkOtherAccounts());
    ASSERT_NE(other(QStringLiteral("usr_9")), nullptr);
    EXPECT_TRUE(other(QStringLiteral("usr_9"))->needsSignIn);
}

TEST_F(DeviceSessionsTest, ParkedClientIsKeptAndRefreshesOnlyItsOwnEntry) {
    adaParkedBobCurrent();
    const auto first = store->parkedSessions();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(store->parkedSessions()[0].client, first[0].client);
    EXPECT_EQ(first[0].client->baseURL(), client->baseURL());
    EXPECT_NE(first[0].client.get(), client.get());

    const auto bobTokens = tokens->load();
    const auto adaBefore = parkedAda().tokens;
    service.expireAccessTokens();
    auto state = test::waitOrThrow(first[0].client->accountState());
    EXPECT_EQ(state.user.id, ada);
    EXPECT_NE(parkedAda().tokens, adaBefore);
    EXPECT_EQ(service.userForAccessToken(parkedAda().tokens.accessToken), ada);
    EXPECT_EQ(tokens->load(), bobTokens);
}

TEST_F(DeviceSessionsTest, TokensRotatedByAParkedClientReachTheMainStoreWhenTheAccountBecameCurrent) {
    adaParkedBobCurrent();
    const auto adaClient = store->parkedSessions().at(0).client;
    const auto adaTokens = parkedAda().tokens;
    service.expireAccessTokens();
    // While Ada's refresh is under way, she becomes current: her record leaves the parked list and
    // the main store holds the pair the refresh started from.
    service.http().script("POST", service.v1(QStringLiteral("auth/refresh")), [this, adaTokens](const HttpRequest& request) {
        parked->save({});
        tokens->save(adaTokens);
        return service.http().routeAnswer(request);
    });
    EXPECT_THROW(test::waitOrThrow(adaClient->accountState()), api::APIError);
    ASSERT_TRUE(tokens->load());
    EXPECT_NE(tokens->load(), adaTokens);
    EXPECT_EQ(service.userForAccessToken(tokens->load()->accessToken), ada);
}

TEST_F(DeviceSessionsTest, RemovingAParkedAccountEndsItsSessionWithItsRefreshToken) {
    adaParkedBobCurrent();
    const QString refresh = parkedAda().tokens.refreshToken;
    test::waitOrThrow(store->removeOtherAccount(ada));
    const auto logouts = sent("POST", QStringLiteral("auth/logout"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(logouts[0].header("Authorization"), bearerOf(refresh));
    EXPECT_FALSE(service.userForRefreshToken(refresh));
    EXPECT_TRUE(parked->load().empty());
    EXPECT_EQ(store->state()->user.id, bob);
}

TEST_F(DeviceSessionsTest, NameIsTrimmedOfBlanksOnlyAndAdopted) {
    signIn(QStringLiteral("ada@example.com"));
    test::waitOrThrow(store->updateName(QStringLiteral(" \tAda"), QStringLiteral("Lovelace\n\t ")));
    EXPECT_EQ(sent("PATCH", QStringLiteral("account")).last().body, R"({"first_name":"Ada","last_name":"Lovelace\n"})");
    EXPECT_EQ(store->state()->user.firstName, QStringLiteral("Ada"));
    EXPECT_EQ(store->state()->user.lastName, QStringLiteral("Lovelace\n"));

    service.http().script("PATCH", service.v1(QStringLiteral("account")), HttpResponse::error(422, "invalid", "No"));
    EXPECT_THROW(test::waitOrThrow(store->updateName(QStringLiteral("X"), QStringLiteral("Y"))), api::APIError);
    EXPECT_EQ(store->state()->user.firstName, QStringLiteral("Ada"));
}

TEST_F(DeviceSessionsTest, DeletingTheAccountMakesTheParkedAccountCurrent) {
    adaParkedBobCurrent();
    bool hookRan = false;
    store->willSignOut = [&hookRan]() -> QCoro::Task<void> {
        hookRan = true;
        co_return;
    };

    service.http().script("DELETE", service.v1(QStringLiteral("account")), HttpResponse::error(500, "server", "Down"));
    EXPECT_THROW(test::waitOrThrow(store->deleteAccount()), api::APIError);
    EXPECT_EQ(store->state()->user.id, bob);
    EXPECT_FALSE(hookRan);

    test::waitOrThrow(store->deleteAccount());
    EXPECT_TRUE(service.userById(bob)->deleted);
    EXPECT_TRUE(hookRan);
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->state()->user.id, ada);
    EXPECT_TRUE(parked->load().empty());
    EXPECT_FALSE(defaults.contains("account.lastState." + bob.toStdString()));
}

TEST_F(DeviceSessionsTest, DeletingTheOnlyAccountSignsOut) {
    signIn(QStringLiteral("ada@example.com"));
    test::waitOrThrow(store->deleteAccount());
    EXPECT_EQ(store->status(), AccountStore::Status::signedOut());
    EXPECT_FALSE(tokens->load());
}

TEST_F(DeviceSessionsTest, TransferAndDeleteTheWorkspaceThenReload) {
    signIn(QStringLiteral("ada@example.com"));
    const int states = sent("GET", QStringLiteral("state")).size();
    test::waitOrThrow(store->transferWorkspace(QStringLiteral("mem_7")));
    EXPECT_EQ(sent("POST", QStringLiteral("organizations/current/transfer-ownership")).last().body, R"({"membership_id":"mem_7"})");
    EXPECT_EQ(sent("GET", QStringLiteral("state")).size(), states + 1);

    service.state["organizations"] = json::array({{{"id", "org_p"}, {"name", "Personal"}, {"kind", "personal"}}});
    test::waitOrThrow(store->deleteWorkspace(QStringLiteral("Team")));
    EXPECT_EQ(sent("DELETE", QStringLiteral("organizations/current")).last().body, R"({"confirm_name":"Team"})");
    ASSERT_EQ(store->workspaces().size(), 1u);
    EXPECT_EQ(store->workspaces()[0].id, QStringLiteral("org_p"));
    EXPECT_EQ(sent("GET", QStringLiteral("state")).size(), states + 2);

    // A refusal is raised and nothing follows.
    service.http().script("DELETE", service.v1(QStringLiteral("organizations/current")), HttpResponse::error(403, "forbidden", "No"));
    const int listings = sent("GET", QStringLiteral("organizations")).size();
    EXPECT_THROW(test::waitOrThrow(store->deleteWorkspace(QStringLiteral("Team"))), api::APIError);
    EXPECT_EQ(sent("GET", QStringLiteral("organizations")).size(), listings);
    EXPECT_EQ(sent("GET", QStringLiteral("state")).size(), states + 2);
}
