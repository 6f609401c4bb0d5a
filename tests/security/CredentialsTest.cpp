// Where the client's credentials may go: a redirect to another origin (another port, or the same
// server under another host name) is never followed with the bearer token or the device key,
// whatever the redirect status, the method or the reading (whole answer or line stream).
#include "api/ClientFixture.h"

#include <QCoreApplication>
#include <QUrl>

using namespace velto;
using namespace velto::api;
using namespace velto::api::testing;
using fakes::FakeHttpServer;

namespace {

struct RedirectCase {
    int status;
    QByteArray method;
    bool stream;
};

class CredentialsTest : public ClientTest, public ::testing::WithParamInterface<RedirectCase> {};

// No request that carries a credential reached `server` except under the fake's own origin.
void expectNoCredentials(const FakeHttpServer& server, const char* where) {
    for (const auto& request : server.requests()) {
        EXPECT_FALSE(request.hasHeader("Authorization")) << where << ": " << request.path.toStdString();
        EXPECT_FALSE(request.hasHeader("X-Device-Key")) << where << ": " << request.path.toStdString();
    }
}

}  // namespace

TEST_P(CredentialsTest, RedirectToAnotherOriginCarriesNoCredential) {
    const auto c = GetParam();
    signIn();
    FakeHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    elsewhere.route("*", "/v1/target", [](const HttpRequest&) { return HttpResponse::data({}); });
    // The same fake under another host name is another origin too.
    QUrl sameServerOtherName = service.rootUrl();
    sameServerOtherName.setHost(QStringLiteral("localhost"));

    for (const QByteArray& target : {elsewhere.url().toString().toUtf8() + "/v1/target",
                                     sameServerOtherName.toString().toUtf8() + "/v1/target"}) {
        service.http().script(c.method, service.v1("moved"), HttpResponse::redirect(c.status, target));
        service.http().route("*", service.v1("target"), [](const HttpRequest& r) {
            return r.hasHeader("Authorization") ? HttpResponse::error(418, "leak", "credential followed")
                                                : HttpResponse::data({});
        });
        const auto before = service.http().requests().size();
        if (c.stream) {
            LineHandler ignore = [](QByteArray) -> QCoro::Task<void> { co_return; };
            try {
                wait(client->stream({.path = "moved", .method = c.method}, ignore));
            } catch (const std::exception&) {
            }
        } else {
            SendRequest request{.path = "moved", .method = c.method, .deviceKey = QStringLiteral("device-key-123")};
            if (c.method != "GET") request.body = nlohmann::ordered_json{{"name", "x"}};
            try {
                wait(client->send(request));
            } catch (const std::exception&) {
            }
        }
        expectNoCredentials(elsewhere, "another port");
        const auto all = service.http().requests();
        for (auto i = before; i < all.size(); ++i) {
            if (all[i].path != service.v1("target")) continue;
            EXPECT_FALSE(all[i].hasHeader("Authorization")) << "another host name";
            EXPECT_FALSE(all[i].hasHeader("X-Device-Key")) << "another host name";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Redirects, CredentialsTest,
                         ::testing::Values(RedirectCase{301, "GET", false}, RedirectCase{302, "GET", false},
                                           RedirectCase{303, "POST", false}, RedirectCase{307, "POST", false},
                                           RedirectCase{308, "PATCH", false}, RedirectCase{307, "DELETE", false},
                                           RedirectCase{302, "GET", true}, RedirectCase{307, "POST", true}));
