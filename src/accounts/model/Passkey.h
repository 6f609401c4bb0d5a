#pragma once
// Passkeys: the options of a ceremony as the service sends them (WebAuthn's camelCase keys), what
// the platform's authenticator returns (raw bytes), the account's registered passkeys, and the
// request bodies in the JSON shape of a WebAuthn public-key credential.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace velto::accounts::model::Passkey {

// Standard Base64 with "-" for "+", "_" for "/" and no "=".
QString base64URLEncode(const QByteArray& bytes);
// Accepts either alphabet, with or without padding; none for text that is not Base64.
std::optional<QByteArray> base64URLDecode(const QString& text);

struct SignInOptions {
    QString challenge;  // "challenge", Base64URL
    QString rpId;       // "rpId"
    bool operator==(const SignInOptions&) const = default;
    [[nodiscard]] std::optional<QByteArray> challengeData() const { return base64URLDecode(challenge); }
    static SignInOptions fromJson(const nlohmann::json& value);
};

struct RegistrationOptions {
    struct RelyingParty {
        std::optional<QString> id;
        QString name;
        bool operator==(const RelyingParty&) const = default;
    };
    struct User {
        QString id;  // Base64URL
        QString name;
        QString displayName;
        bool operator==(const User&) const = default;
    };
    QString challenge;  // Base64URL
    RelyingParty rp;
    User user;
    bool operator==(const RegistrationOptions&) const = default;
    [[nodiscard]] std::optional<QByteArray> challengeData() const { return base64URLDecode(challenge); }
    [[nodiscard]] std::optional<QByteArray> userIDData() const { return base64URLDecode(user.id); }
    static RegistrationOptions fromJson(const nlohmann::json& value);
};

// One registered passkey of the account.
struct Summary {
    QString id;                          // "id"
    QString name;                        // "name"
    QString deviceType;                  // "device_type"
    std::optional<QDateTime> lastUsedAt;  // "last_used_at"
    QDateTime createdAt;                 // "created_at"
    bool operator==(const Summary&) const = default;
    // Synchronised between devices: the device type is exactly "multi_device".
    [[nodiscard]] bool isSynced() const { return deviceType == QLatin1String("multi_device"); }
    static Summary fromJson(const nlohmann::json& value);
};

struct Assertion {
    QByteArray credentialID, clientDataJSON, authenticatorData, signature;
    std::optional<QByteArray> userID;
    bool operator==(const Assertion&) const = default;
};

struct Registration {
    QByteArray credentialID, clientDataJSON, attestationObject;
    bool operator==(const Registration&) const = default;
};

// The "response" credential of an assertion (sign-in, second step) and of a registration.
nlohmann::ordered_json assertionCredential(const Assertion& assertion);
nlohmann::ordered_json registrationCredential(const Registration& registration);
// {"response": credential}
nlohmann::ordered_json verifyBody(const Assertion& assertion);
// {"pending_authentication_token": …, "response": credential}
nlohmann::ordered_json secondStepBody(const QString& pendingToken, const Assertion& assertion);
// {"pending_authentication_token": …}
nlohmann::ordered_json pendingBody(const QString& pendingToken);
// {"response": credential, "name": …}
nlohmann::ordered_json registrationBody(const Registration& registration, const QString& name);

}  // namespace velto::accounts::model::Passkey
