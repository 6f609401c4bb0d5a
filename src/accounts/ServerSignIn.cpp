#include "accounts/ServerSignIn.h"

#include "api/ServiceConnection.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <sys/random.h>

#include <cerrno>

namespace velto::accounts::ServerSignIn {

namespace {
QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
}  // namespace

QString rawValue(Provider provider) {
    return provider == Provider::google ? QStringLiteral("google") : QStringLiteral("apple");
}

std::optional<Provider> providerFromRaw(const QString& raw) {
    if (raw == QLatin1String("google")) return Provider::google;
    if (raw == QLatin1String("apple")) return Provider::apple;
    return std::nullopt;
}

PKCE PKCE::random() {
    unsigned char bytes[32];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw RandomUnavailable();
        }
        filled += size_t(n);
    }
    return fromVerifier(base64Url(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)));
}

PKCE PKCE::fromVerifier(const QString& verifier) {
    return {verifier, base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256))};
}

Reply Reply::parse(const QUrl& callback) {
    if (!callback.isValid() || !callback.hasQuery()) return failed();
    const auto items = QUrlQuery(callback).queryItems(QUrl::FullyDecoded);
    if (items.isEmpty()) return failed();
    for (const auto& [name, value] : items) {
        if (name != QLatin1String("code")) continue;
        if (!value.isEmpty()) return code(value);
        break;  // only the first "code" item counts
    }
    for (const auto& [name, value] : items) {
        if (name != QLatin1String("error")) continue;
        return failed(value.isEmpty() ? QStringLiteral("failed") : value);
    }
    return failed();
}

QString queryString(const std::vector<std::pair<QString, QString>>& pairs) {
    static const QByteArray kKept = "@!$'()*,/:;?";
    QStringList pieces;
    for (const auto& [name, value] : pairs) {
        pieces << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value, kKept));
    }
    return pieces.join(QLatin1Char('&'));
}

QUrl serverSignInURL(const api::VeltoClient& client, Provider provider, const QString& clientName,
                     const QString& challenge) {
    QUrl url = api::ServiceConnection::makeURL(api::areaOf<api::ServiceConnection>(&client)->baseURL(), QStringLiteral("auth/") + rawValue(provider) +
                                                               QStringLiteral("/start"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client"), clientName);
    query.addQueryItem(QStringLiteral("code_challenge"), challenge);
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("lang"), api::areaOf<api::ServiceConnection>(&client)->locale());
    url.setQuery(query);
    return url;
}

QUrl singleSignOnURL(const api::VeltoClient& client, const QString& email, const QString& clientName,
                     const QString& challenge) {
    const QString query = queryString({{QStringLiteral("email"), email},
                                       {QStringLiteral("client"), clientName},
                                       {QStringLiteral("code_challenge"), challenge},
                                       {QStringLiteral("lang"), api::areaOf<api::ServiceConnection>(&client)->locale()}});
    return api::ServiceConnection::makeURL(api::areaOf<api::ServiceConnection>(&client)->baseURL(), QStringLiteral("auth/sso/start?") + query);
}

}  // namespace velto::accounts::ServerSignIn
