#include "ui/transcript/PeoplePickerModel.h"

#include "api/APIError.h"
#include "core/Clock.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"
#include "transcript/PeopleDirectory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <algorithm>

namespace velto::ui::transcript {

using store::model::StoredMeeting;

using Attendee = detection::calendar::CalendarEvent::Attendee;

void CorrectionServices::copyText(const QString& text) const {
    if (copy) {
        copy(text);
        return;
    }
    if (auto* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

QString failureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CorrectionError& e) {
        return e.localizedDescription();
    } catch (const api::APIError& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return core::strings::format("mac.transcript.correction.save_failed", {QString()});
    }
}

std::pair<QDateTime, QDateTime> matchingSpan(const StoredMeeting& meeting) {
    const QDateTime start = meeting.startedAt;
    const QDateTime least = start.addSecs(60);
    const QDateTime end = meeting.endedAt.isValid() && meeting.endedAt > least ? meeting.endedAt : least;
    return {start, end};
}

std::optional<detection::calendar::CalendarEvent> bestOverlappingEvent(const std::vector<detection::calendar::CalendarEvent>& events,
                                                            const QDateTime& start, const QDateTime& end) {
    std::optional<detection::calendar::CalendarEvent> best;
    qint64 bestOverlap = 0;
    for (const auto& event : events) {
        if (event.isAllDay || event.isCancelled) continue;
        const QDateTime from = std::max(start, event.start);
        const QDateTime to = std::min(end, event.end);
        const qint64 overlap = from.msecsTo(to);
        if (overlap <= 0) continue;
        if (!best || overlap > bestOverlap) {
            best = event;
            bestOverlap = overlap;
        }
    }
    return best;
}

namespace {

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool containsText(const QString& text, const QString& part) {
    return QLocale().toLower(text).contains(QLocale().toLower(part));
}

// The name a new directory person gets for an attendee: its name, else its address before the "@".
QString nameForAttendee(const Attendee& attendee) {
    if (attendee.name && !attendee.name->isEmpty()) return *attendee.name;
    const qsizetype at = attendee.email.indexOf(QLatin1Char('@'));
    return at < 0 ? attendee.email : attendee.email.left(at);
}

}  // namespace

PeoplePickerModel::PeoplePickerModel(StoredMeeting meeting, PickerPurpose purpose, CorrectionServices services, Pick pick,
                                     QObject* parent)
    : QObject(parent), meeting_(std::move(meeting)), purpose_(std::move(purpose)), services_(std::move(services)),
      pick_(std::move(pick)) {}

PeoplePickerModel::~PeoplePickerModel() = default;

QString PeoplePickerModel::title() const {
    if (purpose_.kind == PickerPurpose::Kind::speaker)
        return core::strings::format("mac.transcript.picker.title_speaker", {store::model::SpeakerLabel::localizedName(purpose_.name)});
    return core::strings::text("mac.transcript.picker.title_line");
}

QString PeoplePickerModel::footnote() const {
    QString text = core::strings::text("mac.transcript.picker.footnote");
    const bool cloud = services_.library && services_.library->isCloudMeeting(meeting_.id);
    if (!cloud) text += QLatin1Char(' ') + core::strings::text("mac.transcript.picker.footnote_local");
    return text;
}

void PeoplePickerModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    emit rowsChanged();
    // Only a change of the trimmed text searches again; white space at the ends starts nothing.
    if (!started_ || trimmedQuery() == searchedQuery_) return;
    searchedQuery_ = trimmedQuery();
    searchDirectory(searchedQuery_, ++searchGeneration_);
}

std::vector<Attendee> PeoplePickerModel::calendarRows() const {
    std::vector<Attendee> rows;
    if (!services_.allows(QStringLiteral("meetings.view"))) return rows;
    const QString q = trimmedQuery();
    for (const auto& attendee : attendees_) {
        bool inDirectory = false;
        for (const auto& person : people_)
            if (person.email && QLocale().toLower(*person.email) == QLocale().toLower(attendee.email)) inDirectory = true;
        if (inDirectory) continue;
        if (!q.isEmpty() && !containsText(attendee.displayName(), q) && !containsText(attendee.email, q)) continue;
        rows.push_back(attendee);
    }
    return rows;
}

QVariantList PeoplePickerModel::calendarRowsForView() const {
    QVariantList out;
    for (const auto& a : calendarRows())
        out.push_back(QVariantMap{{QStringLiteral("email"), a.email}, {QStringLiteral("title"), a.displayName()},
                                  {QStringLiteral("subtitle"), a.email}});
    return out;
}

QVariantList PeoplePickerModel::workspaceRowsForView() const {
    QVariantList out;
    for (const auto& p : people_)
        out.push_back(QVariantMap{{QStringLiteral("id"), p.id}, {QStringLiteral("title"), p.displayName},
                                  {QStringLiteral("subtitle"), p.email.value_or(QString())}});
    return out;
}

bool PeoplePickerModel::offersTypedName() const {
    if (!services_.allows(QStringLiteral("meetings.view"))) return false;
    const QString q = trimmedQuery();
    if (q.isEmpty()) return false;
    for (const auto& p : people_)
        if (sameText(p.displayName, q)) return false;
    for (const auto& a : attendees_)
        if (sameText(a.displayName(), q)) return false;
    return true;
}

