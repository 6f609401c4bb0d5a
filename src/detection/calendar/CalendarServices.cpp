#include "detection/calendar/CalendarServices.h"

namespace velto::detection::calendar {

bool CalendarIntegrations::hasWorkingCalendar() const {
    for (const auto& entry : catalog()) {
        if (!entry.readsEvents) continue;
        for (const auto& status : entry.connectionStatuses)
            if (status != QLatin1String("needs_reconnect")) return true;
    }
    return false;
}

bool CalendarIntegrations::hasConnectedCalendar() const {
    for (const auto& entry : catalog())
        if (entry.readsEvents && !entry.connectionStatuses.empty()) return true;
    return false;
}

}  // namespace velto::detection::calendar
