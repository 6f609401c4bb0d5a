// Share links, diagnostics uploads and the push subscription of the fake service.
// State: service.state["share_links"][meeting] (list), ["diagnostics"][uuid] (last body),
// ["push"][id] (subscription body).
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {

void FakeVeltoService::installShareRoutes() {
    authed("GET", QStringLiteral("meetings/{id}/share-links"), [this](const HttpRequest& request, const QString&) {
        const auto& links = state["share_links"];
        const std::string id = request.param("id").toStdString();
        return HttpResponse::data(links.is_object() && links.contains(id) ? links[id] : nlohmann::json::array());
    });
    authed("POST", QStringLiteral("meetings/{id}/share-links"), [this](const HttpRequest& request, const QString&) {
        const std::string scope = request.json().value("scope", "");
        if (scope != "note" && scope != "transcript" && scope != "note_and_transcript")
            return HttpResponse::error(422, QStringLiteral("invalid_scope"), QStringLiteral("Unknown scope"));
        const std::string id = "lnk_" + std::to_string(++shareCounter_);
        nlohmann::json link{{"id", id}, {"scope", scope}, {"status", "active"}, {"expires_at", nullptr},
                            {"url", "http://127.0.0.1/s/" + id}, {"created_at", "2025-03-04T09:00:00Z"}};
        state["share_links"][request.param("id").toStdString()].push_back(link);
        return HttpResponse::data(link, 201);
    });
    authed("DELETE", QStringLiteral("share-links/{id}"), [this](const HttpRequest& request, const QString&) {
        for (auto& [meeting, links] : state["share_links"].items())
            for (auto& link : links)
                if (link["id"] == request.param("id").toStdString()) {
                    link["status"] = "revoked";
                    return HttpResponse::data(link);
                }
        return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such link"));
    });
    authed("PUT", QStringLiteral("diagnostics/meetings/{id}"), [this](const HttpRequest& request, const QString&) {
        state["diagnostics"][request.param("id").toStdString()] = request.json();
        return HttpResponse::empty(204);
    });
    authed("PUT", QStringLiteral("push/mac-subscription"), [this](const HttpRequest& request, const QString&) {
        const std::string id = "sub_" + std::to_string(++shareCounter_);
        state["push"][id] = request.json();
        return HttpResponse::data({{"id", id}});
    });
    authed("DELETE", QStringLiteral("push/mac-subscription/{id}"), [this](const HttpRequest& request, const QString&) {
        state["push"].erase(request.param("id").toStdString());
        return HttpResponse::empty(204);
    });
}

}  // namespace velto::fakes
