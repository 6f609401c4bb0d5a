#pragma once
// The answer of every request that yields session tokens (sign-in, workspace switch, refresh).
#include "api/Decoding.h"

#include <QString>
#include <optional>

namespace velto::api {

struct LoginResponse {
    std::optional<QString> status;  // "mfa_required" asks for a second step
    std::optional<bool> passkeyAvailable;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<QString> pendingAuthenticationToken;
    std::optional<QString> userId;
    std::optional<QString> organizationId;

    static LoginResponse fromJson(const wire::json& value) {
        wire::requireObject(value, "login response");
        return {wire::optional<QString>(value, "status"),
                wire::optional<bool>(value, "passkey_available"),
                wire::optional<QString>(value, "access_token"),
                wire::optional<QString>(value, "refresh_token"),
                wire::optional<QString>(value, "pending_authentication_token"),
                wire::optional<QString>(value, "user_id"),
                wire::optional<QString>(value, "organization_id")};
    }
};

}  // namespace velto::api
