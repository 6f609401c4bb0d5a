#pragma once
// Who a transcript speaker can be named after, as the service knows them: the workspace
// directory's people and the calendar's events around a meeting. Without a client (no service)
// the reads find nothing and the writes fail as offline.

#include "api/TranscriptRecords.h"
#include "detection/calendar/CalendarEvent.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::transcript {

class PeopleDirectory {
public:
    explicit PeopleDirectory(api::VeltoClient* client = nullptr) : client_(client) {}

    [[nodiscard]] bool reachable() const { return client_ != nullptr; }
    // The calendar's events from half an hour before `start` to half an hour after `end`.
    QCoro::Task<std::vector<detection::calendar::CalendarEvent>> eventsAround(QDateTime start, QDateTime end) const;
    // The directory's people matching the query (all of them for an empty one).
    QCoro::Task<std::vector<api::DirectoryPerson>> search(QString query) const;
    QCoro::Task<api::DirectoryPerson> add(QString displayName, std::optional<QString> email) const;
    // An attendee who is already in the directory under the same address (ignoring case) is
    // reused; anyone else is added under `name`.
    QCoro::Task<api::DirectoryPerson> personFor(detection::calendar::CalendarEvent::Attendee attendee, QString name) const;

private:
    api::VeltoClient* client_;
};

}  // namespace velto::transcript
