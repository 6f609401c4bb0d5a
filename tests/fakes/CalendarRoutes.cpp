// The user's calendar events of the fake service.
// State: service.state["calendar"]["events"], each an event as the service sends it; an event may
// give "starts_in_minutes" and "duration_minutes" instead of "start_at" and "end_at", counted from
// the moment the service started, so a seeded meeting is always soon.
#include "fakes/FakeVeltoService.h"

#include <QDateTime>

namespace velto::fakes {

void FakeVeltoService::installCalendarRoutes() {
    const QDateTime started = QDateTime::currentDateTimeUtc();
    auto events = [this, started]() {
        nlohmann::json list = nlohmann::json::array();
        const auto& calendar = state.value("calendar", nlohmann::json::object());
        for (auto event : calendar.value("events", nlohmann::json::array())) {
            if (!event.is_object()) continue;
            if (event.contains("starts_in_minutes")) {
                const QDateTime start = started.addSecs(event.value("starts_in_minutes", 0) * 60);
                const QDateTime end = start.addSecs(event.value("duration_minutes", 30) * 60);
                event["start_at"] = start.toString(Qt::ISODate).toStdString();
                event["end_at"] = end.toString(Qt::ISODate).toStdString();
                event.erase("starts_in_minutes");
                event.erase("duration_minutes");
            }
            for (const char* key : {"is_all_day", "is_cancelled"})
                if (!event.contains(key)) event[key] = false;
            if (!event.contains("attendees")) event["attendees"] = nlohmann::json::array();
            list.push_back(event);
        }
        return list;
    };
    authed("GET", QStringLiteral("calendars/events"), [events](const HttpRequest&, const QString&) {
        return HttpResponse::json(200, {{"data", events()}, {"metadata", {{"failed_connection_ids", nlohmann::json::array()}}}});
    });
}

}  // namespace velto::fakes
