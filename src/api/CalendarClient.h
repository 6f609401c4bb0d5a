#pragma once
// The endpoints of the calendar: the account's events. One coroutine per endpoint, each throwing
// its failure, over the service connection (api/ServiceConnection.h); the program's one client has
// them all (api/VeltoClient.h). Main thread only.
#include "api/ServiceConnection.h"
#include "api/CalendarRecords.h"

namespace velto::api {

class CalendarClient : public virtual ServiceConnection {
public:
    // ---- Calendar events (CalendarEndpoints.cpp) ----
    QCoro::Task<CalendarEventsResult> calendarEvents();  // GET calendars/events
    // GET calendars/events?time_min=…&time_max=… (UTC, whole seconds, "Z"); the metadata must decode
    // but only the events are returned.
    QCoro::Task<std::vector<detection::calendar::CalendarEvent>> calendarEventsBetween(QDateTime start, QDateTime end);

protected:
    CalendarClient() = default;
};

}  // namespace velto::api
