#include "store/service/ClientMeetingService.h"

#include "api/APIError.h"
#include "api/FolderClient.h"
#include "api/MeetingClient.h"
#include "core/Strings.h"
#include "store/model/CallApp.h"

namespace velto::store::service {

using store::model::MeetingKind;
using store::model::callAppFromText;

namespace {

MeetingService::RequestOutcome outcomeOf(const api::APIError& error) {
    using Kind = api::APIError::Kind;
    if (error.kind() == Kind::notFound) return MeetingService::RequestOutcome::notFound;
    if (error.kind() == Kind::server && error.status() == 400) return MeetingService::RequestOutcome::badRequest;
    return MeetingService::RequestOutcome::failed;
}

// Runs a client call and hands its failure on as the library's ServiceError.
template <class T>
QCoro::Task<T> translated(QCoro::Task<T> call) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await call;
            co_return;
        } else {
            co_return co_await call;
        }
    } catch (const api::APIError& error) {
        throw ClientMeetingService::serviceError(error);
    } catch (const ServiceError&) {
        throw;
    } catch (const std::exception&) {
        throw ServiceError(ServiceError::Kind::network, core::strings::text("core.api.error.unexpected_response"));
    }
}

}  // namespace

ServiceError ClientMeetingService::serviceError(const api::APIError& error) {
    using Kind = api::APIError::Kind;
    ServiceError::Kind kind = ServiceError::Kind::server;
    switch (error.kind()) {
    case Kind::network: kind = ServiceError::Kind::network; break;
    case Kind::notFound: kind = ServiceError::Kind::notFound; break;
    case Kind::forbidden: kind = ServiceError::Kind::forbidden; break;
    case Kind::unauthorized:
    case Kind::signInExpired: kind = ServiceError::Kind::unauthorized; break;
    case Kind::server: kind = ServiceError::Kind::server; break;
    }
    return ServiceError(kind, error.localizedDescription(), error.kind() == Kind::server ? error.status() : 0);
}

api::MeetingUpload ClientMeetingService::clientUpload(const MeetingUpload& u) {
    api::MeetingUpload upload;
    upload.title = u.title;
    upload.kind = u.kind == MeetingKind::voiceNote ? api::MeetingKind::voiceNote : api::MeetingKind::meeting;
    upload.startedAt = u.startedAt;
    upload.endedAt = u.endedAt;
    upload.transcriberId = u.transcriberId;
    upload.transcriberIsLocal = u.transcriberIsLocal;
    upload.segments = u.segments;
    upload.speakers = u.speakers;
    upload.seriesUid = u.seriesUid;
    upload.source = api::MeetingSource::desktop;
    upload.channels = u.channels;
    upload.clientId = u.clientId;
    if (u.recordedBy) upload.recordedBy = api::RecordedBy{u.recordedBy->email, u.recordedBy->name};
    upload.callApp = u.callApp;
    return upload;
}

QCoro::Task<QString> ClientMeetingService::createMeeting(MeetingUpload upload) {
    // The client's uploadMeeting in two steps, so that a refusal of the transcript is not taken
    // for a refusal of the meeting.
    api::MeetingUpload body = clientUpload(upload);
    QString id;
    {
        auto create = translated(api::areaOf<api::MeetingClient>(client_.get())->createMeeting(api::meetingwire::createFromUpload(body)));
        id = co_await create;
    }
    std::optional<ServiceError> failure;
    try {
        auto sync = translated(api::areaOf<api::MeetingClient>(client_.get())->syncMeeting(id, std::move(body)));
        co_await sync;
    } catch (const ServiceError& e) {
        failure = e.afterCreation();
    }
    if (failure) throw *failure;
    co_return id;
}

QCoro::Task<> ClientMeetingService::syncMeeting(QString remoteId, MeetingUpload upload) {
    auto call = translated(api::areaOf<api::MeetingClient>(client_.get())->syncMeeting(remoteId, clientUpload(upload)));
    co_await call;
}

QCoro::Task<QDateTime> ClientMeetingService::remoteMeetingCreatedAt(QString remoteId) {
    auto call = translated(api::areaOf<api::MeetingClient>(client_.get())->remoteMeeting(remoteId));
    co_return co_await call;
}

QCoro::Task<> ClientMeetingService::fileMeeting(QString folderId, QString remoteId) {
    auto call = translated(api::areaOf<api::FolderClient>(client_.get())->fileMeeting(std::move(remoteId), std::move(folderId)));
    co_await call;
}

ClientMeetingService::ClientMeetingService(std::shared_ptr<api::VeltoClient> client) : client_(std::move(client)) {}

QCoro::Task<MeetingService::DeleteOutcome> ClientMeetingService::deleteMeeting(QString remoteId) {
    try {
        auto call = api::areaOf<api::MeetingClient>(client_.get())->deleteMeeting(remoteId);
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
        auto call = api::areaOf<api::MeetingClient>(client_.get())->updateMeeting(remoteId, title);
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
        auto call = api::areaOf<api::MeetingClient>(client_.get())->patchMeeting(remoteId, *app);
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
        auto call = api::areaOf<api::MeetingClient>(client_.get())->reportMeetingTimes(meetingId, start, end);
        co_await call;
    } catch (const api::APIError& error) {
        co_return outcomeOf(error);
    } catch (const std::exception&) {
        co_return RequestOutcome::failed;
    }
    co_return RequestOutcome::accepted;
}

}  // namespace velto::store::service
