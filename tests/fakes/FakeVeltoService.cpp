#include "fakes/FakeVeltoService.h"
#include "support/IssuedSecrets.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

namespace velto::fakes {

namespace {
QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
}  // namespace

QString makeJwt(const nlohmann::json& payload) {
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray body = base64Url(QByteArray::fromStdString(payload.dump()));
    const QByteArray signature = base64Url(QUuid::createUuid().toRfc4122());
    return QString::fromLatin1(header + '.' + body + '.' + signature);
}

FakeVeltoService::FakeVeltoService(QString pathPrefix, QObject* parent)
    : QObject(parent), http_(this), prefix_(std::move(pathPrefix)) {
    while (prefix_.endsWith(QLatin1Char('/'))) prefix_.chop(1);
    installAuthRoutes();
    installAccountRoutes();
    installMeetingRoutes();
    installWorkspaceRoutes();
    installOrganizationRoutes();
    installShareRoutes();
    installAnnotationRoutes();
    installPeopleRoutes();
}

void FakeVeltoService::placeSeededEvents() {
    auto& events = state["calendar_events"];
    if (!events.is_array()) {
        if (events.is_null()) state.erase("calendar_events");
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto& event : events) {
        if (!event.is_object() || !event.contains("starts_in_minutes")) continue;
        const QDateTime start = now.addSecs(qint64(event.value("starts_in_minutes", 0)) * 60);
        const QDateTime end = start.addSecs(qint64(event.value("duration_minutes", 30)) * 60);
        event["start_at"] = start.toString(Qt::ISODate).toStdString();
        event["end_at"] = end.toString(Qt::ISODate).toStdString();
    }
}

namespace {
// "two_step", "passkey_available" and "recovery_codes" of a seeded or saved user.
void readSecondStep(FakeUser& user, const nlohmann::json& entry) {
    user.twoStep = entry.value("two_step", false);
    user.passkeyAvailable = entry.value("passkey_available", false);
    user.recoveryCodes.clear();
    for (const auto& code : entry.value("recovery_codes", nlohmann::json::array()))
        if (code.is_string()) user.recoveryCodes << QString::fromStdString(code.get<std::string>());
}
}  // namespace

void FakeVeltoService::applySeed(const nlohmann::json& seed) {
    if (!seed.is_object()) return;
    for (auto it = seed.begin(); it != seed.end(); ++it) {
        if (it.key() != "accounts") {
            state[it.key()] = it.value();
            continue;
        }
        for (const auto& entry : it.value().value("users", nlohmann::json::array())) {
            if (!entry.is_object() || !entry.contains("email")) continue;
            FakeUser user = addUser(QString::fromStdString(entry.value("email", "")),
                                    QString::fromStdString(entry.value("password", "")));
            users_.remove(user.id);
            const QString password = passwords_.take(user.id);
            if (entry.contains("id")) user.id = QString::fromStdString(entry.value("id", ""));
            user.firstName = QString::fromStdString(entry.value("first_name", user.firstName.toStdString()));
            user.lastName = QString::fromStdString(entry.value("last_name", ""));
            user.organizationId = QString::fromStdString(entry.value("organization_id", user.organizationId.toStdString()));
            user.emailVerified = entry.value("email_verified", true);
            readSecondStep(user, entry);
            users_.insert(user.id, user);
            passwords_.insert(user.id, password);
        }
    }
    placeSeededEvents();
}

namespace {
nlohmann::json tokenMap(const QHash<QString, QString>& tokens) {
    nlohmann::json map = nlohmann::json::object();
    for (auto it = tokens.begin(); it != tokens.end(); ++it) map[it.key().toStdString()] = it.value().toStdString();
    return map;
}
QHash<QString, QString> tokenHash(const nlohmann::json& map) {
    QHash<QString, QString> tokens;
    if (!map.is_object()) return tokens;
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value().is_string())
            tokens.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
    return tokens;
}
}  // namespace

