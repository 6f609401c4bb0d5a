#pragma once
// The platform's passkey authenticator: one public-key credential request at a time (a sign-in
// assertion or the registration of a new passkey, user verification required), answered with the
// credential's raw bytes.
//
// Linux has no platform authenticator that an application can ask (no system passkey sheet):
// LinuxAuthenticator answers every request with AuthenticatorUnavailable. FakeAuthenticator
// (FakeAuthenticator.h) stands in for one in tests.
#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace velto::platform::passkeys {

struct CredentialRequest {
    enum class Kind { assertion, registration };
    enum class UserVerification { required };
    Kind kind = Kind::assertion;
    QString relyingPartyId;
    QByteArray challenge;
    // Registration only: the new passkey's account name and the user's identifier.
    QString name;
    QByteArray userID;
    UserVerification userVerification = UserVerification::required;
    bool operator==(const CredentialRequest&) const = default;
};

struct AssertionCredential {
    QByteArray credentialID;
    QByteArray rawClientDataJSON;
    std::optional<QByteArray> rawAuthenticatorData;
    std::optional<QByteArray> signature;
    std::optional<QByteArray> userID;
};

struct RegistrationCredential {
    QByteArray credentialID;
    QByteArray rawClientDataJSON;
    std::optional<QByteArray> rawAttestationObject;
};

using Credential = std::variant<AssertionCredential, RegistrationCredential>;

// The user cancelled the authenticator's prompt.
class AuthenticatorCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "the passkey request was cancelled"; }
};

// No authenticator can answer, or it failed.
class AuthenticatorUnavailable : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "no passkey authenticator answered"; }
};

class Authenticator {
public:
    virtual ~Authenticator() = default;
    // Runs the request (the authenticator shows its own prompt). Throws AuthenticatorCancelled
    // for the user's cancel and anything else for a failure.
    virtual QCoro::Task<Credential> perform(CredentialRequest request) = 0;
    // Whether this authenticator can answer a request at all.
    [[nodiscard]] virtual bool isAvailable() const = 0;
};

class LinuxAuthenticator final : public Authenticator {
public:
    QCoro::Task<Credential> perform(CredentialRequest request) override;
    [[nodiscard]] bool isAvailable() const override { return false; }
    static LinuxAuthenticator& shared();
};

}  // namespace velto::platform::passkeys
