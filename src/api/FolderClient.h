#pragma once
// The endpoints of folders: their list and detail, sharing, filing, series, links and owners, and
// the workspace's groups and members they are shared with. One coroutine per endpoint, each
// throwing its failure, over the service connection (api/ServiceConnection.h); the program's one
// client has them all (api/VeltoClient.h). Main thread only.
#include "api/ServiceConnection.h"
#include "api/FolderRecords.h"

namespace velto::api {

class FolderClient : public virtual ServiceConnection {
public:
    // ---- Folders, their sharing and filing, the workspace's groups and members (FolderEndpoints.cpp) ----
    // Every id goes into the path as one encoded segment; a detail answer is the folder's whole state.
    // GET folders[?scope=browse|all][&include_archived=true]
    QCoro::Task<std::vector<Folder>> folders(FolderListScope scope, bool includeArchived);
    static QString foldersPath(FolderListScope scope, bool includeArchived);
    QCoro::Task<FolderDetail> folderDetail(QString folderId);  // GET folders/{id}
    // POST folders; a subfolder (with a parent id) never sends a visibility.
    QCoro::Task<Folder> createFolder(QString name, std::vector<QString> calendarUids, std::optional<FolderVisibility> visibility,
                                     std::optional<QString> description, std::optional<QString> parentId);
    QCoro::Task<FolderDetail> updateFolder(QString folderId, UpdateFolderBody changes);  // PATCH folders/{id}
    QCoro::Task<FolderDetail> moveFolder(QString folderId, std::optional<QString> parentId);  // PATCH {"parent_id"}
    QCoro::Task<void> deleteFolder(QString folderId);                                     // DELETE folders/{id}
    QCoro::Task<FolderDetail> joinFolder(QString folderId);                               // POST …/join
    QCoro::Task<void> leaveFolder(QString folderId);                                      // DELETE …/membership
    QCoro::Task<FolderDetail> followFolderSeries(QString folderId, QString seriesUid);    // POST …/follow
    QCoro::Task<FolderDetail> unfollowFolderSeries(QString folderId, QString seriesUid);  // POST …/unfollow
    // PUT / DELETE folders/{folderId}/meetings/{meetingId}; the answer is not read.
    QCoro::Task<void> fileMeeting(QString meetingId, QString folderId);
    QCoro::Task<void> unfileMeeting(QString meetingId, QString folderId);
    // POST folders/{id}/meetings and folders/{id}/meetings/remove {"meeting_ids"}.
    QCoro::Task<FolderMembershipChange> fileMeetings(std::vector<QString> meetingIds, QString folderId);
    QCoro::Task<FolderMembershipChange> unfileMeetings(std::vector<QString> meetingIds, QString folderId);
    QCoro::Task<FolderDetail> setFolderRecapDestination(QString folderId, QString connectionId, QString target,
                                                        std::optional<QString> targetLabel);  // PUT …/recap-destination
    QCoro::Task<FolderDetail> clearFolderRecapDestination(QString folderId);              // DELETE …/recap-destination
    QCoro::Task<FolderDetail> setFolderMember(QString folderId, QString userId, FolderRole role);  // PUT …/members/{user}
    QCoro::Task<FolderDetail> removeFolderMember(QString folderId, QString userId);
    QCoro::Task<FolderDetail> setFolderGroup(QString folderId, QString groupId, FolderRole role);  // PUT …/groups/{group}
    QCoro::Task<FolderDetail> removeFolderGroup(QString folderId, QString groupId);
    // POST folders/{id}/link {"role", "expires_at"?, "max_uses"?}; creating and resetting are one call.
    QCoro::Task<FolderDetail> createFolderLink(QString folderId, FolderRole role, std::optional<QDateTime> expiry,
                                               std::optional<int64_t> maxUses);
    QCoro::Task<FolderDetail> deleteFolderLink(QString folderId);                        // DELETE …/link
    QCoro::Task<FolderLinkPreview> folderLinkPreview(QString token);                      // GET folder-links/{token}
    QCoro::Task<FolderLinkJoin> joinFolderLink(QString token);                            // POST folder-links/{token}/join
    QCoro::Task<FolderDetail> transferFolder(QString folderId, QString userId);           // POST …/transfer {"user_id"}
    // GET organizations/members?status=active&limit=200[&search=<trimmed, only ASCII letters and digits unescaped>]
    QCoro::Task<std::vector<OrganizationMember>> searchOrganizationMembers(QString text);
    static QString organizationMemberSearchPath(const QString& text);
    QCoro::Task<std::vector<OrganizationGroup>> organizationGroups();                   // GET groups
    QCoro::Task<std::vector<FolderFiling>> folderFilings(QString meetingId);            // GET folders/filing?meeting_id=

protected:
    FolderClient() = default;
};

}  // namespace velto::api
