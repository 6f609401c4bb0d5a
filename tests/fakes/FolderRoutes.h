#pragma once
// Folders on the fake service: one stateful folder model per organisation (the signed-in user's
// "organization_id"), answering the folder, sharing, join-link, filing, recap, group and member
// search endpoints with the service's records. The model is seen as the signed-in user sees it:
// each stored folder carries its own keys (is_owner, can_manage, joined, my_role, …) beside its
// lists "meeting_ids", "open_actions", "last_decisions", "members", "groups" and "group_sharing".
// A detail answer is the folder's keys at the top plus its lists; counts, the parent's name and the
// subfolders are worked out from the model on every answer, and so are the join link's "url" (on
// this running service, "<root>/join/{token}") and the members (all but the owner, whom the model
// keeps among them but who has a row of their own). A change of general access names who sees the
// folder in its "audience" ("Anyone with the link", "Everyone in the workspace", none for private).
// GET "<root>/join/{token}" answers a small page naming the folder the link joins.
//
// A folder that does not exist answers 404; a change to a folder's sharing, link, members,
// groups, name or recap destination by someone who cannot manage it answers 403.
//
// The models live in the service's state ("folder_workspaces", by organisation id, and the
// counter of new identifiers, "folder_counter"), so they are saved with it.
//
// seed(section) gives every organisation that is not yet touched the section's content:
//   {"folders": [stored folders], "groups": [organisation groups], "members": [organisation members,
//    each with "status"], "meetings": [{"id", "title", "untitled", "started_at", "series_uid"?}]}.
#include "fakes/FakeVeltoService.h"

#include <QString>
#include <map>
#include <nlohmann/json.hpp>

namespace velto::fakes {

class FolderRoutes {
public:
    // Installs the routes; the object must outlive the service's use of them.
    explicit FolderRoutes(FakeVeltoService& service);
    FolderRoutes(const FolderRoutes&) = delete;
    FolderRoutes& operator=(const FolderRoutes&) = delete;

    void seed(const nlohmann::json& section);
    // The model of one organisation (made from the seed on first use).
    nlohmann::json& organization(const QString& organizationId);

private:
    void install();
    nlohmann::json& organizationOf(const QString& userId);
    nlohmann::json* folder(nlohmann::json& org, const QString& folderId);
    nlohmann::json folderKeys(const nlohmann::json& org, const nlohmann::json& folder) const;
    nlohmann::json detail(const nlohmann::json& org, const nlohmann::json& folder) const;
    nlohmann::json meetingInfo(const nlohmann::json& org, const QString& meetingId) const;
    bool knowsMeeting(const nlohmann::json& org, const QString& meetingId) const;
    // Keeps the "folder_ids" of a workspace meeting that lists them in step with a filing.
    void noteFiling(const std::string& meetingId, const nlohmann::json& folderId, bool filed);
    nlohmann::json memberRecord(const nlohmann::json& org, const QString& userId, const std::string& role) const;
    QString newId(const char* prefix);

    FakeVeltoService& service_;
    nlohmann::json seed_ = nlohmann::json::object();
};

}  // namespace velto::fakes
