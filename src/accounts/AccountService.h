#pragma once
// What the account store asks of the service client, by the client's own operation names. The
// application's implementation forwards to VeltoClient; tests use an in-memory service.
#include "accounts/model/AccountRecords.h"
#include "api/TokenStore.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::accounts {

// One workspace of the account ("organizations"): "id", "name", optional "kind".
struct WorkspaceSummary {
    QString id;
    QString name;
    std::optional<QString> kind;
    bool operator==(const WorkspaceSummary&) const = default;
    [[nodiscard]] bool isPersonal() const { return kind == QStringLiteral("personal"); }
};

class AccountService {
public:
    using SingleSignOnCallback = std::function<void(const QString& message)>;
    using TokensRotatedCallback = std::function<void(const QString& usedRefreshToken, const api::SessionTokens& issued)>;

    virtual ~AccountService() = default;
    // The current session's token store.
    [[nodiscard]] virtual api::TokenStore& tokens() = 0;
    // GET "state".
    virtual QCoro::Task<AccountState> accountState() = 0;
    // GET "organizations".
    virtual QCoro::Task<std::vector<WorkspaceSummary>> workspaces() = 0;
    // POST "auth/select-organization": stores the workspace's tokens and returns its state.
    virtual QCoro::Task<AccountState> selectWorkspace(QString organizationId) = 0;
    // POST "auth/logout" with the stored token when there is one; the store is cleared whatever the answer.
    virtual QCoro::Task<void> signOut() = 0;
    // POST "auth/device/sign-out-all" bearing the refresh token, with the device key; fails without one.
    virtual QCoro::Task<void> signOutAllDevices(QString refreshToken) = 0;
    // POST "auth/logout" bearing another session's refresh token (a parked or replaced session).
    virtual QCoro::Task<void> signOutSession(QString refreshToken) = 0;

    // The client's callbacks; they may be called on any thread.
    virtual void setOnSingleSignOnRequired(SingleSignOnCallback callback) = 0;
    virtual void setOnTokensRotatedElsewhere(TokensRotatedCallback callback) = 0;
};

}  // namespace velto::accounts
