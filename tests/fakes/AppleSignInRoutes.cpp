#include "fakes/AppleSignInRoutes.h"

namespace velto::fakes {

void installAppleSignInRoutes(FakeVeltoService& service) {
    using nlohmann::json;
    service.open("POST", QStringLiteral("auth/apple"), [&service](const HttpRequest& request) {
        const json body = request.json();
        const auto invalid = [] { return HttpResponse::error(400, QStringLiteral("invalid_request"), QStringLiteral("Bad credential")); };
        if (!body.is_object() || !body.value("identity_token", json()).is_string()) return invalid();
        if (body.contains("authorization_code") && !body["authorization_code"].is_string()) return invalid();
        const json name = body.value("full_name", json::object());
        if (!name.is_object() || (name.contains("first") && !name["first"].is_string()) ||
            (name.contains("last") && !name["last"].is_string()))
            return invalid();
        const std::string token = body["identity_token"];
        const json& identities = service.state["apple_identities"];
        if (!identities.is_object() || !identities.contains(token) || !identities[token].is_string())
            return HttpResponse::error(401, QStringLiteral("invalid_identity_token"), QStringLiteral("Unknown Apple ID"));
        const QString userId = QString::fromStdString(identities[token].get<std::string>());
        FakeUser* user = service.userById(userId);
        if (!user) return HttpResponse::error(401, QStringLiteral("invalid_identity_token"), QStringLiteral("Unknown Apple ID"));
        if (user->firstName.isEmpty() && name.contains("first")) user->firstName = QString::fromStdString(name["first"].get<std::string>());
        if (user->lastName.isEmpty() && name.contains("last")) user->lastName = QString::fromStdString(name["last"].get<std::string>());
        return service.signInAnswer(userId);
    });
}

}  // namespace velto::fakes
