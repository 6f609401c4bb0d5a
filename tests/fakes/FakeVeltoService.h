#pragma once
// The fake Velto service: the service's wire formats over FakeHttpServer, with an in-memory state
// (users, sessions, and what each endpoint family keeps). Tests start it in-process on an ephemeral
// port; the velto-fake-service program runs the same service for development.
//
// Tokens are JWT-shaped (header.payload.signature, Base64URL) with a "sub" claim naming the user.
// Every request is logged by the HTTP layer (http().requests()) and every route can be overridden
// with a scripted answer (http().script(...)).
//
// Endpoint families install their routes in their own files (installAuthRoutes, …); a new family
// adds one install function and calls it from the constructor.
#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

namespace velto::fakes {

// A JWT-shaped token whose payload is the given object (signature not checked by anyone).
QString makeJwt(const nlohmann::json& payload);

// The lines of a meeting uploaded here, as the service numbered them (PeopleRoutes.cpp); none when
// no such meeting was uploaded.
nlohmann::json* uploadedLines(nlohmann::json& state, const std::string& meetingId);

// The small web page a shared link opens: a heading and lines of text, all of it escaped.
HttpResponse linkPage(int status, const QString& heading, const QStringList& lines);

struct FakeUser {
    QString id;
    QString email;
    QString firstName;
    QString lastName;
    QString organizationId;
    QString locale = QStringLiteral("en");
    bool twoStep = false;          // sign-in answers "mfa_required" with a pending token
    bool passkeyAvailable = false;
    QStringList recoveryCodes;     // each completes the second step once, instead of the e-mailed code
    bool emailVerified = false;
    std::optional<QString> accountLocale;
    QString pushToken;
    bool deleted = false;
};

struct FakeTokens {
    QString accessToken;
    QString refreshToken;
};

class FakeVeltoService : public QObject {
    Q_OBJECT
public:
    // `pathPrefix` is the root URL's path ("" or "/api"); every route lives under prefix + "/v1/".
    explicit FakeVeltoService(QString pathPrefix = {}, QObject* parent = nullptr);

    bool listen(quint16 port = 0) { return http_.listen(port); }
    [[nodiscard]] FakeHttpServer& http() { return http_; }
    // The root URL a client is built with: "http://127.0.0.1:<port>" + prefix.
    [[nodiscard]] QUrl rootUrl() const;
    // prefix + "/v1/" + relative: the pattern of an endpoint, for script() and requests().
    [[nodiscard]] QString v1(const QString& relative) const;

    // Users and sessions.
    FakeUser& addUser(const QString& email, const QString& password = {});
    [[nodiscard]] FakeUser* userById(const QString& id);
    [[nodiscard]] FakeUser* userByEmail(const QString& email);
    // A fresh token pair for the user.
    FakeTokens issueTokens(const QString& userId);
    // Makes every access token issued so far answer 401 (refresh tokens stay good).
    void expireAccessTokens();
    // Makes every refresh token issued so far answer 401 "sign_in_expired".
    void expireRefreshTokens();
    // The user of a valid access token; none otherwise.
    [[nodiscard]] std::optional<QString> userForAccessToken(const QString& token) const;
    [[nodiscard]] std::optional<QString> userForRefreshToken(const QString& token) const;
    // The user of the request's bearer access token, or none (the caller answers 401).
    [[nodiscard]] std::optional<QString> authenticate(const HttpRequest& request) const;
    static HttpResponse unauthorized();

    // Routes that require a signed-in user: the handler gets the user id.
    using UserHandler = std::function<HttpResponse(const HttpRequest&, const QString& userId)>;
    void authed(const QByteArray& method, const QString& relative, UserHandler handler);
    void open(const QByteArray& method, const QString& relative, Handler handler);

    // The state the account endpoints answer ("data" of GET state).
    [[nodiscard]] nlohmann::json accountState(const QString& userId) const;

    // Whether sign-in accepts any password (the development program) or only the one given to addUser.
    void setAcceptAnyPassword(bool accept) { acceptAnyPassword_ = accept; }
    [[nodiscard]] bool passwordMatches(const FakeUser& user, const QString& password) const;

    // The one-time codes the service "e-mailed" (sign-in codes, second steps, e-mail verification), by
    // e-mail address or pending token; each is random and printed by the development program.
    [[nodiscard]] QString lastCode(const QString& key) const { return codes_.value(key); }
    // The sign-in answer for a user: tokens, or the second step.
    HttpResponse signInAnswer(const QString& userId);

    // Shared state of the endpoint families, kept as JSON records by identifier.
    nlohmann::json state = nlohmann::json::object();

    // The development seed (tests/fakes/README.md): one top-level section per endpoint family.
    // "accounts" adds the users; every other section becomes that family's state as it stands.
    void applySeed(const nlohmann::json& seed);
    // Everything the service keeps (users, passwords, sessions, state), and its restoration.
    [[nodiscard]] nlohmann::json snapshot() const;
    void restore(const nlohmann::json& saved);

signals:
    void codeSent(const QString& key, const QString& code);

private:
    void installAuthRoutes();
    void installAccountRoutes();
    void installMeetingRoutes();
    void installWorkspaceRoutes();
    void installOrganizationRoutes();
    void installShareRoutes();
    void installAnnotationRoutes();
    void installPeopleRoutes();
    // Seeded events given as "starts_in_minutes" and "duration_minutes" get their times from now.
    void placeSeededEvents();
    QString newCode(const QString& key);

    FakeHttpServer http_;
    QString prefix_;
    QHash<QString, FakeUser> users_;
    QHash<QString, QString> passwords_;
    QHash<QString, QString> accessTokens_;   // token → user
    QHash<QString, QString> refreshTokens_;  // token → user
    QHash<QString, QString> codes_;
    QHash<QString, QString> pending_;  // pending token → user
    int issued_ = 0;
    int tagCounter_ = 0;
    int shareCounter_ = 0;
    bool acceptAnyPassword_ = false;
};

}  // namespace velto::fakes
