#include "transcript/PeopleDirectory.h"

#include "api/CalendarClient.h"
#include "api/PeopleClient.h"
#include "core/Strings.h"
#include "transcript/TranscriptCorrections.h"

namespace velto::transcript {

namespace {

CorrectionError offline() { return CorrectionError::server(core::strings::text("mac.transcript.picker.offline")); }

api::PeopleClient& people(api::VeltoClient* client) { return *api::areaOf<api::PeopleClient>(client); }

}  // namespace

QCoro::Task<std::vector<detection::calendar::CalendarEvent>> PeopleDirectory::eventsAround(QDateTime start, QDateTime end) const {
    if (!client_) co_return std::vector<detection::calendar::CalendarEvent>{};
    auto pending = api::areaOf<api::CalendarClient>(client_)->calendarEventsBetween(start.addSecs(-1800), end.addSecs(1800));
    std::vector<detection::calendar::CalendarEvent> events = co_await pending;
    co_return events;
}

QCoro::Task<std::vector<api::DirectoryPerson>> PeopleDirectory::search(QString query) const {
    if (!client_) co_return std::vector<api::DirectoryPerson>{};
    auto pending = people(client_).searchPeople(query);
    std::vector<api::DirectoryPerson> found = co_await pending;
    co_return found;
}

QCoro::Task<api::DirectoryPerson> PeopleDirectory::add(QString displayName, std::optional<QString> email) const {
    if (!client_) throw offline();
    auto pending = people(client_).addPerson(displayName, email);
    api::DirectoryPerson person = co_await pending;
    co_return person;
}

QCoro::Task<api::DirectoryPerson> PeopleDirectory::personFor(detection::calendar::CalendarEvent::Attendee attendee, QString name) const {
    if (!client_) throw offline();
    if (!attendee.email.isEmpty()) {
        auto lookup = people(client_).searchPeople(attendee.email);
        const auto found = co_await lookup;
        for (const auto& person : found)
            if (person.email && person.email->compare(attendee.email, Qt::CaseInsensitive) == 0) co_return person;
    }
    auto pending = people(client_).addPerson(name, attendee.email);
    api::DirectoryPerson person = co_await pending;
    co_return person;
}

}  // namespace velto::transcript
