// The routes of NoteRoutes.h.
#include "fakes/NoteRoutes.h"

namespace velto::fakes {

void installNoteRoutes(FakeVeltoService& service) {
    service.authed("GET", QStringLiteral("meetings/{id}/note"), [&service](const HttpRequest& request, const QString&) {
        const std::string id = request.param("id").toStdString();
        const auto& notes = service.state["notes"];
        if (!notes.is_object() || !notes.contains(id))
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("This meeting has no note"));
        return HttpResponse::data(notes[id]);
    });
    service.authed("GET", QStringLiteral("meetings/{id}/notebook"), [&service](const HttpRequest& request, const QString&) {
        const std::string id = request.param("id").toStdString();
        const auto& notebooks = service.state["notebooks"];
        if (!notebooks.is_object() || !notebooks.contains(id))
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("This meeting has no notebook"));
        return HttpResponse::data(notebooks[id]);
    });
    service.authed("PUT", QStringLiteral("meetings/{id}/notebook"), [&service](const HttpRequest& request, const QString&) {
        const auto body = request.json();
        if (!body.is_object() || !body.contains("text") || !body["text"].is_string() || !body.contains("revision") ||
            !body["revision"].is_number_integer())
            return HttpResponse::error(422, QStringLiteral("invalid"), QStringLiteral("text and revision are required"));
        const std::string id = request.param("id").toStdString();
        auto& notebooks = service.state["notebooks"];
        const int64_t current = notebooks.contains(id) ? notebooks[id]["revision"].get<int64_t>() : 0;
        if (body["revision"].get<int64_t>() != current)
            return HttpResponse::error(409, QStringLiteral("conflict"), QStringLiteral("The notebook changed"));
        notebooks[id] = {{"text", body["text"]}, {"revision", current + 1}};
        return HttpResponse::data(notebooks[id]);
    });
    service.authed("PATCH", QStringLiteral("meetings/{id}/note/items/{item}"),
                   [&service](const HttpRequest& request, const QString&) {
        const auto body = request.json();
        if (!body.is_object() || !body.contains("completed") || !body["completed"].is_boolean())
            return HttpResponse::error(422, QStringLiteral("invalid"), QStringLiteral("completed is required"));
        const std::string id = request.param("id").toStdString();
        auto& notes = service.state["notes"];
        if (!notes.is_object() || !notes.contains(id))
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("This meeting has no note"));
        for (auto& item : notes[id]["items"])
            if (item.value("id", std::string()) == request.param("item").toStdString()) {
                item["completed_at"] = body["completed"].get<bool>() ? nlohmann::json("2025-03-10T09:00:00Z") : nlohmann::json();
                return HttpResponse::data(notes[id]);
            }
        return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such item"));
    });
}

}  // namespace velto::fakes
