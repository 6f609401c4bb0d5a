#include "accounts/AccountStore.h"

#include "api/APIError.h"
#include "api/AppLanguage.h"
#include "api/Jwt.h"
#include "support/TaskWait.h"

#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using namespace velto::accounts::model;
using api::SessionTokens;
using nlohmann::json;

namespace {

QString jwt(const QString& sub, const QString& tag) {
    const QByteArray payload = QByteArray::fromStdString(json{{"sub", sub.toStdString()}, {"t", tag.toStdString()}}.dump());
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".sig");
}
SessionTokens tokensFor(const QString& user, const QString& tag = QStringLiteral("1")) {
    return {jwt(user, QStringLiteral("access-") + tag), jwt(user, QStringLiteral("refresh-") + tag)};
}
AccountState stateOf(const QString& user, std::optional<QString> org = QStringLiteral("org-1")) {
    AccountState state;
    state.user.id = user;
    state.user.email = user + QStringLiteral("@example.com");
    if (org) state.organization = AccountState::Organization{*org, QStringLiteral("Workspace"), QStringLiteral("personal")};
    return state;
}

class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

// The service as the store sees it, in memory: answers GET "state" for the user of the stored refresh token.
class FakeAccountService final : public AccountService {
public:
    enum class Failure { none, offline, rejected };
    api::InMemoryTokenStore store;
    Failure failure = Failure::none;
    std::map<QString, Failure> failureFor;  // per user, overrides `failure`
    std::vector<WorkspaceSummary> workspaceList;
    std::vector<QString> signedOutSessions;  // refresh tokens of POST auth/logout for other sessions
    int signOuts = 0, signOutAllCalls = 0, stateCalls = 0;
    Gate* gate = nullptr;  // while set, GET "state" waits for it to open
    std::map<QString, Gate*> gateFor;  // per user of the session asked with, overrides `gate`

    api::TokenStore& tokens() override { return store; }
    QCoro::Task<AccountState> accountState() override {
        ++stateCalls;
        const auto user = userOfSession();
        if (Gate* held = user && gateFor.count(*user) ? gateFor[*user] : gate) {
            auto opened = qCoro(held, &Gate::opened);
            co_await opened;
        }
        auto f = user && failureFor.count(*user) ? failureFor[*user] : failure;
        if (f == Failure::offline) throw api::APIError::offline();
        if (f == Failure::rejected || !user) throw api::APIError::unauthorized();
        co_return stateOf(*user);
    }
    QCoro::Task<std::vector<WorkspaceSummary>> workspaces() override { co_return workspaceList; }
    int selectCalls = 0;
    QCoro::Task<AccountState> selectWorkspace(QString organizationId) override {
        ++selectCalls;
        const auto user = userOfSession().value_or(QString());
        auto f = failureFor.count(user) ? failureFor[user] : failure;
        if (f == Failure::offline) throw api::APIError::offline();
        if (f == Failure::rejected) throw api::APIError::unauthorized();
        store.save(tokensFor(user, organizationId));
        co_return stateOf(user, organizationId);
    }
    QCoro::Task<void> signOut() override {
        ++signOuts;
        store.clear();
        if (failure == Failure::offline) throw api::APIError::offline();
        co_return;
    }
    QCoro::Task<void> signOutAllDevices(QString) override {
        ++signOutAllCalls;
        co_return;
    }
    Gate* sessionGate = nullptr;  // while set, ending another session waits for it to open
    QCoro::Task<void> signOutSession(QString refreshToken) override {
        signedOutSessions.push_back(refreshToken);
        if (sessionGate) {
            auto opened = qCoro(sessionGate, &Gate::opened);
            co_await opened;
        }
    }
    QCoro::Task<AccountState> signIn(QString, QString) override { co_return stateOf(QStringLiteral("signed-in")); }
    Gate* createGate = nullptr;  // while set, creating an account waits for it to open
    QCoro::Task<void> createAccount(SignupRequest) override {
        if (createGate) {
            auto opened = qCoro(createGate, &Gate::opened);
            co_await opened;
        }
    }
    QCoro::Task<void> requestPasswordReset(QString) override { co_return; }
    QCoro::Task<void> sendSignInCode(QString) override { co_return; }
    QCoro::Task<AccountState> verifySignInCode(QString, QString) override { co_return stateOf(QStringLiteral("code")); }
    QCoro::Task<AccountState> verifyTwoStep(QString, QString) override { co_return stateOf(QStringLiteral("two-step")); }
    QCoro::Task<void> verifyEmail(QString) override { co_return; }
    QCoro::Task<void> resendVerificationEmail() override { co_return; }
    QCoro::Task<AccountState> handoff(QString, QString) override { co_return stateOf(QStringLiteral("browser")); }
    QCoro::Task<AccountState> signInWithApple(QString, std::optional<QString>, std::optional<QString>,
                                              std::optional<QString>) override {
        co_return stateOf(QStringLiteral("apple"));
    }
    QCoro::Task<bool> singleSignOnLookup(QString) override { co_return false; }
    std::optional<QString> language;
    QCoro::Task<std::optional<QString>> accountLanguage() override { co_return language; }
    QCoro::Task<std::optional<QString>> updateLanguage(std::optional<QString> locale) override {
        language = locale;
        co_return language;
    }
    bool hasDeviceKeyStore() const override { return false; }
    std::optional<QString> deviceKey() override { return std::nullopt; }
    QCoro::Task<void> linkDeviceSession(bool, std::optional<QString>) override { co_return; }
    QCoro::Task<std::vector<api::DeviceAccount>> deviceAccounts() override { co_return std::vector<api::DeviceAccount>{}; }
    std::optional<std::pair<QString, QString>> namedAs;
    QCoro::Task<AccountState> updateName(QString first, QString last) override {
        namedAs = {first, last};
        co_return stateOf(userOfSession().value_or(QString()));
    }
    QCoro::Task<void> deleteAccount() override { co_return; }
    QCoro::Task<void> transferWorkspaceOwnership(QString) override { co_return; }
    QCoro::Task<void> deleteWorkspace(QString) override { co_return; }
    void setOnSingleSignOnRequired(SingleSignOnCallback callback) override { sso = std::move(callback); }
    void setOnTokensRotatedElsewhere(TokensRotatedCallback callback) override { rotated = std::move(callback); }