nlohmann::json FakeVeltoService::snapshot() const {
    nlohmann::json users = nlohmann::json::array();
    for (const FakeUser& user : users_)
        users.push_back({{"id", user.id.toStdString()},
                         {"email", user.email.toStdString()},
                         {"first_name", user.firstName.toStdString()},
                         {"last_name", user.lastName.toStdString()},
                         {"organization_id", user.organizationId.toStdString()},
                         {"email_verified", user.emailVerified},
                         {"two_step", user.twoStep},
                         {"passkey_available", user.passkeyAvailable},
                         {"recovery_codes", [&] {
                              nlohmann::json codes = nlohmann::json::array();
                              for (const QString& code : user.recoveryCodes) codes.push_back(code.toStdString());
                              return codes;
                          }()},
                         {"password", passwords_.value(user.id).toStdString()}});
    return {{"users", users},
            {"access_tokens", tokenMap(accessTokens_)},
            {"refresh_tokens", tokenMap(refreshTokens_)},
            {"issued", issued_},
            {"state", state}};
}

void FakeVeltoService::restore(const nlohmann::json& saved) {
    if (!saved.is_object()) return;
    users_.clear();
    passwords_.clear();
    for (const auto& entry : saved.value("users", nlohmann::json::array())) {
        if (!entry.is_object()) continue;
        FakeUser user;
        user.id = QString::fromStdString(entry.value("id", ""));
        user.email = QString::fromStdString(entry.value("email", ""));
        user.firstName = QString::fromStdString(entry.value("first_name", ""));
        user.lastName = QString::fromStdString(entry.value("last_name", ""));
        user.organizationId = QString::fromStdString(entry.value("organization_id", ""));
        user.emailVerified = entry.value("email_verified", false);
        readSecondStep(user, entry);
        users_.insert(user.id, user);
        passwords_.insert(user.id, QString::fromStdString(entry.value("password", "")));
    }
    accessTokens_ = tokenHash(saved.value("access_tokens", nlohmann::json::object()));
    refreshTokens_ = tokenHash(saved.value("refresh_tokens", nlohmann::json::object()));
    issued_ = saved.value("issued", 0);
    state = saved.value("state", nlohmann::json::object());
    placeSeededEvents();
}

void FakeVeltoService::installAccountRoutes() {
    auto locale = [](const FakeUser& user) {
        return nlohmann::json{{"locale", user.accountLocale ? nlohmann::json(user.accountLocale->toStdString()) : nlohmann::json(nullptr)}};
    };
    authed("GET", QStringLiteral("account"), [this, locale](const HttpRequest&, const QString& id) {
        return HttpResponse::data(locale(*userById(id)));
    });
    authed("PATCH", QStringLiteral("account"), [this, locale](const HttpRequest& request, const QString& id) {
        FakeUser& user = *userById(id);
        const auto body = request.json();
        if (!body.is_object()) return HttpResponse::error(400, QStringLiteral("bad_request"), QStringLiteral("Body must be an object"));
        if (body.contains("locale"))
            user.accountLocale = body["locale"].is_string() ? std::optional(QString::fromStdString(body["locale"].get<std::string>())) : std::nullopt;
        if (body.contains("first_name") && body["first_name"].is_string()) user.firstName = QString::fromStdString(body["first_name"].get<std::string>());
        if (body.contains("last_name") && body["last_name"].is_string()) user.lastName = QString::fromStdString(body["last_name"].get<std::string>());
        return HttpResponse::data(locale(user));
    });
    authed("DELETE", QStringLiteral("account"), [this](const HttpRequest&, const QString& id) {
        userById(id)->deleted = true;
        return HttpResponse::empty(204);
    });
    authed("GET", QStringLiteral("state/onesignal-token"), [this](const HttpRequest&, const QString& id) {
        const FakeUser& user = *userById(id);
        return HttpResponse::data({{"token", user.pushToken.isEmpty() ? nlohmann::json(nullptr) : nlohmann::json(user.pushToken.toStdString())}});
    });
}

HttpResponse linkPage(int status, const QString& heading, const QStringList& lines) {
    QString html = QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n<body>\n<h1>%1</h1>\n")
                       .arg(heading.toHtmlEscaped());
    for (const QString& line : lines) html += QStringLiteral("<p>%1</p>\n").arg(line.toHtmlEscaped());
    html += QStringLiteral("</body></html>\n");
    return HttpResponse::text(status, html.toUtf8(), "text/html; charset=utf-8");
}

