#pragma once
// What the upcoming-meetings model needs of the service client and the integrations model: the
// calendar events the service read from the user's connected calendars, and the catalogue of
// integrations that tells whether a calendar is connected.

#include "detection/calendar/CalendarEvent.h"

#include <QString>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

namespace velto::detection::calendar {

struct CalendarEventsPage {
    std::vector<CalendarEvent> events;
    // Calendar connections whose events the service failed to read.
    std::vector<QString> failedConnectionIds;
    // The service's notice about the user's calendars.
    std::optional<QString> notice;
};

// GET "calendars/events". Throws the client's error on failure.
class CalendarEventsSource {
public:
    virtual ~CalendarEventsSource() = default;
    virtual QCoro::Task<CalendarEventsPage> calendarEvents() = 0;
};

// An action a view offers for an integration.
struct IntegrationAction {
    enum class Kind { reconnect, connect, openIntegrations, join };
    Kind kind = Kind::connect;
    QString label;
    std::optional<QString> integrationSlug;
    std::optional<QString> connectionId;
};

// One entry of the integrations catalogue, as far as calendars are concerned.
struct IntegrationSummary {
    QString slug;
    bool readsEvents = false;  // capabilities contain "read_events"
    std::vector<QString> connectionStatuses;
};

class CalendarIntegrations {
public:
    virtual ~CalendarIntegrations() = default;
    // Reloads the catalogue; reports no failure.
    virtual QCoro::Task<> refresh() = 0;
    [[nodiscard]] virtual std::vector<IntegrationSummary> catalog() const = 0;
    // Empties the catalogue without a service call.
    virtual void reset() = 0;
    // Runs a connect or reconnect action; yields whether a connection was made.
    virtual QCoro::Task<bool> connectFromAction(IntegrationAction action) = 0;
    // Completes a connect that waits for the browser's return.
    virtual QCoro::Task<> checkPendingConnect() = 0;

    // Some calendar integration has a connection that does not need reconnecting.
    [[nodiscard]] bool hasWorkingCalendar() const;
    // Some calendar integration has a connection, whatever its status.
    [[nodiscard]] bool hasConnectedCalendar() const;
};

}  // namespace velto::detection::calendar
