#include "workspace/WorkspaceTopics.h"

#include "api/APIError.h"
#include "api/VeltoClient.h"

namespace velto::workspace {

QCoro::Task<std::vector<api::WorkspaceTag>> WorkspaceTopics::tags() const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = client->tags();
    co_return co_await request;
}

QCoro::Task<std::vector<api::WorkspaceMeeting>> WorkspaceTopics::meetingsWithTag(QString tagId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = client->meetingsWithTag(tagId);
    co_return co_await request;
}

}  // namespace velto::workspace
