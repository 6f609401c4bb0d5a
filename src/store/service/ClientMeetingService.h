#pragma once
// The meeting library's view of the service, over the service client: client failures become the
// library's outcomes (network → offline/failed, 404 → notFound, 400 → badRequest); the meeting
// upload's failures become ServiceError.
#include "store/MeetingService.h"

#include <memory>

namespace velto::api {
class APIError;
class VeltoClient;
struct MeetingUpload;
}

namespace velto::store::service {

class ClientMeetingService : public MeetingService {
public:
    explicit ClientMeetingService(std::shared_ptr<api::VeltoClient> client);

    QCoro::Task<DeleteOutcome> deleteMeeting(QString remoteId) override;
    QCoro::Task<RequestOutcome> updateMeetingTitle(QString remoteId, QString title) override;
    QCoro::Task<RequestOutcome> patchCallApp(QString remoteId, QString callApp) override;
    QCoro::Task<RequestOutcome> reportMeetingTimes(QUuid meetingId, QDateTime start, QDateTime end) override;
    QCoro::Task<QString> createMeeting(MeetingUpload upload) override;
    QCoro::Task<> syncMeeting(QString remoteId, MeetingUpload upload) override;
    QCoro::Task<QDateTime> remoteMeetingCreatedAt(QString remoteId) override;
    QCoro::Task<> fileMeeting(QString folderId, QString remoteId) override;

    // The client's upload body of a stored meeting (sent from this device).
    static api::MeetingUpload clientUpload(const MeetingUpload& upload);
    // The library's form of a client failure, with the client's localized description.
    static ServiceError serviceError(const api::APIError& error);

private:
    std::shared_ptr<api::VeltoClient> client_;
};

}  // namespace velto::store::service
