#include "fakes/ServerSignInRoutes.h"
#include "support/IssuedSecrets.h"

#include <QCryptographicHash>
#include <QUuid>

namespace velto::fakes {

namespace {
using nlohmann::json;

QString s256(const QString& verifier) {
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

HttpResponse startAnswer(FakeVeltoService& service, const QString& scheme, const HttpRequest& request,
                         const std::optional<QString>& user, bool needsMethod) {
    const auto challenge = request.query(QStringLiteral("code_challenge"));
    if (!challenge || challenge->isEmpty() || !request.query(QStringLiteral("client")) ||
        (needsMethod && request.query(QStringLiteral("code_challenge_method")) != QStringLiteral("S256"))) {
        return HttpResponse::error(400, QStringLiteral("invalid_request"), QStringLiteral("Missing PKCE"));
    }
    if (service.state.contains("browser_error")) {
        const QString error = QString::fromStdString(service.state["browser_error"].get<std::string>());
        return HttpResponse::redirect(302, (scheme + QStringLiteral("://auth?error=") + error).toUtf8());
    }
    if (!user) return HttpResponse::redirect(302, (scheme + QStringLiteral("://auth?error=unknown_user")).toUtf8());
    const std::string code = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    service.state["handoff_codes"][code] = {{"user", user->toStdString()}, {"challenge", challenge->toStdString()}};
    return HttpResponse::redirect(302, (scheme + QStringLiteral("://auth?code=") + QString::fromStdString(code)).toUtf8());
}
}  // namespace

void installServerSignInRoutes(FakeVeltoService& service, const QString& scheme) {
    for (const char* provider : {"google", "apple"}) {
        service.open("GET", QStringLiteral("auth/%1/start").arg(QLatin1String(provider)),
                     [&service, scheme](const HttpRequest& request) {
                         std::optional<QString> user;
                         if (service.state.contains("browser_user")) {
                             user = QString::fromStdString(service.state["browser_user"].get<std::string>());
                         }
                         return startAnswer(service, scheme, request, user, true);
                     });
    }
    service.open("GET", QStringLiteral("auth/sso/start"), [&service, scheme](const HttpRequest& request) {
        std::optional<QString> user;
        if (const auto email = request.query(QStringLiteral("email"))) {
            if (const FakeUser* found = service.userByEmail(*email)) user = found->id;
        }
        return startAnswer(service, scheme, request, user, false);
    });
    service.open("POST", QStringLiteral("auth/handoff"), [&service](const HttpRequest& request) {
        const json body = request.json();
        if (!body.is_object() || !body.value("code", json()).is_string() || !body.value("code_verifier", json()).is_string()) {
            return HttpResponse::error(400, QStringLiteral("invalid_request"), QStringLiteral("Missing code"));
        }
        test::secrets::issued(QString::fromStdString(body["code_verifier"].get<std::string>()), QStringLiteral("PKCE verifier"));
        const std::string code = body["code"];
        json& codes = service.state["handoff_codes"];
        if (!codes.is_object() || !codes.contains(code)) {
            return HttpResponse::error(400, QStringLiteral("invalid_grant"), QStringLiteral("Unknown code"));
        }
        const json issued = codes[code];
        codes.erase(code);  // one exchange per code, whatever its outcome
        if (s256(QString::fromStdString(body["code_verifier"].get<std::string>())).toStdString() != issued["challenge"]) {
            return HttpResponse::error(400, QStringLiteral("invalid_grant"), QStringLiteral("Verifier does not match"));
        }
        const QString user = QString::fromStdString(issued["user"].get<std::string>());
        const auto tokens = service.issueTokens(user);
        return HttpResponse::data({{"access_token", tokens.accessToken.toStdString()},
                                   {"refresh_token", tokens.refreshToken.toStdString()},
                                   {"user_id", user.toStdString()}});
    });
    service.open("GET", QStringLiteral("auth/sso/lookup"), [&service](const HttpRequest& request) {
        const QString email = request.query(QStringLiteral("email")).value_or(QString());
        const std::string domain = email.section(QLatin1Char('@'), 1).toStdString();
        const json& domains = service.state["sso_domains"];
        bool sso = false;
        if (domains.is_array()) {
            for (const auto& d : domains) sso = sso || d == domain;
        }
        return HttpResponse::data({{"sso", sso}});
    });
}

}  // namespace velto::fakes
