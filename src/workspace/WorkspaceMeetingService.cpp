#include "workspace/WorkspaceMeetingService.h"

#include "api/APIError.h"
#include "api/MeetingClient.h"
#include "api/NoteClient.h"
#include "api/WorkspaceClient.h"
#include "core/Clock.h"
#include "core/Strings.h"
#include "export/MeetingSharing.h"

namespace velto::workspace {

using store::model::MeetingNote;

// Each call holds its own reference to the client for its waits, so that a page that goes
// meanwhile leaves the call unharmed; nothing of the service is read after the first wait.

namespace {

std::shared_ptr<api::VeltoClient> signedIn(const std::shared_ptr<api::VeltoClient>& client) {
    if (!client) throw api::APIError::unauthorized();
    return client;
}

}  // namespace

WorkspaceMeetingService::WorkspaceMeetingService(api::VeltoClient* client)
    : client_(std::shared_ptr<api::VeltoClient>(std::shared_ptr<void>(), client)) {}

QCoro::Task<api::WorkspaceMeeting> WorkspaceMeetingService::meeting(QString meetingId,
                                                                    std::shared_ptr<api::RequestCancel> cancel) const {
    const auto client = signedIn(client_);
    auto request = api::areaOf<api::WorkspaceClient>(client.get())->workspaceMeeting(meetingId, cancel);
    co_return co_await request;
}

QCoro::Task<std::optional<MeetingNote>> WorkspaceMeetingService::note(QString meetingId,
                                                                      std::shared_ptr<api::RequestCancel> cancel) const {
    const auto client = signedIn(client_);
    auto request = api::areaOf<api::NoteClient>(client.get())->meetingNoteIfPresent(meetingId, cancel);
    co_return co_await request;
}

QCoro::Task<std::vector<api::WorkspaceTranscriptLine>>
WorkspaceMeetingService::transcript(QString meetingId, std::shared_ptr<api::RequestCancel> cancel) const {
    const auto client = signedIn(client_);
    auto request = api::areaOf<api::WorkspaceClient>(client.get())->workspaceTranscript(meetingId, cancel);
    co_return co_await request;
}

QCoro::Task<api::MeetingNotebook> WorkspaceMeetingService::notebook(QString meetingId,
                                                                    std::shared_ptr<api::RequestCancel> cancel) const {
    const auto client = signedIn(client_);
    auto request = api::areaOf<api::NoteClient>(client.get())->meetingNotebook(meetingId, cancel);
    co_return co_await request;
}

QCoro::Task<void> WorkspaceMeetingService::followPreview(QString meetingId, PreviewHandler onPreview,
                                                         std::shared_ptr<api::RequestCancel> stop, core::Clock& clock) const {
    const auto client = client_;
    if (!client) co_return;
    auto following = api::areaOf<api::NoteClient>(client.get())->streamNotePreview(meetingId, onPreview, stop, clock);
    co_await following;
}

QCoro::Task<void> WorkspaceMeetingService::rename(QString meetingId, QString title) const {
    const auto client = client_;
    if (!client) throw api::APIError::network(core::strings::text("common.error"));
    auto updating = api::areaOf<api::MeetingClient>(client.get())->updateMeeting(meetingId, title);
    co_await updating;
}

QCoro::Task<std::vector<api::MeetingShareLink>>
WorkspaceMeetingService::shareLinks(QString meetingId, std::shared_ptr<api::RequestCancel> cancel) const {
    const auto client = signedIn(client_);
    auto request = api::areaOf<api::MeetingClient>(client.get())->shareLinks(meetingId, cancel);
    co_return co_await request;
}

std::optional<api::MeetingShareLink> WorkspaceMeetingService::reusableLink(const std::vector<api::MeetingShareLink>& links,
                                                                          api::MeetingShareLink::Scope scope) {
    for (const auto& link : links)
        if (exporting::MeetingSharing::activeLinks(link, scope)) return link;
    return std::nullopt;
}

QCoro::Task<api::MeetingShareLink> WorkspaceMeetingService::createLink(QString meetingId,
                                                                      api::MeetingShareLink::Scope scope) const {
    const auto client = signedIn(client_);
    auto making = api::areaOf<api::MeetingClient>(client.get())->createShareLink(meetingId, scope);
    co_return co_await making;
}

QCoro::Task<void> WorkspaceMeetingService::deleteMeeting(QString meetingId) const {
    const auto client = signedIn(client_);
    auto request = api::areaOf<api::MeetingClient>(client.get())->deleteMeeting(meetingId);
    co_await request;
}

}  // namespace velto::workspace
