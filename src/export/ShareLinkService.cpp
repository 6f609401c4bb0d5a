#include "export/ShareLinkService.h"

#include "api/MeetingClient.h"

namespace velto::exporting {

// The client stays alive for the call through the copy each call holds.
QCoro::Task<std::vector<api::MeetingShareLink>> ClientShareLinks::shareLinks(QString meetingId) {
    std::shared_ptr<api::VeltoClient> client = client_;
    auto fetching = api::areaOf<api::MeetingClient>(client.get())->shareLinks(std::move(meetingId));
    co_return co_await fetching;
}

QCoro::Task<api::MeetingShareLink> ClientShareLinks::createShareLink(QString meetingId, api::MeetingShareLink::Scope scope) {
    std::shared_ptr<api::VeltoClient> client = client_;
    auto creating = api::areaOf<api::MeetingClient>(client.get())->createShareLink(std::move(meetingId), scope);
    co_return co_await creating;
}

QCoro::Task<api::MeetingShareLink> ClientShareLinks::deleteShareLink(QString linkId) {
    std::shared_ptr<api::VeltoClient> client = client_;
    auto deleting = api::areaOf<api::MeetingClient>(client.get())->deleteShareLink(std::move(linkId));
    co_return co_await deleting;
}

}  // namespace velto::exporting
