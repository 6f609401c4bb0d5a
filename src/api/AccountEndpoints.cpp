// The signed-in user's own account: language, name, deletion, push token.
#include "api/AccountClient.h"

namespace velto::api {

namespace {
struct PushToken {
    std::optional<QString> token;
    static PushToken fromJson(const wire::json& value) {
        wire::requireObject(value, "token");
        return {wire::optional<QString>(value, "token")};
    }
};
}  // namespace

QCoro::Task<AccountLanguage> AccountClient::account() {
    const QString path = QStringLiteral("account");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<AccountLanguage>(bytes, path);
}

QCoro::Task<AccountLanguage> AccountClient::updateLanguage(std::optional<QString> locale) {
    const QString path = QStringLiteral("account");
    auto request = send({.path = path, .method = "PATCH", .body = AccountLanguage{locale}.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<AccountLanguage>(bytes, path);
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::updateName(QString firstName, QString lastName) {
    nlohmann::ordered_json body;
    body["first_name"] = firstName.toStdString();
    body["last_name"] = lastName.toStdString();
    auto request = send({.path = QStringLiteral("account"), .method = "PATCH", .body = std::move(body)});
    co_await request;
    auto state = accountState();
    co_return co_await state;
}

QCoro::Task<void> AccountClient::deleteAccount() {
    auto request = send({.path = QStringLiteral("account"), .method = "DELETE"});
    co_await request;
}

QCoro::Task<std::optional<QString>> AccountClient::oneSignalToken() {
    const QString path = QStringLiteral("state/onesignal-token");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<PushToken>(bytes, path).token;
}

}  // namespace velto::api
