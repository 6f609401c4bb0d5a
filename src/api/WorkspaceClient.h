#pragma once
// The endpoints of the workspace: its tags and topics, its meetings page by page and one by one
// with their actions, access and transcript, its meeting search, and the workspaces themselves
// (listing, switching, renaming, members, roles, invitations, ownership, deletion). One coroutine
// per endpoint, each throwing its failure, over the service connection (api/ServiceConnection.h);
// the program's one client has them all (api/VeltoClient.h). Main thread only.
#include "api/ServiceConnection.h"
#include "api/MeetingSearch.h"
#include "api/OrganizationRecords.h"
#include "api/WorkspaceRecords.h"

namespace velto::api {

class WorkspaceClient : public virtual ServiceConnection {
public:
    // ---- Tags and topics (WorkspaceEndpoints.cpp) ----
    QCoro::Task<std::vector<WorkspaceTag>> tags();                                      // GET tags
    QCoro::Task<std::vector<MeetingTag>> meetingTags(QString meetingId);                // GET meetings/{id}/tags
    QCoro::Task<TopicGenerationStatus> tagStatus(QString meetingId);                    // GET meetings/{id}/tags/status
    QCoro::Task<std::vector<MeetingTag>> addTag(QString meetingId, QString name);       // POST meetings/{id}/tags {"name"}
    QCoro::Task<std::vector<MeetingTag>> removeTag(QString meetingId, QString tagId);   // DELETE meetings/{id}/tags/{tag}
    QCoro::Task<std::vector<MeetingTag>> generateTags(QString meetingId);  // POST meetings/{id}/tags/generate, 600 s

    // ---- Workspace meetings (WorkspaceEndpoints.cpp) ----
    // GET meetings?limit=N[&before=<UTC date-time with milliseconds, only letters and digits unescaped>]
    QCoro::Task<std::vector<WorkspaceMeeting>> workspaceMeetingPage(int limit, std::optional<QDateTime> before);
    // GET meetings/{id}; `cancel` (here and below) ends the request early.
    QCoro::Task<WorkspaceMeeting> workspaceMeeting(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    QCoro::Task<std::map<QString, accounts::model::PolicyFeature>> meetingActions(QString meetingId);
    QCoro::Task<std::vector<WorkspaceMeeting>> meetingsWithTag(QString tagId);  // GET meetings?tag_id=
    QCoro::Task<MeetingAccessSummary> meetingAccess(QString meetingId);         // GET meetings/{id}/access
    // GET meetings/{id}/segments and GET meetings/{id} together; lines named by the speakers' names.
    QCoro::Task<std::vector<WorkspaceTranscriptLine>> workspaceTranscript(QString meetingId,
                                                                          std::shared_ptr<RequestCancel> cancel = {});

    // ---- Workspaces (OrganizationEndpoints.cpp) ----
    // GET organizations carries the stored refresh token, never refreshed; without stored tokens it
    // throws APIError::unauthorized before sending.
    QCoro::Task<std::vector<WorkspaceSummary>> workspaces();
    QCoro::Task<void> renameWorkspace(QString name);                    // PATCH organizations/current {"name"}
    // GET organizations/members?status=active&limit=50&page=N[&search=…] (page below 1 → 1).
    QCoro::Task<std::vector<WorkspaceSettingsMember>> workspaceMembers(int page, QString search);
    static QString workspaceMembersPath(int page, const QString& search);
    QCoro::Task<std::vector<WorkspaceSettingsRole>> workspaceRoles();  // GET organizations/members/roles
    QCoro::Task<void> inviteToWorkspace(QString email, QString firstName, QString lastName, QString roleId);
    QCoro::Task<void> transferWorkspaceOwnership(QString membershipId);
    QCoro::Task<void> deleteWorkspace(QString confirmationName);  // DELETE organizations/current {"confirm_name"}

    // ---- The workspace's meeting search (SearchEndpoints.cpp) ----
    // GET meetings/search?q=<the query trimmed, every byte but ASCII letters and digits
    // percent-encoded> → the service's hits in its order.
    QCoro::Task<std::vector<MeetingSearchResult>> searchMeetings(QString query);
    static QString meetingSearchPath(const QString& query);

protected:
    WorkspaceClient() = default;
};

}  // namespace velto::api