QString PeoplePickerModel::typedNameTitle() const { return core::strings::format("mac.transcript.picker.add", {trimmedQuery()}); }

void PeoplePickerModel::start() {
    if (started_) return;
    started_ = true;
    loadAttendees();
    searchedQuery_ = trimmedQuery();
    searchDirectory(searchedQuery_, ++searchGeneration_);
}

void PeoplePickerModel::preset(std::vector<Attendee> attendees, std::vector<api::DirectoryPerson> people) {
    attendees_ = std::move(attendees);
    people_ = std::move(people);
    emit rowsChanged();
}

QCoro::Task<> PeoplePickerModel::loadAttendees() {
    const velto::transcript::PeopleDirectory directory(services_.client);
    if (!directory.reachable()) co_return;
    QPointer<PeoplePickerModel> self(this);
    const auto [start, end] = matchingSpan(meeting_);
    std::vector<detection::calendar::CalendarEvent> events;
    try {
        auto pending = directory.eventsAround(start, end);
        events = co_await pending;
    } catch (const std::exception&) {
        co_return;  // the calendar section stays absent
    }
    if (!self) co_return;
    const auto best = bestOverlappingEvent(events, start, end);
    attendees_ = best ? best->otherAttendees() : std::vector<Attendee>{};
    emit rowsChanged();
}

QCoro::Task<> PeoplePickerModel::searchDirectory(QString query, int generation) {
    QPointer<PeoplePickerModel> self(this);
    core::Clock* clock = services_.clock ? services_.clock : &core::Clock::system();
    if (!query.isEmpty()) {
        auto pause = clock->sleep(searchPause);
        co_await pause;
    }
    const velto::transcript::PeopleDirectory directory(services_.client);
    if (!self || generation != searchGeneration_ || !directory.reachable()) co_return;
    std::vector<api::DirectoryPerson> found;
    bool failed = false;
    try {
        auto pending = directory.search(query);
        found = co_await pending;
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self || generation != searchGeneration_) co_return;
    if (failed) {
        setFailure(core::strings::text("mac.transcript.picker.offline"));
        co_return;
    }
    people_ = std::move(found);
    setFailure({});
    emit rowsChanged();
}

QCoro::Task<api::DirectoryPerson> PeoplePickerModel::createPerson(QString displayName, std::optional<QString> email) {
    const velto::transcript::PeopleDirectory directory(services_.client);
    auto pending = directory.add(displayName, email);
    api::DirectoryPerson person = co_await pending;
    co_return person;
}

QCoro::Task<api::DirectoryPerson> PeoplePickerModel::personForAttendee(Attendee attendee) {
    const velto::transcript::PeopleDirectory directory(services_.client);
    const QString name = nameForAttendee(attendee);
    auto pending = directory.personFor(std::move(attendee), name);
    api::DirectoryPerson person = co_await pending;
    co_return person;
}

void PeoplePickerModel::chooseAttendee(int row) {
    const auto rows = calendarRows();
    if (isWorking_ || row < 0 || row >= static_cast<int>(rows.size())) return;
    const Attendee attendee = rows[static_cast<size_t>(row)];
    choose([this, attendee]() { return personForAttendee(attendee); });
}

void PeoplePickerModel::choosePerson(int row) {
    if (isWorking_ || row < 0 || row >= static_cast<int>(people_.size())) return;
    const api::DirectoryPerson person = people_[static_cast<size_t>(row)];
    choose([person]() -> QCoro::Task<api::DirectoryPerson> { co_return person; });
}

void PeoplePickerModel::chooseTypedName() {
    if (isWorking_ || !offersTypedName()) return;
    const QString name = trimmedQuery();
    choose([this, name]() { return createPerson(name, std::nullopt); });
}

void PeoplePickerModel::submit() {
    if (offersTypedName()) chooseTypedName();
}

void PeoplePickerModel::cancel() { emit dismissRequested(); }

void PeoplePickerModel::choose(std::function<QCoro::Task<api::DirectoryPerson>()> step) {
    setWorking(true);
    setFailure({});
    runChoice(std::move(step));
}

// Not tied to the sheet: once started, the person is created and `pick` runs even if the sheet
// has gone meanwhile.
QCoro::Task<> PeoplePickerModel::runChoice(std::function<QCoro::Task<api::DirectoryPerson>()> step) {
    QPointer<PeoplePickerModel> self(this);
    const Pick pick = pick_;
    std::exception_ptr failure;
    try {
        auto person = step();
        const api::DirectoryPerson chosen = co_await person;
        if (pick) {
            auto applied = pick(chosen);
            co_await applied;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        setFailure(failureText(failure));
        setWorking(false);
        co_return;
    }
    emit dismissRequested();
    if (self) setWorking(false);
}

void PeoplePickerModel::setWorking(bool on) {
    if (on == isWorking_) return;
    isWorking_ = on;
    emit isWorkingChanged();
}

void PeoplePickerModel::setFailure(const QString& failure) {
    if (failure == failure_) return;
    failure_ = failure;
    emit failureChanged();
}

}  // namespace velto::ui::transcript
