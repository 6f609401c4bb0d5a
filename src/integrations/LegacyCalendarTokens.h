#pragma once
// Calendar refresh tokens that earlier versions kept in the keychain, under the services
// "<bundle>.calendars" and "<bundle>.google-calendar": each is revoked at the provider and its
// item deleted. An item is deleted once the provider answered (2xx, or 400 for a token that is
// already invalid); a revocation that did not get through keeps its item for the next launch, so
// no valid token is ever left without a copy to revoke. Items without data or that do not decode
// are deleted at once. Tokens leave the process only in the revocation's body; nothing is logged.
#include "platform/keychain/Keychain.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace velto::integrations {

class LegacyCalendarTokens {
public:
    // The provider's published revocation endpoint, used when no other address is set.
    static constexpr const char* defaultRevocationUrl = "https://oauth2.googleapis.com/revoke";

    // The two services, in the order they are handled.
    [[nodiscard]] static QStringList services(const QString& appId);
    // The refresh token of an item's data; none when it is not a JSON object with a string
    // "refreshToken".
    [[nodiscard]] static std::optional<QString> storedToken(const QByteArray& data);
    // The form body of a revocation: "token=<the token, percent-encoded>".
    [[nodiscard]] static QByteArray revocationBody(const QString& token);
    // Handles every item of both services, one at a time; never fails.
    static QCoro::Task<> cleanUp(platform::keychain::Keychain& keychain, QString appId, QUrl endpoint,
                                 QNetworkAccessManager& network);
};

}  // namespace velto::integrations
