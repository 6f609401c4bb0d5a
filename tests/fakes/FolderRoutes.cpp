#include "fakes/FolderRoutes.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace velto::fakes {

namespace {
using json = nlohmann::json;

std::string now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }
std::string text(const QString& s) { return s.toStdString(); }

HttpResponse missingFolder() { return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such folder")); }
HttpResponse refused() { return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("You cannot manage this folder")); }
HttpResponse badRequest(const QString& message) { return HttpResponse::error(400, QStringLiteral("bad_request"), message); }

const char* const listKeys[] = {"meeting_ids", "open_actions", "last_decisions", "members", "groups", "group_sharing"};

json array(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : json::array();
}
bool flag(const json& object, const char* key, bool fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
std::string str(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool contains(const json& list, const std::string& value) {
    return std::any_of(list.begin(), list.end(), [&](const json& v) { return v.is_string() && v.get<std::string>() == value; });
}
void eraseValue(json& list, const std::string& value) {
    json kept = json::array();
    for (const auto& v : list)
        if (!(v.is_string() && v.get<std::string>() == value)) kept.push_back(v);
    list = kept;
}
json feature(bool available, const char* reason = nullptr) {
    json f{{"available", available}};
    if (!available && reason) f["reason"] = reason;
    return f;
}
bool canManage(const json& folder) { return flag(folder, "can_manage", false); }

// Who sees a folder, as the folder's "audience" names it after a change of its general access.
constexpr char kLinkAudience[] = "Anyone with the link";
constexpr char kWorkspaceAudience[] = "Everyone in the workspace";
void setVisibility(json& folder, const std::string& visibility) {
    if (str(folder, "visibility") == visibility) return;
    folder["visibility"] = visibility;
    if (visibility == "link") folder["audience"] = kLinkAudience;
    else if (visibility == "organization") folder["audience"] = kWorkspaceAudience;
    else folder.erase("audience");
}
}  // namespace

FolderRoutes::FolderRoutes(FakeVeltoService& service) : service_(service) { install(); }

void FolderRoutes::seed(const json& section) { seed_ = section.is_object() ? section : json::object(); }

json& FolderRoutes::organization(const QString& organizationId) {
    // Kept in the service's state, so that a service started again from its state file has them.
    json& workspaces = service_.state["folder_workspaces"];
    if (!workspaces.is_object()) workspaces = json::object();
    const std::string key = text(organizationId);
    if (workspaces.contains(key) && workspaces[key].is_object()) return workspaces[key];
    json org = json::object();
    for (const char* key : {"folders", "groups", "members", "meetings"}) org[key] = array(seed_, key);
    org["links"] = json::object();
    for (const auto& f : org["folders"])
        if (f.contains("link") && f["link"].is_object() && f["link"].contains("token"))
            org["links"][f["link"]["token"].get<std::string>()] = f["id"];
    workspaces[key] = std::move(org);
    return workspaces[key];
}

json& FolderRoutes::organizationOf(const QString& userId) {
    const FakeUser* user = service_.userById(userId);
    return organization(user ? user->organizationId : QString());
}

json* FolderRoutes::folder(json& org, const QString& folderId) {
    for (auto& f : org["folders"])
        if (str(f, "id") == text(folderId)) return &f;
    return nullptr;
}

QString FolderRoutes::newId(const char* prefix) {
    // Counted in the state too: a service started again makes no identifier twice.
    json& counter = service_.state["folder_counter"];
    const int64_t next = (counter.is_number_integer() ? counter.get<int64_t>() : 0) + 1;
    counter = next;
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(next);
}

bool FolderRoutes::knowsMeeting(const json& org, const QString& meetingId) const {
    const std::string id = text(meetingId);
    for (const auto& m : org["meetings"])
        if (str(m, "id") == id) return true;
    const json& state = service_.state;
    if (state.contains("workspace_meetings") && state["workspace_meetings"].is_array())
        for (const auto& m : state["workspace_meetings"])
            if (str(m, "id") == id) return true;
    return state.contains("meetings") && state["meetings"].is_object() && state["meetings"].contains(id);
}

void FolderRoutes::noteFiling(const std::string& meetingId, const json& folderId, bool filed) {
    json& state = service_.state;
    if (!state.contains("workspace_meetings") || !state["workspace_meetings"].is_array()) return;
    for (auto& m : state["workspace_meetings"]) {
        if (str(m, "id") != meetingId || !m.contains("folder_ids") || !m["folder_ids"].is_array()) continue;
        json& ids = m["folder_ids"];
        eraseValue(ids, folderId.get<std::string>());
        if (filed) ids.push_back(folderId);
    }
}

json FolderRoutes::meetingInfo(const json& org, const QString& meetingId) const {
    const std::string id = text(meetingId);
    auto shape = [&](const json& m) {
        return json{{"id", id}, {"title", str(m, "title")}, {"untitled", flag(m, "untitled", false)},
                    {"started_at", m.value("started_at", now())}};
    };
    for (const auto& m : org["meetings"])
        if (str(m, "id") == id) return shape(m);
    const json& state = service_.state;
    if (state.contains("workspace_meetings") && state["workspace_meetings"].is_array())
        for (const auto& m : state["workspace_meetings"])
            if (str(m, "id") == id) return shape(m);
    return {{"id", id}, {"title", ""}, {"untitled", true}, {"started_at", now()}};
}

json FolderRoutes::folderKeys(const json& org, const json& f) const {
    json out = f;
    for (const char* key : listKeys) out.erase(key);
    out.erase("token");
    if (out.contains("link") && out["link"].is_object()) {
        // A join link leads to this running service, whatever address it was stored with.
        if (!str(out["link"], "token").empty())
            out["link"]["url"] = text(service_.rootUrl().toString()) + "/join/" + str(out["link"], "token");
        out["link"].erase("token");
    }
    // Who sees a folder open to the link, for a folder stored without saying so.
    if (str(f, "visibility") == "link" && str(f, "audience").empty()) out["audience"] = kLinkAudience;
    const std::string id = str(f, "id");
    out["member_count"] = array(f, "members").size();
    out["meeting_count"] = array(f, "meeting_ids").size();
    int64_t open = 0;
    for (const auto& item : array(f, "open_actions"))
        if (!item.contains("completed_at") || item["completed_at"].is_null()) ++open;
    out["open_action_count"] = open;
    int64_t subfolders = 0;
    std::string parentName;
    for (const auto& other : org["folders"]) {
        if (str(other, "parent_id") == id) ++subfolders;
        if (!str(f, "parent_id").empty() && str(other, "id") == str(f, "parent_id")) parentName = str(other, "name");
    }
    out["subfolder_count"] = subfolders;
    if (!str(f, "parent_id").empty()) out["parent_name"] = parentName;
    std::string last;
    for (const auto& meetingId : array(f, "meeting_ids")) {
        const std::string started = meetingInfo(org, QString::fromStdString(meetingId.get<std::string>()))["started_at"];
        if (started > last) last = started;
    }
    if (!last.empty()) out["last_meeting_at"] = last;
    return out;
}

json FolderRoutes::detail(const json& org, const json& f) const {
    json out = folderKeys(org, f);
    json meetings = json::array();
    for (const auto& id : array(f, "meeting_ids")) meetings.push_back(meetingInfo(org, QString::fromStdString(id.get<std::string>())));
    out["meetings"] = meetings;
    json subfolders = json::array();
    for (const auto& other : org["folders"])
        if (str(other, "parent_id") == str(f, "id"))
            subfolders.push_back({{"id", other["id"]}, {"name", other["name"]},
                                  {"status", other.contains("archived_at") && !other["archived_at"].is_null() ? "archived" : "active"}});
    out["subfolders"] = subfolders;
    out["open_actions"] = array(f, "open_actions");
    out["last_decisions"] = array(f, "last_decisions");
    // The owner has a row of their own: the members are the others with access.
    json members = json::array();
    for (const auto& m : array(f, "members"))
        if (str(f, "owner_user_id").empty() || str(m, "user_id") != str(f, "owner_user_id")) members.push_back(m);
    out["members"] = members;
    out["groups"] = array(f, "groups");
    out["group_sharing"] = f.contains("group_sharing") ? f["group_sharing"] : feature(canManage(f));
    return out;
}

json FolderRoutes::memberRecord(const json& org, const QString& userId, const std::string& role) const {
    const std::string id = text(userId);
    json record{{"user_id", id}, {"role", role}, {"added_at", now()}};
    for (const auto& m : org["members"]) {
        if (str(m, "user_id") != id) continue;
        const json user = m.value("user", json::object());
        const std::string first = m.contains("first_name") ? str(m, "first_name") : str(user, "first_name");
        const std::string last = m.contains("last_name") ? str(m, "last_name") : str(user, "last_name");
        record["name"] = last.empty() ? first : first + " " + last;
        if (!str(user, "email").empty()) record["email"] = str(user, "email");
        return record;
    }
    if (const FakeUser* user = service_.userById(userId)) {
        record["name"] = text((user->firstName + QLatin1Char(' ') + user->lastName).trimmed());
        record["email"] = text(user->email);
    }
    return record;
}

void FolderRoutes::install() {
    auto& s = service_;
    // Reads the folder of the route, or answers 404; with `manage`, 403 unless the user may manage it.
    auto withFolder = [this](bool manage, std::function<HttpResponse(const HttpRequest&, json& org, json& folder, const QString& user)> body) {
        return [this, manage, body](const HttpRequest& request, const QString& user) {
            json& org = organizationOf(user);
            json* f = folder(org, request.param(QStringLiteral("id")));
            if (!f) return missingFolder();
            if (manage && !canManage(*f)) return refused();
            return body(request, org, *f, user);
        };
    };
    auto answerDetail = [this](const json& org, json& f) {
        f["updated_at"] = now();
        return HttpResponse::data(detail(org, f));
    };

    // The folders a meeting can be filed into: the joined ones, and those the user may join (their
    // "can_file" refusal names the join). A folder's "can_file" is the add and remove feature as it
    // stands, with its message and action; none means filing is allowed.
    s.authed("GET", QStringLiteral("folders/filing"), [this](const HttpRequest& request, const QString& user) {
        json& org = organizationOf(user);
        const auto meetingId = request.query(QStringLiteral("meeting_id"));
        if (!meetingId || meetingId->isEmpty()) return badRequest(QStringLiteral("meeting_id is required"));
        std::string series;
        for (const auto& m : org["meetings"])
            if (str(m, "id") == text(*meetingId)) series = str(m, "series_uid");
        if (series.empty() && service_.state.contains("workspace_meetings") && service_.state["workspace_meetings"].is_array())
            for (const auto& m : service_.state["workspace_meetings"])
                if (str(m, "id") == text(*meetingId)) series = str(m, "series_uid");
        json choices = json::array();
        for (const auto& f : org["folders"]) {
            const bool joinable = f.contains("can_join") && flag(f["can_join"], "available", false);
            if ((!flag(f, "joined", true) && !joinable) || (f.contains("archived_at") && !f["archived_at"].is_null())) continue;
            const json keys = folderKeys(org, f);
            const json filing = f.contains("can_file") && f["can_file"].is_object() ? f["can_file"] : feature(true);
            const bool follows = !series.empty() && contains(array(f, "calendar_uids"), series);
            json choice{{"folder_id", f["id"]},
                        {"name", f["name"]},
                        {"visibility", f.value("visibility", "private")},
                        {"is_owner", flag(f, "is_owner", false)},
                        {"contains", contains(array(f, "meeting_ids"), text(*meetingId))},
                        {"add", filing},
                        {"remove", filing},
                        {"follows_series", follows},
                        {"follow", follows ? feature(false, "already_following")
                                           : feature(canManage(f) && !series.empty(), "not_allowed")}};
            if (!str(f, "audience").empty()) choice["audience"] = f["audience"];
            if (keys.contains("parent_name")) choice["parent_name"] = keys["parent_name"];
            choices.push_back(choice);
        }
        return HttpResponse::data(choices);
    });

    s.authed("GET", QStringLiteral("folders"), [this](const HttpRequest& request, const QString& user) {
        json& org = organizationOf(user);
        const QString scope = request.query(QStringLiteral("scope")).value_or(QStringLiteral("joined"));
        const bool archived = request.query(QStringLiteral("include_archived")) == QStringLiteral("true");
        json list = json::array();
        for (const auto& f : org["folders"]) {
            const bool joined = flag(f, "joined", true);
            if (scope == QLatin1String("joined") && !joined) continue;
            if (scope == QLatin1String("browse") && (joined || f.value("visibility", "private") != "organization")) continue;
            if (!archived && f.contains("archived_at") && !f["archived_at"].is_null()) continue;
            list.push_back(folderKeys(org, f));
        }
        return HttpResponse::data(list);
    });

    s.authed("POST", QStringLiteral("folders"), [this](const HttpRequest& request, const QString& user) {
        json& org = organizationOf(user);
        const json body = request.json();
        if (!body.is_object() || str(body, "name").empty()) return badRequest(QStringLiteral("A folder needs a name"));
        const FakeUser* me = service_.userById(user);
        json f{{"id", text(newId("fld"))},
               {"name", body["name"]},
               {"visibility", body.value("visibility", "private")},
               {"owner_user_id", text(user)},
               {"owner_name", me ? text((me->firstName + QLatin1Char(' ') + me->lastName).trimmed()) : ""},
               {"is_owner", true},
               {"can_manage", true},
               {"general_role", "viewer"},
               {"my_role", "owner"},
               {"joined", true},
               {"can_file", feature(true)},
               {"can_join", feature(false, "already_member")},
               {"can_leave", feature(false, "owner")},
               {"calendar_uids", array(body, "calendar_uids")},
               {"updated_at", now()},
               {"meeting_ids", json::array()},
               {"open_actions", json::array()},
               {"last_decisions", json::array()},
               {"members", json::array({memberRecord(org, user, "collaborator")})},
               {"groups", json::array()}};
        if (body.contains("description") && body["description"].is_string()) f["description"] = body["description"];
        if (!str(body, "parent_id").empty()) {
            json* parent = folder(org, QString::fromStdString(str(body, "parent_id")));
            if (!parent) return missingFolder();
            f["parent_id"] = body["parent_id"];
            f["visibility"] = parent->value("visibility", "private");
        }
        org["folders"].push_back(f);
        return HttpResponse::data(folderKeys(org, org["folders"].back()));
    });

    s.authed("GET", QStringLiteral("folders/{id}"), withFolder(false, [this](const HttpRequest&, json& org, json& f, const QString&) {
        return HttpResponse::data(detail(org, f));
    }));

    s.authed("PATCH", QStringLiteral("folders/{id}"), withFolder(true, [this, answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
        const json body = request.json();
        if (!body.is_object()) return badRequest(QStringLiteral("Body must be an object"));
        if (body.contains("parent_id")) {
            if (body["parent_id"].is_null()) {
                f.erase("parent_id");
                f.erase("parent_name");
            } else {
                const QString parentId = QString::fromStdString(str(body, "parent_id"));
                if (parentId == QString::fromStdString(str(f, "id"))) return badRequest(QStringLiteral("A folder cannot hold itself"));
                if (!folder(org, parentId)) return missingFolder();
                f["parent_id"] = text(parentId);
            }
            return answerDetail(org, f);
        }
        if (body.contains("name")) {
            if (str(body, "name").empty()) return badRequest(QStringLiteral("A folder needs a name"));
            f["name"] = body["name"];
        }
        if (body.contains("archived") && body["archived"].is_boolean()) {
            if (body["archived"].get<bool>()) f["archived_at"] = now();
            else f.erase("archived_at");
        }
        if (body.contains("visibility") && body["visibility"].is_string()) setVisibility(f, body["visibility"].get<std::string>());
        if (body.contains("calendar_uids") && body["calendar_uids"].is_array()) f["calendar_uids"] = body["calendar_uids"];
        if (body.contains("general_role") && body["general_role"].is_string()) f["general_role"] = body["general_role"];
        return answerDetail(org, f);
    }));

    s.authed("DELETE", QStringLiteral("folders/{id}"), withFolder(true, [](const HttpRequest&, json& org, json& f, const QString&) {
        const std::string id = str(f, "id");
        json kept = json::array();
        for (auto& other : org["folders"]) {
            if (str(other, "id") == id) continue;
            if (str(other, "parent_id") == id) other.erase("parent_id");
            kept.push_back(other);
        }
        org["folders"] = kept;
        return HttpResponse::empty(204);
    }));

    s.authed("POST", QStringLiteral("folders/{id}/join"), withFolder(false, [this, answerDetail](const HttpRequest&, json& org, json& f, const QString& user) {
        if (!flag(f, "joined", true)) {
            f["joined"] = true;
            // A filing refusal that waited for the join goes with it.
            if (f.contains("can_file") && f["can_file"].is_object() && f["can_file"].contains("action") &&
                str(f["can_file"]["action"], "kind") == "join")
                f["can_file"] = feature(true);
            f["my_role"] = f.value("general_role", "viewer");
            f["members"].push_back(memberRecord(org, user, f.value("general_role", "viewer")));
            f["can_join"] = feature(false, "already_member");
            f["can_leave"] = feature(true);
        }
        return answerDetail(org, f);
    }));

    s.authed("DELETE", QStringLiteral("folders/{id}/membership"), withFolder(false, [](const HttpRequest&, json&, json& f, const QString& user) {
        if (flag(f, "is_owner", false)) return HttpResponse::error(409, QStringLiteral("owner_cannot_leave"), QStringLiteral("Transfer the folder first"));
        f["joined"] = false;
        f.erase("my_role");
        json kept = json::array();
        for (const auto& m : array(f, "members"))
            if (str(m, "user_id") != text(user)) kept.push_back(m);
        f["members"] = kept;
        f["can_join"] = feature(true);
        f["can_leave"] = feature(false, "not_member");
        return HttpResponse::empty(204);
    }));

    for (const char* verb : {"follow", "unfollow"}) {
        const bool following = std::string(verb) == "follow";
        s.authed("POST", QStringLiteral("folders/{id}/") + QLatin1String(verb),
                 withFolder(true, [following, answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
                     const std::string series = str(request.json(), "series_uid");
                     if (series.empty()) return badRequest(QStringLiteral("series_uid is required"));
                     json uids = array(f, "calendar_uids");
                     eraseValue(uids, series);
                     if (following) uids.push_back(series);
                     f["calendar_uids"] = uids;
                     return answerDetail(org, f);
                 }));
    }

    // The pattern of the service's own filing log (MeetingRoutes.cpp), which this one takes over
    // and keeps writing: the folder then holds the meeting too.
    s.authed("PUT", QStringLiteral("folders/{folder}/meetings/{id}"), [this](const HttpRequest& request, const QString& user) {
        json* f = folder(organizationOf(user), request.param(QStringLiteral("folder")));
        if (!f) return missingFolder();
        if (f->contains("can_file") && !flag((*f)["can_file"], "available", false)) return refused();
        const std::string meeting = text(request.param(QStringLiteral("id")));
        service_.state["filings"].push_back({{"folder", (*f)["id"]}, {"meeting", meeting}});
        if (!contains(array(*f, "meeting_ids"), meeting)) (*f)["meeting_ids"].push_back(meeting);
        noteFiling(meeting, (*f)["id"], true);
        return HttpResponse::empty(204);
    });
    s.authed("DELETE", QStringLiteral("folders/{id}/meetings/{meeting}"), withFolder(false, [this](const HttpRequest& request, json&, json& f, const QString&) {
        const std::string meeting = text(request.param(QStringLiteral("meeting")));
        json ids = array(f, "meeting_ids");
        eraseValue(ids, meeting);
        f["meeting_ids"] = ids;
        noteFiling(meeting, f["id"], false);
        return HttpResponse::empty(204);
    }));
    s.authed("POST", QStringLiteral("folders/{id}/meetings"), withFolder(false, [this](const HttpRequest& request, json& org, json& f, const QString&) {
        const json body = request.json();
        if (!body.is_object() || !body.contains("meeting_ids") || !body["meeting_ids"].is_array())
            return badRequest(QStringLiteral("meeting_ids is required"));
        const bool mayFile = !f.contains("can_file") || flag(f["can_file"], "available", false);
        json change{{"added", json::array()}, {"removed", json::array()}, {"refused", json::array()}};
        for (const auto& id : body["meeting_ids"]) {
            const std::string meeting = id.is_string() ? id.get<std::string>() : std::string();
            if (!knowsMeeting(org, QString::fromStdString(meeting))) change["refused"].push_back({{"meeting_id", meeting}, {"reason", "not_found"}});
            else if (!mayFile) change["refused"].push_back({{"meeting_id", meeting}, {"reason", "not_yours"}});
            else if (!contains(array(f, "meeting_ids"), meeting)) {
                f["meeting_ids"].push_back(meeting);
                noteFiling(meeting, f["id"], true);
                change["added"].push_back(meeting);
            }
        }
        return HttpResponse::data(change);
    }));
    s.authed("POST", QStringLiteral("folders/{id}/meetings/remove"), withFolder(false, [this](const HttpRequest& request, json&, json& f, const QString&) {
        const json body = request.json();
        if (!body.is_object() || !body.contains("meeting_ids") || !body["meeting_ids"].is_array())
            return badRequest(QStringLiteral("meeting_ids is required"));
        json change{{"added", json::array()}, {"removed", json::array()}, {"refused", json::array()}};
        json ids = array(f, "meeting_ids");
        for (const auto& id : body["meeting_ids"]) {
            const std::string meeting = id.is_string() ? id.get<std::string>() : std::string();
            if (contains(ids, meeting)) {
                eraseValue(ids, meeting);
                noteFiling(meeting, f["id"], false);
                change["removed"].push_back(meeting);
            } else {
                change["refused"].push_back({{"meeting_id", meeting}, {"reason", "not_found"}});
            }
        }
        f["meeting_ids"] = ids;
        return HttpResponse::data(change);
    }));

    s.authed("PUT", QStringLiteral("folders/{id}/recap-destination"), withFolder(true, [answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
        const json body = request.json();
        if (str(body, "connection_id").empty() || str(body, "target").empty())
            return badRequest(QStringLiteral("connection_id and target are required"));
        json destination{{"connection_id", body["connection_id"]}, {"target", body["target"]}};
        if (body.contains("target_label")) destination["target_label"] = body["target_label"];
        f["recap_destination"] = destination;
        return answerDetail(org, f);
    }));
    s.authed("DELETE", QStringLiteral("folders/{id}/recap-destination"), withFolder(true, [answerDetail](const HttpRequest&, json& org, json& f, const QString&) {
        f.erase("recap_destination");
        return answerDetail(org, f);
    }));

    s.authed("PUT", QStringLiteral("folders/{id}/members/{user}"), withFolder(true, [this, answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
        const std::string role = str(request.json(), "role");
        if (role != "viewer" && role != "collaborator") return badRequest(QStringLiteral("role must be viewer or collaborator"));
        const QString userId = request.param(QStringLiteral("user"));
        json members = array(f, "members");
        bool found = false;
        for (auto& m : members)
            if (str(m, "user_id") == text(userId)) {
                m["role"] = role;
                found = true;
            }
        if (!found) members.push_back(memberRecord(org, userId, role));
        f["members"] = members;
        return answerDetail(org, f);
    }));
    s.authed("DELETE", QStringLiteral("folders/{id}/members/{user}"), withFolder(true, [answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
        json kept = json::array();
        for (const auto& m : array(f, "members"))
            if (str(m, "user_id") != text(request.param(QStringLiteral("user")))) kept.push_back(m);
        f["members"] = kept;
        return answerDetail(org, f);
    }));

    s.authed("PUT", QStringLiteral("folders/{id}/groups/{group}"), withFolder(true, [answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
        const std::string role = str(request.json(), "role");
        if (role != "viewer" && role != "collaborator") return badRequest(QStringLiteral("role must be viewer or collaborator"));
        const std::string groupId = text(request.param(QStringLiteral("group")));
        const json* known = nullptr;
        for (const auto& g : org["groups"])
            if (str(g, "id") == groupId) known = &g;
        if (!known) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such group"));
        json groups = array(f, "groups");
        bool found = false;
        for (auto& g : groups)
            if (str(g, "group_id") == groupId) {
                g["role"] = role;
                found = true;
            }
        if (!found)
            groups.push_back({{"group_id", groupId}, {"name", (*known)["name"]}, {"role", role},
                              {"member_count", known->value("member_count", 0)},
                              {"managed_by_directory", flag(*known, "managed_by_directory", false)}, {"added_at", now()}});
        f["groups"] = groups;
        return answerDetail(org, f);
    }));
    s.authed("DELETE", QStringLiteral("folders/{id}/groups/{group}"), withFolder(true, [answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
        json kept = json::array();
        for (const auto& g : array(f, "groups"))
            if (str(g, "group_id") != text(request.param(QStringLiteral("group")))) kept.push_back(g);
        f["groups"] = kept;
        return answerDetail(org, f);
    }));

    s.authed("POST", QStringLiteral("folders/{id}/link"), withFolder(true, [this, answerDetail](const HttpRequest& request, json& org, json& f, const QString&) {
        const json body = request.json();
        const std::string role = str(body, "role");
        if (role != "viewer" && role != "collaborator") return badRequest(QStringLiteral("role must be viewer or collaborator"));
        if (f.contains("link") && f["link"].is_object()) org["links"].erase(str(f["link"], "token"));
        const std::string token = text(newId("lnk"));
        json link{{"token", token},
                  {"url", text(service_.rootUrl().toString()) + "/join/" + token},
                  {"role", role},
                  {"scope", "organization"},
                  {"status", "active"},
                  {"use_count", 0},
                  {"created_at", now()}};
        if (body.contains("expires_at")) link["expires_at"] = body["expires_at"];
        if (body.contains("max_uses")) link["max_uses"] = body["max_uses"];
        f["link"] = link;
        // A folder with a join link is open to whoever has the link.
        setVisibility(f, "link");
        org["links"][token] = f["id"];
        return answerDetail(org, f);
    }));
    s.authed("DELETE", QStringLiteral("folders/{id}/link"), withFolder(true, [answerDetail](const HttpRequest&, json& org, json& f, const QString&) {
        if (f.contains("link") && f["link"].is_object()) org["links"].erase(str(f["link"], "token"));
        f.erase("link");
        return answerDetail(org, f);
    }));

    s.authed("POST", QStringLiteral("folders/{id}/transfer"), withFolder(false, [this, answerDetail](const HttpRequest& request, json& org, json& f, const QString& user) {
        if (!flag(f, "is_owner", false)) return refused();
        const std::string to = str(request.json(), "user_id");
        if (to.empty()) return badRequest(QStringLiteral("user_id is required"));
        const json record = memberRecord(org, QString::fromStdString(to), "collaborator");
        f["owner_user_id"] = to;
        f["owner_name"] = record.value("name", "");
        f["is_owner"] = false;
        f["can_manage"] = false;
        f["my_role"] = "collaborator";
        json members = json::array();
        bool found = false;
        for (auto m : array(f, "members")) {
            if (str(m, "user_id") == to) found = true;
            if (str(m, "user_id") == text(user)) m["role"] = "collaborator";
            members.push_back(m);
        }
        if (!found) members.push_back(record);
        f["members"] = members;
        return answerDetail(org, f);
    }));

    // Join links: the token is one path segment.
    auto linkFolder = [this](json& org, const QString& token) -> json* {
        const std::string key = text(token);
        if (!org["links"].contains(key)) return nullptr;
        return folder(org, QString::fromStdString(org["links"][key].get<std::string>()));
    };
    s.authed("GET", QStringLiteral("folder-links/{token}"), [this, linkFolder](const HttpRequest& request, const QString& user) {
        json& org = organizationOf(user);
        json* f = linkFolder(org, request.param(QStringLiteral("token")));
        if (!f) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such link"));
        const bool joined = flag(*f, "joined", true);
        const FakeUser* me = service_.userById(user);
        return HttpResponse::data({{"folder_id", (*f)["id"]},
                                   {"folder_name", (*f)["name"]},
                                   {"owner_name", f->value("owner_name", "")},
                                   {"organization_id", me ? text(me->organizationId) : ""},
                                   {"role", (*f)["link"].value("role", "viewer")},
                                   {"joined", joined},
                                   {"as_guest", false},
                                   {"can_join", feature(!joined, "already_member")}});
    });
    s.authed("POST", QStringLiteral("folder-links/{token}/join"), [this, linkFolder](const HttpRequest& request, const QString& user) {
        json& org = organizationOf(user);
        json* f = linkFolder(org, request.param(QStringLiteral("token")));
        if (!f) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such link"));
        json& link = (*f)["link"];
        if (str(link, "status") != "active") return HttpResponse::error(410, QStringLiteral("link_inactive"), QStringLiteral("This link no longer works"));
        if (!flag(*f, "joined", true)) {
            const std::string role = link.value("role", "viewer");
            (*f)["joined"] = true;
            (*f)["my_role"] = role;
            (*f)["members"].push_back(memberRecord(org, user, role));
            link["use_count"] = link.value("use_count", 0) + 1;
            if (link.contains("max_uses") && link["max_uses"].is_number() && link["use_count"] >= link["max_uses"]) link["status"] = "used_up";
        }
        const FakeUser* me = service_.userById(user);
        return HttpResponse::data({{"folder_id", (*f)["id"]}, {"organization_id", me ? text(me->organizationId) : ""}});
    });

    // The join link itself, opened in a browser: a page naming the folder it joins and how.
    s.http().route("GET", s.rootUrl().path() + QStringLiteral("/join/{token}"), [this](const HttpRequest& request) {
        const std::string token = text(request.param(QStringLiteral("token")));
        std::optional<json> found;
        const json& workspaces = service_.state["folder_workspaces"];
        if (workspaces.is_object())
            for (const auto& [id, org] : workspaces.items())
                if (org.is_object() && org.contains("links") && org["links"].is_object() && org["links"].contains(token))
                    for (const auto& f : array(org, "folders"))
                        if (f.value("id", json()) == org["links"][token]) found = f;
        // A seeded link of a workspace nobody has opened yet.
        if (!found)
            for (const auto& f : array(seed_, "folders"))
                if (f.contains("link") && f["link"].is_object() && str(f["link"], "token") == token) found = f;
        if (!found) return linkPage(404, QStringLiteral("Link not found"), {QStringLiteral("No folder is shared by this link.")});
        const QString name = QString::fromStdString(str(*found, "name"));
        const json link = found->value("link", json::object());
        if (str(link, "status") != "active")
            return linkPage(410, name, {QStringLiteral("This link to the folder no longer works.")});
        QStringList lines{QStringLiteral("A folder shared by %1.").arg(QString::fromStdString(str(*found, "owner_name").empty() ? "a teammate" : str(*found, "owner_name"))),
                          str(link, "role") == "collaborator" ? QStringLiteral("Joining lets you view its meetings and add your own.")
                                                              : QStringLiteral("Joining lets you view its meetings."),
                          QStringLiteral("Open this link in Velto, signed in to the workspace, to join.")};
        return linkPage(200, name, lines);
    });

    s.authed("GET", QStringLiteral("groups"), [this](const HttpRequest&, const QString& user) {
        return HttpResponse::data(organizationOf(user)["groups"]);
    });

    // The workspace's members: this model's people and those of the settings state, filtered by
    // status, search (names and e-mail, case-insensitive) and limit, paged when a page is given.
    s.authed("GET", QStringLiteral("organizations/members"), [this](const HttpRequest& request, const QString& user) {
        // The settings state's entries first (they carry the roles); a person both lists hold is
        // listed once.
        json people = json::array();
        QSet<QString> seen;
        const auto add = [&](const json& m) {
            const QString id = QString::fromStdString(str(m.value("user", json::object()), "id"));
            if (!id.isEmpty() && seen.contains(id)) return;
            if (!id.isEmpty()) seen.insert(id);
            people.push_back(m);
            // The member search of the folders and the ownership picker reads the user's id here.
            if (people.back().is_object() && !people.back().contains("user_id") && !id.isEmpty())
                people.back()["user_id"] = id.toStdString();
        };
        if (service_.state.contains("members") && service_.state["members"].is_array())
            for (const auto& m : service_.state["members"]) add(m);
        for (const auto& m : organizationOf(user)["members"]) add(m);
        const auto status = request.query(QStringLiteral("status"));
        const QString search = request.query(QStringLiteral("search")).value_or(QString());
        const int limit = request.query(QStringLiteral("limit")).value_or(QStringLiteral("200")).toInt();
        const int page = std::max(1, request.query(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt());
        json matching = json::array();
        for (const auto& m : people) {
            if (status && m.value("status", "active") != text(*status)) continue;
            if (!search.isEmpty()) {
                const json u = m.value("user", json::object());
                const QString haystack = QString::fromStdString(str(m, "first_name") + " " + str(m, "last_name") + " " +
                                                                str(u, "first_name") + " " + str(u, "last_name") + " " + str(u, "email"));
                if (!haystack.contains(search, Qt::CaseInsensitive)) continue;
            }
            matching.push_back(m);
        }
        json out = json::array();
        for (size_t i = size_t(page - 1) * size_t(std::max(limit, 0)); i < matching.size() && int(out.size()) < limit; ++i)
            out.push_back(matching[i]);
        return HttpResponse::data(out);
    });
}

}  // namespace velto::fakes
