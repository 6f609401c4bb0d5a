// Workspaces and device accounts of the fake service.
// State: service.state["organizations"] (list answered to GET organizations, default one personal
// workspace), ["members"], ["roles"], ["invitations"], ["device_sessions"] (device key → sessions).
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {

void FakeVeltoService::installOrganizationRoutes() {
    auto refreshUser = [this](const HttpRequest& request) -> std::optional<QString> {
        const auto bearer = request.bearer();
        return bearer ? userForRefreshToken(*bearer) : std::nullopt;
    };
    auto expired = [] { return HttpResponse::error(401, QStringLiteral("sign_in_expired"), QStringLiteral("Please sign in again")); };
    open("GET", QStringLiteral("organizations"), [this, refreshUser, expired](const HttpRequest& request) {
        const auto user = refreshUser(request);
        if (!user) return expired();
        return HttpResponse::data(state.value("organizations",
                                              nlohmann::json::array({{{"id", userById(*user)->organizationId.toStdString()},
                                                                      {"name", "Personal"}, {"kind", "personal"}}})));
    });
    open("POST", QStringLiteral("auth/select-organization"), [this, refreshUser, expired](const HttpRequest& request) {
        const auto user = refreshUser(request);
        if (!user) return expired();
        const auto body = request.json();
        if (FakeUser* u = userById(*user); u && body.is_object() && body.contains("organization_id"))
            u->organizationId = QString::fromStdString(body.value("organization_id", ""));
        return signInAnswer(*user);
    });
    authed("PATCH", QStringLiteral("organizations/current"), [this](const HttpRequest& request, const QString&) {
        state["workspace_name"] = request.json().value("name", "");
        return HttpResponse::empty(204);
    });
    authed("DELETE", QStringLiteral("organizations/current"), [this](const HttpRequest& request, const QString&) {
        state["deleted_workspace"] = request.json();
        return HttpResponse::empty(204);
    });
    authed("GET", QStringLiteral("organizations/members"), [this](const HttpRequest&, const QString&) {
        return HttpResponse::data(state.value("members", nlohmann::json::array()));
    });
    authed("GET", QStringLiteral("organizations/members/roles"), [this](const HttpRequest&, const QString&) {
        return HttpResponse::data(state.value("roles", nlohmann::json::array()));
    });
    authed("POST", QStringLiteral("organizations/invitations"), [this](const HttpRequest& request, const QString&) {
        state["invitations"].push_back(request.json());
        return HttpResponse::empty(201);
    });
    authed("POST", QStringLiteral("organizations/current/transfer-ownership"), [this](const HttpRequest& request, const QString&) {
        state["transfer"] = request.json();
        return HttpResponse::empty(204);
    });
    // Device accounts: sessions linked per device key.
    authed("POST", QStringLiteral("auth/device/sessions"), [this](const HttpRequest& request, const QString& user) {
        const auto key = request.header("X-Device-Key");
        if (!key) return HttpResponse::error(400, QStringLiteral("device_key_required"), QStringLiteral("No device key"));
        auto& sessions = state["device_sessions"][key->toStdString()];
        const FakeUser* u = userById(user);
        sessions[user.toStdString()] = {{"session_id", "ses_" + user.toStdString()}, {"user_id", user.toStdString()},
                                        {"email", u->email.toStdString()}, {"signed_in", true},
                                        {"organization_id", u->organizationId.toStdString()},
                                        {"organizations", nlohmann::json::array({{{"id", u->organizationId.toStdString()}, {"name", "Personal"}, {"kind", "personal"}}})}};
        return HttpResponse::empty(204);
    });
    authed("GET", QStringLiteral("auth/device/accounts"), [this](const HttpRequest& request, const QString&) {
        const auto key = request.header("X-Device-Key");
        if (!key) return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("No device key"));
        nlohmann::json accounts = nlohmann::json::array();
        const auto& sessions = state["device_sessions"];
        if (sessions.contains(key->toStdString()))
            for (const auto& [id, account] : sessions[key->toStdString()].items()) accounts.push_back(account);
        return HttpResponse::data({{"accounts", accounts}});
    });
    open("POST", QStringLiteral("auth/device/sign-out-all"), [this, refreshUser, expired](const HttpRequest& request) {
        const auto user = refreshUser(request);
        const auto key = request.header("X-Device-Key");
        if (!user) return expired();
        int ended = 0;
        if (key && state["device_sessions"].contains(key->toStdString())) {
            ended = int(state["device_sessions"][key->toStdString()].size());
            state["device_sessions"].erase(key->toStdString());
        }
        return HttpResponse::data({{"ended", ended}});
    });
}

}  // namespace velto::fakes
