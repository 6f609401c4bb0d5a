// The send path: URLs, headers, bodies, envelopes, dates, failure mapping, the transport's safety.
#include "ClientFixture.h"

#include "api/LoginResponse.h"
#include "core/CoreStrings.h"
#include "core/Strings.h"
#include "fakes/FakeHttpServer.h"
#include "api/VeltoClient.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

using namespace velto::api;
using namespace velto::api::testing;
using velto::fakes::FakeHttpServer;

namespace {

struct DateHolder {
    QDateTime at;
    static DateHolder fromJson(const wire::json& value) { return {wire::required<QDateTime>(value, "at")}; }
};

class ApiRootTest : public ClientTest {
protected:
    ApiRootTest() : ClientTest(QStringLiteral("/api")) {}
};

}  // namespace

TEST_F(ApiRootTest, RootWithApiPathKeepsItBeforeV1) {
    signIn();
    wait(client->send({.path = QStringLiteral("state")}));
    EXPECT_EQ(last().target, "/api/v1/state");
    EXPECT_EQ(client->baseURL().path(), QStringLiteral("/api/v1"));
}

TEST_F(ClientTest, UrlKeepsTheQueryExactlyAndDropsAnEmptyOne) {
    EXPECT_EQ(VeltoClient::makeURL(QUrl("http://h/v1"), "meetings?limit=50&before=2025-01-01T00%3A00%3A00Z")
                  .toString(QUrl::FullyEncoded),
              "http://h/v1/meetings?limit=50&before=2025-01-01T00%3A00%3A00Z");
    EXPECT_EQ(VeltoClient::makeURL(QUrl("http://h/v1"), "meetings").toString(), "http://h/v1/meetings");
    EXPECT_FALSE(VeltoClient::makeURL(QUrl("http://h/v1"), "meetings?").hasQuery());
    EXPECT_EQ(VeltoClient::makeURL(QUrl("http://h/api/v1"), "meetings/abc/speakers").path(), "/api/v1/meetings/abc/speakers");

    service.http().route("GET", service.v1("meetings"), [](const HttpRequest&) { return HttpResponse::data({}); });
    wait(client->send({.path = "meetings?limit=50&before=2025-01-01T00%3A00%3A00Z", .authorized = false}));
    EXPECT_EQ(last().target, "/v1/meetings?limit=50&before=2025-01-01T00%3A00%3A00Z");
    EXPECT_EQ(last().query("before"), "2025-01-01T00:00:00Z");
}

TEST_F(ClientTest, IdentifiersCannotRetargetARequest) {
    service.http().route("GET", service.v1("meetings/{id}"), [](const HttpRequest& r) {
        return HttpResponse::data(r.param("id").toStdString());
    });
    EXPECT_THROW(VeltoClient::pathSegment(".."), APIError);
    EXPECT_THROW(VeltoClient::pathSegment("."), APIError);
    EXPECT_THROW(VeltoClient::pathSegment(""), APIError);
    for (const QString& id : {QStringLiteral("a/b"), QStringLiteral("../x"), QStringLiteral("x?y=1&z#f"), QStringLiteral("50%")}) {
        const QByteArray bytes = wait(client->send({.path = "meetings/" + VeltoClient::pathSegment(id), .authorized = false}));
        EXPECT_EQ(VeltoClient::decodeData<QString>(bytes, "m"), id) << id.toStdString();
        EXPECT_TRUE(last().path.startsWith("/v1/meetings/")) << last().target.constData();
        EXPECT_TRUE(last().queryText.isEmpty());
    }
    EXPECT_EQ(VeltoClient::queryValue("a b&c=d/é-_"), "a%20b%26c%3Dd%2F%C3%A9%2D%5F");
}

TEST_F(ClientTest, HeadersInOrderWithTokenLocaleAndDeviceKey) {
    const auto tokens = signIn();
    wait(client->send({.path = "state", .deviceKey = QStringLiteral("dk-1")}));
    const HttpRequest request = last();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("X-Velto-Locale"), "en");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + tokens.accessToken.toUtf8());
    EXPECT_EQ(request.header("X-Device-Key"), "dk-1");
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_TRUE(request.body.isEmpty());
    const auto names = request.headerNames();
    EXPECT_LT(names.indexOf("accept"), names.indexOf("x-velto-locale"));
    EXPECT_LT(names.indexOf("x-velto-locale"), names.indexOf("authorization"));
    EXPECT_LT(names.indexOf("authorization"), names.indexOf("x-device-key"));
}