    SingleSignOnCallback sso;
    TokensRotatedCallback rotated;

private:
    std::optional<QString> userOfSession() {
        auto t = store.load();
        if (!t) return std::nullopt;
        return api::jwtStringClaim(QStringLiteral("sub"), t->refreshToken);
    }
};

ParkedAccount parkedFor(const QString& user, SessionTokens tokens) {
    return {user, user + QStringLiteral("@example.com"), user, QStringLiteral("org-") + user, std::nullopt, std::move(tokens)};
}

class AccountStoreTest : public ::testing::Test {
protected:
    AccountStoreTest() : parked(std::make_shared<MemoryParkedAccountStore>()) {}
    AccountStore& make() {
        store = std::make_unique<AccountStore>(service, parked, &defaults);
        return *store;
    }
    void cache(const AccountState& state) {
        const json encoded = json::parse(state.toJson().dump());
        defaults.setValue("account.lastState", encoded);
        defaults.setValue("account.lastState." + state.user.id.toStdString(), encoded);
    }
    FakeAccountService service;
    std::shared_ptr<MemoryParkedAccountStore> parked;
    Preferences defaults;
    std::unique_ptr<AccountStore> store;
};

}  // namespace

TEST_F(AccountStoreTest, StartSignsInAndCachesTheState) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    auto& accounts = make();
    EXPECT_TRUE(accounts.isLoading());
    test::waitOrThrow(accounts.start());
    ASSERT_TRUE(accounts.isSignedIn());
    EXPECT_EQ(accounts.state()->user.id, QStringLiteral("u1"));
    EXPECT_EQ(defaults.value("account.lastState"), defaults.value("account.lastState.u1"));
    EXPECT_EQ(AccountState::fromJson(*defaults.value("account.lastState")), *accounts.state());
}

TEST_F(AccountStoreTest, OfflineStartUsesTheCacheOfTheTokensUser) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    service.failure = FakeAccountService::Failure::offline;
    cache(stateOf(QStringLiteral("u1")));
    auto& accounts = make();
    test::waitOrThrow(accounts.start());
    ASSERT_TRUE(accounts.isSignedIn());
    EXPECT_EQ(accounts.state()->user.id, QStringLiteral("u1"));

    // A cache that belongs to another user than the token's "sub" counts as none.
    defaults.remove("account.lastState.u1");
    cache(stateOf(QStringLiteral("u2")));
    AccountStore other(service, parked, &defaults);
    test::waitOrThrow(other.start());
    EXPECT_EQ(other.status(), AccountStore::Status::signedOut());

    // Tokens but no cache at all: signed out.
    defaults.remove("account.lastState");
    defaults.remove("account.lastState.u2");
    AccountStore empty(service, parked, &defaults);
    test::waitOrThrow(empty.start());
    EXPECT_EQ(empty.status(), AccountStore::Status::signedOut());
}

TEST_F(AccountStoreTest, OfflineStartThatEndsAfterASignOutChangesNothing) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    service.failure = FakeAccountService::Failure::offline;
    cache(stateOf(QStringLiteral("u1")));
    Gate gate;
    service.gate = &gate;
    auto& accounts = make();
    auto starting = accounts.start();
    accounts.dropSession();  // the user signs out while the state is being fetched
    EXPECT_EQ(accounts.status(), AccountStore::Status::signedOut());
    cache(stateOf(QStringLiteral("u1")));  // a cached state is around again when the answer lands
    emit gate.opened();
    test::waitOrThrow(std::move(starting));
    EXPECT_EQ(accounts.status(), AccountStore::Status::signedOut());
}

