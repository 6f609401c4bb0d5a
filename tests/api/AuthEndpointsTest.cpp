// Sign-in, sign-up, codes, the second step, sign-out and e-mail verification against the fake.
#include "ClientFixture.h"
#include "fakes/AppleSignInRoutes.h"

#include "core/Strings.h"
#include "api/VeltoClient.h"

using namespace velto::api;
using namespace velto::api::testing;

TEST_F(ClientTest, SignInStoresTheTokensAndReadsTheState) {
    service.addUser("ada@example.com", "secret");
    const auto state = wait(client->signIn("ada@example.com", "secret"));
    EXPECT_EQ(state.user.email, "ada@example.com");
    const auto login = lastTo("POST", "auth/login");
    EXPECT_EQ(login.body, R"({"email":"ada@example.com","password":"secret"})");
    EXPECT_FALSE(login.hasHeader("Authorization"));
    ASSERT_TRUE(store->load());
    EXPECT_EQ(lastTo("GET", "state").header("Authorization"), "Bearer " + store->load()->accessToken.toUtf8());

    EXPECT_EQ(failure<APIError>(client->signIn("ada@example.com", "wrong")), APIError::unauthorized("Wrong e-mail or password"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
}

TEST_F(ClientTest, SecondStepIsRaisedAndNothingIsStored) {
    auto& user = service.addUser("ada@example.com", "secret");
    user.twoStep = true;
    user.passkeyAvailable = true;
    const auto step = failure<TwoStepSignInRequired>(client->signIn("ada@example.com", "secret"));
    EXPECT_TRUE(step.passkeyAvailable());
    EXPECT_EQ(store->load(), std::nullopt);

    const QString code = service.lastCode(step.pendingToken());
    wait(client->verifyTwoStep(step.pendingToken(), code));
    EXPECT_EQ(lastTo("POST", "auth/mfa/verify").json(),
              (nlohmann::json{{"pending_authentication_token", step.pendingToken().toStdString()}, {"code", code.toStdString()}}));
    EXPECT_TRUE(store->load());
}

TEST_F(ClientTest, CompletionRules) {
    const QString unexpected = velto::core::strings::text("core.api.error.unexpected_sign_in");
    struct Case {
        LoginResponse response;
        const char* expect;  // "two-step", "two-step-no-passkey", "unexpected", "stored"
    };
    const std::vector<Case> cases = {
        {{"mfa_required", std::nullopt, std::nullopt, std::nullopt, "pend"}, "two-step-no-passkey"},
        {{"mfa_required", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, "unexpected"},
        {{"ok", std::nullopt, "a", std::nullopt}, "unexpected"},
        {{"whatever", std::nullopt, "a", "r"}, "stored"},
    };
    signIn();  // a user the fake knows, for GET state
    for (const auto& c : cases) {
        store->clear();
        const std::string expect = c.expect;
        if (expect == "two-step-no-passkey") {
            const auto step = failure<TwoStepSignInRequired>(client->completeSignIn(c.response));
            EXPECT_EQ(step, TwoStepSignInRequired("pend", false));
            EXPECT_EQ(store->load(), std::nullopt);
        } else if (expect == "unexpected") {
            EXPECT_EQ(failure<APIError>(client->completeSignIn(c.response)), APIError::network(unexpected));
            EXPECT_EQ(store->load(), std::nullopt);
        } else {
            // The fake does not know these tokens: the state read fails, the tokens stay stored.
            EXPECT_THROW(wait(client->completeSignIn(c.response)), APIError);
            EXPECT_EQ(store->load(), (SessionTokens{"a", "r"}));
            EXPECT_EQ(lastTo("GET", "state").header("Authorization"), "Bearer a");
        }
    }
}

TEST_F(ClientTest, SignUpThenSignsIn) {
    wait(client->signUp("Ada", "Lovelace", "ada@example.com", "secret"));
    const auto requests = service.http().requests();
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests[0].path, "/v1/auth/signup");
    EXPECT_EQ(requests[0].body, R"({"email":"ada@example.com","password":"secret","first_name":"Ada","last_name":"Lovelace"})");
    EXPECT_EQ(requests[1].path, "/v1/auth/login");
    EXPECT_EQ(requests[1].body, R"({"email":"ada@example.com","password":"secret"})");
    EXPECT_TRUE(store->load());
}

TEST_F(ClientTest, CodesAndPasswordReset) {
    wait(client->requestPasswordReset("ada@example.com"));
    EXPECT_EQ(lastTo("POST", "auth/forgot-password").body, R"({"email":"ada@example.com"})");
    wait(client->sendSignInCode("ada@example.com"));
    EXPECT_EQ(lastTo("POST", "auth/magic-auth/send").body, R"({"email":"ada@example.com"})");
    const QString code = service.lastCode("ada@example.com");
    EXPECT_THROW(wait(client->verifySignInCode("ada@example.com", "000000")), APIError);
    const auto state = wait(client->verifySignInCode("ada@example.com", code));
    EXPECT_EQ(state.user.email, "ada@example.com");
    EXPECT_EQ(lastTo("POST", "auth/magic-auth/verify").json()["code"], code.toStdString());
    for (const char* path : {"auth/forgot-password", "auth/magic-auth/send", "auth/magic-auth/verify"})
        EXPECT_FALSE(lastTo("POST", path).hasHeader("Authorization")) << path;
}

TEST_F(ClientTest, SignOutClearsEverythingEvenWhenTheServiceFails) {
    const auto tokens = signIn();
    client->askFileLinks().store("f", {QUrl("http://127.0.0.1/f"), {}});
    wait(client->signOut());
    EXPECT_EQ(lastTo("POST", "auth/logout").header("Authorization"), "Bearer " + tokens.accessToken.toUtf8());
    EXPECT_EQ(store->load(), std::nullopt);
    EXPECT_TRUE(client->askFileLinks().isEmpty());

    // Without tokens nothing is sent; with a failing service it still clears.
    service.http().clearRequests();
    wait(client->signOut());
    EXPECT_EQ(service.http().requests().size(), 0);
    signIn();
    service.http().script("POST", service.v1("auth/logout"), HttpResponse::dropped(), 2);
    wait(client->signOut());
    EXPECT_EQ(store->load(), std::nullopt);

    const auto other = service.issueTokens(service.addUser("bob@example.com").id);
    wait(client->signOutSession(other.accessToken));
    EXPECT_EQ(lastTo("POST", "auth/logout").header("Authorization"), "Bearer " + other.accessToken.toUtf8());
    EXPECT_THROW(wait(client->signOutSession(other.accessToken)), APIError);
}

TEST_F(ClientTest, EmailVerificationCarriesTheRefreshToken) {
    EXPECT_EQ(failure<APIError>(client->resendVerificationEmail()), APIError::unauthorized());
    EXPECT_EQ(failure<APIError>(client->verifyEmail("1")), APIError::unauthorized());
    EXPECT_EQ(service.http().requests().size(), 0);

    const auto tokens = signIn();
    wait(client->resendVerificationEmail());
    const auto resend = lastTo("POST", "auth/email/resend");
    EXPECT_EQ(resend.header("Authorization"), "Bearer " + tokens.refreshToken.toUtf8());
    EXPECT_EQ(resend.header("Accept"), "application/json");
    EXPECT_EQ(resend.header("X-Velto-Locale"), "en");
    EXPECT_FALSE(resend.hasHeader("Content-Type"));

    const auto cooldown = failure<VerificationCooldown>(client->resendVerificationEmail());
    EXPECT_EQ(cooldown.seconds(), 60);
    EXPECT_EQ(cooldown.underlying(), APIError::server(429, "Please wait before asking again"));

    const QString code = service.lastCode("verify:" + service.userByEmail("ada@example.com")->id);
    wait(client->verifyEmail(code));
    EXPECT_EQ(lastTo("POST", "auth/email/verify").body, "{\"code\":\"" + code.toUtf8() + "\"}");
    EXPECT_EQ(lastTo("POST", "auth/email/verify").header("Authorization"), "Bearer " + tokens.refreshToken.toUtf8());

    service.expireRefreshTokens();
    EXPECT_EQ(failure<APIError>(client->resendVerificationEmail()), APIError::signInExpired("Please sign in again"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
}

TEST(VerificationCooldown, SecondsFromTheBody) {
    const std::vector<std::pair<const char*, int>> cases = {
        {R"({"retry_after_seconds":30})", 30}, {R"({"retry_after_seconds":0})", 1}, {R"({"retry_after_seconds":-5})", 1},
        {R"({"retry_after_seconds":2.5})", 120}, {R"({"retry_after_seconds":"30"})", 120}, {R"({})", 120},
        {"", 120}, {"[30]", 120},
    };
    for (const auto& [body, seconds] : cases) EXPECT_EQ(VeltoClient::verificationCooldownSeconds(body), seconds) << body;
}

TEST_F(ClientTest, SignInWithAppleSendsOnlyThePartsItHas) {
    velto::fakes::installAppleSignInRoutes(service);
    auto& user = service.addUser("ada@example.com");
    service.state["apple_identities"]["id-token"] = user.id.toStdString();
    using nlohmann::json;
    using Opt = std::optional<QString>;
    struct Case {
        Opt code, first, last;
        json body;
    };
    const Case cases[] = {
        {{}, {}, {}, {{"identity_token", "id-token"}}},
        {QString("c1"), {}, {}, {{"identity_token", "id-token"}, {"authorization_code", "c1"}}},
        {{}, QString("Ada"), {}, {{"identity_token", "id-token"}, {"full_name", {{"first", "Ada"}}}}},
        {QString("c2"), QString(""), QString("Lovelace"),
         {{"identity_token", "id-token"}, {"authorization_code", "c2"}, {"full_name", {{"first", ""}, {"last", "Lovelace"}}}}},
    };
    for (const auto& c : cases) {
        store->clear();
        const auto state = wait(client->signInWithApple("id-token", c.code, c.first, c.last));
        EXPECT_EQ(state.user.id, user.id);
        const auto sent = lastTo("POST", "auth/apple");
        EXPECT_EQ(sent.json(), c.body) << sent.body.toStdString();
        EXPECT_FALSE(sent.hasHeader("Authorization"));
        EXPECT_TRUE(store->load());
    }
    EXPECT_EQ(VeltoClient::appleSignInBody("t", {}, {}, QString("L")).dump(), R"({"identity_token":"t","full_name":{"last":"L"}})");

    store->clear();
    EXPECT_EQ(failure<APIError>(client->signInWithApple("forged", {}, {}, {})), APIError::unauthorized("Unknown Apple ID"));
    EXPECT_FALSE(store->load());
    user.twoStep = true;
    failure<TwoStepSignInRequired>(client->signInWithApple("id-token", {}, {}, {}));
    EXPECT_FALSE(store->load());
    service.http().script("POST", service.v1("auth/apple"), HttpResponse::data("nope"));
    EXPECT_EQ(failure<APIError>(client->signInWithApple("id-token", {}, {}, {})), VeltoClient::unexpectedResponse("auth/apple"));
}

// The requests whose answer is not read still need the service's answer: empty or JSON. An HTML page
// with status 200 (a captive portal's) means nothing was sent.
TEST_F(ClientTest, AnAnswerThatIsNotJsonIsAFailureNotASentCode) {
    const auto html = HttpResponse::text(200, "<!DOCTYPE html><html><body>Wi-Fi sign-in</body></html>", "text/html");
    const QString unexpectedSend = VeltoClient::unexpectedResponse(QStringLiteral("auth/magic-auth/send")).text();
    service.http().script("POST", service.v1("auth/magic-auth/send"), html);
    EXPECT_EQ(failure<APIError>(client->sendSignInCode("ada@example.com")).text(), unexpectedSend);
    service.http().script("POST", service.v1("auth/forgot-password"), html);
    EXPECT_EQ(failure<APIError>(client->requestPasswordReset("ada@example.com")),
              VeltoClient::unexpectedResponse(QStringLiteral("auth/forgot-password")));
    service.http().script("POST", service.v1("auth/magic-auth/send"), HttpResponse::text(200, "{\"data\":", "application/json"));
    EXPECT_THROW(wait(client->sendSignInCode("ada@example.com")), APIError);
    // An empty answer and any JSON are what the service sends.
    service.http().script("POST", service.v1("auth/magic-auth/send"), HttpResponse::empty(204));
    EXPECT_NO_THROW(wait(client->sendSignInCode("ada@example.com")));
    service.http().script("POST", service.v1("auth/magic-auth/send"), HttpResponse::text(200, " {} \n", "application/json"));
    EXPECT_NO_THROW(wait(client->sendSignInCode("ada@example.com")));

    signIn();
    service.http().script("POST", service.v1("auth/email/resend"), html);
    EXPECT_EQ(failure<APIError>(client->resendVerificationEmail()),
              VeltoClient::unexpectedResponse(QStringLiteral("auth/email/resend")));
    service.http().script("POST", service.v1("auth/email/verify"), html);
    EXPECT_EQ(failure<APIError>(client->verifyEmail("123456")), VeltoClient::unexpectedResponse(QStringLiteral("auth/email/verify")));
}