TEST_F(ClientTest, UnauthorizedRequestCarriesNoTokenAndItsLocaleBeforeSignIn) {
    signIn();
    service.http().route("POST", service.v1("auth/login"), [](const HttpRequest&) { return HttpResponse::data({}); });
    wait(client->send({.path = "auth/login", .method = "POST", .body = nlohmann::ordered_json{{"email", "a@b"}}, .authorized = false}));
    const HttpRequest request = last();
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("X-Device-Key"));
    EXPECT_EQ(request.header("X-Velto-Locale"), "en");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body, R"({"email":"a@b"})");
}

TEST_F(ClientTest, PostWithoutBodyHasNoContentType) {
    service.http().route("POST", service.v1("auth/logout"), [](const HttpRequest&) { return HttpResponse::empty(204); });
    const QByteArray bytes = wait(client->send({.path = "auth/logout", .method = "POST", .authorized = false}));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(last().hasHeader("Content-Type"));
    EXPECT_TRUE(last().body.isEmpty());
}

TEST_F(ClientTest, RawBodyWinsOverJsonBody) {
    service.http().route("PUT", service.v1("upload"), [](const HttpRequest&) { return HttpResponse::empty(200); });
    wait(client->send({.path = "upload", .method = "PUT", .body = nlohmann::ordered_json{{"x", 1}},
                       .authorized = false, .rawBody = RawBody{"\x89PNG", "image/png"}}));
    EXPECT_EQ(last().header("Content-Type"), "image/png");
    EXPECT_EQ(last().body, "\x89PNG");
}

TEST_F(ClientTest, TokenArgumentIsUsedAndItsUnauthorizedIsNotRefreshed) {
    signIn();
    service.http().script("GET", service.v1("auth/organizations"), HttpResponse::error(401, "sign_in_expired", "again"));
    const auto error = failure<APIError>(client->send({.path = "auth/organizations", .token = QStringLiteral("refresh-xyz")}));
    EXPECT_EQ(error, APIError::signInExpired("again"));
    EXPECT_EQ(last().header("Authorization"), "Bearer refresh-xyz");
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
}

TEST_F(ClientTest, EmptySuccessAnswerReadsAsUnexpectedResponse) {
    service.http().route("GET", service.v1("state"), [](const HttpRequest&) { return HttpResponse::empty(204); });
    const QByteArray bytes = wait(client->send({.path = "state", .authorized = false}));
    EXPECT_TRUE(bytes.isEmpty());
    try {
        VeltoClient::decodeData<nlohmann::json>(bytes, "state");
        FAIL();
    } catch (const APIError& error) {
        EXPECT_EQ(error.kind(), APIError::Kind::network);
        EXPECT_EQ(error.text(), velto::core::CoreStrings::apiErrorUnexpectedResponse(QStringLiteral("state")));
        EXPECT_TRUE(error.text().contains(QLatin1String("state")));
    }
}

TEST(Decoding, DatesAreStrictAndEnvelopesNeedTheirKeys) {
    const auto date = VeltoClient::decodeData<DateHolder>(R"({"data":{"at":"2025-03-04T09:15:30Z"}})", "p");
    EXPECT_EQ(date.at, QDateTime(QDate(2025, 3, 4), QTime(9, 15, 30), Qt::UTC));
    const auto fractional = VeltoClient::decodeData<DateHolder>(R"({"data":{"at":"2025-03-04T09:15:30.250Z"}})", "p");
    EXPECT_EQ(fractional.at.time().msec(), 250);
    for (const char* bad : {R"({"data":{"at":"2025-03-04"}})", R"({"data":{}})", R"({})", "", "<html>",
                            R"({"data":{"at":"2025-03-04T09:15Z"}})"}) {
        EXPECT_THROW(VeltoClient::decodeData<DateHolder>(bad, "p"), APIError) << bad;
    }
    try {
        wire::decode<QDateTime>(wire::json("2025-03-04"));
    } catch (const DecodingError& error) {
        EXPECT_STREQ(error.what(), "Bad date 2025-03-04");
    }
    EXPECT_EQ(VeltoClient::decodeData<std::optional<int>>(R"({"data":null})", "p"), std::nullopt);
    EXPECT_THROW(VeltoClient::decodeData<std::optional<int>>(R"({})", "p"), APIError);
    using Meta = MetadataEnvelope<int, std::optional<int>>;
    EXPECT_EQ(VeltoClient::decodeResponse<Meta>(R"({"data":1,"metadata":null})", "p").data, 1);
    EXPECT_THROW(VeltoClient::decodeResponse<Meta>(R"({"data":1})", "p"), APIError);
}

