#pragma once
// The service's share-link endpoints as the sharing model and the share-links sheet call them:
// listing a meeting's links (every status, the service's order), making one of a scope and
// turning one off. ClientShareLinks sends them through the service client; previews script them.

#include "api/ShareRecords.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::exporting {

class ShareLinkService {
public:
    virtual ~ShareLinkService() = default;
    // Each throws the call's api::APIError.
    virtual QCoro::Task<std::vector<api::MeetingShareLink>> shareLinks(QString meetingId) = 0;
    virtual QCoro::Task<api::MeetingShareLink> createShareLink(QString meetingId, api::MeetingShareLink::Scope scope) = 0;
    // The link as the service holds it after turning it off.
    virtual QCoro::Task<api::MeetingShareLink> deleteShareLink(QString linkId) = 0;
};

class ClientShareLinks final : public ShareLinkService {
public:
    explicit ClientShareLinks(std::shared_ptr<api::VeltoClient> client) : client_(std::move(client)) {}
    QCoro::Task<std::vector<api::MeetingShareLink>> shareLinks(QString meetingId) override;
    QCoro::Task<api::MeetingShareLink> createShareLink(QString meetingId, api::MeetingShareLink::Scope scope) override;
    QCoro::Task<api::MeetingShareLink> deleteShareLink(QString linkId) override;

private:
    std::shared_ptr<api::VeltoClient> client_;
};

}  // namespace velto::exporting