// A launch waits for the service's answer even with the tokens' user cached: it stays loading
// with no account until then, and the answer decides: a fresh state, the sign-in screens for
// a rejected session, the cache without a connection.
TEST_F(AccountStoreTest, LaunchStaysLoadingUntilTheServiceAnswers) {
    using Failure = FakeAccountService::Failure;
    struct Case {
        const char* name;
        Failure answer;
        AccountStore::Status::Kind after;
    };
    for (const Case& c : {Case{"fresh", Failure::none, AccountStore::Status::Kind::signedIn},
                          Case{"rejected", Failure::rejected, AccountStore::Status::Kind::signedOut},
                          Case{"offline", Failure::offline, AccountStore::Status::Kind::signedIn}}) {
        SCOPED_TRACE(c.name);
        service.store.save(tokensFor(QStringLiteral("u1")));
        service.failure = c.answer;
        AccountState cached = stateOf(QStringLiteral("u1"));
        cached.user.email = QStringLiteral("old@example.com");
        cached.capabilities = std::map<QString, bool>{{QStringLiteral("meetings.view"), true}};
        cache(cached);
        Gate answer;
        service.gate = &answer;
        auto& accounts = make();
        auto starting = accounts.start();
        ASSERT_TRUE(accounts.isLoading());
        EXPECT_EQ(accounts.state(), std::nullopt);
        emit answer.opened();
        test::waitOrThrow(std::move(starting));
        EXPECT_EQ(accounts.status().kind(), c.after);
        const std::optional<AccountState> expected = c.answer == Failure::none      ? std::optional(stateOf(QStringLiteral("u1")))
                                                     : c.answer == Failure::offline ? std::optional(cached)
                                                                                    : std::nullopt;
        EXPECT_EQ(accounts.state(), expected);
    }
}

TEST_F(AccountStoreTest, RejectedTokenResumesTheFirstUsableParkedAccount) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    service.failureFor[QStringLiteral("u1")] = FakeAccountService::Failure::rejected;
    cache(stateOf(QStringLiteral("u1")));
    const auto foreign = tokensFor(QStringLiteral("intruder"));
    parked->save({parkedFor(QStringLiteral("u2"), foreign), parkedFor(QStringLiteral("u3"), tokensFor(QStringLiteral("u3"))),
                  parkedFor(QStringLiteral("u4"), tokensFor(QStringLiteral("u4")))});
    auto& accounts = make();
    test::waitOrThrow(accounts.start());
    ASSERT_TRUE(accounts.isSignedIn());
    EXPECT_EQ(accounts.state()->user.id, QStringLiteral("u3"));
    EXPECT_FALSE(defaults.contains("account.lastState.u1"));
    // u3 left the parked list; the unusable u2 and the later u4 stay, and are offered for switching.
    const auto left = parked->load();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].userId, QStringLiteral("u2"));
    EXPECT_EQ(left[1].userId, QStringLiteral("u4"));
    ASSERT_EQ(accounts.otherAccounts().size(), 2u);
    EXPECT_EQ(accounts.otherAccounts()[1].lastWorkspace,
              (WorkspaceSummary{QStringLiteral("org-u4"), QStringLiteral("u4"), std::nullopt}));
}

TEST_F(AccountStoreTest, RejectedTokenWithoutParkedAccountsSignsOut) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    service.failure = FakeAccountService::Failure::rejected;
    auto& accounts = make();
    test::waitOrThrow(accounts.start());
    EXPECT_EQ(accounts.status(), AccountStore::Status::signedOut());
    EXPECT_FALSE(service.store.load());
}

TEST_F(AccountStoreTest, AdoptingAParkedUserRemovesTheEntryAndEndsItsOldSession) {
    const auto old = tokensFor(QStringLiteral("u2"), QStringLiteral("old"));
    parked->save({parkedFor(QStringLiteral("u2"), old), parkedFor(QStringLiteral("u3"), tokensFor(QStringLiteral("u3")))});
    auto& accounts = make();
    test::waitOrThrow(accounts.start());  // no tokens; u2 is resumed…
    ASSERT_EQ(accounts.state()->user.id, QStringLiteral("u2"));
    test::waitOrThrow(accounts.signOut());  // …signing out resumes u3
    ASSERT_EQ(accounts.state()->user.id, QStringLiteral("u3"));

    // Signed out, then u3… parked again by hand, and a sign-in as u3 adopts it.
    accounts.dropSession();
    const auto stale = tokensFor(QStringLiteral("u3"), QStringLiteral("stale"));
    parked->save({parkedFor(QStringLiteral("u3"), stale)});
    service.signedOutSessions.clear();
    accounts.adopt(stateOf(QStringLiteral("u3")));
    EXPECT_TRUE(parked->load().empty());
    QTest::qWait(10);
    EXPECT_EQ(service.signedOutSessions, std::vector<QString>{stale.refreshToken});

    // A workspace switch while signed in leaves the parked list alone.
    parked->save({parkedFor(QStringLiteral("u3"), stale)});
    service.store.save(tokensFor(QStringLiteral("u3")));
    test::waitOrThrow(accounts.switchWorkspace(QStringLiteral("org-2")));
    EXPECT_EQ(accounts.state()->organization->id, QStringLiteral("org-2"));
    EXPECT_EQ(parked->load().size(), 1u);
}

