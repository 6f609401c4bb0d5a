#pragma once
// What the account store asks of the service client, by the client's own operation names. The
// application's implementation forwards to VeltoClient; tests use an in-memory service.
#include "accounts/model/AccountRecords.h"
#include "api/OrganizationRecords.h"
#include "api/TokenStore.h"

#include <memory>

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
    virtual QCoro::Task<model::AccountState> accountState() = 0;
    // GET "organizations".
    virtual QCoro::Task<std::vector<WorkspaceSummary>> workspaces() = 0;
    // POST "auth/select-organization": stores the workspace's tokens and returns its state.
    virtual QCoro::Task<model::AccountState> selectWorkspace(QString organizationId) = 0;
    // POST "auth/logout" with the stored token when there is one; the store is cleared whatever the answer.
    virtual QCoro::Task<void> signOut() = 0;
    // POST "auth/device/sign-out-all" bearing the refresh token, with the device key; fails without one.
    virtual QCoro::Task<void> signOutAllDevices(QString refreshToken) = 0;
    // POST "auth/logout" bearing another session's refresh token (a parked or replaced session).
    virtual QCoro::Task<void> signOutSession(QString refreshToken) = 0;

    // Sign-in (no bearer token; a completed sign-in stores the tokens and returns the state;
    // "mfa_required" raises TwoStepSignInRequired).
    virtual QCoro::Task<model::AccountState> signIn(QString email, QString password) = 0;
    // POST "auth/signup"; the answer is not read.
    virtual QCoro::Task<void> createAccount(model::SignupRequest request) = 0;
    virtual QCoro::Task<void> requestPasswordReset(QString email) = 0;
    virtual QCoro::Task<void> sendSignInCode(QString email) = 0;
    virtual QCoro::Task<model::AccountState> verifySignInCode(QString email, QString code) = 0;
    virtual QCoro::Task<model::AccountState> verifyTwoStep(QString pendingToken, QString code) = 0;
    virtual QCoro::Task<void> verifyEmail(QString code) = 0;
    virtual QCoro::Task<void> resendVerificationEmail() = 0;
    // POST "auth/handoff" {"code", "code_verifier"}: the code of a browser round trip for a session.
    virtual QCoro::Task<model::AccountState> handoff(QString code, QString codeVerifier) = 0;
    // POST "auth/apple": the credential of Sign in with Apple for a session; the name only when
    // one of its parts is given.
    virtual QCoro::Task<model::AccountState> signInWithApple(QString identityToken, std::optional<QString> authorizationCode,
                                                      std::optional<QString> firstName,
                                                      std::optional<QString> lastName) = 0;
    // GET "auth/sso/lookup?email=…": whether the address signs in through single sign-on.
    virtual QCoro::Task<bool> singleSignOnLookup(QString email) = 0;
    // GET "account" / PATCH "account" {"locale"}: the account's language value (none: automatic).
    virtual QCoro::Task<std::optional<QString>> accountLanguage() = 0;
    virtual QCoro::Task<std::optional<QString>> updateLanguage(std::optional<QString> locale) = 0;

    // Device sessions. Whether the client has a device-key store, and its key now (none without
    // a store or when the key can be neither read nor created).
    [[nodiscard]] virtual bool hasDeviceKeyStore() const = 0;
    [[nodiscard]] virtual std::optional<QString> deviceKey() = 0;
    // POST "auth/device/sessions" ({} or {"switched":true}) with "X-Device-Key", bearing the given
    // access token or else the stored one; without a key nothing is sent.
    virtual QCoro::Task<void> linkDeviceSession(bool switched, std::optional<QString> accessToken) = 0;
    // GET "auth/device/accounts": the sessions the service has linked to this device.
    virtual QCoro::Task<std::vector<api::DeviceAccount>> deviceAccounts() = 0;

    // The account and its workspace.
    // PATCH "account" {"first_name","last_name"}, sent as given; returns the fresh state.
    virtual QCoro::Task<model::AccountState> updateName(QString firstName, QString lastName) = 0;
    // DELETE "account" with the stored token.
    virtual QCoro::Task<void> deleteAccount() = 0;
    // POST "organizations/current/transfer-ownership" {"membership_id"}.
    virtual QCoro::Task<void> transferWorkspaceOwnership(QString membershipId) = 0;
    // DELETE "organizations/current" {"confirm_name"}.
    virtual QCoro::Task<void> deleteWorkspace(QString confirmationName) = 0;

    // A client of a parked account's own over the given token store: it shares the main client's
    // transport, root URL, device key and language, refreshes through a coordinator of its own,
    // and hands tokens it rotated for a session that has meanwhile become current to the main
    // token store (replace-if-current). None when the service has no client to share.
    virtual std::shared_ptr<api::VeltoClient> makeParkedClient(std::shared_ptr<api::TokenStore> tokens) {
        (void)tokens;
        return nullptr;
    }

    // The client's base URL and language, for the browser start addresses.
    [[nodiscard]] virtual api::VeltoClient* client() const { return nullptr; }

    // The client's callbacks; they may be called on any thread.
    virtual void setOnSingleSignOnRequired(SingleSignOnCallback callback) = 0;
    virtual void setOnTokensRotatedElsewhere(TokensRotatedCallback callback) = 0;
};

}  // namespace velto::accounts
