#include "folders/MeetingFiling.h"

#include "api/APIError.h"
#include "api/FolderClient.h"
#include "api/WorkspaceClient.h"

namespace velto::folders {

// Each call takes what it needs of the filing before its first wait, so that a filing that goes
// meanwhile leaves the call unharmed.

QCoro::Task<std::vector<api::FolderFiling>> MeetingFiling::foldersFor(QString meetingId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = api::areaOf<api::FolderClient>(client)->folderFilings(meetingId);
    co_return co_await request;
}

QCoro::Task<void> MeetingFiling::setFiled(QString meetingId, QString folderId, bool filed) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = filed ? api::areaOf<api::FolderClient>(client)->fileMeeting(meetingId, folderId) : api::areaOf<api::FolderClient>(client)->unfileMeeting(meetingId, folderId);
    co_await request;
}

QCoro::Task<void> MeetingFiling::join(QString folderId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = api::areaOf<api::FolderClient>(client)->joinFolder(folderId);
    co_await request;
}

QCoro::Task<api::FolderMembershipChange> MeetingFiling::fileMany(std::vector<QString> meetingIds, QString folderId,
                                                                 bool add) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = add ? api::areaOf<api::FolderClient>(client)->fileMeetings(meetingIds, folderId) : api::areaOf<api::FolderClient>(client)->unfileMeetings(meetingIds, folderId);
    co_return co_await request;
}

QCoro::Task<api::WorkspaceMeeting> MeetingFiling::meeting(QString meetingId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = api::areaOf<api::WorkspaceClient>(client)->workspaceMeeting(meetingId);
    co_return co_await request;
}

}  // namespace velto::folders
