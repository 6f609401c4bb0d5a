#include "integrations/LegacyCalendarTokens.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <qcoro/qcoronetworkreply.h>

namespace velto::integrations {

namespace {

// Whether the endpoint took the revocation: done, or the token was no longer valid.
bool answered(int status) { return (status >= 200 && status < 300) || status == 400; }

QCoro::Task<bool> revoke(QNetworkAccessManager& network, const QUrl& endpoint, const QString& token) {
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(60000);
    QPointer<QNetworkReply> reply = network.post(request, LegacyCalendarTokens::revocationBody(token));
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply) co_return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    co_return answered(status);
}

}  // namespace

QStringList LegacyCalendarTokens::services(const QString& appId) {
    const QString id = appId.isEmpty() ? QStringLiteral("velto.mac") : appId;
    return {id + QStringLiteral(".calendars"), id + QStringLiteral(".google-calendar")};
}

std::optional<QString> LegacyCalendarTokens::storedToken(const QByteArray& data) {
    const auto value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (!value.is_object()) return std::nullopt;
    const auto found = value.find("refreshToken");
    if (found == value.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

QByteArray LegacyCalendarTokens::revocationBody(const QString& token) {
    return QByteArrayLiteral("token=") + QUrl::toPercentEncoding(token);
}

QCoro::Task<> LegacyCalendarTokens::cleanUp(platform::keychain::Keychain& keychain, QString appId, QUrl endpoint,
                                            QNetworkAccessManager& network) {
    QPointer<QNetworkAccessManager> alive(&network);
    for (const QString& service : services(appId)) {
        for (const QString& account : keychain.accounts(service)) {
            const platform::keychain::Slot slot{service, account};
            const platform::keychain::ReadResult read = keychain.read(slot);
            if (read.status == platform::keychain::ReadResult::Status::failure) continue;
            if (const auto token = read.hasData() ? storedToken(read.data) : std::nullopt) {
                if (!alive) co_return;
                const bool revoked = co_await revoke(network, endpoint, *token);
                if (!revoked) continue;
            }
            (void)keychain.remove(slot);
        }
    }
}

}  // namespace velto::integrations
