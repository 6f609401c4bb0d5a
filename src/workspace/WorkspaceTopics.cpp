#include "workspace/WorkspaceTopics.h"

#include "api/APIError.h"
#include "api/WorkspaceClient.h"

namespace velto::workspace {

QCoro::Task<std::vector<api::WorkspaceTag>> WorkspaceTopics::tags() const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = api::areaOf<api::WorkspaceClient>(client)->tags();
    co_return co_await request;
}

QCoro::Task<std::vector<api::WorkspaceMeeting>> WorkspaceTopics::meetingsWithTag(QString tagId) const {
    auto* client = client_;
    if (!client) throw api::APIError::unauthorized();
    auto request = api::areaOf<api::WorkspaceClient>(client)->meetingsWithTag(tagId);
    co_return co_await request;
}

}  // namespace velto::workspace
