// Workspaces: list, switch, name, members, roles, invitations, ownership, deletion; device accounts.
#include "api/AccountClient.h"
#include "api/WorkspaceClient.h"

#include <QStringList>

namespace velto::api {

namespace {
using ojson = nlohmann::ordered_json;

struct AccountsReply {
    std::vector<DeviceAccount> accounts;
    static AccountsReply fromJson(const wire::json& v) {
        wire::requireObject(v, "accounts");
        return {wire::required<std::vector<DeviceAccount>>(v, "accounts")};
    }
};
struct EndedReply {
    int64_t ended;
    static EndedReply fromJson(const wire::json& v) {
        wire::requireObject(v, "ended");
        const wire::json* ended = wire::member(v, "ended");
        if (!ended || !ended->is_number_integer()) throw DecodingError("ended must be an integer");
        return {ended->get<int64_t>()};
    }
};
}  // namespace

QString WorkspaceSettingsMember::displayName() const {
    const auto first = firstName ? firstName : user.firstName;
    const auto last = lastName ? lastName : user.lastName;
    QStringList parts;
    for (const auto& name : {first, last})
        if (name && !name->trimmed().isEmpty()) parts << name->trimmed();
    const QString joined = parts.join(QLatin1Char(' '));
    return joined.isEmpty() ? user.email : joined;
}

QString WorkspaceSettingsMember::roleNames() const {
    QStringList names;
    if (roles)
        for (const auto& assignment : *roles) names << assignment.role.name;
    return names.join(QStringLiteral(", "));
}

QCoro::Task<std::vector<WorkspaceSummary>> WorkspaceClient::workspaces() {
    const auto stored = tokens_->load();
    if (!stored) throw APIError::unauthorized();
    const QString path = QStringLiteral("organizations");
    auto request = send({.path = path, .token = stored->refreshToken, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<WorkspaceSummary>>(bytes, path);
}

QCoro::Task<ServiceConnection::AccountState> AccountClient::selectWorkspace(QString organizationId) {
    const auto stored = tokens_->load();
    if (!stored) throw APIError::unauthorized();
    const QString path = QStringLiteral("auth/select-organization");
    ojson body;
    body["organization_id"] = organizationId.toStdString();
    auto request = send({.path = path, .method = "POST", .body = body, .token = stored->refreshToken, .allowRefresh = false});
    const QByteArray bytes = co_await request;
    auto complete = completeSignIn(decodeData<LoginResponse>(bytes, path));
    co_return co_await complete;
}

QCoro::Task<void> WorkspaceClient::renameWorkspace(QString name) {
    ojson body;
    body["name"] = name.toStdString();
    auto request = send({.path = QStringLiteral("organizations/current"), .method = "PATCH", .body = body});
    co_await request;
}

QString WorkspaceClient::workspaceMembersPath(int page, const QString& search) {
    QString path = QStringLiteral("organizations/members?status=active&limit=50&page=") + QString::number(page < 1 ? 1 : page);
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) path += QStringLiteral("&search=") + queryValue(trimmed);
    return path;
}

QCoro::Task<std::vector<WorkspaceSettingsMember>> WorkspaceClient::workspaceMembers(int page, QString search) {
    const QString path = workspaceMembersPath(page, search);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<WorkspaceSettingsMember>>(bytes, path);
}

QCoro::Task<std::vector<WorkspaceSettingsRole>> WorkspaceClient::workspaceRoles() {
    const QString path = QStringLiteral("organizations/members/roles");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<WorkspaceSettingsRole>>(bytes, path);
}

QCoro::Task<void> WorkspaceClient::inviteToWorkspace(QString email, QString firstName, QString lastName, QString roleId) {
    ojson body;
    body["email"] = email.toStdString();
    body["first_name"] = firstName.toStdString();
    body["last_name"] = lastName.toStdString();
    body["role_id"] = roleId.toStdString();
    auto request = send({.path = QStringLiteral("organizations/invitations"), .method = "POST", .body = body});
    co_await request;
}

QCoro::Task<void> WorkspaceClient::transferWorkspaceOwnership(QString membershipId) {
    ojson body;
    body["membership_id"] = membershipId.toStdString();
    auto request = send({.path = QStringLiteral("organizations/current/transfer-ownership"), .method = "POST", .body = body});
    co_await request;
}

QCoro::Task<void> WorkspaceClient::deleteWorkspace(QString confirmationName) {
    ojson body;
    body["confirm_name"] = confirmationName.toStdString();
    auto request = send({.path = QStringLiteral("organizations/current"), .method = "DELETE", .body = body});
    co_await request;
}

QCoro::Task<void> AccountClient::linkDeviceSession(bool switched, std::optional<QString> accessToken) {
    const auto key = deviceKey_ ? deviceKey_->currentKey() : std::nullopt;
    if (!key) co_return;
    ojson body = ojson::object();
    if (switched) body["switched"] = true;
    auto request = send({.path = QStringLiteral("auth/device/sessions"), .method = "POST", .body = body,
                         .token = accessToken, .deviceKey = key});
    co_await request;
}

QCoro::Task<std::vector<DeviceAccount>> AccountClient::deviceAccounts() {
    const auto key = deviceKey_ ? deviceKey_->currentKey() : std::nullopt;
    if (!key) throw APIError::notFound();
    const QString path = QStringLiteral("auth/device/accounts");
    auto request = send({.path = path, .deviceKey = key});
    const QByteArray bytes = co_await request;
    co_return decodeData<AccountsReply>(bytes, path).accounts;
}

QCoro::Task<int64_t> AccountClient::signOutAllDevices(QString token) {
    const auto key = deviceKey_ ? deviceKey_->currentKey() : std::nullopt;
    if (!key) throw APIError::notFound();
    const QString path = QStringLiteral("auth/device/sign-out-all");
    auto request = send({.path = path, .method = "POST", .token = token, .allowRefresh = false, .deviceKey = key});
    const QByteArray bytes = co_await request;
    co_return decodeData<EndedReply>(bytes, path).ended;
}

}  // namespace velto::api
