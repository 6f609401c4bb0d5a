// The account store's sign-in flows against the fake service, through the application's client.
#include "accounts/AccountPlatform.h"
#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"

#include "api/APIError.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/AppleSignInRoutes.h"
#include "fakes/ServerSignInRoutes.h"
#include "support/TaskWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using namespace velto::accounts::model;
using nlohmann::json;

namespace {
const QString kScheme = QStringLiteral("velto.test");

class SignInFlowsTest : public ::testing::Test {
protected:
    SignInFlowsTest()
        : flow(kScheme, [this](const QUrl& url) { return visit(url); }), platform(flow) {
        EXPECT_TRUE(service.listen());
        fakes::installServerSignInRoutes(service, kScheme);
        tokens = std::make_shared<api::InMemoryTokenStore>();
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                                                    std::make_shared<api::InMemoryDeviceKeyStore>(), QStringLiteral("en"));
        accountService = std::make_unique<ClientAccountService>(*client);
        store = std::make_unique<AccountStore>(*accountService, parked, &defaults, &platform);
        ada = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral(" pw ")).id;
    }

    // The browser: fetches the start address and hands the redirect's target back as the callback.
    bool visit(const QUrl& url) {
        opened << url;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = browser.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"));
            if (interceptCallback) interceptCallback(location);
            flow.handleCallback(location);
        });
        return true;
    }
    // The last request's body as sent.
    std::string body(const QString& relative) {
        auto all = service.http().requests("POST", service.v1(relative));
        EXPECT_FALSE(all.isEmpty()) << qPrintable(relative);
        return all.isEmpty() ? std::string() : all.last().body.toStdString();
    }

    fakes::FakeVeltoService service;
    QNetworkAccessManager browser;
    QList<QUrl> opened;
    std::function<void(const QUrl&)> interceptCallback;
    ServerSignInFlow flow;
    LinuxAccountPlatform platform;
    std::shared_ptr<api::InMemoryTokenStore> tokens;
    std::unique_ptr<api::VeltoClient> client;
    std::unique_ptr<ClientAccountService> accountService;
    std::shared_ptr<MemoryParkedAccountStore> parked = std::make_shared<MemoryParkedAccountStore>();
    Preferences defaults;
    std::unique_ptr<AccountStore> store;
    QString ada;
};
}  // namespace

TEST_F(SignInFlowsTest, PasswordSignInTrimsTheAddressOnly) {
    test::waitOrThrow(store->signIn(QStringLiteral(" \tada@example.com\t "), QStringLiteral(" pw ")));
    EXPECT_EQ(body(QStringLiteral("auth/login")), R"({"email":"ada@example.com","password":" pw "})");
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->state()->user.id, ada);
    EXPECT_TRUE(tokens->load());
    EXPECT_TRUE(defaults.contains("account.lastState." + ada.toStdString()));
    EXPECT_EQ(AccountStore::trimmed(QStringLiteral(" a@x.y\n")), QStringLiteral("a@x.y\n"));
}

TEST_F(SignInFlowsTest, SecondStepThenCode) {
    service.userById(ada)->twoStep = true;
    QString pending;
    try {
        test::waitOrThrow(store->signIn(QStringLiteral("ada@example.com"), QStringLiteral(" pw ")));
        ADD_FAILURE() << "no second step";
    } catch (const api::TwoStepSignInRequired& required) {
        pending = required.pendingToken();
        EXPECT_FALSE(required.passkeyAvailable());
    }
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(tokens->load());
    test::waitOrThrow(store->verifyTwoStep(pending, service.lastCode(pending)));
    EXPECT_EQ(store->state()->user.id, ada);
}

TEST_F(SignInFlowsTest, SignUpThenSignInAndATakenAddress) {
    test::waitOrThrow(store->signUp(QStringLiteral(" Grace "), QStringLiteral("Hopper\t"), QStringLiteral(" grace@example.com"),
                                    QStringLiteral("secret")));
    EXPECT_EQ(body(QStringLiteral("auth/signup")),
              R"({"email":"grace@example.com","password":"secret","first_name":"Grace","last_name":"Hopper"})");
    EXPECT_EQ(store->state()->user.email, QStringLiteral("grace@example.com"));

    const int logins = service.http().count("POST", service.v1(QStringLiteral("auth/login")));
    EXPECT_THROW(test::waitOrThrow(store->signUp("A", "B", QStringLiteral("ada@example.com"), "x")), api::APIError);
    EXPECT_EQ(service.http().count("POST", service.v1(QStringLiteral("auth/login"))), logins);
}

