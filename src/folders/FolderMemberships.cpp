#include "folders/FolderMemberships.h"

#include "api/APIError.h"
#include "folders/WorkspaceMeetings.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"

#include <algorithm>

namespace velto::folders {

std::vector<QString> changedFolderIds(const std::optional<std::vector<QString>>& ids, const QString& folderId, bool add) {
    std::vector<QString> out = ids.value_or(std::vector<QString>{});
    if (add) {
        out.push_back(folderId);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    } else {
        out.erase(std::remove(out.begin(), out.end(), folderId), out.end());
    }
    return out;
}

void updateHeldFolderIds(WorkspaceMeetings& workspace, const QString& remoteId, const QString& folderId, bool add) {
    if (auto held = workspace.meeting(remoteId)) {
        held->folderIds = changedFolderIds(held->folderIds, folderId, add);
        workspace.update(*held);
    }
}

QCoro::Task<std::optional<QString>> writeFolderMembership(store::MeetingLibrary& library, QUuid meetingId,
                                                          QString folderId, bool add) {
    try {
        auto writing = library.database().queue().writeAsync([add, meetingId, folderId](store::Database& db) {
            store::MeetingLibrary::setFolderMembership(db, add, meetingId, folderId);
        });
        co_await writing;
        co_return std::nullopt;
    } catch (const std::exception& error) {
        co_return api::describeError(error);
    }
}

}  // namespace velto::folders
