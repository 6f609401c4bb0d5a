#pragma once
// What the meeting library needs of the maker's service. The application implements it over its
// service client; tests use a fake. Kept small and below the client so the store never includes it.

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <qcoro/qcorotask.h>

namespace velto::store {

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
};

}  // namespace velto::store
