#pragma once
// What the account store asks of the service client, by the client's own operation names. The
// application's implementation forwards to VeltoClient; tests use an in-memory service.
#include "accounts/model/AccountRecords.h"
#include "api/OrganizationRecords.h"
#include "api/TokenStore.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::accounts {

// One workspace of the account ("organizations"): "id", "name", optional "kind".
using WorkspaceSummary = api::WorkspaceSummary;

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

    // Sign-in (no bearer token; a completed sign-in stores the tokens and returns the state;
    // "mfa_required" raises TwoStepSignInRequired).
    virtual QCoro::Task<AccountState> signIn(QString email, QString password) = 0;
    // POST "auth/signup"; the answer is not read.
    virtual QCoro::Task<void> createAccount(SignupRequest request) = 0;
    virtual QCoro::Task<void> requestPasswordReset(QString email) = 0;
    virtual QCoro::Task<void> sendSignInCode(QString email) = 0;
    virtual QCoro::Task<AccountState> verifySignInCode(QString email, QString code) = 0;
    virtual QCoro::Task<AccountState> verifyTwoStep(QString pendingToken, QString code) = 0;
    virtual QCoro::Task<void> verifyEmail(QString code) = 0;
    virtual QCoro::Task<void> resendVerificationEmail() = 0;
    // POST "auth/handoff" {"code", "code_verifier"}: the code of a browser round trip for a session.
    virtual QCoro::Task<AccountState> handoff(QString code, QString codeVerifier) = 0;
    // GET "auth/sso/lookup?email=…": whether the address signs in through single sign-on.
    virtual QCoro::Task<bool> singleSignOnLookup(QString email) = 0;
    // GET "account" / PATCH "account" {"locale"}: the account's language value (none: automatic).
    virtual QCoro::Task<std::optional<QString>> accountLanguage() = 0;
    virtual QCoro::Task<std::optional<QString>> updateLanguage(std::optional<QString> locale) = 0;
    // The client's base URL and language, for the browser start addresses.
    [[nodiscard]] virtual api::VeltoClient* client() const { return nullptr; }

    // The client's callbacks; they may be called on any thread.
    virtual void setOnSingleSignOnRequired(SingleSignOnCallback callback) = 0;
    virtual void setOnTokensRotatedElsewhere(TokensRotatedCallback callback) = 0;
};

}  // namespace velto::accounts
