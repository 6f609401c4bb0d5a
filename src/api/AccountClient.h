#pragma once
// The endpoints of the account: signing in and out, the session and the e-mail's verification, the
// account's name and language, the device's accounts, and push notifications. One coroutine per
// endpoint, each throwing its failure, over the service connection (api/ServiceConnection.h); the
// program's one client has them all (api/VeltoClient.h). Main thread only.
#include "api/ServiceConnection.h"
#include "api/LoginResponse.h"
#include "api/OrganizationRecords.h"
#include "api/ShareRecords.h"

namespace velto::api {

class AccountClient : public virtual ServiceConnection {
public:
    // ---- Sign-in, session and e-mail verification (AuthEndpoints.cpp) ----
    // POST auth/login {"email","password"}, no token; completed by completeSignIn.
    QCoro::Task<AccountState> signIn(QString email, QString password);
    // POST auth/signup {"email","password","first_name","last_name"}, then signIn with the same e-mail and password.
    QCoro::Task<AccountState> signUp(QString firstName, QString lastName, QString email, QString password);
    QCoro::Task<void> requestPasswordReset(QString email);   // POST auth/forgot-password {"email"}
    QCoro::Task<void> sendSignInCode(QString email);         // POST auth/magic-auth/send {"email"}
    QCoro::Task<AccountState> verifySignInCode(QString email, QString code);  // POST auth/magic-auth/verify
    QCoro::Task<AccountState> verifyTwoStep(QString pendingToken, QString code);  // POST auth/mfa/verify
    // POST auth/apple {"identity_token", "authorization_code", "full_name": {"first", "last"}}, no
    // token: the credential of Sign in with Apple for a session. Absent values are left out, and
    // "full_name" with them when neither part of the name is given; completed by completeSignIn.
    QCoro::Task<AccountState> signInWithApple(QString identityToken, std::optional<QString> authorizationCode,
                                              std::optional<QString> firstName, std::optional<QString> lastName);
    static nlohmann::ordered_json appleSignInBody(const QString& identityToken,
                                                  const std::optional<QString>& authorizationCode,
                                                  const std::optional<QString>& firstName,
                                                  const std::optional<QString>& lastName);
    // "mfa_required" with a pending token → TwoStepSignInRequired (nothing stored); both tokens → saved,
    // then accountState(); anything else → APIError::network("core.api.error.unexpected_sign_in").
    QCoro::Task<AccountState> completeSignIn(LoginResponse response);
    QCoro::Task<AccountState> accountState();  // GET state
    // POST auth/logout with the stored access token (answer and failure ignored), then clears the
    // token store and the Ask link cache. Fails only when the client is destroyed meanwhile
    // (RequestCancelled, nothing cleared).
    QCoro::Task<void> signOut();
    QCoro::Task<void> signOutSession(QString accessToken);  // POST auth/logout with the given token
    // POST auth/email/resend with the stored refresh token; 429 → VerificationCooldown.
    QCoro::Task<void> resendVerificationEmail();
    QCoro::Task<void> verifyEmail(QString code);  // POST auth/email/verify {"code"} with the stored refresh token
    // POST auth/select-organization with the stored refresh token, never refreshed (without stored
    // tokens: APIError::unauthorized before sending): the session in another workspace, completed
    // like a sign-in (OrganizationEndpoints.cpp).
    QCoro::Task<AccountState> selectWorkspace(QString organizationId);
    // ---- The account (AccountEndpoints.cpp) ----
    QCoro::Task<AccountLanguage> account();                                    // GET account
    QCoro::Task<AccountLanguage> updateLanguage(std::optional<QString> locale);  // PATCH account {"locale"}
    // PATCH account {"first_name","last_name"} (sent as given), then GET state.
    QCoro::Task<AccountState> updateName(QString firstName, QString lastName);
    QCoro::Task<void> deleteAccount();                     // DELETE account
    QCoro::Task<std::optional<QString>> oneSignalToken();  // GET state/onesignal-token

    // ---- Device accounts (OrganizationEndpoints.cpp); each carries "X-Device-Key" ----
    // POST auth/device/sessions ({} or {"switched":true}); without a device key, nothing is sent.
    QCoro::Task<void> linkDeviceSession(bool switched, std::optional<QString> accessToken);
    QCoro::Task<std::vector<DeviceAccount>> deviceAccounts();  // GET auth/device/accounts; no key → notFound
    QCoro::Task<int64_t> signOutAllDevices(QString token);     // POST auth/device/sign-out-all, never refreshed

    // ---- Push notifications (ShareEndpoints.cpp) ----
    QCoro::Task<std::optional<QString>> subscribePush(QString token, APNsEnvironment environment);  // PUT push/mac-subscription
    QCoro::Task<void> unsubscribePush(QString subscriptionId);  // DELETE push/mac-subscription/{id}

    // The cool-down of a 429 body: "retry_after_seconds" when an integer (at least 1), else 120.
    static int verificationCooldownSeconds(const QByteArray& body);

protected:
    AccountClient() = default;
};

}  // namespace velto::api
