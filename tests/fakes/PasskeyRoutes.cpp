#include "fakes/PasskeyRoutes.h"

#include <QUuid>

namespace velto::fakes {

namespace {
using nlohmann::json;

std::string b64(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::string newChallenge(FakeVeltoService& service) {
    const std::string challenge = b64(QUuid::createUuid().toRfc4122() + QUuid::createUuid().toRfc4122());
    service.state["passkey_challenges"].push_back(challenge);
    return challenge;
}

bool isCredential(const json& credential) {
    return credential.is_object() && credential.value("type", "") == "public-key" && credential.contains("id") &&
           credential["id"] == credential.value("rawId", json()) && credential.value("clientExtensionResults", json()) == json::object() &&
           credential.value("authenticatorAttachment", "") == "platform" && credential["response"].is_object();
}
}  // namespace

void installPasskeyRoutes(FakeVeltoService& service) {
    service.open("POST", QStringLiteral("auth/passkeys/options"), [&service](const HttpRequest&) {
        return HttpResponse::data({{"challenge", newChallenge(service)}, {"rpId", "velto.test"}});
    });
    service.open("POST", QStringLiteral("auth/passkeys/second-step/options"), [&service](const HttpRequest& request) {
        const json body = request.json();
        if (!body.is_object() || !body.value("pending_authentication_token", json()).is_string()) {
            return HttpResponse::error(400, QStringLiteral("invalid"), QStringLiteral("Missing pending token"));
        }
        return HttpResponse::data({{"challenge", newChallenge(service)}, {"rpId", "velto.test"}});
    });
    service.authed("GET", QStringLiteral("account/passkeys"), [&service](const HttpRequest&, const QString& user) {
        const json& all = service.state["passkeys"];
        const std::string key = user.toStdString();
        return HttpResponse::data(all.is_object() && all.contains(key) ? all[key] : json::array());
    });
    service.authed("POST", QStringLiteral("account/passkeys/registration/options"),
                   [&service](const HttpRequest&, const QString& user) {
                       const FakeUser* account = service.userById(user);
                       const std::string email = account ? account->email.toStdString() : std::string();
                       return HttpResponse::data({{"challenge", newChallenge(service)},
                                                  {"rp", {{"id", "velto.test"}, {"name", "Velto"}}},
                                                  {"user", {{"id", b64(user.toUtf8())}, {"name", email}, {"displayName", email}}}});
                   });
    service.authed("POST", QStringLiteral("account/passkeys/registration/verify"),
                   [&service](const HttpRequest& request, const QString& user) {
                       const json body = request.json();
                       const json credential = body.is_object() ? body.value("response", json()) : json();
                       if (!isCredential(credential) || !body.value("name", json()).is_string() ||
                           credential["response"].value("transports", json()) != json{"internal", "hybrid"}) {
                           return HttpResponse::error(400, QStringLiteral("invalid"), QStringLiteral("Bad credential"));
                       }
                       json summary = {{"id", credential["id"]},
                                       {"name", body["name"]},
                                       {"device_type", "single_device"},
                                       {"created_at", "2025-03-04T09:15:30Z"}};
                       service.state["passkeys"][user.toStdString()].push_back(summary);
                       return HttpResponse::data(summary);
                   });
}

}  // namespace velto::fakes
