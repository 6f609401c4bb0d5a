#include "accounts/PasskeyEndpoints.h"
#include "api/AccountClient.h"
#include "api/ServiceConnection.h"

#include "api/LoginResponse.h"

namespace velto::accounts {

using api::VeltoClient;

QCoro::Task<model::Passkey::SignInOptions> passkeySignInOptions(VeltoClient& client) {
    const QString path = QStringLiteral("auth/passkeys/options");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path, .method = "POST", .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<model::Passkey::SignInOptions>(bytes, path);
}

QCoro::Task<model::Passkey::SignInOptions> passkeySecondStepOptions(VeltoClient& client, QString pendingToken) {
    const QString path = QStringLiteral("auth/passkeys/second-step/options");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path,
                                .method = "POST",
                                .body = model::Passkey::pendingBody(pendingToken),
                                .authorized = false,
                                .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<model::Passkey::SignInOptions>(bytes, path);
}

QCoro::Task<model::AccountState> verifyPasskeySignIn(VeltoClient& client, model::Passkey::Assertion assertion) {
    const QString path = QStringLiteral("auth/passkeys/verify");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path,
                                .method = "POST",
                                .body = model::Passkey::verifyBody(assertion),
                                .authorized = false,
                                .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = api::areaOf<api::AccountClient>(&client)->completeSignIn(api::ServiceConnection::decodeData<api::LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<model::AccountState> verifyPasskeySecondStep(VeltoClient& client, QString pendingToken, model::Passkey::Assertion assertion) {
    const QString path = QStringLiteral("auth/passkeys/second-step/verify");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path,
                                .method = "POST",
                                .body = model::Passkey::secondStepBody(pendingToken, assertion),
                                .authorized = false,
                                .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = api::areaOf<api::AccountClient>(&client)->completeSignIn(api::ServiceConnection::decodeData<api::LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<std::vector<model::Passkey::Summary>> passkeys(VeltoClient& client) {
    const QString path = QStringLiteral("account/passkeys");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<std::vector<model::Passkey::Summary>>(bytes, path);
}

QCoro::Task<model::Passkey::RegistrationOptions> passkeyRegistrationOptions(VeltoClient& client) {
    const QString path = QStringLiteral("account/passkeys/registration/options");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path, .method = "POST"});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<model::Passkey::RegistrationOptions>(bytes, path);
}

QCoro::Task<model::Passkey::Summary> registerPasskey(VeltoClient& client, model::Passkey::Registration registration, QString name) {
    const QString path = QStringLiteral("account/passkeys/registration/verify");
    auto request =
        api::areaOf<api::ServiceConnection>(&client)->send({.path = path, .method = "POST", .body = model::Passkey::registrationBody(registration, name)});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<model::Passkey::Summary>(bytes, path);
}

}  // namespace velto::accounts
