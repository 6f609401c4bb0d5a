// The calendar events, the people directory and the speaker/line corrections of the fake service.
// State: service.state["calendar_events"] (list of event payloads), ["calendar_metadata"] (the
// "metadata" object; {"failed_connection_ids": []} when unset), ["people"] (list of
// {"id","display_name","email"?}; the directory also lists the workspace's active "members" but
// the caller, as "per_" and the user's id), and the workspace meetings of WorkspaceRoutes.cpp
// (state["workspace_meetings"][i]: "speakers", "segments" = [{"id","client_id"?,"speaker_id"?,"text"?}]).
// A meeting uploaded here keeps its lines as the service numbered them in
// state["meetings"][id]["lines"] ([{"id","client_id","speaker_id"?,"text"}], made from the posted
// transcript at the first read), so that its lines and speakers can be corrected too.
#include "fakes/FakeVeltoService.h"

#include <QDateTime>
#include <map>

namespace velto::fakes {

namespace {
// The directory entry of a workspace member.
nlohmann::json memberPerson(const nlohmann::json& member) {
    const auto user = member.value("user", nlohmann::json::object());
    std::string name = user.value("first_name", std::string());
    if (const std::string last = user.value("last_name", std::string()); !last.empty()) name += (name.empty() ? "" : " ") + last;
    nlohmann::json person{{"id", "per_" + user.value("id", std::string())}, {"display_name", name}};
    if (user.contains("email")) person["email"] = user["email"];
    return person;
}
HttpResponse notFound(const char* what) {
    return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such %1").arg(QLatin1String(what)));
}
QDateTime instant(const nlohmann::json& text) {
    return QDateTime::fromString(QString::fromStdString(text.get<std::string>()), Qt::ISODate);
}
}  // namespace

nlohmann::json* uploadedLines(nlohmann::json& state, const std::string& meetingId) {
    if (!state.contains("meetings") || !state["meetings"].is_object() || !state["meetings"].contains(meetingId)) return nullptr;
    auto& upload = state["meetings"][meetingId];
    if (upload.contains("lines") && upload["lines"].is_array()) return &upload["lines"];
    // The posted transcript's speakers were numbered in the order they were sent.
    const auto posted = upload.value("segments", nlohmann::json::object());
    std::map<std::string, std::string> speakerIds;
    int n = 0;
    for (const auto& speaker : posted.value("speakers", nlohmann::json::array()))
        speakerIds[speaker.value("client_id", std::string())] = "spk_" + std::to_string(++n);
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& segment : posted.value("segments", nlohmann::json::array())) {
        nlohmann::json line{{"id", "seg_" + std::to_string(lines.size() + 1)},
                            {"client_id", segment.value("client_id", std::string())},
                            {"text", segment.value("text", std::string())}};
        if (auto it = speakerIds.find(segment.value("speaker_client_id", std::string())); it != speakerIds.end())
            line["speaker_id"] = it->second;
        lines.push_back(line);
    }
    upload["lines"] = lines;
    return &upload["lines"];
}

