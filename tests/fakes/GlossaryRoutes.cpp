#include "fakes/GlossaryRoutes.h"

namespace velto::fakes {

void installGlossaryRoutes(FakeVeltoService& service) {
    service.authed("GET", QStringLiteral("knowledge/terms"), [&service](const HttpRequest&, const QString& user) {
        const auto& all = service.state["glossary_terms"];
        const std::string key = user.toStdString();
        if (all.is_object() && all.contains(key)) return HttpResponse::data(all.at(key));
        return HttpResponse::data(nlohmann::json::array());
    });
}

}  // namespace velto::fakes
