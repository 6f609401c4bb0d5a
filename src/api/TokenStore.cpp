#include "api/TokenStore.h"

#include "api/Decoding.h"

namespace velto::api {

nlohmann::ordered_json SessionTokens::toJson() const {
    nlohmann::ordered_json out;
    out["access_token"] = accessToken.toStdString();
    out["refresh_token"] = refreshToken.toStdString();
    return out;
}

SessionTokens SessionTokens::fromJson(const nlohmann::json& value) {
    wire::requireObject(value);
    return {wire::required<QString>(value, "access_token"), wire::required<QString>(value, "refresh_token")};
}

std::optional<SessionTokens> InMemoryTokenStore::load() {
    std::lock_guard lock(mutex_);
    return tokens_;
}

void InMemoryTokenStore::save(const SessionTokens& tokens) {
    std::lock_guard lock(mutex_);
    tokens_ = tokens;
}

void InMemoryTokenStore::clear() {
    std::lock_guard lock(mutex_);
    tokens_.reset();
}

bool InMemoryTokenStore::replaceIfCurrent(const QString& expectedRefreshToken, const SessionTokens& tokens) {
    std::lock_guard lock(mutex_);
    if (!tokens_ || tokens_->refreshToken != expectedRefreshToken) return false;
    tokens_ = tokens;
    return true;
}

}  // namespace velto::api