// The failure table: status and body to the error thrown.
TEST_F(ClientTest, FailureMappingTable) {
    struct Case {
        int status;
        const char* body;
        std::optional<APIError> api;
        std::optional<SingleSignOnRequired> sso;
    };
    const std::vector<Case> cases = {
        {401, R"({"error":"sign_in_expired","message":"Sign in again"})", APIError::signInExpired("Sign in again"), {}},
        {401, R"({"message":["first","second"]})", APIError::unauthorized("first\nsecond"), {}},
        {401, R"({"message":""})", APIError::unauthorized(""), {}},
        {403, R"({"error":"sso_required","message":["a"]})", {}, SingleSignOnRequired()},
        {403, R"({"error":"sso_required","message":"Use SSO"})", {}, SingleSignOnRequired("Use SSO")},
        {403, R"({"message":["only"]})", APIError::forbidden("only"), {}},
        {404, R"({"message":"gone"})", APIError::notFound(), {}},
        {500, "<html><body>Oops</body></html>", APIError::server(500), {}},
        {502, R"({"error":7,"message":3})", APIError::server(502), {}},
        {409, R"({"message":"taken"})", APIError::server(409, "taken"), {}},
    };
    for (const auto& c : cases) {
        const auto error = [&]() -> std::exception_ptr {
            service.http().script("GET", service.v1("thing"), HttpResponse::text(c.status, c.body, "application/json"));
            try {
                wait(client->send({.path = "thing", .authorized = false}));
            } catch (...) {
                return std::current_exception();
            }
            return nullptr;
        }();
        ASSERT_TRUE(error) << c.status;
        try {
            std::rethrow_exception(error);
        } catch (const APIError& e) {
            ASSERT_TRUE(c.api) << c.body;
            EXPECT_EQ(e, *c.api) << c.body;
        } catch (const SingleSignOnRequired& e) {
            ASSERT_TRUE(c.sso) << c.body;
            EXPECT_EQ(e, *c.sso) << c.body;
        }
    }
    EXPECT_EQ(APIError::server(500).localizedDescription(), velto::core::strings::text("core.api.error.server"));
    EXPECT_EQ(APIError::notFound().localizedDescription(), velto::core::strings::text("core.api.error.not_found"));
    EXPECT_EQ(APIError::unauthorized().localizedDescription(), velto::core::strings::text("core.api.error.session_expired"));
    EXPECT_EQ(SingleSignOnRequired().localizedDescription(), velto::core::strings::text("core.account.error.sso_required"));
}