TEST_F(SignInFlowsTest, EmailCodeSignIn) {
    test::waitOrThrow(store->sendSignInCode(QStringLiteral(" ada@example.com ")));
    EXPECT_EQ(body(QStringLiteral("auth/magic-auth/send")), R"({"email":"ada@example.com"})");
    test::waitOrThrow(store->verifySignInCode(QStringLiteral("ada@example.com"), service.lastCode(QStringLiteral("ada@example.com"))));
    EXPECT_EQ(store->state()->user.id, ada);
}

TEST_F(SignInFlowsTest, GoogleInTheBrowserWithPkce) {
    service.state["browser_user"] = ada.toStdString();
    test::waitOrThrow(store->signInWithGoogle());
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->state()->user.id, ada);

    ASSERT_EQ(opened.size(), 1);
    const QUrlQuery start(opened[0]);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/v1/auth/google/start"));
    EXPECT_EQ(start.queryItemValue(QStringLiteral("client")), QStringLiteral("linux"));
    EXPECT_EQ(start.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    const json handoff = json::parse(body(QStringLiteral("auth/handoff")));
    EXPECT_EQ(handoff.size(), 2u);
    EXPECT_EQ(QString::fromStdString(handoff["code_verifier"]).size(), 43);
}

TEST_F(SignInFlowsTest, SignInWithAppleAdoptsTheAccountAndNamesANewOne) {
    fakes::installAppleSignInRoutes(service);
    auto& added = service.addUser(QStringLiteral("grace@example.com"));
    added.firstName.clear();  // an Apple ID that never told its name
    const QString grace = added.id;
    service.state["apple_identities"]["apple-token"] = grace.toStdString();
    test::waitOrThrow(store->signInWithApple(QStringLiteral("apple-token"), QStringLiteral("code"), QStringLiteral("Grace"),
                                             std::nullopt));
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->state()->user.id, grace);
    EXPECT_EQ(body(QStringLiteral("auth/apple")),
              R"({"identity_token":"apple-token","authorization_code":"code","full_name":{"first":"Grace"}})");
    EXPECT_EQ(service.userById(grace)->firstName, QStringLiteral("Grace"));
    EXPECT_TRUE(defaults.contains("account.lastState." + grace.toStdString()));

    // A refused credential changes nothing.
    EXPECT_THROW(test::waitOrThrow(store->signInWithApple(QStringLiteral("forged"))), api::APIError);
    EXPECT_EQ(store->state()->user.id, grace);
}

