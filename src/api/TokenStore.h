#pragma once
// The tokens of one signed-in session and the store a client reads and writes them through.
// Every implementation keeps its state under a lock, so each operation is atomic; in particular
// replaceIfCurrent is the compare-and-replace that lets a refresh racing with a sign-in or an
// account switch lose without overwriting the newer tokens.
#include <QString>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace velto::api {

struct SessionTokens {
    QString accessToken;   // "access_token"
    QString refreshToken;  // "refresh_token"

    bool operator==(const SessionTokens&) const = default;

    // {"access_token": …, "refresh_token": …}, in that order.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    // Both keys required and texts; anything else throws DecodingError.
    static SessionTokens fromJson(const nlohmann::json& value);
};

class TokenStore {
public:
    virtual ~TokenStore() = default;
    // The stored tokens; none when nobody is signed in. Never throws.
    [[nodiscard]] virtual std::optional<SessionTokens> load() = 0;
    // Replaces whatever is stored.
    virtual void save(const SessionTokens& tokens) = 0;
    // Removes the stored tokens.
    virtual void clear() = 0;
    // When tokens are stored and their refresh token is exactly `expectedRefreshToken`, stores
    // `tokens` and answers true; otherwise changes nothing and answers false.
    virtual bool replaceIfCurrent(const QString& expectedRefreshToken, const SessionTokens& tokens) = 0;
};

// A store held in memory only: the clients of other signed-in accounts, parked accounts, tests.
class InMemoryTokenStore final : public TokenStore {
public:
    InMemoryTokenStore() = default;
    explicit InMemoryTokenStore(SessionTokens tokens) : tokens_(std::move(tokens)) {}

    std::optional<SessionTokens> load() override;
    void save(const SessionTokens& tokens) override;
    void clear() override;
    bool replaceIfCurrent(const QString& expectedRefreshToken, const SessionTokens& tokens) override;

private:
    std::mutex mutex_;
    std::optional<SessionTokens> tokens_;
};

}  // namespace velto::api
