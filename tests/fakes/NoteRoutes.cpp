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
}

}  // namespace velto::fakes