// The development service's broken mode: every fault it answers with reads as a typed error (the
// delayed answer, when it comes in time, as the answer itself), never as a success with a wrong value.
TEST_F(ClientTest, EachFaultOfABrokenServiceReadsAsATypedError) {
    using Fault = velto::fakes::FaultPlan::Fault;
    struct Named {
        QString name;
        static Named fromJson(const wire::json& value) { return {wire::required<QString>(value, "name")}; }
    };
    service.http().route("GET", service.v1("thing"), [](const HttpRequest&) {
        return HttpResponse::data({{"name", "a long enough name to be cut in half"}});
    });
    for (const Fault fault : {Fault::serverError, Fault::tooManyRequests, Fault::truncatedBody, Fault::malformedBody,
                              Fault::wrongType, Fault::delayed, Fault::closed}) {
        velto::fakes::FaultPlan plan;
        plan.share = 1;
        plan.cycle = {fault};
        plan.delayMs = 100;
        service.http().setFaults(plan);
        const auto outcome = [&]() -> std::optional<APIError> {
            try {
                const QByteArray bytes = wait(client->send({.path = "thing", .authorized = false, .timeout = 5}));
                EXPECT_EQ(VeltoClient::decodeData<Named>(bytes, "thing").name, "a long enough name to be cut in half");
                return std::nullopt;
            } catch (const APIError& e) {
                return e;
            }
        }();
        EXPECT_EQ(outcome.has_value(), fault != Fault::delayed) << int(fault);
    }
    service.http().setFaults({});
    EXPECT_EQ(VeltoClient::decodeData<Named>(wait(client->send({.path = "thing", .authorized = false})), "thing").name,
              "a long enough name to be cut in half");
    EXPECT_EQ(velto::fakes::FaultPlan::parse(QStringLiteral("0.25,7"))->seed, 7u);
    for (const char* bad : {"", "0", "1.5", "x", "0.2,y", "0.1,2,3"})
        EXPECT_FALSE(velto::fakes::FaultPlan::parse(QString::fromLatin1(bad))) << bad;
}

TEST_F(ClientTest, SingleSignOnCallbackFiresOnlyWhenATokenWasSent) {
    int calls = 0;
    client->setOnSingleSignOnRequired([&](const SingleSignOnRequired& e) {
        ++calls;
        EXPECT_EQ(e.message(), "Use SSO");
    });
    const auto sso = HttpResponse::error(403, "sso_required", "Use SSO");
    service.http().script("GET", service.v1("thing"), sso, 2);
    failure<SingleSignOnRequired>(client->send({.path = "thing", .authorized = false}));
    EXPECT_EQ(calls, 0);
    signIn();
    failure<SingleSignOnRequired>(client->send({.path = "thing"}));
    EXPECT_EQ(calls, 1);
}

TEST_F(ClientTest, TransportFailuresAndTimeoutsReadAsOffline) {
    // Qt re-sends a request once when a kept-alive connection closes without an answer.
    service.http().script("GET", service.v1("thing"), HttpResponse::dropped(), 2);
    EXPECT_EQ(failure<APIError>(client->send({.path = "thing", .authorized = false})), APIError::offline());
    service.http().script("GET", service.v1("thing"), HttpResponse::data(1).after(2000));
    EXPECT_EQ(failure<APIError>(client->send({.path = "thing", .authorized = false, .timeout = 0.2})), APIError::offline());

    VeltoClient nowhere(QUrl("http://127.0.0.1:1"), store, VeltoClient::sharedSession(), nullptr, "en");
    EXPECT_EQ(failure<APIError>(nowhere.send({.path = "state"})), APIError::offline());
}

// A cancel is the caller's own decision, not a lost connection: a request cancelled in flight or
// before it was sent fails as cancelled, and a timed-out one with a cancel that never fired
// still reads as offline.
TEST_F(ClientTest, ACancelledRequestFailsAsCancelledNotOffline) {
    service.http().script("GET", service.v1("thing"), HttpResponse::data(1).after(10000));
    auto inFlight = std::make_shared<RequestCancel>();
    QTimer::singleShot(200, [inFlight] { inFlight->cancel(); });
    QElapsedTimer elapsed;
    elapsed.start();
    failure<RequestCancelled>(client->send({.path = "thing", .authorized = false, .cancel = inFlight}));
    EXPECT_LT(elapsed.elapsed(), 5000);

    auto before = std::make_shared<RequestCancel>();
    before->cancel();
    failure<RequestCancelled>(client->send({.path = "thing", .authorized = false, .cancel = before}));

    // A path of its own, so that no answer scripted above can reach this request.
    service.http().script("GET", service.v1("slow"), HttpResponse::data(1).after(2000));
    EXPECT_EQ(failure<APIError>(client->send(
                  {.path = "slow", .authorized = false, .timeout = 0.2, .cancel = std::make_shared<RequestCancel>()})),
              APIError::offline());
}

namespace {
template <class T>
QCoro::Task<void> withoutValue(QCoro::Task<T> task) {
    co_await task;
}
}  // namespace

