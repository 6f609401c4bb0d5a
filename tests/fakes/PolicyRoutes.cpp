#include "fakes/PolicyRoutes.h"

namespace velto::fakes {

namespace {

// The entry of state[section] named `key`, when the section is an object holding a non-null one.
const nlohmann::json* entry(const FakeVeltoService& service, const char* section, const QString& key) {
    const auto it = service.state.find(section);
    if (key.isEmpty() || it == service.state.end() || !it->is_object()) return nullptr;
    const auto found = it->find(key.toStdString());
    return found == it->end() || found->is_null() ? nullptr : &*found;
}

const nlohmann::json* organizationPolicy(FakeVeltoService& service, const QString& userId) {
    const FakeUser* user = service.userById(userId);
    return user ? entry(service, "policy_by_organization", user->organizationId) : nullptr;
}

}  // namespace

void installPolicyRoutes(FakeVeltoService& service) {
    service.authed("GET", QStringLiteral("policy"), [&service](const HttpRequest&, const QString& userId) {
        if (const auto* byUser = entry(service, "policy_by_user", userId)) return HttpResponse::data(*byUser);
        if (const auto* byOrganization = organizationPolicy(service, userId)) return HttpResponse::data(*byOrganization);
        const auto it = service.state.find("policy");
        if (it == service.state.end() || it->is_null()) {
            return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Not allowed to read the policy"));
        }
        return HttpResponse::data(*it);
    });
    service.authed("GET", QStringLiteral("policy/features"), [&service](const HttpRequest&, const QString& userId) {
        if (const auto* byOrganization = organizationPolicy(service, userId);
            byOrganization && byOrganization->is_object() && byOrganization->contains("features"))
            return HttpResponse::data((*byOrganization)["features"]);
        const auto it = service.state.find("policy_features");
        if (it == service.state.end() || it->is_null()) {
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No features"));
        }
        return HttpResponse::data(*it);
    });
}

}  // namespace velto::fakes