QUrl FakeVeltoService::rootUrl() const {
    QUrl url = http_.url();
    if (!prefix_.isEmpty()) url.setPath(prefix_);
    return url;
}

QString FakeVeltoService::v1(const QString& relative) const { return prefix_ + QStringLiteral("/v1/") + relative; }

FakeUser& FakeVeltoService::addUser(const QString& email, const QString& password) {
    FakeUser user;
    user.id = QStringLiteral("usr_%1").arg(users_.size() + 1);
    user.email = email;
    user.firstName = email.section(QLatin1Char('@'), 0, 0);
    user.organizationId = QStringLiteral("org_1");
    passwords_.insert(user.id, password);
    auto it = users_.insert(user.id, user);
    return *it;
}

FakeUser* FakeVeltoService::userById(const QString& id) {
    auto it = users_.find(id);
    return it == users_.end() ? nullptr : &*it;
}

FakeUser* FakeVeltoService::userByEmail(const QString& email) {
    for (auto& user : users_)
        if (user.email.compare(email, Qt::CaseInsensitive) == 0) return &user;
    return nullptr;
}

bool FakeVeltoService::passwordMatches(const FakeUser& user, const QString& password) const {
    if (acceptAnyPassword_) return !password.isEmpty();
    return passwords_.value(user.id) == password && !password.isEmpty();
}

FakeTokens FakeVeltoService::issueTokens(const QString& userId) {
    ++issued_;
    FakeTokens tokens;
    tokens.accessToken = makeJwt({{"sub", userId.toStdString()}, {"typ", "access"}, {"n", issued_}});
    // "sid" names the session, as the device-account listing does ("ses_<user>").
    tokens.refreshToken = makeJwt({{"sub", userId.toStdString()},
                                   {"sid", "ses_" + userId.toStdString()},
                                   {"typ", "refresh"},
                                   {"n", issued_}});
    // What the fake hands out must never be logged or stored outside the keyring.
    test::secrets::issued(tokens.accessToken, QStringLiteral("access token"));
    test::secrets::issued(tokens.refreshToken, QStringLiteral("refresh token"));
    accessTokens_.insert(tokens.accessToken, userId);
    refreshTokens_.insert(tokens.refreshToken, userId);
    return tokens;
}

void FakeVeltoService::expireAccessTokens() { accessTokens_.clear(); }
void FakeVeltoService::expireRefreshTokens() { refreshTokens_.clear(); }

