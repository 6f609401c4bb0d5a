#pragma once
// What the page of one workspace meeting asks of the service: the meeting's fresh copy (its
// actions, its note-writing stage), its note, notebook and transcript, the preview of notes being
// written, a new title, its share links and the one a copy hands out, and its deletion. A call
// keeps the client alive while it runs; a page without one (signed out) gets false from
// connected(), and a call made anyway fails as unauthorized before anything is sent. Main thread
// only.
#include "api/NoteRecords.h"
#include "api/RequestCancel.h"
#include "api/ShareRecords.h"
#include "api/WorkspaceRecords.h"
#include "store/model/MeetingNote.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::core {
class Clock;
}
namespace velto::api {
class VeltoClient;
}

namespace velto::workspace {

class WorkspaceMeetingService {
public:
    using PreviewHandler = std::function<QCoro::Task<void>(std::optional<api::NotePreview> preview)>;

    explicit WorkspaceMeetingService(std::shared_ptr<api::VeltoClient> client) : client_(std::move(client)) {}
    // A client the caller keeps alive.
    explicit WorkspaceMeetingService(api::VeltoClient* client);

    [[nodiscard]] bool connected() const { return client_ != nullptr; }

    // `cancel` (here and below) ends the request early; it then fails with RequestCancelled.
    QCoro::Task<api::WorkspaceMeeting> meeting(QString meetingId, std::shared_ptr<api::RequestCancel> cancel = {}) const;
    // None when the meeting has no note yet.
    QCoro::Task<std::optional<store::model::MeetingNote>> note(QString meetingId, std::shared_ptr<api::RequestCancel> cancel) const;
    QCoro::Task<std::vector<api::WorkspaceTranscriptLine>> transcript(QString meetingId,
                                                                      std::shared_ptr<api::RequestCancel> cancel) const;
    // A meeting without a notebook fails with APIError::notFound.
    QCoro::Task<api::MeetingNotebook> notebook(QString meetingId, std::shared_ptr<api::RequestCancel> cancel) const;
    // Hands each preview of the notes being written to `onPreview` until `stop` is cancelled; never throws.
    QCoro::Task<void> followPreview(QString meetingId, PreviewHandler onPreview, std::shared_ptr<api::RequestCancel> stop,
                                    core::Clock& clock) const;
    // Without a client this fails with the common error text, as a rename refused by the service does.
    QCoro::Task<void> rename(QString meetingId, QString title) const;
    QCoro::Task<std::vector<api::MeetingShareLink>> shareLinks(QString meetingId,
                                                               std::shared_ptr<api::RequestCancel> cancel = {}) const;
    // The link of the scope that a copy hands out again, when the meeting has one: active, of that
    // scope, without expiry, with an address. Read from a fresh list, so that a link revoked
    // meanwhile is not handed out; without one, the copy makes a new link.
    static std::optional<api::MeetingShareLink> reusableLink(const std::vector<api::MeetingShareLink>& links,
                                                             api::MeetingShareLink::Scope scope);
    QCoro::Task<api::MeetingShareLink> createLink(QString meetingId, api::MeetingShareLink::Scope scope) const;
    QCoro::Task<void> deleteMeeting(QString meetingId) const;

private:
    std::shared_ptr<api::VeltoClient> client_;
};

}  // namespace velto::workspace
