#pragma once
// What the meeting library needs of the maker's service. The application implements it over its
// service client; tests use a fake. Kept small and below the client so the store never includes it.

#include <QString>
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
};

}  // namespace velto::store
