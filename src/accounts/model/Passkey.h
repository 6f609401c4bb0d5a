#pragma once
// The passkey values that cross the account platform: what a ceremony is asked with and what it
// produces. Their wire forms belong to the passkey endpoints.
#include <QByteArray>
#include <QString>
#include <optional>

namespace velto::accounts::Passkey {

struct SignInOptions {
    QString challenge;  // Base64URL
    QString rpId;
    bool operator==(const SignInOptions&) const = default;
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

}  // namespace velto::accounts::Passkey
