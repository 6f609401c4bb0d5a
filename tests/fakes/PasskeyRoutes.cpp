#include "fakes/PasskeyRoutes.h"

#include <QDateTime>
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

// A sign-in assertion: a WebAuthn credential whose client data names a challenge this service
// issued (each used once) and whose user handle names a known user. Answers that user's id.
std::optional<QString> verifiedUser(FakeVeltoService& service, const json& body) {
    const json credential = body.is_object() ? body.value("response", json()) : json();
    if (!isCredential(credential)) return std::nullopt;
    const json& response = credential["response"];
    auto decode = [](const json& value) -> std::optional<QByteArray> {
        if (!value.is_string()) return std::nullopt;
        auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!r) return std::nullopt;
        return *r;
    };
    const auto clientData = decode(response.value("clientDataJSON", json()));
    const auto handle = decode(response.value("userHandle", json()));
    if (!clientData || !handle || !decode(response.value("signature", json()))) return std::nullopt;
    const json data = json::parse(clientData->begin(), clientData->end(), nullptr, false);
    if (!data.is_object() || data.value("type", "") != "webauthn.get") return std::nullopt;
    json& issued = service.state["passkey_challenges"];
    const json challenge = data.value("challenge", json());
    auto it = std::find(issued.begin(), issued.end(), challenge);
    if (it == issued.end()) return std::nullopt;
    issued.erase(it);
    const QString user = QString::fromUtf8(*handle);
    if (!service.userById(user)) return std::nullopt;
    return user;
}

HttpResponse tokensFor(FakeVeltoService& service, const QString& user) {
    const auto tokens = service.issueTokens(user);
    return HttpResponse::data({{"access_token", tokens.accessToken.toStdString()},
                               {"refresh_token", tokens.refreshToken.toStdString()},
                               {"user_id", user.toStdString()}});
}

// A seeded passkey may give its last use as "last_used_minutes_ago": it becomes "last_used_at",
// that long before the service started.
void placeSeededPasskeyUse(FakeVeltoService& service) {
    json& all = service.state["passkeys"];
    if (!all.is_object()) {
        if (all.is_null()) service.state.erase("passkeys");
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto& [user, list] : all.items()) {
        if (!list.is_array()) continue;
        for (auto& passkey : list) {
            if (!passkey.is_object()) continue;
            const auto ago = passkey.find("last_used_minutes_ago");
            if (ago == passkey.end() || !ago->is_number()) continue;
            const qint64 minutes = ago->get<qint64>();
            passkey["last_used_at"] = now.addSecs(-minutes * 60).toString(Qt::ISODate).toStdString();
            passkey.erase("last_used_minutes_ago");
        }
    }
}
}  // namespace

void installPasskeyRoutes(FakeVeltoService& service) {
    placeSeededPasskeyUse(service);
    service.open("POST", QStringLiteral("auth/passkeys/verify"), [&service](const HttpRequest& request) {
        const auto user = verifiedUser(service, request.json());
        if (!user) return HttpResponse::error(401, QStringLiteral("invalid_passkey"), QStringLiteral("Passkey not accepted"));
        return tokensFor(service, *user);
    });
    service.open("POST", QStringLiteral("auth/passkeys/second-step/verify"), [&service](const HttpRequest& request) {
        const json body = request.json();
        if (!body.is_object() || !body.value("pending_authentication_token", json()).is_string()) {
            return HttpResponse::error(400, QStringLiteral("invalid"), QStringLiteral("Missing pending token"));
        }
        const auto user = verifiedUser(service, body);
        if (!user) return HttpResponse::error(401, QStringLiteral("invalid_passkey"), QStringLiteral("Passkey not accepted"));
        return tokensFor(service, *user);
    });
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
