#pragma once
// The meeting library's view of the service, over the service client: client failures become the
// library's outcomes (network → offline/failed, 404 → notFound, 400 → badRequest).
#include "store/MeetingService.h"

#include <memory>

namespace velto::api {
class VeltoClient;
}

namespace velto::store {

class ClientMeetingService : public MeetingService {
public:
    explicit ClientMeetingService(std::shared_ptr<api::VeltoClient> client);

    QCoro::Task<DeleteOutcome> deleteMeeting(QString remoteId) override;
    QCoro::Task<RequestOutcome> updateMeetingTitle(QString remoteId, QString title) override;
    QCoro::Task<RequestOutcome> patchCallApp(QString remoteId, QString callApp) override;
    QCoro::Task<RequestOutcome> reportMeetingTimes(QUuid meetingId, QDateTime start, QDateTime end) override;

private:
    std::shared_ptr<api::VeltoClient> client_;
};

}  // namespace velto::store