std::optional<QString> FakeVeltoService::userForAccessToken(const QString& token) const {
    auto it = accessTokens_.constFind(token);
    if (it == accessTokens_.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> FakeVeltoService::userForRefreshToken(const QString& token) const {
    auto it = refreshTokens_.constFind(token);
    if (it == refreshTokens_.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> FakeVeltoService::authenticate(const HttpRequest& request) const {
    const auto bearer = request.bearer();
    if (!bearer) return std::nullopt;
    return userForAccessToken(*bearer);
}

HttpResponse FakeVeltoService::unauthorized() {
    return HttpResponse::error(401, QStringLiteral("unauthorized"), QStringLiteral("Not signed in"));
}

void FakeVeltoService::authed(const QByteArray& method, const QString& relative, UserHandler handler) {
    http_.route(method, v1(relative), [this, handler = std::move(handler)](const HttpRequest& request) {
        const auto user = authenticate(request);
        if (!user) return unauthorized();
        return handler(request, *user);
    });
}

void FakeVeltoService::open(const QByteArray& method, const QString& relative, Handler handler) {
    http_.route(method, v1(relative), std::move(handler));
}

nlohmann::json FakeVeltoService::accountState(const QString& userId) const {
    const FakeUser user = users_.value(userId);
    nlohmann::json answer{
        {"user",
         {{"id", user.id.toStdString()},
          {"email", user.email.toStdString()},
          {"first_name", user.firstName.toStdString()},
          {"last_name", user.lastName.toStdString()},
          {"email_verified_at", user.emailVerified ? nlohmann::json("2025-01-01T00:00:00Z") : nlohmann::json(nullptr)}}},
        {"organization", [&] {
             nlohmann::json organization{{"id", user.organizationId.toStdString()}, {"name", "Workspace"}, {"kind", "team"}};
             for (const auto& listed : state.value("organizations", nlohmann::json::array()))
                 if (listed.is_object() && listed.value("id", "") == user.organizationId.toStdString()) {
                     organization["name"] = listed.value("name", "Workspace");
                     organization["kind"] = listed.value("kind", "team");
                 }
             return organization;
         }()},
        // Everyone may make folders, unless state["can_create_folder"][<user id>] gives the feature
        // as it stands for that user (a refusal with its message).
        {"can_create_folder", [&] {
             const auto features = state.value("can_create_folder", nlohmann::json::object());
             const auto own = features.is_object() ? features.find(user.id.toStdString()) : features.end();
             if (features.is_object() && own != features.end() && own->is_object()) return *own;
             return nlohmann::json{{"available", true}};
         }()},
    };
    // Recording for everyone; what state["capabilities"][<user id>] grants besides (the seed's). A
    // null there leaves the map out of the answer; any other value that is not an object is sent as
    // the map itself (a malformed one).
    nlohmann::json capabilities{{"meetings.record", true}};
    const auto granted = state.value("capabilities", nlohmann::json::object());
    const auto own = granted.is_object() ? granted.find(user.id.toStdString()) : granted.end();
    if (own != granted.end() && own->is_null()) return answer;
    if (own != granted.end() && !own->is_object()) capabilities = *own;
    else if (own != granted.end()) capabilities.update(*own);
    answer["capabilities"] = std::move(capabilities);
    return answer;
}

QString FakeVeltoService::newCode(const QString& key) {
    const QString code = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
    codes_.insert(key, code);
    emit codeSent(key, code);
    return code;
}

HttpResponse FakeVeltoService::signInAnswer(const QString& userId) {
    const FakeUser user = users_.value(userId);
    if (user.twoStep) {
        const QString pending = makeJwt({{"pending", userId.toStdString()}});
        pending_.insert(pending, userId);
        newCode(pending);
        nlohmann::json data{{"status", "mfa_required"}, {"pending_authentication_token", pending.toStdString()}};
        if (user.passkeyAvailable) data["passkey_available"] = true;
        return HttpResponse::data(data);
    }
    const FakeTokens tokens = issueTokens(userId);
    return HttpResponse::data({{"status", "ok"},
                               {"access_token", tokens.accessToken.toStdString()},
                               {"refresh_token", tokens.refreshToken.toStdString()},
                               {"user_id", userId.toStdString()},
                               {"organization_id", user.organizationId.toStdString()}});
}

void FakeVeltoService::installAuthRoutes() {
    auto text = [](const HttpRequest& request, const char* key) {
        const auto json = request.json();
        return json.is_object() && json.contains(key) && json[key].is_string() ? QString::fromStdString(json[key].get<std::string>()) : QString();
    };
    open("POST", QStringLiteral("auth/login"), [this, text](const HttpRequest& request) {
        FakeUser* user = userByEmail(text(request, "email"));
        if (!user && acceptAnyPassword_ && !text(request, "email").isEmpty()) user = &addUser(text(request, "email"));
        if (!user || !passwordMatches(*user, text(request, "password")))
            return HttpResponse::error(401, QStringLiteral("invalid_credentials"), QStringLiteral("Wrong e-mail or password"));
        return signInAnswer(user->id);
    });
    open("POST", QStringLiteral("auth/signup"), [this, text](const HttpRequest& request) {
        const QString email = text(request, "email");
        if (email.isEmpty() || text(request, "password").isEmpty())
            return HttpResponse::json(422, {{"message", {"email is required", "password is required"}}});
        if (userByEmail(email)) return HttpResponse::error(409, QStringLiteral("taken"), QStringLiteral("That e-mail is taken"));
        FakeUser& user = addUser(email, text(request, "password"));
        user.firstName = text(request, "first_name");
        user.lastName = text(request, "last_name");
        return HttpResponse::data({{"user_id", user.id.toStdString()}}, 201);
    });
    open("POST", QStringLiteral("auth/forgot-password"), [](const HttpRequest&) { return HttpResponse::data(nlohmann::json::object()); });
    open("POST", QStringLiteral("auth/magic-auth/send"), [this, text](const HttpRequest& request) {
        newCode(text(request, "email"));
        return HttpResponse::data(nlohmann::json::object());
    });
    open("POST", QStringLiteral("auth/magic-auth/verify"), [this, text](const HttpRequest& request) {
        const QString email = text(request, "email");
        if (codes_.value(email).isEmpty() || codes_.value(email) != text(request, "code"))
            return HttpResponse::error(401, QStringLiteral("invalid_code"), QStringLiteral("That code is not right"));
        codes_.remove(email);
        FakeUser* user = userByEmail(email);
        return signInAnswer(user ? user->id : addUser(email).id);
    });
    open("POST", QStringLiteral("auth/mfa/verify"), [this, text](const HttpRequest& request) {
        const QString pending = text(request, "pending_authentication_token");
        const QString user = pending_.value(pending);
        FakeUser* account = user.isEmpty() ? nullptr : userById(user);
        const bool recovery = account && account->recoveryCodes.removeOne(text(request, "code"));
        if (user.isEmpty() || (!recovery && codes_.value(pending) != text(request, "code")))
            return HttpResponse::error(401, QStringLiteral("invalid_code"), QStringLiteral("That code is not right"));
        pending_.remove(pending);
        codes_.remove(pending);
        const FakeTokens tokens = issueTokens(user);
        return HttpResponse::data({{"access_token", tokens.accessToken.toStdString()},
                                   {"refresh_token", tokens.refreshToken.toStdString()}});
    });
    open("POST", QStringLiteral("auth/logout"), [this](const HttpRequest& request) {
        // The current session logs out with its access token; a parked or replaced session with
        // its refresh token.
        const auto bearer = request.bearer();
        if (bearer && accessTokens_.contains(*bearer)) {
            accessTokens_.remove(*bearer);
            return HttpResponse::empty(204);
        }
        if (bearer && refreshTokens_.contains(*bearer)) {
            refreshTokens_.remove(*bearer);
            return HttpResponse::empty(204);
        }
        return unauthorized();
    });
    // The e-mail verification requests carry the refresh token.
    open("POST", QStringLiteral("auth/email/resend"), [this](const HttpRequest& request) {
        const auto bearer = request.bearer();
        const auto user = bearer ? userForRefreshToken(*bearer) : std::nullopt;
        if (!user) return HttpResponse::error(401, QStringLiteral("sign_in_expired"), QStringLiteral("Please sign in again"));
        const QString key = QStringLiteral("verify:") + *user;
        if (codes_.contains(key))
            return HttpResponse::json(429, {{"message", "Please wait before asking again"}, {"retry_after_seconds", 60}});
        newCode(key);
        return HttpResponse::empty(204);
    });
    open("POST", QStringLiteral("auth/email/verify"), [this, text](const HttpRequest& request) {
        const auto bearer = request.bearer();
        const auto user = bearer ? userForRefreshToken(*bearer) : std::nullopt;
        if (!user) return HttpResponse::error(401, QStringLiteral("sign_in_expired"), QStringLiteral("Please sign in again"));
        const QString key = QStringLiteral("verify:") + *user;
        if (codes_.value(key).isEmpty() || codes_.value(key) != text(request, "code"))
            return HttpResponse::error(422, QStringLiteral("invalid_code"), QStringLiteral("That code is not right"));
        codes_.remove(key);
        if (FakeUser* u = userById(*user)) u->emailVerified = true;
        return HttpResponse::empty(204);
    });

    // The refresh token is the bearer; the pair is rotated and the old refresh token stops working.
    open("POST", QStringLiteral("auth/refresh"), [this](const HttpRequest& request) {
        const auto bearer = request.bearer();
        const auto user = bearer ? userForRefreshToken(*bearer) : std::nullopt;
        if (!user) return HttpResponse::error(401, QStringLiteral("sign_in_expired"), QStringLiteral("Please sign in again"));
        refreshTokens_.remove(*bearer);
        const FakeTokens tokens = issueTokens(*user);
        return HttpResponse::data({{"access_token", tokens.accessToken.toStdString()},
                                   {"refresh_token", tokens.refreshToken.toStdString()},
                                   {"user_id", user->toStdString()}});
    });
    authed("GET", QStringLiteral("state"), [this](const HttpRequest&, const QString& user) {
        return HttpResponse::data(accountState(user));
    });
}

}  // namespace velto::fakes
