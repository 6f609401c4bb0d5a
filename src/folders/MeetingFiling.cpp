#include "folders/MeetingFiling.h"

#include "api/APIError.h"
#include "api/VeltoClient.h"

namespace velto::folders {

// Each call takes what it needs of the filing before its first wait, so that a filing that goes
// meanwhile leaves the call unharmed.

QCoro::Task<std::vector<api::FolderFiling>> MeetingFiling::foldersFor(QString meetingId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = client->folderFilings(meetingId);
    co_return co_await request;
}

QCoro::Task<void> MeetingFiling::setFiled(QString meetingId, QString folderId, bool filed) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = filed ? client->fileMeeting(meetingId, folderId) : client->unfileMeeting(meetingId, folderId);
    co_await request;
}

QCoro::Task<void> MeetingFiling::join(QString folderId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = client->joinFolder(folderId);
    co_await request;
}

QCoro::Task<api::FolderMembershipChange> MeetingFiling::fileMany(std::vector<QString> meetingIds, QString folderId,
                                                                 bool add) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = add ? client->fileMeetings(meetingIds, folderId) : client->unfileMeetings(meetingIds, folderId);
    co_return co_await request;
}

QCoro::Task<api::WorkspaceMeeting> MeetingFiling::meeting(QString meetingId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = client->workspaceMeeting(meetingId);
    co_return co_await request;
}

}  // namespace velto::folders
