#include "accounts/ClientAccountService.h"

#include "accounts/ServerSignIn.h"
#include "api/LoginResponse.h"

namespace velto::accounts {

using api::VeltoClient;
using nlohmann::ordered_json;

QCoro::Task<model::AccountState> ClientAccountService::accountState() {
    auto task = client_.accountState();
    co_return co_await task;
}

QCoro::Task<std::vector<WorkspaceSummary>> ClientAccountService::workspaces() {
    auto task = client_.workspaces();
    co_return co_await task;
}

QCoro::Task<model::AccountState> ClientAccountService::selectWorkspace(QString organizationId) {
    auto task = client_.selectWorkspace(std::move(organizationId));
    co_return co_await task;
}

QCoro::Task<void> ClientAccountService::signOut() {
    auto task = client_.signOut();
    co_await task;
}

QCoro::Task<void> ClientAccountService::signOutAllDevices(QString refreshToken) {
    auto task = client_.signOutAllDevices(std::move(refreshToken));
    co_await task;
}

QCoro::Task<void> ClientAccountService::signOutSession(QString refreshToken) {
    auto task = client_.signOutSession(std::move(refreshToken));
    co_await task;
}

QCoro::Task<model::AccountState> ClientAccountService::signIn(QString email, QString password) {
    auto task = client_.signIn(std::move(email), std::move(password));
    co_return co_await task;
}

QCoro::Task<void> ClientAccountService::createAccount(model::SignupRequest request) {
    auto send = client_.send({.path = QStringLiteral("auth/signup"),
                              .method = "POST",
                              .body = request.toJson(),
                              .authorized = false,
                              .allowRefresh = false});
    co_await send;
}

QCoro::Task<void> ClientAccountService::requestPasswordReset(QString email) {
    auto task = client_.requestPasswordReset(std::move(email));
    co_await task;
}

QCoro::Task<void> ClientAccountService::sendSignInCode(QString email) {
    auto task = client_.sendSignInCode(std::move(email));
    co_await task;
}

QCoro::Task<model::AccountState> ClientAccountService::verifySignInCode(QString email, QString code) {
    auto task = client_.verifySignInCode(std::move(email), std::move(code));
    co_return co_await task;
}

QCoro::Task<model::AccountState> ClientAccountService::verifyTwoStep(QString pendingToken, QString code) {
    auto task = client_.verifyTwoStep(std::move(pendingToken), std::move(code));
    co_return co_await task;
}

QCoro::Task<void> ClientAccountService::verifyEmail(QString code) {
    auto task = client_.verifyEmail(std::move(code));
    co_await task;
}

QCoro::Task<void> ClientAccountService::resendVerificationEmail() {
    auto task = client_.resendVerificationEmail();
    co_await task;
}

QCoro::Task<model::AccountState> ClientAccountService::handoff(QString code, QString codeVerifier) {
    const QString path = QStringLiteral("auth/handoff");
    ordered_json body;
    body["code"] = code.toStdString();
    body["code_verifier"] = codeVerifier.toStdString();
    auto request =
        client_.send({.path = path, .method = "POST", .body = body, .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = client_.completeSignIn(VeltoClient::decodeData<api::LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<model::AccountState> ClientAccountService::signInWithApple(QString identityToken,
                                                                std::optional<QString> authorizationCode,
                                                                std::optional<QString> firstName,
                                                                std::optional<QString> lastName) {
    auto task = client_.signInWithApple(std::move(identityToken), std::move(authorizationCode), std::move(firstName),
                                        std::move(lastName));
    co_return co_await task;
}

namespace {
struct SingleSignOnAnswer {
    bool sso = false;
    static SingleSignOnAnswer fromJson(const nlohmann::json& value) {
        model::record::requireObject(value, "single sign-on lookup");
        return {model::record::requiredBool(value, "sso")};
    }
};
}  // namespace

QCoro::Task<bool> ClientAccountService::singleSignOnLookup(QString email) {
    const QString path = QStringLiteral("auth/sso/lookup?") + ServerSignIn::queryString({{QStringLiteral("email"), email}});
    auto request = client_.send({.path = path, .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return VeltoClient::decodeData<SingleSignOnAnswer>(bytes, path).sso;
}

QCoro::Task<std::optional<QString>> ClientAccountService::accountLanguage() {
    auto task = client_.account();
    auto language = co_await task;
    co_return language.locale;
}

QCoro::Task<std::optional<QString>> ClientAccountService::updateLanguage(std::optional<QString> locale) {
    auto task = client_.updateLanguage(std::move(locale));
    auto language = co_await task;
    co_return language.locale;
}

std::optional<QString> ClientAccountService::deviceKey() {
    return client_.deviceKey() ? client_.deviceKey()->currentKey() : std::nullopt;
}

QCoro::Task<void> ClientAccountService::linkDeviceSession(bool switched, std::optional<QString> accessToken) {
    auto task = client_.linkDeviceSession(switched, std::move(accessToken));
    co_await task;
}

QCoro::Task<std::vector<api::DeviceAccount>> ClientAccountService::deviceAccounts() {
    auto task = client_.deviceAccounts();
    co_return co_await task;
}

QCoro::Task<model::AccountState> ClientAccountService::updateName(QString firstName, QString lastName) {
    auto task = client_.updateName(std::move(firstName), std::move(lastName));
    co_return co_await task;
}

QCoro::Task<void> ClientAccountService::deleteAccount() {
    auto task = client_.deleteAccount();
    co_await task;
}

QCoro::Task<void> ClientAccountService::transferWorkspaceOwnership(QString membershipId) {
    auto task = client_.transferWorkspaceOwnership(std::move(membershipId));
    co_await task;
}

QCoro::Task<void> ClientAccountService::deleteWorkspace(QString confirmationName) {
    auto task = client_.deleteWorkspace(std::move(confirmationName));
    co_await task;
}

std::shared_ptr<api::VeltoClient> ClientAccountService::makeParkedClient(std::shared_ptr<api::TokenStore> tokens) {
    auto parked = std::make_shared<VeltoClient>(client_.rootURL(), std::move(tokens), client_.session(),
                                                client_.deviceKey(), client_.locale());
    // A refresh that finds its parked record gone (the account became current meanwhile) passes
    // the new pair to the main store, which takes it only while it still holds the old one.
    std::weak_ptr<api::TokenStore> main = client_.tokens();
    parked->setOnTokensRotatedElsewhere([main](const QString& used, const api::SessionTokens& issued) {
        if (auto store = main.lock()) store->replaceIfCurrent(used, issued);
    });
    return parked;
}

void ClientAccountService::setOnSingleSignOnRequired(SingleSignOnCallback callback) {
    client_.setOnSingleSignOnRequired([callback = std::move(callback)](const api::SingleSignOnRequired& required) {
        if (callback) callback(required.localizedDescription());
    });
}

void ClientAccountService::setOnTokensRotatedElsewhere(TokensRotatedCallback callback) {
    client_.setOnTokensRotatedElsewhere(std::move(callback));
}

}  // namespace velto::accounts