// A client destroyed while its requests wait for the service: each reply is aborted at once, each
// caller fails as cancelled, and neither the end of a request nor the answer that comes afterwards
// reaches the freed client (its refresh, its single-sign-on callback, its stores).
TEST_F(ClientTest, DestroyingTheClientEndsItsRequestsInFlightAsCancelled) {
    constexpr int heldMs = 800;
    int singleSignOnCalls = 0;
    struct Case {
        const char* name;
        QByteArray heldMethod;  // the request the service holds unanswered while the client goes
        QString heldPath;
        int callers;  // each awaits its own task
        std::function<void()> serve;
        std::function<QCoro::Task<void>(VeltoClient&)> start;
    };
    auto& http = service.http();
    const std::vector<Case> cases = {
        {"an answer that would succeed", "GET", "held/ok", 1,
         [&] { http.script("GET", service.v1("held/ok"), HttpResponse::data(1).after(heldMs)); },
         [](VeltoClient& c) { return withoutValue(c.send({.path = "held/ok", .authorized = false})); }},
        {"a rejected access token, which would start a refresh", "GET", "held/rejected", 1,
         [&] { http.script("GET", service.v1("held/rejected"), FakeVeltoService::unauthorized().after(heldMs)); },
         [](VeltoClient& c) { return withoutValue(c.send({.path = "held/rejected"})); }},
        {"single sign-on required, which would call back", "GET", "held/sso", 1,
         [&] { http.script("GET", service.v1("held/sso"), HttpResponse::error(403, "sso_required", "Use SSO").after(heldMs)); },
         [](VeltoClient& c) { return withoutValue(c.send({.path = "held/sso"})); }},
        {"the refresh two rejected requests wait for", "POST", "auth/refresh", 2,
         [&] {
             service.expireAccessTokens();
             http.script("POST", service.v1("auth/refresh"), [&http](const HttpRequest& r) { return http.routeAnswer(r).after(heldMs); });
         },
         [](VeltoClient& c) { return withoutValue(c.send({.path = "state"})); }},
        {"a verification e-mail's resend", "POST", "auth/email/resend", 1,
         [&] { http.script("POST", service.v1("auth/email/resend"), HttpResponse::empty().after(heldMs)); },
         [](VeltoClient& c) { return c.resendVerificationEmail(); }},
        {"a sign-out, whose failures are otherwise ignored", "POST", "auth/logout", 1,
         [&] { http.script("POST", service.v1("auth/logout"), HttpResponse::empty().after(heldMs)); },
         [](VeltoClient& c) { return c.signOut(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        client = std::make_shared<VeltoClient>(service.rootUrl(), store, VeltoClient::sharedSession(), keys, "en");
        client->setOnSingleSignOnRequired([&](const SingleSignOnRequired&) { ++singleSignOnCalls; });
        c.serve();
        const auto tokensBefore = store->load();
        const int heldBefore = http.count(c.heldMethod, service.v1(c.heldPath));
        std::vector<QCoro::Task<void>> callers;
        for (int i = 0; i < c.callers; ++i) callers.push_back(c.start(*client));
        ASSERT_TRUE(velto::test::spinUntil([&] { return http.count(c.heldMethod, service.v1(c.heldPath)) > heldBefore; }, 5000));

        client.reset();
        for (auto& caller : callers) {
            // Well before the held answer is due: the client's end aborted the request.
            expectCancelled(velto::test::settle(std::move(caller), heldMs / 2));
        }
        velto::test::spinFor(heldMs);  // the held answer comes, and must reach no freed client
        EXPECT_EQ(store->load(), tokensBefore);
        EXPECT_EQ(http.count(c.heldMethod, service.v1(c.heldPath)), heldBefore + 1);
    }
    EXPECT_EQ(singleSignOnCalls, 0);
}

namespace {
// A reply the test moves along by hand, counting the aborts asked of it (in `aborts`, which
// outlives it). As Qt's own, an abort keeps an error the reply has already.
class HeldReply final : public QNetworkReply {
public:
    HeldReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, int& aborts, QObject* parent)
        : QNetworkReply(parent), aborts_(aborts) {
        setOperation(operation);
        setRequest(request);
        setUrl(request.url());
        open(QIODevice::ReadOnly);
    }
    // The service's error status has come; the reply's end follows as an event of its own.
    void fail(int status) {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setError(QNetworkReply::AuthenticationRequiredError, QStringLiteral("rejected"));
        emit errorOccurred(error());
    }
    void end() {
        if (isFinished()) return;
        setFinished(true);
        emit finished();
    }
    void abort() override {
        ++aborts_;
        if (isFinished()) return;
        if (error() == NoError) {
            setError(OperationCanceledError, QStringLiteral("Operation canceled"));
            emit errorOccurred(OperationCanceledError);
        }
        end();
    }

protected:
    qint64 readData(char*, qint64) override { return isFinished() ? -1 : 0; }

private:
    int& aborts_;
};

class HeldSession final : public QNetworkAccessManager {
public:
    std::vector<QPointer<HeldReply>> replies;
    int aborts = 0;  // of all its replies

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override {
        auto* reply = new HeldReply(operation, request, aborts, this);
        replies.emplace_back(reply);
        return reply;
    }
};
}  // namespace

// Destroying the client aborts each reply still under way, once: not again one its caller's cancel
// is aborting already, and not one that has failed and whose end is on its way (an abort would fail
// it a second time and drop its body). Each caller fails as cancelled.
TEST_F(ClientTest, DestroyingTheClientAbortsEachReplyStillUnderWayOnce) {
    struct Case {
        const char* name;
        std::function<void(HeldReply&, RequestCancel&)> before;  // just before the client goes
        int aborts;
    };
    const std::vector<Case> cases = {
        {"a reply under way", [](HeldReply&, RequestCancel&) {}, 1},
        {"a reply its caller has cancelled, the abort not run yet", [](HeldReply&, RequestCancel& cancel) { cancel.cancel(); }, 1},
        {"a reply that has failed, its end not delivered yet", [](HeldReply& reply, RequestCancel&) { reply.fail(401); }, 0},
    };
    HeldSession session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto held = std::make_unique<VeltoClient>(service.rootUrl(), store, &session, keys, "en");
        auto cancel = std::make_shared<RequestCancel>();
        auto caller = withoutValue(held->send({.path = "held", .authorized = false, .cancel = cancel}));
        ASSERT_FALSE(session.replies.empty());
        const QPointer<HeldReply> reply = session.replies.back();
        ASSERT_TRUE(reply);
        session.aborts = 0;
        c.before(*reply, *cancel);
        held.reset();
        velto::test::spinFor(50);
        EXPECT_EQ(session.aborts, c.aborts);
        if (reply) reply->end();  // an aborted one has ended, and may be gone with its request
        expectCancelled(velto::test::settle(std::move(caller), 1000));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& reply : session.replies) EXPECT_FALSE(reply) << "a reply was never deleted";
}

TEST_F(ClientTest, CookiesAreNeverStoredOrSent) {
    service.http().route("GET", service.v1("thing"), [](const HttpRequest&) {
        return HttpResponse::data(1).withHeader("Set-Cookie", "session=abc; Path=/");
    });
    wait(client->send({.path = "thing", .authorized = false}));
    wait(client->send({.path = "thing", .authorized = false}));
    for (const auto& request : service.http().requests()) EXPECT_FALSE(request.hasHeader("Cookie"));
}

TEST_F(ClientTest, RedirectsToAnotherOriginAreNotFollowedWithTheToken) {
    signIn();
    FakeHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    elsewhere.route("*", "/v1/state", [](const HttpRequest&) { return HttpResponse::data({}); });
    const QByteArray target = elsewhere.url().toString().toUtf8() + "/v1/state";
    service.http().script("GET", service.v1("state"), HttpResponse::redirect(302, target));
    EXPECT_THROW(wait(client->send({.path = "state"})), std::exception);
    EXPECT_EQ(elsewhere.requests().size(), 0);

    // Within the same origin, a redirect is followed.
    service.http().script("GET", service.v1("old-state"), HttpResponse::redirect(302, "/v1/state"));
    wait(client->send({.path = "old-state"}));
    EXPECT_TRUE(last().hasHeader("Authorization"));
    EXPECT_EQ(last().path, "/v1/state");
}
