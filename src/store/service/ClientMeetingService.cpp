#include "store/service/ClientMeetingService.h"

#include "api/APIError.h"
#include "api/VeltoClient.h"
#include "store/model/CallApp.h"

namespace velto::store {

namespace {

MeetingService::RequestOutcome outcomeOf(const api::APIError& error) {
    using Kind = api::APIError::Kind;
    if (error.kind() == Kind::notFound) return MeetingService::RequestOutcome::notFound;
    if (error.kind() == Kind::server && error.status() == 400) return MeetingService::RequestOutcome::badRequest;
    return MeetingService::RequestOutcome::failed;
}

}  // namespace

ClientMeetingService::ClientMeetingService(std::shared_ptr<api::VeltoClient> client) : client_(std::move(client)) {}

QCoro::Task<MeetingService::DeleteOutcome> ClientMeetingService::deleteMeeting(QString remoteId) {
    try {
        auto call = client_->deleteMeeting(remoteId);
        co_await call;
    } catch (const api::APIError& error) {
        if (error.kind() == api::APIError::Kind::network) co_return DeleteOutcome::offline;
        if (error.kind() == api::APIError::Kind::notFound) co_return DeleteOutcome::notFound;
        throw;
    }
    co_return DeleteOutcome::deleted;
}

QCoro::Task<MeetingService::RequestOutcome> ClientMeetingService::updateMeetingTitle(QString remoteId, QString title) {
    try {
        auto call = client_->updateMeeting(remoteId, title);
        co_await call;
    } catch (const api::APIError& error) {
        co_return outcomeOf(error);
    } catch (const std::exception&) {
        co_return RequestOutcome::failed;
    }
    co_return RequestOutcome::accepted;
}

QCoro::Task<MeetingService::RequestOutcome> ClientMeetingService::patchCallApp(QString remoteId, QString callApp) {
    const auto app = callAppFromText(callApp);
    if (!app) co_return RequestOutcome::failed;
    try {
        auto call = client_->patchMeeting(remoteId, *app);
        co_await call;
    } catch (const api::APIError& error) {
        co_return outcomeOf(error);
    } catch (const std::exception&) {
        co_return RequestOutcome::failed;
    }
    co_return RequestOutcome::accepted;
}

QCoro::Task<MeetingService::RequestOutcome> ClientMeetingService::reportMeetingTimes(QUuid meetingId, QDateTime start,
                                                                                     QDateTime end) {
    try {
        auto call = client_->reportMeetingTimes(meetingId, start, end);
        co_await call;
    } catch (const api::APIError& error) {
        co_return outcomeOf(error);
    } catch (const std::exception&) {
        co_return RequestOutcome::failed;
    }
    co_return RequestOutcome::accepted;
}

}  // namespace velto::store
