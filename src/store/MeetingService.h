#pragma once
// What the meeting library needs of the maker's service. The application implements it over its
// service client; tests use a fake. Kept small and below the client so the store never includes it.

#include "store/model/CallApp.h"
#include "store/model/MeetingSpeaker.h"
#include "store/model/StoredMeeting.h"
#include "store/model/Transcript.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace velto::store {

// A failed request of the meeting upload or of the reconciliation of local meetings: what the
// library needs to tell failures apart, and the text it stores as the meeting's sync error.
class ServiceError : public std::runtime_error {
public:
    enum class Kind { network, notFound, unauthorized, forbidden, server };
    ServiceError(Kind kind, QString localizedDescription, int status = 0)
        : std::runtime_error(localizedDescription.toStdString()),
          kind_(kind),
          status_(status),
          description_(std::move(localizedDescription)) {}
    [[nodiscard]] Kind kind() const { return kind_; }
    // server: the status code of the answer.
    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const QString& localizedDescription() const { return description_; }
    // A 409 answer.
    [[nodiscard]] bool isConflict() const { return kind_ == Kind::server && status_ == 409; }
    // The service refused to create the meeting: a 409 answer to the creation itself, not to the
    // transcript sent after it (the copy exists then, and a later attempt finds it again).
    [[nodiscard]] bool refusesCreation() const { return isConflict() && !afterCreation_; }
    // The same failure, met after the service had made its copy.
    [[nodiscard]] ServiceError afterCreation() const {
        ServiceError e = *this;
        e.afterCreation_ = true;
        return e;
    }

private:
    Kind kind_;
    int status_;
    QString description_;
    bool afterCreation_ = false;
};

// One finished meeting as it is sent to the service in one upload.
struct MeetingUpload {
    std::optional<QString> title;  // none for a placeholder title
    store::model::MeetingKind kind = store::model::MeetingKind::meeting;
    QDateTime startedAt;
    QDateTime endedAt;
    QString transcriberId;
    bool transcriberIsLocal = false;
    std::vector<store::model::TranscriptSegment> segments;  // by start
    std::vector<store::model::MeetingSpeaker> speakers;
    std::optional<QString> seriesUid;
    std::vector<store::model::AudioChannel> channels;
    std::optional<QUuid> clientId;
    std::optional<store::model::RecordedBy> recordedBy;
    std::optional<store::model::CallApp> callApp;
};

class MeetingService {
public:
    virtual ~MeetingService() = default;

    enum class DeleteOutcome {
        deleted,   // the service removed its copy
        notFound,  // the service does not know the meeting (counts as deleted)
        offline,   // the request did not reach the service
    };
    // Deletes the service's copy of a meeting by its service identifier. Refusals and server
    // failures are thrown as the client's errors.
    virtual QCoro::Task<DeleteOutcome> deleteMeeting(QString remoteId) = 0;

    // How the service answered one side request (a title, a call application, meeting times).
    enum class RequestOutcome {
        accepted,
        notFound,    // the service does not know the meeting
        badRequest,  // the service refused the request for good (400)
        failed,      // anything else: offline, signed out, refused access, server failure; try later
    };
    // PATCH meetings/{remoteId} {"title": title}.
    virtual QCoro::Task<RequestOutcome> updateMeetingTitle(QString remoteId, QString title) {
        (void)remoteId, (void)title;
        co_return RequestOutcome::failed;
    }
    // PATCH meetings/{remoteId} {"call_app": text}.
    virtual QCoro::Task<RequestOutcome> patchCallApp(QString remoteId, QString callApp) {
        (void)remoteId, (void)callApp;
        co_return RequestOutcome::failed;
    }
    // POST meetings/device-times for one local meeting.
    virtual QCoro::Task<RequestOutcome> reportMeetingTimes(QUuid meetingId, QDateTime start, QDateTime end) {
        (void)meetingId, (void)start, (void)end;
        co_return RequestOutcome::failed;
    }

    // The meeting upload. Each throws ServiceError on failure.
    // Creates the service's copy of a meeting (POST meetings), sends its transcript and speakers to
    // it, and returns the copy's identifier. A failure of the second step is marked afterCreation.
    virtual QCoro::Task<QString> createMeeting(MeetingUpload upload) {
        (void)upload;
        throw unavailable();
        co_return QString();
    }
    // Brings an existing copy up to date with the meeting's transcript and speakers.
    virtual QCoro::Task<> syncMeeting(QString remoteId, MeetingUpload upload) {
        (void)remoteId, (void)upload;
        throw unavailable();
        co_return;
    }
    // When the service created its copy (GET meetings/{remoteId}); notFound when it has none.
    virtual QCoro::Task<QDateTime> remoteMeetingCreatedAt(QString remoteId) {
        (void)remoteId;
        throw unavailable();
        co_return QDateTime();
    }
    // Files the copy into a folder (PUT folders/{folderId}/meetings/{remoteId}).
    virtual QCoro::Task<> fileMeeting(QString folderId, QString remoteId) {
        (void)folderId, (void)remoteId;
        throw unavailable();
        co_return;
    }

protected:
    static ServiceError unavailable() { return ServiceError(ServiceError::Kind::network, QStringLiteral("unavailable")); }
};

}  // namespace velto::store
