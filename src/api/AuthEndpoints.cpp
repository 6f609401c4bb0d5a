// Sign-in, session and e-mail verification.
#include "api/AccountClient.h"

#include "api/AnswerLimit.h"

#include "core/Strings.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoro/qcoronetworkreply.h>

namespace velto::api {

namespace {
using ojson = nlohmann::ordered_json;

ojson body(std::initializer_list<std::pair<const char*, QString>> members) {
    ojson out = ojson::object();
    for (const auto& [key, value] : members) out[key] = value.toStdString();
    return out;
}
// An answer whose content is not read must still be the service's: empty or JSON. A page that
// stands in for it (a captive portal's HTML, with status 200) means nothing was done.
void expectServiceAnswer(const QByteArray& bytes, const QString& path) {
    if (bytes.trimmed().isEmpty()) return;
    if (!nlohmann::json::accept(bytes.cbegin(), bytes.cend())) throw ServiceConnection::unexpectedResponse(path);
}
}  // namespace

QCoro::Task<ServiceConnection::AccountState> AccountClient::signIn(QString email, QString password) {
    const QString path = QStringLiteral("auth/login");
    auto request = send({.path = path, .method = "POST", .body = body({{"email", email}, {"password", password}}),
                         .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = completeSignIn(decodeData<LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::signUp(QString firstName, QString lastName, QString email,
                                                           QString password) {
    const QString path = QStringLiteral("auth/signup");
    auto request = send({.path = path, .method = "POST",
                         .body = body({{"email", email}, {"password", password}, {"first_name", firstName}, {"last_name", lastName}}),
                         .authorized = false, .allowRefresh = false});
    const QByteArray answer = co_await request;
    expectServiceAnswer(answer, path);
    auto login = signIn(email, password);
    co_return co_await login;
}

QCoro::Task<void> AccountClient::requestPasswordReset(QString email) {
    const QString path = QStringLiteral("auth/forgot-password");
    auto request = send({.path = path, .method = "POST", .body = body({{"email", email}}), .authorized = false,
                         .allowRefresh = false});
    const QByteArray answer = co_await request;
    expectServiceAnswer(answer, path);
}

QCoro::Task<void> AccountClient::sendSignInCode(QString email) {
    const QString path = QStringLiteral("auth/magic-auth/send");
    auto request = send({.path = path, .method = "POST", .body = body({{"email", email}}), .authorized = false,
                         .allowRefresh = false});
    const QByteArray answer = co_await request;
    expectServiceAnswer(answer, path);
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::verifySignInCode(QString email, QString code) {
    const QString path = QStringLiteral("auth/magic-auth/verify");
    auto request = send({.path = path, .method = "POST", .body = body({{"email", email}, {"code", code}}),
                         .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = completeSignIn(decodeData<LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::verifyTwoStep(QString pendingToken, QString code) {
    const QString path = QStringLiteral("auth/mfa/verify");
    auto request = send({.path = path, .method = "POST",
                         .body = body({{"pending_authentication_token", pendingToken}, {"code", code}}),
                         .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = completeSignIn(decodeData<LoginResponse>(bytes, path));
    co_return co_await complete;
}

ojson AccountClient::appleSignInBody(const QString& identityToken, const std::optional<QString>& authorizationCode,
                                   const std::optional<QString>& firstName, const std::optional<QString>& lastName) {
    ojson out = ojson::object();
    out["identity_token"] = identityToken.toStdString();
    if (authorizationCode) out["authorization_code"] = authorizationCode->toStdString();
    if (firstName || lastName) {
        ojson name = ojson::object();
        if (firstName) name["first"] = firstName->toStdString();
        if (lastName) name["last"] = lastName->toStdString();
        out["full_name"] = std::move(name);
    }
    return out;
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::signInWithApple(QString identityToken,
                                                                    std::optional<QString> authorizationCode,
                                                                    std::optional<QString> firstName,
                                                                    std::optional<QString> lastName) {
    const QString path = QStringLiteral("auth/apple");
    auto request = send({.path = path, .method = "POST",
                         .body = appleSignInBody(identityToken, authorizationCode, firstName, lastName),
                         .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = completeSignIn(decodeData<LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::completeSignIn(LoginResponse response) {
    if (response.status == QStringLiteral("mfa_required") && response.pendingAuthenticationToken)
        throw TwoStepSignInRequired(*response.pendingAuthenticationToken, response.passkeyAvailable.value_or(false));
    if (!response.accessToken || !response.refreshToken)
        throw APIError::network(core::strings::text("core.api.error.unexpected_sign_in"));
    tokens_->save({*response.accessToken, *response.refreshToken});
    auto state = accountState();
    co_return co_await state;
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::accountState() {
    const QString path = QStringLiteral("state");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<AccountState>(bytes, path);
}

QCoro::Task<void> AccountClient::signOut() {
    const auto requests = requests_;
    if (tokens_->load()) {
        try {
            auto request = send({.path = QStringLiteral("auth/logout"), .method = "POST", .allowRefresh = false});
            co_await request;
        } catch (...) {
        }
        if (requests->clientGone()) throw RequestCancelled();
    }
    tokens_->clear();
    askFileLinks_.clear();
}

QCoro::Task<void> AccountClient::signOutSession(QString accessToken) {
    auto request = send({.path = QStringLiteral("auth/logout"), .method = "POST", .token = accessToken, .allowRefresh = false});
    co_await request;
}

int AccountClient::verificationCooldownSeconds(const QByteArray& body) {
    const auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    int seconds = 120;
    if (json.is_object()) {
        auto it = json.find("retry_after_seconds");
        if (it != json.end() && it->is_number_integer()) {
            const auto value = it->get<int64_t>();
            seconds = value > 1000000000 ? 1000000000 : int(value < -1000000000 ? -1000000000 : value);
        }
    }
    return seconds < 1 ? 1 : seconds;
}

QCoro::Task<void> AccountClient::resendVerificationEmail() {
    const auto requests = requests_;
    const auto stored = tokens_->load();
    if (!stored) throw APIError::unauthorized();
    QNetworkRequest request(makeURL(baseURL_, QStringLiteral("auth/email/resend")));
    request.setTransferTimeout(60000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Velto-Locale", locale_.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + stored->refreshToken.toUtf8());
    QNetworkReply* raw = session_->sendCustomRequest(request, "POST", static_cast<QIODevice*>(nullptr));
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });
    requests->track(raw);
    raw->setReadBufferSize(kSignInAnswerBytes + kReadAheadMargin);
    AnswerLimit sizeLimit(raw, kSignInAnswerBytes);
    co_await raw;
    if (requests->clientGone()) throw RequestCancelled();
    if (sizeLimit.exceeded()) throw unexpectedResponse(QStringLiteral("auth/email/resend"));
    const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (raw->error() != QNetworkReply::NoError && (int(raw->error()) < 200 || !statusAttribute.isValid()))
        throw APIError::offline();
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const QByteArray bytes = raw->readAll();
    if (status == 429) throw VerificationCooldown(verificationCooldownSeconds(bytes), apiError(429, bytes));
    if (status >= 200 && status <= 299) {
        expectServiceAnswer(bytes, QStringLiteral("auth/email/resend"));
        co_return;
    }
    std::rethrow_exception(mapErrorResponse(status, bytes, true));
}

QCoro::Task<void> AccountClient::verifyEmail(QString code) {
    const auto stored = tokens_->load();
    if (!stored) throw APIError::unauthorized();
    const QString path = QStringLiteral("auth/email/verify");
    auto request = send({.path = path, .method = "POST", .body = body({{"code", code}}), .token = stored->refreshToken,
                         .allowRefresh = false});
    const QByteArray answer = co_await request;
    expectServiceAnswer(answer, path);
}

}  // namespace velto::api
