#include "accounts/PasskeyEndpoints.h"
#include "api/AccountClient.h"
#include "api/ServiceConnection.h"

#include "api/LoginResponse.h"

namespace velto::accounts {

using api::VeltoClient;

QCoro::Task<Passkey::SignInOptions> passkeySignInOptions(VeltoClient& client) {
    const QString path = QStringLiteral("auth/passkeys/options");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path, .method = "POST", .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<Passkey::SignInOptions>(bytes, path);
}

QCoro::Task<Passkey::SignInOptions> passkeySecondStepOptions(VeltoClient& client, QString pendingToken) {
    const QString path = QStringLiteral("auth/passkeys/second-step/options");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path,
                                .method = "POST",
                                .body = Passkey::pendingBody(pendingToken),
                                .authorized = false,
                                .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<Passkey::SignInOptions>(bytes, path);
}

QCoro::Task<AccountState> verifyPasskeySignIn(VeltoClient& client, Passkey::Assertion assertion) {
    const QString path = QStringLiteral("auth/passkeys/verify");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path,
                                .method = "POST",
                                .body = Passkey::verifyBody(assertion),
                                .authorized = false,
                                .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = api::areaOf<api::AccountClient>(&client)->completeSignIn(api::ServiceConnection::decodeData<api::LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<AccountState> verifyPasskeySecondStep(VeltoClient& client, QString pendingToken, Passkey::Assertion assertion) {
    const QString path = QStringLiteral("auth/passkeys/second-step/verify");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path,
                                .method = "POST",
                                .body = Passkey::secondStepBody(pendingToken, assertion),
                                .authorized = false,
                                .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = api::areaOf<api::AccountClient>(&client)->completeSignIn(api::ServiceConnection::decodeData<api::LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<std::vector<Passkey::Summary>> passkeys(VeltoClient& client) {
    const QString path = QStringLiteral("account/passkeys");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<std::vector<Passkey::Summary>>(bytes, path);
}

QCoro::Task<Passkey::RegistrationOptions> passkeyRegistrationOptions(VeltoClient& client) {
    const QString path = QStringLiteral("account/passkeys/registration/options");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path, .method = "POST"});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<Passkey::RegistrationOptions>(bytes, path);
}

QCoro::Task<Passkey::Summary> registerPasskey(VeltoClient& client, Passkey::Registration registration, QString name) {
    const QString path = QStringLiteral("account/passkeys/registration/verify");
    auto request =
        api::areaOf<api::ServiceConnection>(&client)->send({.path = path, .method = "POST", .body = Passkey::registrationBody(registration, name)});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<Passkey::Summary>(bytes, path);
}

}  // namespace velto::accounts