void FakeVeltoService::installPeopleRoutes() {
    // time_min/time_max, when given, keep the events that overlap the window.
    authed("GET", QStringLiteral("calendars/events"), [this](const HttpRequest& request, const QString&) {
        const auto min = request.query(QStringLiteral("time_min"));
        const auto max = request.query(QStringLiteral("time_max"));
        if (min.has_value() != max.has_value())
            return HttpResponse::error(422, QStringLiteral("invalid_window"), QStringLiteral("Both ends are needed"));
        nlohmann::json events = nlohmann::json::array();
        for (const auto& event : state.value("calendar_events", nlohmann::json::array())) {
            if (min) {
                const QDateTime from = QDateTime::fromString(*min, Qt::ISODate);
                const QDateTime to = QDateTime::fromString(*max, Qt::ISODate);
                if (!from.isValid() || !to.isValid())
                    return HttpResponse::error(422, QStringLiteral("invalid_window"), QStringLiteral("Bad time"));
                if (instant(event["end_at"]) <= from || instant(event["start_at"]) >= to) continue;
            }
            events.push_back(event);
        }
        nlohmann::json metadata = state.value("calendar_metadata", nlohmann::json{{"failed_connection_ids", nlohmann::json::array()}});
        return HttpResponse::json(200, {{"data", events}, {"metadata", metadata}});
    });
    // query: case-insensitive part of the name or e-mail.
    authed("GET", QStringLiteral("people"), [this](const HttpRequest& request, const QString& userId) {
        const QString query = request.query(QStringLiteral("query")).value_or(QString());
        nlohmann::json found = nlohmann::json::array();
        nlohmann::json people = state.value("people", nlohmann::json::array());
        for (const auto& member : state.value("members", nlohmann::json::array()))
            if (member.value("status", std::string()) == "active" && member.contains("user") &&
                member["user"].value("id", std::string()) != userId.toStdString())
                people.push_back(memberPerson(member));
        for (const auto& person : people) {
            const QString text = QString::fromStdString(person.value("display_name", "") + " " + person.value("email", ""));
            if (query.isEmpty() || text.contains(query, Qt::CaseInsensitive)) found.push_back(person);
        }
        return HttpResponse::data(found);
    });
    authed("POST", QStringLiteral("people"), [this](const HttpRequest& request, const QString&) {
        const auto body = request.json();
        if (!body.is_object() || !body.contains("display_name"))
            return HttpResponse::error(422, QStringLiteral("invalid"), QStringLiteral("display_name is required"));
        nlohmann::json person{{"id", "per_" + std::to_string(state["people"].size() + 1)}, {"display_name", body["display_name"]}};
        if (body.contains("email")) person["email"] = body["email"];
        state["people"].push_back(person);
        return HttpResponse::data(person, 201);
    });
    auto meeting = [this](const HttpRequest& request) -> nlohmann::json* {
        auto& meetings = state["workspace_meetings"];
        if (!meetings.is_array()) return nullptr;
        for (auto& m : meetings)
            if (m.is_object() && m.value("id", "") == request.param("id").toStdString()) return &m;
        return nullptr;
    };
    // A meeting uploaded here that the workspace does not list yet.
    auto upload = [this](const HttpRequest& request) -> nlohmann::json* {
        const std::string id = request.param("id").toStdString();
        return state.contains("meetings") && state["meetings"].is_object() && state["meetings"].contains(id) ? &state["meetings"][id]
                                                                                                            : nullptr;
    };
    authed("POST", QStringLiteral("meetings/{id}/speakers"), [meeting, upload](const HttpRequest& request, const QString&) {
        nlohmann::json* m = meeting(request);
        if (!m) m = upload(request);
        if (!m) return notFound("meeting");
        const auto body = request.json();
        if (!body.is_object() || !body.contains("person_id"))
            return HttpResponse::error(422, QStringLiteral("invalid"), QStringLiteral("person_id is required"));
        auto& speakers = (*m)["speakers"];
        nlohmann::json speaker{{"id", "spk_" + std::to_string(speakers.size() + 1)}, {"label", "Speaker"},
                               {"person_id", body["person_id"]}};
        speakers.push_back(speaker);
        return HttpResponse::data(speaker, 201);
    });
    authed("PATCH", QStringLiteral("meetings/{id}/segments/{line}"), [this, meeting](const HttpRequest& request, const QString&) {
        nlohmann::json* m = meeting(request);
        nlohmann::json* lines = m && m->contains("segments") ? &(*m)["segments"] : uploadedLines(state, request.param("id").toStdString());
        if (!lines) return notFound(m ? "line" : "meeting");
        for (auto& line : *lines) {
            if (line["id"] != request.param("line").toStdString()) continue;
            const auto body = request.json();
            if (!body.is_object()) return HttpResponse::error(422, QStringLiteral("invalid"), QStringLiteral("Expected an object"));
            for (const auto& [key, value] : body.items()) line[key] = value;
            return HttpResponse::empty(204);
        }
        return notFound("line");
    });
}

}  // namespace velto::fakes
