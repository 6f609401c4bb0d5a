#include "fakes/PolicyRoutes.h"

namespace velto::fakes {

void installPolicyRoutes(FakeVeltoService& service) {
    // "policy_by_user" (user id → policy), when present, answers for its users before "policy".
    service.authed("GET", QStringLiteral("policy"), [&service](const HttpRequest&, const QString& userId) {
        const auto byUser = service.state.find("policy_by_user");
        if (byUser != service.state.end() && byUser->is_object() && byUser->contains(userId.toStdString()))
            return HttpResponse::data((*byUser)[userId.toStdString()]);
        const auto it = service.state.find("policy");
        if (it == service.state.end() || it->is_null()) {
            return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Not allowed to read the policy"));
        }
        return HttpResponse::data(*it);
    });
    service.authed("GET", QStringLiteral("policy/features"), [&service](const HttpRequest&, const QString&) {
        const auto it = service.state.find("policy_features");
        if (it == service.state.end() || it->is_null()) {
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No features"));
        }
        return HttpResponse::data(*it);
    });
}

}  // namespace velto::fakes
