#include "platform/passkeys/PasskeySheet.h"

#include "core/Strings.h"

#include <QHostAddress>

namespace velto::platform::passkeys {

using accounts::model::Passkey::Assertion;
using accounts::model::Passkey::Registration;
using accounts::model::Passkey::RegistrationOptions;
using accounts::model::Passkey::SignInOptions;

QCoro::Task<Credential> LinuxAuthenticator::perform(CredentialRequest) {
    throw AuthenticatorUnavailable();
    co_return Credential{};
}

LinuxAuthenticator& LinuxAuthenticator::shared() {
    static LinuxAuthenticator authenticator;
    return authenticator;
}

QString PasskeySheetError::localizedDescription() const { return core::strings::text("mac.passkeys.sheet.unavailable"); }

PasskeySheet::PasskeySheet(Authenticator& authenticator, QString serviceHost)
    : authenticator_(authenticator), serviceHost_(std::move(serviceHost)) {}

std::optional<QByteArray> PasskeySheet::decode(const QString& text) {
    // A length that leaves one character over can never be Base64.
    QString standard = text;
    standard.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    if (standard.size() % 4 == 1) return std::nullopt;
    for (const QChar c : standard) {
        const char16_t u = c.unicode();
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                              u == '+' || u == '/' || u == '=';
        if (!alphabet) return std::nullopt;
    }
    return accounts::model::Passkey::base64URLDecode(text);
}

bool PasskeySheet::relyingPartyMatches(const QString& rpId, const QString& host) {
    const QString party = rpId.trimmed().toLower();
    const QString server = host.trimmed().toLower();
    if (party.isEmpty() || server.isEmpty() || party != rpId.toLower()) return false;
    if (party == server) return true;
    if (!QHostAddress(server).isNull() || !QHostAddress(party).isNull()) return false;
    if (!party.contains(QLatin1Char('.')) || party.startsWith(QLatin1Char('.'))) return false;
    return server.endsWith(QLatin1Char('.') + party);
}

QCoro::Task<Credential> PasskeySheet::perform(CredentialRequest request) {
    bool cancelled = false;
    bool failed = false;
    Credential credential;
    try {
        auto performing = authenticator_.perform(std::move(request));
        credential = co_await performing;
    } catch (const AuthenticatorCancelled&) {
        cancelled = true;
    } catch (...) {
        failed = true;
    }
    if (cancelled) throw PasskeyCancelled();
    if (failed) throw PasskeySheetError();
    co_return credential;
}

QCoro::Task<Assertion> PasskeySheet::requestAssertion(SignInOptions options) {
    const auto challenge = decode(options.challenge);
    if (!challenge) throw PasskeySheetError();
    if (!relyingPartyMatches(options.rpId, serviceHost_)) throw PasskeySheetError();
    CredentialRequest request;
    request.kind = CredentialRequest::Kind::assertion;
    request.relyingPartyId = options.rpId;
    request.challenge = *challenge;
    auto performing = perform(std::move(request));
    const Credential credential = co_await performing;
    const auto* assertion = std::get_if<AssertionCredential>(&credential);
    if (!assertion || !assertion->rawAuthenticatorData || !assertion->signature) throw PasskeySheetError();
    co_return Assertion{assertion->credentialID, assertion->rawClientDataJSON, *assertion->rawAuthenticatorData,
                        *assertion->signature, assertion->userID};
}

QCoro::Task<Registration> PasskeySheet::requestRegistration(RegistrationOptions options) {
    const auto challenge = decode(options.challenge);
    if (!challenge) throw PasskeySheetError();
    const auto userID = decode(options.user.id);
    if (!userID) throw PasskeySheetError();
    if (!options.rp.id) throw PasskeySheetError();
    if (!relyingPartyMatches(*options.rp.id, serviceHost_)) throw PasskeySheetError();
    CredentialRequest request;
    request.kind = CredentialRequest::Kind::registration;
    request.relyingPartyId = *options.rp.id;
    request.challenge = *challenge;
    request.name = options.user.name;
    request.userID = *userID;
    auto performing = perform(std::move(request));
    const Credential credential = co_await performing;
    const auto* registration = std::get_if<RegistrationCredential>(&credential);
    if (!registration || !registration->rawAttestationObject) throw PasskeySheetError();
    co_return Registration{registration->credentialID, registration->rawClientDataJSON,
                           *registration->rawAttestationObject};
}

}  // namespace velto::platform::passkeys
