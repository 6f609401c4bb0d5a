#pragma once
// The workspace's topics as the service keeps them: its tags (with how many meetings carry each)
// and the meetings that carry one. Without a client (signed out, or local topics only) connected()
// is false and a call fails as unauthorized before anything is sent. The client is not owned:
// whoever makes the topics keeps it alive. Main thread only.
#include "api/WorkspaceRecords.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::workspace {

class WorkspaceTopics {
public:
    explicit WorkspaceTopics(api::VeltoClient* client) : client_(client) {}

    [[nodiscard]] bool connected() const { return client_ != nullptr; }

    QCoro::Task<std::vector<api::WorkspaceTag>> tags() const;
    QCoro::Task<std::vector<api::WorkspaceMeeting>> meetingsWithTag(QString tagId) const;

private:
    api::VeltoClient* client_;
};

}  // namespace velto::workspace
