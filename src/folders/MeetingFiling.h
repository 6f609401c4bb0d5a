#pragma once
// Filing meetings in the service's folders: the folders a meeting can be filed in with where it is
// now, filing one meeting in or out, joining a folder to file in it, and filing many at once (a
// bulk filing and its undo). Without a signed-in client every call fails as unauthorized before
// anything is sent. The client is not owned: whoever makes the filing keeps it alive. Main thread
// only.
#include "api/FolderRecords.h"
#include "api/WorkspaceRecords.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::folders {

class MeetingFiling {
public:
    explicit MeetingFiling(api::VeltoClient* client) : client_(client) {}

    [[nodiscard]] bool connected() const { return client_ != nullptr; }

    // Every folder of the workspace that the meeting is or could be filed in.
    QCoro::Task<std::vector<api::FolderFiling>> foldersFor(QString meetingId) const;
    // Files the meeting in the folder (filed) or takes it out.
    QCoro::Task<void> setFiled(QString meetingId, QString folderId, bool filed) const;
    QCoro::Task<void> join(QString folderId) const;
    // Files the meetings in the folder (add) or takes them out, in one call: the service answers
    // which it changed and which it refused.
    QCoro::Task<api::FolderMembershipChange> fileMany(std::vector<QString> meetingIds, QString folderId, bool add) const;
    // The meeting as the service holds it now (its rights, its series).
    QCoro::Task<api::WorkspaceMeeting> meeting(QString meetingId) const;

private:
    api::VeltoClient* client_;
};

}  // namespace velto::folders
