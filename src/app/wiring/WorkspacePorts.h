#pragma once
// What the workspace settings' ownership rows read of the meeting store: how many of the user's
// meetings of a workspace still wait for the service, in any of the upload queues.
#include "ui/workspace/WorkspaceOwnershipModel.h"

namespace velto::store {
class MeetingLibrary;
}

namespace velto::app::wiring {

class LibraryWaitingUploads final : public ui::workspace::WaitingUploads {
public:
    explicit LibraryWaitingUploads(store::MeetingLibrary& library) : library_(library) {}
    // The owner's meetings of the workspace that are finished cloud meetings not yet uploaded (or
    // changed since), or whose recordings, screenshots or notes, finalised notebook or diagnostics
    // still wait in their queue; each meeting once. A failed read counts one, so that a deletion
    // never goes ahead on a count it could not take.
    [[nodiscard]] int waitingMeetings(const QString& organizationId) const override;

private:
    store::MeetingLibrary& library_;
};

}  // namespace velto::app::wiring
