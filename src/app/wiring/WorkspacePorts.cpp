#include "app/wiring/WorkspacePorts.h"

#include "core/Logging.h"
#include "store/MeetingLibrary.h"

namespace velto::app::wiring {

VELTO_LOGGING_CATEGORY(lcWorkspacePorts, "velto.app.workspace")

namespace {

// The queues' own conditions for what still waits, joined to the owner's meetings of one workspace.
constexpr const char* kWaiting =
    "SELECT COUNT(*) FROM meetings m\n"
    "WHERE m.owner_user_id = ? AND m.organization_id = ? AND m.completed_at IS NOT NULL AND (\n"
    "  (m.mode = 'cloud' AND m.sync_refused_at IS NULL AND (m.synced_at IS NULL OR m.synced_at < m.updated_at))\n"
    "  OR (m.mode = 'cloud' AND EXISTS (SELECT 1 FROM meeting_recordings r WHERE r.meeting_id = m.id\n"
    "      AND r.uploaded_at IS NULL AND r.upload_error IS NULL AND r.end_seconds > r.start_seconds))\n"
    "  OR (m.mode = 'cloud' AND EXISTS (SELECT 1 FROM meeting_annotations a WHERE a.meeting_id = m.id\n"
    "      AND a.kind IN ('screenshot', 'note') AND a.uploaded_at IS NULL AND a.upload_error IS NULL))\n"
    "  OR (m.mode = 'cloud' AND EXISTS (SELECT 1 FROM meeting_notes n WHERE n.meeting_id = m.id\n"
    "      AND n.finalized = 1 AND n.revision > n.synced_revision))\n"
    "  OR EXISTS (SELECT 1 FROM meeting_diagnostics d WHERE d.meeting_id = m.id\n"
    "      AND (d.uploaded_at IS NULL OR d.uploaded_at < d.updated_at) AND d.upload_error IS NULL))";

}  // namespace

int LibraryWaitingUploads::waitingMeetings(const QString& organizationId) const {
    const auto owner = library_.ownerId();
    if (!owner || organizationId.isEmpty()) return 0;
    try {
        return int(library_.database()
                       .queue()
                       .read([&](store::Database& db) { return db.fetchOne<int64_t>(kWaiting, *owner, organizationId); })
                       .value_or(0));
    } catch (const std::exception& error) {
        qCWarning(lcWorkspacePorts) << "The meetings waiting to upload could not be counted:" << error.what();
        return 1;
    }
}

}  // namespace velto::app::wiring