TEST_F(AccountStoreTest, SignOutAllEndsEverySessionAndEmptiesTheParkedList) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    const auto usable = tokensFor(QStringLiteral("u2"));
    parked->save({parkedFor(QStringLiteral("u2"), usable), parkedFor(QStringLiteral("u3"), tokensFor(QStringLiteral("x")))});
    cache(stateOf(QStringLiteral("u2")));
    auto& accounts = make();
    test::waitOrThrow(accounts.start());
    int hooks = 0;
    accounts.willSignOut = [&]() -> QCoro::Task<void> {
        ++hooks;
        co_return;
    };
    test::waitOrThrow(accounts.signOutAll());
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(service.signOutAllCalls, 1);
    EXPECT_EQ(service.signedOutSessions, std::vector<QString>{usable.refreshToken});  // the unusable one is not sent
    EXPECT_TRUE(parked->load().empty());
    EXPECT_TRUE(accounts.otherAccounts().empty());
    EXPECT_FALSE(defaults.contains("account.lastState.u2"));
    EXPECT_FALSE(defaults.contains("account.lastState"));
    EXPECT_EQ(accounts.status(), AccountStore::Status::signedOut());
}

// The store can go (the app closing, an account switch) while a step waits on the hook before a
// sign-out or on the service; what would follow the wait is dropped, and nothing reaches into it.
TEST_F(AccountStoreTest, StepsThatResumeAfterTheStoreIsGoneDoNothingMore) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    parked->save({parkedFor(QStringLiteral("u2"), tokensFor(QStringLiteral("u2"))),
                  parkedFor(QStringLiteral("u3"), tokensFor(QStringLiteral("u3")))});
    auto& accounts = make();
    test::waitOrThrow(accounts.start());
    Gate hook;
    accounts.willSignOut = [&hook]() -> QCoro::Task<void> {
        auto opened = qCoro(&hook, &Gate::opened);
        co_await opened;
    };
    Gate creating;
    service.createGate = &creating;
    auto signingOut = accounts.signOut();
    auto signingOutAll = accounts.signOutAll();
    auto signingUp = accounts.signUp(QStringLiteral("Ada"), QStringLiteral("L"), QStringLiteral("ada@example.com"),
                                     QStringLiteral("secret"));
    store.reset();
    emit hook.opened();
    emit creating.opened();
    ASSERT_TRUE(test::spinUntil([&] { return signingOut.isReady() && signingOutAll.isReady() && signingUp.isReady(); }, 5000));
    EXPECT_EQ(service.signOuts, 0);
    EXPECT_EQ(service.signOutAllCalls, 0);
    EXPECT_TRUE(service.signedOutSessions.empty());
    EXPECT_EQ(parked->load().size(), 2u);
    EXPECT_EQ(service.store.load(), tokensFor(QStringLiteral("u1")));

    // A parked session signed out one by one stops at the first that ends after the store is gone.
    auto& again = make();
    test::waitOrThrow(again.start());
    Gate session;
    service.sessionGate = &session;
    auto all = again.signOutAll();
    store.reset();
    emit session.opened();
    ASSERT_TRUE(test::spinUntil([&] { return all.isReady(); }, 5000));
    EXPECT_EQ(service.signedOutSessions.size(), 1u);
    EXPECT_EQ(service.signOuts, 0);
}

TEST_F(AccountStoreTest, OfflineSignOutStillEndsTheSession) {
    service.store.save(tokensFor(QStringLiteral("u1")));
    auto& accounts = make();
    test::waitOrThrow(accounts.start());
    service.failure = FakeAccountService::Failure::offline;
    test::waitOrThrow(accounts.signOut());
    EXPECT_EQ(accounts.status(), AccountStore::Status::signedOut());
    EXPECT_FALSE(service.store.load());
}

