#include "accounts/PasskeyEndpoints.h"

namespace velto::accounts {

using api::VeltoClient;

QCoro::Task<Passkey::SignInOptions> passkeySignInOptions(VeltoClient& client) {
    const QString path = QStringLiteral("auth/passkeys/options");
    auto request = client.send({.path = path, .method = "POST", .authorized = false, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return VeltoClient::decodeData<Passkey::SignInOptions>(bytes, path);
}

QCoro::Task<Passkey::SignInOptions> passkeySecondStepOptions(VeltoClient& client, QString pendingToken) {
    const QString path = QStringLiteral("auth/passkeys/second-step/options");
    auto request = client.send({.path = path,
                                .method = "POST",
                                .body = Passkey::pendingBody(pendingToken),
                                .authorized = false,
                                .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return VeltoClient::decodeData<Passkey::SignInOptions>(bytes, path);
}

QCoro::Task<std::vector<Passkey::Summary>> passkeys(VeltoClient& client) {
    const QString path = QStringLiteral("account/passkeys");
    auto request = client.send({.path = path});
    const QByteArray bytes = co_await request;
    co_return VeltoClient::decodeData<std::vector<Passkey::Summary>>(bytes, path);
}

QCoro::Task<Passkey::RegistrationOptions> passkeyRegistrationOptions(VeltoClient& client) {
    const QString path = QStringLiteral("account/passkeys/registration/options");
    auto request = client.send({.path = path, .method = "POST"});
    const QByteArray bytes = co_await request;
    co_return VeltoClient::decodeData<Passkey::RegistrationOptions>(bytes, path);
}

QCoro::Task<Passkey::Summary> registerPasskey(VeltoClient& client, Passkey::Registration registration, QString name) {
    const QString path = QStringLiteral("account/passkeys/registration/verify");
    auto request =
        client.send({.path = path, .method = "POST", .body = Passkey::registrationBody(registration, name)});
    const QByteArray bytes = co_await request;
    co_return VeltoClient::decodeData<Passkey::Summary>(bytes, path);
}

}  // namespace velto::accounts
