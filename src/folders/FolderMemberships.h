#pragma once
// The steps that file meetings in a folder on this computer once the service has answered, shared
// by every view that files many at once: a meeting's folder ids with one folder added or taken
// out, the held copy of a service meeting told so, and one membership row written on the
// library's database queue. Main thread only.
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::store {
class MeetingLibrary;
}

namespace velto::folders {

class WorkspaceMeetings;

// Added: sorted and once; taken out: every copy gone.
std::vector<QString> changedFolderIds(const std::optional<std::vector<QString>>& ids, const QString& folderId, bool add);
// Nothing when the workspace pages hold no copy of the meeting.
void updateHeldFolderIds(WorkspaceMeetings& workspace, const QString& remoteId, const QString& folderId, bool add);
// The failure's text, none when the row was written.
QCoro::Task<std::optional<QString>> writeFolderMembership(store::MeetingLibrary& library, QUuid meetingId,
                                                          QString folderId, bool add);

}  // namespace velto::folders
