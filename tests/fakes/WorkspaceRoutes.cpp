// The workspace's meetings, tags and transcripts of the fake service.
// State: service.state["workspace_meetings"] is an array of meeting objects as the service sends
// them (newest first), each optionally with "speakers" and "segments" arrays and "access";
// service.state["tags"] the workspace's tag list; a meeting's "tags" its tags. The search finds a
// query (case-insensitive) in a meeting's title, then its tags' names ("topic"), then its
// "notes" text, then the text of its segments ("transcript", with the segment's "start_ms"). A
// meeting's "note_stage_timeline" without "started_ms" starts at its first GET meetings/{id}. A
// meeting uploaded here (POST meetings) that the list does not hold yet is answered by GET
// meetings/{id} as its owner's record, with every owner's action.
#include "fakes/FakeVeltoService.h"
#include "fakes/NoteRoutes.h"

#include <QDateTime>
#include <algorithm>

namespace velto::fakes {

namespace {
nlohmann::json* findMeeting(nlohmann::json& state, const QString& id) {
    auto& meetings = state["workspace_meetings"];
    if (!meetings.is_array()) return nullptr;
    for (auto& meeting : meetings)
        if (meeting.is_object() && meeting.value("id", "") == id.toStdString()) return &meeting;
    return nullptr;
}
HttpResponse missingMeeting() { return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such meeting")); }
}  // namespace

void FakeVeltoService::installWorkspaceRoutes() {
    // Before "meetings/{id}", which would take "search" for an id.
    authed("GET", QStringLiteral("meetings/search"), [this](const HttpRequest& request, const QString&) {
        const QString q = request.query(QStringLiteral("q")).value_or(QString());
        const auto contains = [&q](const nlohmann::json& text) {
            return text.is_string() && !q.isEmpty() && QString::fromStdString(text.get<std::string>()).contains(q, Qt::CaseInsensitive);
        };
        nlohmann::json hits = nlohmann::json::array();
        for (const auto& stored : state.value("workspace_meetings", nlohmann::json::array())) {
            nlohmann::json meeting = stored;
            meeting.erase("segments");
            meeting.erase("access");
            meeting.erase("notes");
            nlohmann::json hit = {{"meeting", meeting}, {"snippet", nullptr}};
            if (contains(stored.value("title", nlohmann::json()))) {
                hit["match"] = "title";
            } else if (const auto tags = stored.value("tags", nlohmann::json::array());
                       std::any_of(tags.begin(), tags.end(), [&](const nlohmann::json& t) { return contains(t.value("name", nlohmann::json())); })) {
                hit["match"] = "topic";
            } else if (contains(stored.value("notes", nlohmann::json()))) {
                hit["match"] = "notes";
                hit["snippet"] = stored["notes"];
            } else {
                for (const auto& segment : stored.value("segments", nlohmann::json::array())) {
                    if (!contains(segment.value("text", nlohmann::json()))) continue;
                    hit["match"] = "transcript";
                    hit["snippet"] = segment["text"];
                    hit["start_ms"] = segment.value("start_ms", 0);
                    break;
                }
                if (!hit.contains("match")) continue;
            }
            hits.push_back(hit);
        }
        return HttpResponse::data(hits);
    });
    authed("GET", QStringLiteral("meetings"), [this](const HttpRequest& request, const QString&) {
        nlohmann::json page = nlohmann::json::array();
        const int limit = request.query(QStringLiteral("limit")).value_or(QStringLiteral("50")).toInt();
        const auto before = request.query(QStringLiteral("before"));
        const QDateTime cursor = before ? QDateTime::fromString(*before, Qt::ISODateWithMs) : QDateTime();
        const auto tag = request.query(QStringLiteral("tag_id"));
        for (const auto& meeting : state.value("workspace_meetings", nlohmann::json::array())) {
            if (cursor.isValid() &&
                QDateTime::fromString(QString::fromStdString(meeting.value("started_at", "")), Qt::ISODateWithMs) >= cursor)
                continue;
            if (tag) {
                bool tagged = false;
                for (const auto& t : meeting.value("tags", nlohmann::json::array())) tagged |= t.value("id", "") == tag->toStdString();
                if (!tagged) continue;
            }
            if (int(page.size()) >= limit && !tag) break;
            page.push_back(meeting);
        }
        return HttpResponse::data(page);
    });
    authed("GET", QStringLiteral("meetings/{id}"), [this](const HttpRequest& request, const QString& userId) {
        nlohmann::json* meeting = findMeeting(state, request.param("id"));
        if (!meeting) {
            // A meeting uploaded here that the workspace does not list yet (its notes not started).
            auto uploaded = uploadedMeetingRecord(state, request.param("id").toStdString(), userId);
            if (!uploaded) return missingMeeting();
            if (!uploaded->contains("speakers")) (*uploaded)["speakers"] = nlohmann::json::array();
            return HttpResponse::data(*uploaded);
        }
        // A seeded timeline without a start (the demo's meeting whose notes are being written)
        // starts at the meeting's first read, so that it runs while someone looks at it.
        if (auto timeline = meeting->find("note_stage_timeline"); timeline != meeting->end() && timeline->is_object() &&
                                                                  !timeline->contains("started_ms"))
            (*timeline)["started_ms"] = QDateTime::currentMSecsSinceEpoch();
        // Note writing under way moves the meeting's "notes" stage on (NoteRoutes.h).
        advanceNoteStage(state, *meeting);
        nlohmann::json answer = *meeting;
        answer.erase("note_stage_steps");
        answer.erase("note_stage_timeline");
        if (!answer.contains("speakers")) answer["speakers"] = nlohmann::json::array();
        answer.erase("segments");
        answer.erase("access");
        return HttpResponse::data(answer);
    });
    authed("GET", QStringLiteral("meetings/{id}/segments"), [this](const HttpRequest& request, const QString&) {
        nlohmann::json* meeting = findMeeting(state, request.param("id"));
        // A meeting uploaded here answers the lines it was sent with.
        if (!meeting || !meeting->contains("segments"))
            if (const nlohmann::json* lines = uploadedLines(state, request.param("id").toStdString())) return HttpResponse::data(*lines);
        if (!meeting) return missingMeeting();
        return HttpResponse::data(meeting->value("segments", nlohmann::json::array()));
    });
    authed("GET", QStringLiteral("meetings/{id}/access"), [this](const HttpRequest& request, const QString&) {
        nlohmann::json* meeting = findMeeting(state, request.param("id"));
        if (!meeting) return missingMeeting();
        return HttpResponse::data(meeting->value("access", nlohmann::json{{"summary", "Only you"}}));
    });
    authed("GET", QStringLiteral("tags"), [this](const HttpRequest&, const QString&) {
        return HttpResponse::data(state.value("tags", nlohmann::json::array()));
    });
    auto tagsOf = [this](const HttpRequest& request) -> nlohmann::json* {
        nlohmann::json* meeting = findMeeting(state, request.param("id"));
        if (!meeting) return nullptr;
        if (!meeting->contains("tags")) (*meeting)["tags"] = nlohmann::json::array();
        return &(*meeting)["tags"];
    };
    authed("GET", QStringLiteral("meetings/{id}/tags"), [tagsOf](const HttpRequest& request, const QString&) {
        nlohmann::json* tags = tagsOf(request);
        return tags ? HttpResponse::data(*tags) : missingMeeting();
    });
    authed("GET", QStringLiteral("meetings/{id}/tags/status"), [this](const HttpRequest& request, const QString&) {
        nlohmann::json* meeting = findMeeting(state, request.param("id"));
        if (!meeting) return missingMeeting();
        return HttpResponse::data(meeting->value("tag_status", nlohmann::json{{"status", "ready"}}));
    });
    authed("POST", QStringLiteral("meetings/{id}/tags"), [this, tagsOf](const HttpRequest& request, const QString&) {
        nlohmann::json* tags = tagsOf(request);
        if (!tags) return missingMeeting();
        const auto body = request.json();
        tags->push_back({{"id", "tag_" + std::to_string(++tagCounter_)}, {"name", body.value("name", "")}, {"source", "person"}});
        return HttpResponse::data(*tags);
    });
    authed("DELETE", QStringLiteral("meetings/{id}/tags/{tag}"), [tagsOf](const HttpRequest& request, const QString&) {
        nlohmann::json* tags = tagsOf(request);
        if (!tags) return missingMeeting();
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& tag : *tags)
            if (tag.value("id", "") != request.param("tag").toStdString()) kept.push_back(tag);
        *tags = kept;
        return HttpResponse::data(*tags);
    });
    authed("POST", QStringLiteral("meetings/{id}/tags/generate"), [this, tagsOf](const HttpRequest& request, const QString&) {
        nlohmann::json* tags = tagsOf(request);
        if (!tags) return missingMeeting();
        tags->push_back({{"id", "tag_" + std::to_string(++tagCounter_)}, {"name", "Planning"}, {"source", "generated"}});
        return HttpResponse::data(*tags);
    });
}

}  // namespace velto::fakes