TEST_F(SignInFlowsTest, CodeWithAnotherVerifierIsRefused) {
    service.state["browser_user"] = ada.toStdString();
    // Someone who learned the code tries to exchange it with a verifier of their own first.
    interceptCallback = [this](const QUrl& callback) {
        const QString code = QUrlQuery(callback).queryItemValue(QStringLiteral("code"));
        ClientAccountService other(*client);
        try {
            test::waitOrThrow(other.handoff(code, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")));
            ADD_FAILURE() << "a code was exchanged with the wrong verifier";
        } catch (const api::APIError&) {
        }
    };
    EXPECT_THROW(test::waitOrThrow(store->signInWithGoogle()), api::APIError);  // the code is spent
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(tokens->load());
}

TEST_F(SignInFlowsTest, DeclinedAtTheProviderAndSingleSignOn) {
    service.state["browser_error"] = "access_denied";
    try {
        test::waitOrThrow(store->signInWithAppleInBrowser());
        ADD_FAILURE() << "no error";
    } catch (const ServerSignInError& error) {
        EXPECT_EQ(error.kind(), ServerSignInError::Kind::denied);
    }
    service.state.erase("browser_error");

    service.state["sso_domains"] = {"example.com"};
    EXPECT_TRUE(test::waitOrThrow(store->lookUpSingleSignOn(QStringLiteral(" ada@example.com\t"))));
    EXPECT_FALSE(test::waitOrThrow(store->lookUpSingleSignOn(QStringLiteral("a+b&c=d e@x.y"))));
    const auto lookups = service.http().requests("GET", service.v1(QStringLiteral("auth/sso/lookup")));
    EXPECT_EQ(lookups.last().queryText, QStringLiteral("email=a%2Bb%26c%3Dd%20e@x.y"));

    test::waitOrThrow(store->signInWithSingleSignOn(QStringLiteral(" ada@example.com ")));
    EXPECT_EQ(store->state()->user.id, ada);
    EXPECT_EQ(QUrlQuery(opened.last()).queryItems().first().second, QStringLiteral("ada@example.com"));
}

// ---- Passkeys, with a fake authenticator in place of the platform's

#include "fakes/PasskeyRoutes.h"
#include "api/VeltoClient.h"

namespace {
class FakeAuthenticator final : public AccountPlatform {
public:
    QString userId;
    bool cancels = false;
    int ceremonies = 0;
    QString platformName() const override { return QStringLiteral("linux"); }
    QString passkeyDeviceName() const override { return QStringLiteral("Velto on Studio"); }
    QCoro::Task<QUrl> open(QUrl) override { co_return QUrl(); }
    void cancelOpen() override {}
    QCoro::Task<Passkey::Assertion> assertPasskey(Passkey::SignInOptions options) override {
        ++ceremonies;
        if (cancels) throw PasskeyUnavailable();
        const QByteArray clientData =
            QByteArray::fromStdString(json{{"type", "webauthn.get"}, {"challenge", options.challenge.toStdString()}}.dump());
        co_return Passkey::Assertion{"credential-1", clientData, "authenticator", "signature", userId.toUtf8()};
    }
    QCoro::Task<Passkey::Registration> registerPasskey(Passkey::RegistrationOptions options) override {
        ++ceremonies;
        co_return Passkey::Registration{options.userIDData().value_or(QByteArray()), "{}", "attestation"};
    }
};

class PasskeyFlowsTest : public SignInFlowsTest {
protected:
    PasskeyFlowsTest() {
        fakes::installPasskeyRoutes(service);
        authenticator.userId = ada;
        passkeyStore = std::make_unique<AccountStore>(*accountService, parked, &defaults, &authenticator);
    }
    FakeAuthenticator authenticator;
    std::unique_ptr<AccountStore> passkeyStore;
};
}  // namespace

TEST_F(PasskeyFlowsTest, SignInWithAPasskey) {
    authenticator.cancels = true;
    EXPECT_THROW(test::waitOrThrow(passkeyStore->signInWithPasskey()), PasskeyUnavailable);
    EXPECT_EQ(service.http().count("POST", service.v1(QStringLiteral("auth/passkeys/verify"))), 0);
    EXPECT_FALSE(passkeyStore->isSignedIn());

    authenticator.cancels = false;
    test::waitOrThrow(passkeyStore->signInWithPasskey());
    ASSERT_TRUE(passkeyStore->isSignedIn());
    EXPECT_EQ(passkeyStore->state()->user.id, ada);
}

TEST_F(PasskeyFlowsTest, PasskeyAsTheSecondStepAndRegistering) {
    test::waitOrThrow(passkeyStore->completeTwoStepWithPasskey(QStringLiteral("pending-1")));
    EXPECT_EQ(passkeyStore->state()->user.id, ada);
    const auto status = passkeyStore->status();

    const auto added = test::waitOrThrow(passkeyStore->registerPasskey());
    EXPECT_EQ(added.name, QStringLiteral("Velto on Studio"));
    EXPECT_EQ(passkeyStore->status(), status);
    const auto listed = test::waitOrThrow(passkeyStore->passkeys());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], added);
}

// The store can go (the app closing) while the browser, the service or an authenticator is being
// waited for: the sign-in stops there, and nothing more is asked or exchanged for it.
TEST_F(PasskeyFlowsTest, SignInsThatResumeAfterTheStoreIsGoneStop) {
    service.state["browser_user"] = ada.toStdString();
    auto browser = store->signInWithGoogle();
    auto passkey = passkeyStore->signInWithPasskey();
    auto second = passkeyStore->completeTwoStepWithPasskey(QStringLiteral("pending-1"));
    store.reset();
    passkeyStore.reset();
    ASSERT_TRUE(test::spinUntil([&] { return browser.isReady() && passkey.isReady() && second.isReady(); }, 5000));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(service.http().count("POST", service.v1(QStringLiteral("auth/handoff"))), 0);
    EXPECT_EQ(authenticator.ceremonies, 0);
    EXPECT_FALSE(tokens->load());

    // Registering a passkey, signed in: the ceremony is never begun for a store that is gone.
    passkeyStore = std::make_unique<AccountStore>(*accountService, parked, &defaults, &authenticator);
    test::waitOrThrow(passkeyStore->signInWithPasskey());
    const int ceremonies = authenticator.ceremonies;
    auto registering = passkeyStore->registerPasskey();
    passkeyStore.reset();
    ASSERT_TRUE(test::spinUntil([&] { return registering.isReady(); }, 5000));
    EXPECT_THROW(test::waitOrThrow(std::move(registering)), PasskeyUnavailable);
    EXPECT_EQ(authenticator.ceremonies, ceremonies);
}
