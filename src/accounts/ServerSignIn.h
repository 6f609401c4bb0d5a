#pragma once
// The browser round trip of Google, Apple-in-the-browser and single sign-on: a PKCE pair (S256),
// a start URL of the service opened in the browser, and the callback URL's reply. Only the
// challenge goes into the start URL; the verifier stays in memory for the one exchange.
#include <QString>
#include <QUrl>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::accounts::ServerSignIn {

enum class Provider { google, apple };
QString rawValue(Provider provider);
std::optional<Provider> providerFromRaw(const QString& raw);

// The system's secure random generator failed; no weaker source stands in for it.
struct RandomUnavailable : std::runtime_error {
    RandomUnavailable() : std::runtime_error("the secure random generator is unavailable") {}
};

struct PKCE {
    QString verifier;   // 43 characters of Base64URL without "="
    QString challenge;  // Base64URL of SHA-256(verifier), 43 characters

    // A fresh pair from 32 secure random bytes; throws RandomUnavailable.
    static PKCE random();
    static PKCE fromVerifier(const QString& verifier);
    bool operator==(const PKCE&) const = default;
};

struct Reply {
    enum class Kind { code, failed };
    Kind kind = Kind::failed;
    QString text;  // the code, or the error text ("failed" when the callback carries none)

    static Reply code(QString value) { return {Kind::code, std::move(value)}; }
    static Reply failed(QString value = QStringLiteral("failed")) { return {Kind::failed, std::move(value)}; }
    // The first "code" item when it is not empty; else the first "error" item; else "failed".
    static Reply parse(const QUrl& callback);
    bool operator==(const Reply&) const = default;
};

// name=value pairs joined by "&", each value percent-encoded from its UTF-8 bytes with only the
// ASCII letters and digits and "@-._~!$'()*,/:;?" left as they are; "+", "&", "=" and spaces are
// always encoded, so a value can never add query items of its own.
QString queryString(const std::vector<std::pair<QString, QString>>& pairs);

// <base>/auth/<provider>/start?client=…&code_challenge=…&code_challenge_method=S256&lang=<locale>
QUrl serverSignInURL(const api::VeltoClient& client, Provider provider, const QString& clientName,
                     const QString& challenge);
// <base>/auth/sso/start?email=…&client=…&code_challenge=…&lang=<locale>
QUrl singleSignOnURL(const api::VeltoClient& client, const QString& email, const QString& clientName,
                     const QString& challenge);

}  // namespace velto::accounts::ServerSignIn
