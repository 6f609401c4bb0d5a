#pragma once
// The account store's service over the application's VeltoClient. The browser hand-off and the
// single-sign-on lookup are sent here through the client's send path; everything else forwards to
// the client's own operation.
#include "accounts/AccountService.h"
#include "api/VeltoClient.h"

namespace velto::accounts {

class ClientAccountService final : public AccountService {
public:
    explicit ClientAccountService(api::VeltoClient& client) : client_(client) {}

    api::TokenStore& tokens() override { return *client_.tokens(); }
    QCoro::Task<model::AccountState> accountState() override;
    QCoro::Task<std::vector<WorkspaceSummary>> workspaces() override;
    QCoro::Task<model::AccountState> selectWorkspace(QString organizationId) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> signOutAllDevices(QString refreshToken) override;
    QCoro::Task<void> signOutSession(QString refreshToken) override;

    QCoro::Task<model::AccountState> signIn(QString email, QString password) override;
    QCoro::Task<void> createAccount(model::SignupRequest request) override;
    QCoro::Task<void> requestPasswordReset(QString email) override;
    QCoro::Task<void> sendSignInCode(QString email) override;
    QCoro::Task<model::AccountState> verifySignInCode(QString email, QString code) override;
    QCoro::Task<model::AccountState> verifyTwoStep(QString pendingToken, QString code) override;
    QCoro::Task<void> verifyEmail(QString code) override;
    QCoro::Task<void> resendVerificationEmail() override;
    QCoro::Task<model::AccountState> handoff(QString code, QString codeVerifier) override;
    QCoro::Task<model::AccountState> signInWithApple(QString identityToken, std::optional<QString> authorizationCode,
                                              std::optional<QString> firstName, std::optional<QString> lastName) override;
    QCoro::Task<bool> singleSignOnLookup(QString email) override;
    QCoro::Task<std::optional<QString>> accountLanguage() override;
    QCoro::Task<std::optional<QString>> updateLanguage(std::optional<QString> locale) override;
    bool hasDeviceKeyStore() const override { return client_.deviceKey() != nullptr; }
    std::optional<QString> deviceKey() override;
    QCoro::Task<void> linkDeviceSession(bool switched, std::optional<QString> accessToken) override;
    QCoro::Task<std::vector<api::DeviceAccount>> deviceAccounts() override;
    QCoro::Task<model::AccountState> updateName(QString firstName, QString lastName) override;
    QCoro::Task<void> deleteAccount() override;
    QCoro::Task<void> transferWorkspaceOwnership(QString membershipId) override;
    QCoro::Task<void> deleteWorkspace(QString confirmationName) override;
    std::shared_ptr<api::VeltoClient> makeParkedClient(std::shared_ptr<api::TokenStore> tokens) override;
    [[nodiscard]] api::VeltoClient* client() const override { return &client_; }

    void setOnSingleSignOnRequired(SingleSignOnCallback callback) override;
    void setOnTokensRotatedElsewhere(TokensRotatedCallback callback) override;

private:
    api::VeltoClient& client_;
};

}  // namespace velto::accounts
