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
    // Renames the caller's workspace in the list, which the account state's organisation reads.
    authed("PATCH", QStringLiteral("organizations/current"), [this](const HttpRequest& request, const QString& user) {
        const auto body = request.json();
        const std::string name = body.is_object() ? body.value("name", "") : "";
        state["workspace_name"] = name;
        const FakeUser* u = userById(user);
        if (u && state.contains("organizations") && state["organizations"].is_array())
            for (auto& listed : state["organizations"])
                if (listed.is_object() && listed.value("id", "") == u->organizationId.toStdString()) listed["name"] = name;
        return HttpResponse::empty(204);
    });
    // Deletes the caller's workspace when "confirm_name" is its name exactly (any name for one the
    // list does not hold): it leaves the list and the caller moves to their personal workspace
    // (else the first one left).
    authed("DELETE", QStringLiteral("organizations/current"), [this](const HttpRequest& request, const QString& user) {
        const auto body = request.json();
        FakeUser* u = userById(user);
        if (!u) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such workspace"));
        const std::string id = u->organizationId.toStdString();
        std::optional<std::string> name;
        auto listed = state.value("organizations", nlohmann::json::array());
        for (const auto& o : listed)
            if (o.is_object() && o.value("id", "") == id) name = o.value("name", "");
        const auto confirm = body.is_object() ? body.find("confirm_name") : body.end();
        if (!body.is_object() || confirm == body.end() || !confirm->is_string() || (name && confirm->get<std::string>() != *name))
            return HttpResponse::error(422, QStringLiteral("confirmation_mismatch"),
                                       QStringLiteral("The name does not match the workspace's name"));
        state["deleted_workspace"] = body;
        nlohmann::json left = nlohmann::json::array();
        for (const auto& o : listed)
            if (!(o.is_object() && o.value("id", "") == id)) left.push_back(o);
        state["organizations"] = left;
        std::string next;
        for (const auto& o : left)
            if (next.empty() && o.is_object() && o.value("kind", "") == "personal") next = o.value("id", "");
        if (next.empty() && !left.empty() && left[0].is_object()) next = left[0].value("id", "");
        u->organizationId = QString::fromStdString(next);
        return HttpResponse::empty(204);
    });
    // The members, filtered by status and search (names and e-mail, case-insensitive), paged by
    // limit and page when given (the development service's folder routes answer it with their people too).
    authed("GET", QStringLiteral("organizations/members"), [this](const HttpRequest& request, const QString&) {
        const auto status = request.query(QStringLiteral("status"));
        const QString search = request.query(QStringLiteral("search")).value_or(QString());
        const int limit = request.query(QStringLiteral("limit")).value_or(QStringLiteral("200")).toInt();
        const int page = std::max(1, request.query(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt());
        const auto field = [](const nlohmann::json& object, const char* key) {
            const auto found = object.find(key);
            return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        nlohmann::json matching = nlohmann::json::array();
        for (const auto& m : state.value("members", nlohmann::json::array())) {
            if (!m.is_object()) continue;
            if (status && QString::fromStdString(m.value("status", "active")) != *status) continue;
            if (!search.isEmpty()) {
                const auto user = m.value("user", nlohmann::json::object());
                const QString haystack = QString::fromStdString(field(m, "first_name") + " " + field(m, "last_name") + " " +
                                                                field(user, "first_name") + " " + field(user, "last_name") +
                                                                " " + field(user, "email"));
                if (!haystack.contains(search, Qt::CaseInsensitive)) continue;
            }
            matching.push_back(m);
            // The member search of the folders and the ownership picker reads the user's id here.
            if (!matching.back().contains("user_id"))
                matching.back()["user_id"] = field(m.value("user", nlohmann::json::object()), "id");
        }
        nlohmann::json out = nlohmann::json::array();
        for (size_t i = size_t(page - 1) * size_t(std::max(limit, 0)); i < matching.size() && int(out.size()) < limit; ++i)
            out.push_back(matching[i]);
        return HttpResponse::data(out);
    });
    authed("GET", QStringLiteral("organizations/members/roles"), [this](const HttpRequest&, const QString&) {
        return HttpResponse::data(state.value("roles", nlohmann::json::array()));
    });
    authed("POST", QStringLiteral("organizations/invitations"), [this](const HttpRequest& request, const QString&) {
        const auto body = request.json();
        state["invitations"].push_back(body);
        // The invitee shows up among the members as invited.
        if (body.is_object()) {
            const std::string email = body.value("email", "");
            nlohmann::json role = nlohmann::json::object();
            for (const auto& r : state.value("roles", nlohmann::json::array()))
                if (r.is_object() && r.value("id", "") == body.value("role_id", "")) role = r;
            nlohmann::json member{{"id", "mem_invited_" + std::to_string(state["invitations"].size())},
                                  {"status", "invited"},
                                  {"first_name", body.value("first_name", "")},
                                  {"last_name", body.value("last_name", "")},
                                  {"user", {{"id", "usr_invited_" + std::to_string(state["invitations"].size())}, {"email", email}}}};
            if (!role.empty()) member["roles"] = nlohmann::json::array({{{"role", role}}});
            state["members"].push_back(member);
        }
        return HttpResponse::empty(201);
    });
    // Hands the workspace over: the caller keeps their membership without the owner's rights.
    authed("POST", QStringLiteral("organizations/current/transfer-ownership"), [this](const HttpRequest& request, const QString& user) {
        state["transfer"] = request.json();
        auto& granted = state["capabilities"][user.toStdString()];
        if (granted.is_object()) {
            granted.erase("organization.transfer");
            granted.erase("organization.delete");
        }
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
