#pragma once
// Reading one claim of a JSON Web Token without checking its signature (the service does that):
// only used to tell whether two tokens belong to the same user.
#include <QString>
#include <optional>

namespace velto::api {
// The named member of the token's payload when it is a text; none for anything else
// (not three parts, bad Base64, not a JSON object, a missing or non-text member).
std::optional<QString> jwtStringClaim(const QString& claim, const QString& token);
}  // namespace velto::api
