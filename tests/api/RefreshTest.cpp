// One refresh for many rejected requests; the rules that keep tokens with their user.
#include "ClientFixture.h"

#include "api/Jwt.h"

using namespace velto::api;
using namespace velto::api::testing;

namespace {
// Lets every request see its 401 before the refresh answers.
void slowRefresh(FakeVeltoService& service, int ms) {
    auto& http = service.http();
    http.script("POST", service.v1("auth/refresh"), [&http, ms](const HttpRequest& r) { return http.routeAnswer(r).after(ms); }, -1);
}
}  // namespace

TEST_F(ClientTest, TenConcurrentUnauthorizedAnswersShareOneRefresh) {
    signIn();
    service.expireAccessTokens();
    slowRefresh(service, 300);
    std::vector<QCoro::Task<QByteArray>> tasks;
    for (int i = 0; i < 10; ++i) tasks.push_back(client->send({.path = "state"}));
    for (auto& task : tasks) EXPECT_FALSE(wait(std::move(task)).isEmpty());

    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 1);
    const auto states = service.http().requests("GET", service.v1("state"));
    ASSERT_EQ(states.size(), 20);
    const QByteArray fresh = "Bearer " + store->load()->accessToken.toUtf8();
    int resent = 0;
    for (const auto& r : states) resent += r.header("Authorization") == fresh;
    EXPECT_EQ(resent, 10);
    const auto refresh = service.http().requests("POST", service.v1("auth/refresh")).first();
    EXPECT_FALSE(refresh.hasHeader("Content-Type"));
}

TEST_F(ClientTest, LateUnauthorizedAfterARefreshResendsWithoutAnother) {
    const auto old = signIn();
    // The store already holds newer tokens of the same user when the 401 comes back.
    const auto user = jwtStringClaim("sub", old.accessToken);
    service.http().script("GET", service.v1("state"), [&](const HttpRequest&) {
        const auto newer = service.issueTokens(*user);
        store->save({newer.accessToken, newer.refreshToken});
        return FakeVeltoService::unauthorized();
    });
    wait(client->send({.path = "state"}));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
    EXPECT_EQ(service.http().count("GET", service.v1("state")), 2);
}

TEST_F(ClientTest, AnotherUsersTokensMakeTheRequestFailWithoutRefresh) {
    signIn("ada@example.com");
    service.http().script("GET", service.v1("state"), [&](const HttpRequest&) {
        const auto other = service.issueTokens(service.addUser("bob@example.com").id);
        store->save({other.accessToken, other.refreshToken});
        return HttpResponse::error(401, "sign_in_expired", "Ada's session ended");
    });
    EXPECT_EQ(failure<APIError>(client->send({.path = "state"})), APIError::signInExpired("Ada's session ended"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
    EXPECT_EQ(service.http().count("GET", service.v1("state")), 1);
}

TEST_F(ClientTest, TokensWithoutSubjectAreNotTakenForTheSameUser) {
    store->save({"opaque-access-1", "opaque-refresh-1"});
    service.http().script("GET", service.v1("state"), [&](const HttpRequest&) {
        store->save({"opaque-access-2", "opaque-refresh-2"});
        return FakeVeltoService::unauthorized();
    });
    EXPECT_EQ(failure<APIError>(client->send({.path = "state"})).kind(), APIError::Kind::unauthorized);
    EXPECT_EQ(service.http().count("GET", service.v1("state")), 1);
}

TEST_F(ClientTest, RotatedElsewhereHandsTheTokensOverAndKeepsTheStore) {
    const auto old = signIn();
    service.expireAccessTokens();
    QString usedRefresh;
    SessionTokens handed;
    client->setOnTokensRotatedElsewhere([&](const QString& used, const SessionTokens& issued) {
        usedRefresh = used;
        handed = issued;
    });
    const SessionTokens newer{"newer-access", "newer-refresh"};
    auto& http = service.http();
    http.script("POST", service.v1("auth/refresh"), [&](const HttpRequest& r) {
        store->save(newer);  // a sign-in finished while the refresh ran
        return http.routeAnswer(r);
    });
    EXPECT_EQ(failure<APIError>(client->send({.path = "state"})), APIError::unauthorized("Not signed in"));
    EXPECT_EQ(usedRefresh, old.refreshToken);
    EXPECT_FALSE(handed.accessToken.isEmpty());
    EXPECT_EQ(store->load(), newer);
}

TEST_F(ClientTest, FailedRefreshReportsTheFirstAnswerAndIsNotItselfRefreshed) {
    signIn();
    service.expireAccessTokens();
    service.expireRefreshTokens();
    service.http().script("GET", service.v1("state"), HttpResponse::error(401, "sign_in_expired", "first"));
    EXPECT_EQ(failure<APIError>(client->send({.path = "state"})), APIError::signInExpired("first"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 1);
}

TEST_F(ClientTest, SecondUnauthorizedAfterRefreshIsMappedFromTheSecondAnswer) {
    signIn();
    service.expireAccessTokens();
    service.http().script("GET", service.v1("state"), HttpResponse::error(401, "x", "first"));
    service.http().script("GET", service.v1("state"), HttpResponse::error(401, "sign_in_expired", "second"));
    EXPECT_EQ(failure<APIError>(client->send({.path = "state"})), APIError::signInExpired("second"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 1);
}

TEST_F(ClientTest, NoStoredTokensMeansNoRefresh) {
    EXPECT_EQ(failure<APIError>(client->send({.path = "state"})), APIError::unauthorized("Not signed in"));
    EXPECT_FALSE(last().hasHeader("Authorization"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
    EXPECT_EQ(failure<APIError>(client->refreshTokens()), APIError::unauthorized());
}

TEST_F(ClientTest, RefreshAnswerMissingATokenFails) {
    signIn();
    service.expireAccessTokens();
    service.http().script("POST", service.v1("auth/refresh"), HttpResponse::data({{"access_token", "only"}}));
    EXPECT_EQ(failure<APIError>(client->send({.path = "state"})).kind(), APIError::Kind::unauthorized);
}
