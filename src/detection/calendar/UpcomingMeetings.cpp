#include "detection/calendar/UpcomingMeetings.h"

#include "api/APIError.h"
#include "detection/calendar/UpcomingMeeting.h"

namespace velto::detection::calendar {

namespace {
template <typename T, typename Signal>
void assign(UpcomingMeetings* self, T& field, T value, Signal signal) {
    if (field == value) return;
    field = std::move(value);
    emit(self->*signal)();
}

}  // namespace

UpcomingMeetings::UpcomingMeetings(CalendarIntegrations& integrations, MeetingReminder& reminder,
                                   CalendarEventsSource& client, core::Clock& clock, QObject* parent)
    : QObject(parent), integrations_(integrations), reminder_(reminder), client_(client), clock_(clock) {}

UpcomingMeetings::~UpcomingMeetings() = default;

void UpcomingMeetings::setNext(std::optional<CalendarEvent> v) { assign(this, next_, std::move(v), &UpcomingMeetings::nextChanged); }
void UpcomingMeetings::setEvents(std::vector<CalendarEvent> v) { assign(this, events_, std::move(v), &UpcomingMeetings::eventsChanged); }
void UpcomingMeetings::setLoading(bool v) { assign(this, isLoading_, v, &UpcomingMeetings::isLoadingChanged); }
void UpcomingMeetings::setRemindersBlocked(bool v) { assign(this, remindersBlocked_, v, &UpcomingMeetings::remindersBlockedChanged); }
void UpcomingMeetings::setFailedConnectionIds(std::set<QString> v) {
    assign(this, failedConnectionIds_, std::move(v), &UpcomingMeetings::failedConnectionIdsChanged);
}
void UpcomingMeetings::setCalendarsNotice(std::optional<QString> v) {
    assign(this, calendarsNotice_, std::move(v), &UpcomingMeetings::calendarsNoticeChanged);
}
void UpcomingMeetings::setProblem(std::optional<QString> v) { assign(this, problem_, std::move(v), &UpcomingMeetings::problemChanged); }

void UpcomingMeetings::emptyState() {
    setNext(std::nullopt);
    setEvents({});
    setFailedConnectionIds({});
    setCalendarsNotice(std::nullopt);
    setProblem(std::nullopt);
    reminder_.removePending();
}

QCoro::Task<> UpcomingMeetings::refresh() {
    // One refresh at a time; a clear that asks for a refresh while one runs has it run again.
    if (isLoading_) co_return;
    QPointer<UpcomingMeetings> self(this);
    setLoading(true);
    do {
        rerunRequested_ = false;
        auto once = refreshOnce(generation_.current());
        co_await once;
        if (!self) co_return;
    } while (rerunRequested_);
    setLoading(false);
}

QCoro::Task<> UpcomingMeetings::refreshOnce(core::Generation::Token token) {
    QPointer<UpcomingMeetings> self(this);
    const auto stale = [&] { return !self || !generation_.isCurrent(token); };

    {
        auto catalogue = integrations_.refresh();
        co_await catalogue;
    }
    if (stale()) co_return;
    if (!integrations_.hasWorkingCalendar()) {
        emptyState();
        co_return;
    }
    {
        auto blocked = reminder_.areRemindersBlocked();
        const bool value = co_await blocked;
        if (stale()) co_return;
        setRemindersBlocked(value);
    }

    std::optional<CalendarEventsPage> page;
    std::optional<QString> failure;
    try {
        auto fetching = client_.calendarEvents();
        page = co_await fetching;
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (stale()) co_return;

    if (page) {
        setFailedConnectionIds(std::set<QString>(page->failedConnectionIds.begin(), page->failedConnectionIds.end()));
        setCalendarsNotice(page->notice);
        setProblem(std::nullopt);
        const QDateTime now = clock_.now();
        setEvents(UpcomingMeeting::events(page->events, now));
        setNext(UpcomingMeeting::next(page->events, now));
        auto scheduling = reminder_.schedule(next_);
        co_await scheduling;
        if (stale()) co_return;
    } else {
        setProblem(failure);
    }
    if (!failedConnectionIds_.empty()) {
        auto again = integrations_.refresh();
        co_await again;
    }
}

QCoro::Task<> UpcomingMeetings::clear(bool refreshAfter) {
    generation_.advance();
    if (isLoading_) rerunRequested_ = refreshAfter || rerunRequested_;
    emptyState();
    integrations_.reset();
    if (!refreshAfter) co_return;
    QPointer<UpcomingMeetings> self(this);
    if (isLoading_) co_return;  // the running refresh runs again for the new account
    {
        auto refreshing = refresh();
        co_await refreshing;
    }
    if (!self) co_return;
    if (!isApplicationActive() || !hasConnectedCalendar()) co_return;
    auto undecided = reminder_.needsPermission();
    const bool needs = co_await undecided;
    if (!self || !needs) co_return;
    auto asking = reminder_.requestPermission();
    co_await asking;
}

QCoro::Task<> UpcomingMeetings::connectCalendar(IntegrationAction action) {
    QPointer<UpcomingMeetings> self(this);
    auto connecting = integrations_.connectFromAction(action);
    const bool connected = co_await connecting;
    if (!self || !connected) co_return;
    bool readsEvents = false;
    if (action.integrationSlug)
        for (const auto& entry : integrations_.catalog())
            if (entry.slug == *action.integrationSlug) readsEvents = entry.readsEvents;
    if (readsEvents) {
        auto asking = reminder_.requestPermission();
        co_await asking;
        if (!self) co_return;
    }
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<> UpcomingMeetings::applicationDidBecomeActive() {
    QPointer<UpcomingMeetings> self(this);
    if (isApplicationActive() && hasConnectedCalendar()) {
        auto undecided = reminder_.needsPermission();
        const bool needs = co_await undecided;
        if (!self) co_return;
        if (needs) {
            auto asking = reminder_.requestPermission();
            co_await asking;
            if (!self) co_return;
        }
    }
    {
        auto blocked = reminder_.areRemindersBlocked();
        const bool value = co_await blocked;
        if (!self) co_return;
        setRemindersBlocked(value);
    }
    auto pending = integrations_.checkPendingConnect();
    co_await pending;
}

std::optional<CalendarEvent> UpcomingMeetings::currentEvent(const QDateTime& time) const {
    if (!next_) return std::nullopt;
    if (time.msecsTo(next_->start) <= currentEventLeadSeconds * 1000 && time < next_->end) return next_;
    return std::nullopt;
}

void UpcomingMeetings::startPolling() {
    pollGeneration_ = ++pollCounter_;
    pollLoop(QPointer<UpcomingMeetings>(this), pollGeneration_);
}

void UpcomingMeetings::stopPolling() { pollGeneration_ = 0; }

QCoro::Task<> UpcomingMeetings::pollLoop(QPointer<UpcomingMeetings> self, uint64_t loop) {
    while (self && self->pollGeneration_ == loop) {
        {
            auto refreshing = self->refresh();
            co_await refreshing;
        }
        if (!self || self->pollGeneration_ != loop) co_return;
        core::Clock& clock = self->clock_;
        auto sleeping = clock.sleepCountingSuspend(std::chrono::duration_cast<std::chrono::milliseconds>(pollPeriod));
        co_await sleeping;
    }
}

}  // namespace velto::detection::calendar
