#include "fakes/FakeVeltoService.h"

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
    tokens.refreshToken = makeJwt({{"sub", userId.toStdString()}, {"typ", "refresh"}, {"n", issued_}});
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
    return {
        {"user",
         {{"id", user.id.toStdString()},
          {"email", user.email.toStdString()},
          {"first_name", user.firstName.toStdString()},
          {"last_name", user.lastName.toStdString()}}},
        {"organization", {{"id", user.organizationId.toStdString()}, {"name", "Workspace"}}},
        {"capabilities", {{"meetings.record", true}}},
    };
}

void FakeVeltoService::installAuthRoutes() {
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