TEST_F(AccountStoreTest, WorkspaceIsEnsuredAndCapabilitiesFollowTheState) {
    service.workspaceList = {{QStringLiteral("team-1"), QStringLiteral("Crew"), QStringLiteral("team")},
                             {QStringLiteral("me-1"), QStringLiteral("Mine"), QStringLiteral("personal")}};
    auto& accounts = make();
    service.store.save(tokensFor(QStringLiteral("u1")));
    const auto moved = test::waitOrThrow(accounts.ensureWorkspace(stateOf(QStringLiteral("u1"), std::nullopt)));
    EXPECT_EQ(moved.organization->id, QStringLiteral("me-1"));
    EXPECT_EQ(accounts.workspaces().size(), 2u);
    service.workspaceList.clear();
    EXPECT_FALSE(test::waitOrThrow(accounts.ensureWorkspace(stateOf(QStringLiteral("u1"), std::nullopt))).organization);

    EXPECT_TRUE(accounts.can(QStringLiteral("meetings.record")));  // signed out
    auto limited = stateOf(QStringLiteral("u1"));
    limited.capabilities = std::map<QString, bool>{{QStringLiteral("meetings.view"), true}};
    accounts.adopt(limited);
    EXPECT_TRUE(accounts.can(QStringLiteral("meetings.view")));
    EXPECT_FALSE(accounts.can(QStringLiteral("meetings.record")));
    EXPECT_FALSE(accounts.canViewMeetingsAndNotes());
    EXPECT_FALSE(accounts.canCreateFolder());
}

// Without a capability map the account keeps its own features (meetings, notes, recording, seeing
// the workspace's members and groups) and gets no right to manage the workspace, while the workspace
// page's own test of "members.view" asks the map itself; an empty map grants neither; a map that does not decode
// makes the cached state unreadable, so nobody is signed in from it and management stays closed.
TEST_F(AccountStoreTest, OwnFeaturesHoldWithoutAMapAndManagingTheWorkspaceNeedsOne) {
    const QString own[] = {"meetings.view", "notes.view", "meetings.record", "groups.view", "members.view"};
    const QString management[] = {"organization.update", "members.invite", "organization.transfer",
                                  "organization.delete"};
    json everything = json::object();
    for (const auto& name : own) everything[name.toStdString()] = true;
    for (const auto& name : management) everything[name.toStdString()] = true;
    struct Case {
        const char* name;
        std::optional<json> capabilities;  // none: the key is left out
        bool signedIn, ownGranted, managementGranted;
    };
    const Case cases[] = {
        {"absent map", std::nullopt, true, true, false},
        {"empty map", json::object(), true, false, false},
        {"malformed map", json{{"notes.view", "yes"}, {"members.view", "yes"}}, false, true, false},
        {"malformed map, not an object", json::array({"notes.view", "members.view"}), false, true, false},
        {"everything granted", everything, true, true, true},
    };
    service.store.save(tokensFor(QStringLiteral("u1")));
    service.failure = FakeAccountService::Failure::offline;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json cached{{"user", {{"id", "u1"}}}, {"organization", {{"id", "org-1"}, {"name", "Crew"}, {"kind", "team"}}}};
        if (c.capabilities) cached["capabilities"] = *c.capabilities;
        defaults.setValue("account.lastState", cached);
        defaults.setValue("account.lastState.u1", cached);
        AccountStore accounts(service, parked, &defaults);
        test::waitOrThrow(accounts.start());
        EXPECT_EQ(accounts.isSignedIn(), c.signedIn);
        for (const auto& name : own) EXPECT_EQ(accounts.can(name), c.ownGranted) << qPrintable(name);
        EXPECT_EQ(accounts.canViewMeetingsAndNotes(), c.ownGranted);
        for (const auto& name : management) EXPECT_EQ(accounts.can(name), c.managementGranted) << qPrintable(name);
        EXPECT_EQ(accounts.grants(QStringLiteral("members.view")), c.managementGranted);
        EXPECT_EQ(accounts.workspaceTransferAction(), c.managementGranted);
        EXPECT_EQ(accounts.workspaceDeleteAction(), c.managementGranted);
    }
}

TEST_F(AccountStoreTest, WorkspaceTransferAndDeleteOnlyInATeamThatGrantsThem) {
    auto& accounts = make();
    EXPECT_FALSE(accounts.workspaceTransferAction());
    struct Case {
        const char* kind;
        std::optional<std::map<QString, bool>> capabilities;
        bool transfer, remove;
    };
    const std::map<QString, bool> both{{QStringLiteral("organization.transfer"), true}, {QStringLiteral("organization.delete"), true}};
    const Case cases[] = {
        {"team", both, true, true},
        {"personal", both, false, false},
        {"team", std::nullopt, false, false},
        {"team", std::map<QString, bool>{{QStringLiteral("organization.delete"), true}}, false, true},
        {"team", std::map<QString, bool>{{QStringLiteral("organization.transfer"), false}}, false, false},
        {nullptr, both, false, false},
    };
    for (const auto& c : cases) {
        AccountState state = stateOf(QStringLiteral("u1"), c.kind ? std::optional(QStringLiteral("org-1")) : std::nullopt);
        if (c.kind) state.organization->kind = QString::fromUtf8(c.kind);
        state.capabilities = c.capabilities;
        accounts.adopt(state);
        EXPECT_EQ(accounts.workspaceTransferAction(), c.transfer) << (c.kind ? c.kind : "none");
        EXPECT_EQ(accounts.workspaceDeleteAction(), c.remove) << (c.kind ? c.kind : "none");
    }
    accounts.dropSession();
    EXPECT_FALSE(accounts.workspaceDeleteAction());
}

