// The calendar events, the people directory and the speaker/line corrections of the fake service.
// State: service.state["calendar_events"] (list of event payloads), ["calendar_metadata"] (the
// "metadata" object; {"failed_connection_ids": []} when unset), ["people"] (list of
// {"id","display_name","email"?}), and the workspace meetings of WorkspaceRoutes.cpp
// (state["workspace_meetings"][i]: "speakers", "segments" = [{"id","client_id"?,"speaker_id"?,"text"?}]).
#include "fakes/FakeVeltoService.h"

#include <QDateTime>

namespace velto::fakes {

namespace {
HttpResponse notFound(const char* what) {
    return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such %1").arg(QLatin1String(what)));
}
QDateTime instant(const nlohmann::json& text) {
    return QDateTime::fromString(QString::fromStdString(text.get<std::string>()), Qt::ISODate);
}
}  // namespace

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
    authed("GET", QStringLiteral("people"), [this](const HttpRequest& request, const QString&) {
        const QString query = request.query(QStringLiteral("query")).value_or(QString());
        nlohmann::json found = nlohmann::json::array();
        for (const auto& person : state.value("people", nlohmann::json::array())) {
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
    authed("POST", QStringLiteral("meetings/{id}/speakers"), [meeting](const HttpRequest& request, const QString&) {
        nlohmann::json* m = meeting(request);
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
    authed("PATCH", QStringLiteral("meetings/{id}/segments/{line}"), [meeting](const HttpRequest& request, const QString&) {
        nlohmann::json* m = meeting(request);
        if (!m) return notFound("meeting");
        for (auto& line : (*m)["segments"]) {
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
