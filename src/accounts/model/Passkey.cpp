#include "accounts/model/Passkey.h"

#include "accounts/model/Decode.h"

namespace velto::accounts::model::Passkey {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace record;

QString base64URLEncode(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> base64URLDecode(const QString& text) {
    QString standard = text;
    standard.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (standard.size() % 4 != 0) standard.append(QLatin1Char('='));
    auto decoded = QByteArray::fromBase64Encoding(standard.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

SignInOptions SignInOptions::fromJson(const json& value) {
    requireObject(value, "passkey options");
    return {requiredString(value, "challenge"), requiredString(value, "rpId")};
}

RegistrationOptions RegistrationOptions::fromJson(const json& value) {
    requireObject(value, "passkey registration options");
    RegistrationOptions out;
    out.challenge = requiredString(value, "challenge");
    const json& rp = member(value, "rp");
    requireObject(rp, "rp");
    out.rp = {optionalString(rp, "id"), requiredString(rp, "name")};
    const json& user = member(value, "user");
    requireObject(user, "user");
    out.user = {requiredString(user, "id"), requiredString(user, "name"), requiredString(user, "displayName")};
    return out;
}

Summary Summary::fromJson(const json& value) {
    requireObject(value, "passkey");
    Summary out;
    out.id = requiredString(value, "id");
    out.name = requiredString(value, "name");
    out.deviceType = requiredString(value, "device_type");
    out.lastUsedAt = optionalDate(value, "last_used_at");
    auto created = optionalDate(value, "created_at");
    if (!created) throw RecordError("created_at: missing");
    out.createdAt = *created;
    return out;
}

namespace {
std::string b64(const QByteArray& bytes) { return base64URLEncode(bytes).toStdString(); }

ordered_json credential(const QByteArray& credentialID, ordered_json response) {
    ordered_json out;
    out["id"] = b64(credentialID);
    out["rawId"] = b64(credentialID);
    out["type"] = "public-key";
    out["response"] = std::move(response);
    out["clientExtensionResults"] = ordered_json::object();
    out["authenticatorAttachment"] = "platform";
    return out;
}
}  // namespace

ordered_json assertionCredential(const Assertion& assertion) {
    ordered_json response;
    response["clientDataJSON"] = b64(assertion.clientDataJSON);
    response["authenticatorData"] = b64(assertion.authenticatorData);
    response["signature"] = b64(assertion.signature);
    if (assertion.userID) response["userHandle"] = b64(*assertion.userID);
    return credential(assertion.credentialID, std::move(response));
}

ordered_json registrationCredential(const Registration& registration) {
    ordered_json response;
    response["clientDataJSON"] = b64(registration.clientDataJSON);
    response["attestationObject"] = b64(registration.attestationObject);
    response["transports"] = {"internal", "hybrid"};
    return credential(registration.credentialID, std::move(response));
}

ordered_json verifyBody(const Assertion& assertion) {
    ordered_json out;
    out["response"] = assertionCredential(assertion);
    return out;
}

ordered_json secondStepBody(const QString& pendingToken, const Assertion& assertion) {
    ordered_json out;
    out["pending_authentication_token"] = text(pendingToken);
    out["response"] = assertionCredential(assertion);
    return out;
}

ordered_json pendingBody(const QString& pendingToken) {
    ordered_json out;
    out["pending_authentication_token"] = text(pendingToken);
    return out;
}

ordered_json registrationBody(const Registration& registration, const QString& name) {
    ordered_json out;
    out["response"] = registrationCredential(registration);
    out["name"] = text(name);
    return out;
}

}  // namespace velto::accounts::model::Passkey
