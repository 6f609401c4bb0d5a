// Meeting creation, live lines, sync, speaker names and meeting changes of the fake service.
// State: service.state["meetings"][id] = {"create": body, "live": [...], "segments": body,
// "speakers": [{"id","label","person_name"?}], "patches": [...]}; state["filings"] the folder filings;
// state["recording_posts"][id] = [{"client_id", "track", "size", "fault"?}], one per recording
// track posted, in order ("fault": its route ran but the broken service answered with that fault:
// "500", "429", "cut", "malformed", "wrong_type", "late" or "closed").
#include "fakes/AskRoutes.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/NoteRoutes.h"

namespace velto::fakes {

void FakeVeltoService::installMeetingRoutes() {
    authed("POST", QStringLiteral("meetings"), [this](const HttpRequest& request, const QString&) {
        const auto body = request.json();
        if (!body.is_object() || !body.contains("started_at"))
            return HttpResponse::error(422, QStringLiteral("invalid"), QStringLiteral("started_at is required"));
        auto& meetings = state["meetings"];
        // A repeated create with the same client id answers the same meeting.
        if (body.contains("client_id"))
            for (auto it = meetings.begin(); it != meetings.end(); ++it)
                if ((*it)["create"].value("client_id", "") == body["client_id"]) return HttpResponse::data({{"id", it.key()}}, 201);
        const std::string id = "mtg_" + std::to_string(meetings.size() + 1);
        meetings[id] = {{"create", body}, {"live", nlohmann::json::array()}, {"patches", nlohmann::json::array()},
                        {"speakers", nlohmann::json::array()}};
        return HttpResponse::data({{"id", id}}, 201);
    });
    authed("POST", QStringLiteral("meetings/device-times"), [this](const HttpRequest& request, const QString&) {
        state["device_times"].push_back(request.json());
        return HttpResponse::empty(204);
    });
    auto meeting = [this](const HttpRequest& request) -> nlohmann::json* {
        auto& meetings = state["meetings"];
        const std::string id = request.param("id").toStdString();
        return meetings.is_object() && meetings.contains(id) ? &meetings[id] : nullptr;
    };
    authed("POST", QStringLiteral("meetings/{id}/segments/live"), [meeting](const HttpRequest& request, const QString&) {
        nlohmann::json* m = meeting(request);
        if (!m) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such meeting"));
        (*m)["live"].push_back(request.json());
        return HttpResponse::empty(204);
    });
    authed("POST", QStringLiteral("meetings/{id}/segments"), [meeting](const HttpRequest& request, const QString&) {
        nlohmann::json* m = meeting(request);
        if (!m) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such meeting"));
        const auto body = request.json();
        (*m)["segments"] = body;
        // The transcript posted anew replaces the service's copy of its lines (made at the first read).
        m->erase("lines");
        nlohmann::json speakers = nlohmann::json::array();
        int n = 0;
        for (const auto& speaker : body.value("speakers", nlohmann::json::array()))
            speakers.push_back({{"id", "spk_" + std::to_string(++n)}, {"label", speaker.value("label", "")}});
        (*m)["speakers"] = speakers;
        return HttpResponse::data({{"meeting", {{"id", request.param("id").toStdString()}, {"speakers", speakers}}}});
    });
    authed("PATCH", QStringLiteral("meetings/{id}/speakers/{speaker}"), [meeting](const HttpRequest& request, const QString&) {
        nlohmann::json* m = meeting(request);
        if (!m) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such meeting"));
        for (auto& speaker : (*m)["speakers"]) {
            if (speaker["id"] != request.param("speaker").toStdString()) continue;
            const auto body = request.json();
            // {"person_id"} links an existing directory person; {"person_name", …} names a new one.
            if (body.contains("person_id")) {
                speaker["person_id"] = body["person_id"];
            } else {
                speaker["person_name"] = body.value("person_name", "");
                speaker["person_id"] = "per_" + speaker["id"].get<std::string>();
            }
            return HttpResponse::data(speaker);
        }
        return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such speaker"));
    });
    authed("PATCH", QStringLiteral("meetings/{id}"), [this, meeting](const HttpRequest& request, const QString& userId) {
        nlohmann::json* m = meeting(request);
        const auto body = request.json();
        // A meeting of the workspace that was not uploaded here takes a new title.
        if (!m && state.contains("workspace_meetings") && state["workspace_meetings"].is_array())
            for (auto& listed : state["workspace_meetings"])
                if (listed.is_object() && listed.value("id", std::string()) == request.param("id").toStdString()) {
                    if (body.is_object() && body.contains("title") && body["title"].is_string()) {
                        listed["title"] = body["title"];
                        listed["untitled"] = false;
                    }
                    return HttpResponse::data({{"id", request.param("id").toStdString()}});
                }
        if (!m) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such meeting"));
        (*m)["patches"].push_back(body);
        // The finish of an upload: with the "write_on_upload" switch (the development program's),
        // the service writes the meeting's notes as it does after a real upload.
        if (body.is_object() && body.contains("processed_at") &&
            state.value("note_switches", nlohmann::json::object()).value("write_on_upload", false))
            startNoteWriting(state, request.param("id").toStdString(), userId);
        return HttpResponse::data({{"id", request.param("id").toStdString()}});
    });
    // Filing into a folder: state["filings"] = [{"folder", "meeting"}] in order of arrival.
    authed("PUT", QStringLiteral("folders/{folder}/meetings/{id}"), [this](const HttpRequest& request, const QString&) {
        state["filings"].push_back({{"folder", request.param("folder").toStdString()}, {"meeting", request.param("id").toStdString()}});
        return HttpResponse::empty(204);
    });
}

void FakeVeltoService::installAnnotationRoutes() {
    // Uploads are kept raw: state["uploads"] = [{"path", "content_type", "size"}]; the request log has the bytes.
    auto keep = [this](const HttpRequest& request) {
        state["uploads"].push_back({{"path", request.path.toStdString()},
                                    {"content_type", request.header("Content-Type").value_or(QByteArray()).toStdString()},
                                    {"size", request.body.size()}});
    };
    authed("POST", QStringLiteral("meetings/{id}/annotations/screenshots"), [keep](const HttpRequest& request, const QString&) {
        keep(request);
        return HttpResponse::empty(201);
    });
    authed("POST", QStringLiteral("meetings/{id}/annotations/notes"), [keep](const HttpRequest& request, const QString&) {
        keep(request);
        return HttpResponse::empty(201);
    });
    authed("POST", QStringLiteral("meetings/{id}/recordings"), [this, keep](const HttpRequest& request, const QString&) {
        keep(request);
        nlohmann::json post = {{"size", request.body.size()}};
        if (const auto parts = parseMultipart(request.header("Content-Type").value_or(QByteArray()), request.body))
            for (const auto& part : *parts)
                if (!part.fileName && (part.name == QLatin1String("client_id") || part.name == QLatin1String("track")))
                    post[part.name.toStdString()] = part.bytes.toStdString();
        state["recording_posts"][request.param("id").toStdString()].push_back(std::move(post));
        return HttpResponse::text(200, "ok");
    });
    // A recording post the broken service answered with a fault took effect all the same: marked,
    // so that a sender's retry of it is told from a second upload.
    const QString recordings = v1(QStringLiteral("meetings/{id}/recordings"));
    http_.onFaulted([this, recordings](const HttpRequest& request, FaultPlan::Fault fault) {
        QHash<QString, QString> params;
        if (request.method != "POST" || !FakeHttpServer::matches(recordings, request.rawPath, &params)) return;
        auto& posts = state["recording_posts"][params.value(QStringLiteral("id")).toStdString()];
        using F = FaultPlan::Fault;
        const char* name = fault == F::serverError       ? "500"
                           : fault == F::tooManyRequests ? "429"
                           : fault == F::truncatedBody   ? "cut"
                           : fault == F::malformedBody   ? "malformed"
                           : fault == F::wrongType       ? "wrong_type"
                           : fault == F::delayed         ? "late"
                                                         : "closed";
        if (posts.is_array() && !posts.empty()) posts.back()["fault"] = name;
    });
    authed("DELETE", QStringLiteral("meetings/{id}/recordings"), [](const HttpRequest&, const QString&) { return HttpResponse::empty(204); });
    authed("DELETE", QStringLiteral("meetings/{id}"), [this](const HttpRequest& request, const QString&) {
        state["deleted_meetings"].push_back(request.param("id").toStdString());
        return HttpResponse::empty(204);
    });
}

}  // namespace velto::fakes