TEST_F(AccountStoreTest, RotatedTokensOfAParkedSessionLandInItsRecord) {
    const auto old = tokensFor(QStringLiteral("u2"), QStringLiteral("old"));
    parked->save({parkedFor(QStringLiteral("u2"), old)});
    auto& accounts = make();
    const auto fresh = tokensFor(QStringLiteral("u2"), QStringLiteral("fresh"));
    service.rotated(QStringLiteral("unknown"), fresh);
    QTest::qWait(10);
    EXPECT_EQ(parked->load()[0].tokens, old);
    service.rotated(old.refreshToken, fresh);
    EXPECT_TRUE(QTest::qWaitFor([&] { return parked->load()[0].tokens == fresh; }, 1000));
    service.sso(QStringLiteral("Use single sign-on"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return accounts.singleSignOnRequired().has_value(); }, 1000));
}

// ---- Switching and adding accounts

namespace {
class SwitchingTest : public AccountStoreTest {
protected:
    // Signed in as A, with B and C parked (in that order) and B's state cached.
    SwitchingTest() {
        service.store.save(tokensFor(QStringLiteral("A")));
        parked->save({parkedFor(QStringLiteral("B"), tokensFor(QStringLiteral("B"))),
                      parkedFor(QStringLiteral("C"), tokensFor(QStringLiteral("C")))});
        make();
        test::waitOrThrow(store->start());
        EXPECT_EQ(store->state()->user.id, QStringLiteral("A"));
    }
    std::vector<QString> parkedIds() {
        std::vector<QString> ids;
        for (const auto& a : parked->load()) ids.push_back(a.userId);
        return ids;
    }
    template <class E>
    std::optional<E> failureOf(QCoro::Task<void>&& task) {
        try {
            test::waitOrThrow(std::move(task));
        } catch (const E& error) {
            return error;
        }
        return std::nullopt;
    }
};
}  // namespace

