#pragma once
// The two passkey ceremonies over the platform's authenticator: the options the service sent are
// checked and decoded, turned into one credential request with user verification required, and the
// credential's bytes handed back unchanged.
//
// Before any authenticator sees a request, the relying party must be the service itself: its
// identifier equal to the service's host or a parent domain of it (WebAuthn's rule), so that
// options from the service cannot ask for another site's passkey.
#include "accounts/model/Passkey.h"
#include "platform/passkeys/Authenticator.h"

#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::platform::passkeys {

// Every failure but the user's cancel ("mac.passkeys.sheet.unavailable").
class PasskeySheetError : public std::exception {
public:
    enum class Kind { unavailable };
    [[nodiscard]] Kind kind() const { return Kind::unavailable; }
    [[nodiscard]] QString localizedDescription() const;
    [[nodiscard]] const char* what() const noexcept override { return "passkeys are not available"; }
};

// The user cancelled the system prompt: the caller can tell it from a failure.
class PasskeyCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "the passkey request was cancelled"; }
};

class PasskeySheet {
public:
    // `serviceHost`: the host of the service that sent the options.
    PasskeySheet(Authenticator& authenticator, QString serviceHost);

    // Throws PasskeySheetError or PasskeyCancelled.
    QCoro::Task<accounts::model::Passkey::Assertion> requestAssertion(accounts::model::Passkey::SignInOptions options);
    QCoro::Task<accounts::model::Passkey::Registration> requestRegistration(accounts::model::Passkey::RegistrationOptions options);

    // Runs one request: the user's cancel becomes PasskeyCancelled, any other failure
    // PasskeySheetError.
    QCoro::Task<Credential> perform(CredentialRequest request);

    // Base64URL ("-" and "_" for "+" and "/", padding optional) or standard Base64; none for
    // anything else, white space included.
    static std::optional<QByteArray> decode(const QString& text);
    // The relying party may be served by that host: the same name, or a parent domain of it (not a
    // bare top-level name, and never for an address).
    static bool relyingPartyMatches(const QString& rpId, const QString& host);

private:
    Authenticator& authenticator_;
    QString serviceHost_;
};

}  // namespace velto::platform::passkeys