TEST_F(SwitchingTest, SwitchingParksTheCurrentAccountAtTheFront) {
    test::waitOrThrow(store->switchTo(QStringLiteral("B")));
    EXPECT_EQ(store->state()->user.id, QStringLiteral("B"));
    EXPECT_EQ(parkedIds(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(api::jwtStringClaim(QStringLiteral("sub"), service.store.load()->refreshToken), QStringLiteral("B"));
    test::waitOrThrow(store->switchTo(QStringLiteral("A")));
    EXPECT_EQ(store->state()->user.id, QStringLiteral("A"));
    EXPECT_EQ(parkedIds(), (std::vector<QString>{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(store->otherAccounts().size(), 2u);

    // Not parked: nothing happens.
    test::waitOrThrow(store->switchTo(QStringLiteral("nobody")));
    EXPECT_EQ(store->state()->user.id, QStringLiteral("A"));
}

TEST_F(SwitchingTest, AnotherWorkspaceIsSelectedAndTheOwnOneFetched) {
    const int states = service.stateCalls;
    test::waitOrThrow(store->switchTo(QStringLiteral("B"), QStringLiteral("org-B")));
    EXPECT_EQ(service.selectCalls, 0);
    EXPECT_EQ(service.stateCalls, states + 1);
    test::waitOrThrow(store->switchTo(QStringLiteral("C"), QStringLiteral("org-other")));
    EXPECT_EQ(service.selectCalls, 1);
    EXPECT_EQ(store->state()->organization->id, QStringLiteral("org-other"));
}

TEST_F(SwitchingTest, OfflineSwitchUsesTheTargetsCacheOrRestores) {
    service.failureFor[QStringLiteral("B")] = FakeAccountService::Failure::offline;
    service.failureFor[QStringLiteral("C")] = FakeAccountService::Failure::offline;
    cache(stateOf(QStringLiteral("B")));
    test::waitOrThrow(store->switchTo(QStringLiteral("B")));
    EXPECT_EQ(store->state()->user.id, QStringLiteral("B"));
    EXPECT_EQ(parkedIds(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("C")}));

    // No cache of C: back to B, C stays where it was, the error reaches the caller.
    const auto error = failureOf<api::APIError>(store->switchTo(QStringLiteral("C")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), api::APIError::Kind::network);
    EXPECT_EQ(store->state()->user.id, QStringLiteral("B"));
    EXPECT_EQ(parkedIds(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(api::jwtStringClaim(QStringLiteral("sub"), service.store.load()->refreshToken), QStringLiteral("B"));
}

TEST_F(SwitchingTest, RejectedSwitchRestoresAndMarksTheTarget) {
    service.failureFor[QStringLiteral("C")] = FakeAccountService::Failure::rejected;
    const auto error = failureOf<api::APIError>(store->switchTo(QStringLiteral("C")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), api::APIError::Kind::unauthorized);
    EXPECT_EQ(store->state()->user.id, QStringLiteral("A"));
    EXPECT_EQ(parkedIds(), (std::vector<QString>{QStringLiteral("B"), QStringLiteral("C")}));
    ASSERT_EQ(store->otherAccounts().size(), 2u);
    EXPECT_TRUE(store->otherAccounts()[1].needsSignIn);
    EXPECT_FALSE(store->otherAccounts()[0].needsSignIn);

    // An entry whose token names someone else fails at once.
    parked->save({parkedFor(QStringLiteral("D"), tokensFor(QStringLiteral("E")))});
    EXPECT_TRUE(failureOf<api::APIError>(store->switchTo(QStringLiteral("D"))));
    EXPECT_TRUE(store->parkedNeedSignIn().count(QStringLiteral("D")));
    EXPECT_EQ(store->state()->user.id, QStringLiteral("A"));
}

// While a switch waits for the target's state, the status still shows the account it leaves and
// the token store holds the target's session. What is asked for in that time starts from where the
// switch ends: another switch once it has ended, and a sign-out's resume replaces it, whose answer
// is then dropped. Every parked account keeps its own session.
TEST_F(SwitchingTest, WhatIsAskedForDuringASwitchStartsFromWhereItEnds) {
    const QString A = QStringLiteral("A"), B = QStringLiteral("B"), C = QStringLiteral("C");
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(AccountStore&)> during;  // asked for while B's state is held
        QString current;
        std::vector<QString> parked;
    };
    const std::vector<Case> cases = {
        {"a switch back", [&](AccountStore& s) { return s.switchTo(A); }, A, {B, C}},
        {"a switch on to another account", [&](AccountStore& s) { return s.switchTo(C); }, C, {B, A}},
        // The sign-out ends B's session, the one in the token store, and A is resumed from the front.
        {"a sign-out", [](AccountStore& s) { return s.signOut(); }, A, {C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.store.save(tokensFor(A));
        parked->save({parkedFor(B, tokensFor(B)), parkedFor(C, tokensFor(C))});
        make();
        test::waitOrThrow(store->start());
        ASSERT_EQ(store->state()->user.id, A);

        Gate held;
        service.gateFor[B] = &held;
        auto away = store->switchTo(B);
        auto during = c.during(*store);
        test::spinFor(20);
        service.gateFor.clear();
        emit held.opened();
        EXPECT_NO_THROW(test::waitOrThrow(std::move(away)));
        EXPECT_NO_THROW(test::waitOrThrow(std::move(during)));
        test::spinFor(20);

        EXPECT_EQ(store->state()->user.id, c.current);
        EXPECT_EQ(api::jwtStringClaim(QStringLiteral("sub"), service.store.load()->refreshToken), c.current);
        EXPECT_EQ(parkedIds(), c.parked);
        for (const auto& account : parked->load()) EXPECT_TRUE(AccountStore::isUsable(account)) << account.userId.toStdString();
        EXPECT_EQ(store->otherAccounts().size(), c.parked.size());
    }
}

TEST_F(SwitchingTest, AddingAnAccountAndCancellingOrSigningInAgain) {
    store->startAddingAccount(QStringLiteral("new@example.com"));
    EXPECT_EQ(store->status(), AccountStore::Status::signedOut());
    EXPECT_TRUE(store->addingAccount());
    EXPECT_EQ(store->addingFromName(), QStringLiteral("A@example.com"));
    EXPECT_EQ(parkedIds().front(), QStringLiteral("A"));
    EXPECT_FALSE(service.store.load());
    test::waitOrThrow(store->cancelAddingAccount());
    EXPECT_EQ(store->state()->user.id, QStringLiteral("A"));
    EXPECT_FALSE(store->addingFromName());

    // Signing in as A again while adding removes A's parked entry and ends its old session.
    const auto parkedA = tokensFor(QStringLiteral("A"));
    store->startAddingAccount();
    service.signedOutSessions.clear();
    service.store.save(tokensFor(QStringLiteral("A"), QStringLiteral("again")));
    store->adopt(stateOf(QStringLiteral("A")));
    EXPECT_FALSE(store->addingAccount());
    EXPECT_EQ(parkedIds(), (std::vector<QString>{QStringLiteral("B"), QStringLiteral("C")}));
    QTest::qWait(10);
    EXPECT_EQ(service.signedOutSessions, std::vector<QString>{parkedA.refreshToken});
}

TEST_F(SwitchingTest, RemovingAParkedAccount) {
    cache(stateOf(QStringLiteral("B")));
    store->setParkedWorkspaces(QStringLiteral("B"), {{QStringLiteral("org-B"), QStringLiteral("B's"), std::nullopt}});
    test::waitOrThrow(store->removeOtherAccount(QStringLiteral("B")));
    EXPECT_EQ(parkedIds(), std::vector<QString>{QStringLiteral("C")});
    EXPECT_FALSE(store->cachedStateOfUser(QStringLiteral("B")));
    EXPECT_EQ(service.signedOutSessions, std::vector<QString>{tokensFor(QStringLiteral("B")).refreshToken});
    ASSERT_EQ(store->otherAccounts().size(), 1u);
    EXPECT_EQ(store->otherAccounts()[0].userId, QStringLiteral("C"));
}

// ---- Language

TEST(AppLanguage, MatchingShippedLanguages) {
    const QStringList shipped{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("nb"), QStringLiteral("pt-BR")};
    struct Case {
        const char* tag;
        std::optional<QString> expected;
    };
    const Case cases[] = {{"nn-NO", QStringLiteral("nb")}, {"no", QStringLiteral("nb")}, {" pt_br\t", QStringLiteral("pt-BR")},
                          {"de-AT", QStringLiteral("de")}, {"PT", std::nullopt},          {"", std::nullopt},
                          {"fr", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(api::AppLanguage::match(QString::fromUtf8(c.tag), shipped), c.expected) << c.tag;
    EXPECT_EQ(api::AppLanguage::resolve(std::nullopt, {QStringLiteral("fr"), QStringLiteral("de-CH")}, shipped), QStringLiteral("de"));
    EXPECT_EQ(api::AppLanguage::resolve(QStringLiteral("fr"), {}, shipped), QStringLiteral("en"));
}

TEST(AppLanguage, OwnOverrideIsWrittenAndWithdrawnButAForeignOneKept) {
    Preferences defaults;
    AppLanguageSettings settings(defaults, {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("nb")});
    settings.apply(QStringLiteral("nn-NO"));
    EXPECT_EQ(settings.languageOverride(), QStringList{QStringLiteral("nb")});
    EXPECT_EQ(settings.appliedAccountValue(), QStringLiteral("nn-NO"));
    EXPECT_FALSE(settings.followAccountIfChanged(QStringLiteral("nn-NO")));

    settings.apply(QStringLiteral("xx"));  // matches nothing: recorded, own override withdrawn
    EXPECT_EQ(settings.appliedAccountValue(), QStringLiteral("xx"));
    EXPECT_FALSE(settings.languageOverride());

    defaults.setValue(AppLanguageSettings::kOverride, json::array({"de"}));  // set by someone else
    settings.apply(std::nullopt);
    EXPECT_EQ(settings.languageOverride(), QStringList{QStringLiteral("de")});
    settings.followAccount(std::nullopt);  // the user picks the automatic language
    EXPECT_FALSE(settings.languageOverride());
    EXPECT_TRUE(settings.noteShownForCache(QStringLiteral("de")));
    EXPECT_FALSE(settings.noteShownForCache(QStringLiteral("de")));
}

TEST(AppLanguage, TheOverrideComesBeforeTheSystemLanguages) {
    Preferences defaults;
    const QStringList shipped{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("nb")};
    const QStringList system{QStringLiteral("fr-FR"), QStringLiteral("en-GB")};
    EXPECT_EQ(api::AppLanguage::preferred(defaults, system), system);
    EXPECT_EQ(api::AppLanguage::resolve(std::nullopt, api::AppLanguage::preferred(defaults, system), shipped), QStringLiteral("fr"));

    AppLanguageSettings settings(defaults, shipped);
    settings.apply(QStringLiteral("nn-NO"));
    EXPECT_EQ(api::AppLanguage::preferred(defaults, system),
              (QStringList{QStringLiteral("nb"), QStringLiteral("fr-FR"), QStringLiteral("en-GB")}));
    EXPECT_EQ(api::AppLanguage::resolve(std::nullopt, api::AppLanguage::preferred(defaults, system), shipped), QStringLiteral("nb"));

    defaults.setValue(AppLanguageSettings::kOverride, "de");  // not a list: no override
    EXPECT_EQ(api::AppLanguage::preferred(defaults, system), system);
}

TEST_F(AccountStoreTest, LanguageFollowsTheAccount) {
    AppLanguageSettings settings(defaults, {QStringLiteral("en"), QStringLiteral("nb")});
    service.language = QStringLiteral("nn-NO");
    store = std::make_unique<AccountStore>(service, parked, &defaults, nullptr, settings);
    service.store.save(tokensFor(QStringLiteral("u1")));
    test::waitOrThrow(store->start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->locale() == QStringLiteral("nn-NO"); }, 1000));
    EXPECT_EQ(settings.languageOverride(), QStringList{QStringLiteral("nb")});

    test::waitOrThrow(store->setLanguage(std::nullopt));
    EXPECT_FALSE(store->locale());
    EXPECT_FALSE(settings.languageOverride());
    EXPECT_FALSE(settings.appliedAccountValue());
}

#include "AccountStoreTest.moc"
