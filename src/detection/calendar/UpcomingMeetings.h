#pragma once
// The signed-in user's upcoming calendar meetings, read from the service (which reads the user's
// connected calendars): the agenda, the next meeting with its one pending reminder, whether a
// refresh runs, the last failure and the service's notices. Polled every 300 s, refreshed on
// request, emptied when the account changes. Main thread only.
//
// Every clear moves a generation on: a refresh that began before it drops its result, and a
// refresh asked for while another runs is run once more when the running one ends.

#include "core/Clock.h"
#include "core/Generation.h"
#include "detection/calendar/CalendarEvent.h"
#include "detection/calendar/CalendarServices.h"
#include "detection/calendar/MeetingReminder.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace velto::detection::calendar {

class UpcomingMeetings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool remindersBlocked READ remindersBlocked NOTIFY remindersBlockedChanged)
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    Q_PROPERTY(QString calendarsNotice READ calendarsNoticeText NOTIFY calendarsNoticeChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY nextChanged)

public:
    static constexpr std::chrono::seconds pollPeriod{300};
    static constexpr qint64 currentEventLeadSeconds = 300;

    UpcomingMeetings(CalendarIntegrations& integrations, MeetingReminder& reminder, CalendarEventsSource& client,
                     core::Clock& clock = core::Clock::system(), QObject* parent = nullptr);
    ~UpcomingMeetings() override;

    // Whether the application is frontmost; permission is asked for only then.
    std::function<bool()> isApplicationActive = [] { return true; };

    [[nodiscard]] const std::optional<CalendarEvent>& next() const { return next_; }
    [[nodiscard]] bool hasNext() const { return next_.has_value(); }
    [[nodiscard]] const std::vector<CalendarEvent>& events() const { return events_; }
    [[nodiscard]] bool isLoading() const { return isLoading_; }
    [[nodiscard]] bool remindersBlocked() const { return remindersBlocked_; }
    [[nodiscard]] const std::set<QString>& failedConnectionIds() const { return failedConnectionIds_; }
    [[nodiscard]] const std::optional<QString>& calendarsNotice() const { return calendarsNotice_; }
    [[nodiscard]] QString calendarsNoticeText() const { return calendarsNotice_.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }
    [[nodiscard]] CalendarIntegrations& integrations() const { return integrations_; }
    [[nodiscard]] MeetingReminder& reminder() const { return reminder_; }

    // Starts the poll loop: a refresh now and 300 s after each one ends. A running loop is
    // replaced.
    void startPolling();
    void stopPolling();
    [[nodiscard]] bool isPolling() const { return pollGeneration_ != 0; }

    // Fetches the events and updates the state; the outcome is in the properties.
    QCoro::Task<> refresh();
    // Empties the state and withdraws the reminder; with `refreshAfter`, fetches afresh.
    QCoro::Task<> clear(bool refreshAfter);
    // Runs the action and refreshes when a connection was made.
    QCoro::Task<> connectCalendar(IntegrationAction action);
    // The application became frontmost: permission, reminders blocked, a pending connect.
    QCoro::Task<> applicationDidBecomeActive();

    [[nodiscard]] bool hasConnectedCalendar() const { return integrations_.hasConnectedCalendar(); }
    // Notifies only on a change.
    void setRemindersBlocked(bool value);
    // The next meeting when it starts within 300 s of `time` and has not ended.
    [[nodiscard]] std::optional<CalendarEvent> currentEvent(const QDateTime& time) const;

signals:
    void nextChanged();
    void eventsChanged();
    void isLoadingChanged();
    void remindersBlockedChanged();
    void failedConnectionIdsChanged();
    void calendarsNoticeChanged();
    void problemChanged();

private:
    QCoro::Task<> refreshOnce(core::Generation::Token token);
    static QCoro::Task<> pollLoop(QPointer<UpcomingMeetings> self, uint64_t loop);
    void emptyState();
    void setNext(std::optional<CalendarEvent> value);
    void setEvents(std::vector<CalendarEvent> value);
    void setLoading(bool value);
    void setFailedConnectionIds(std::set<QString> value);
    void setCalendarsNotice(std::optional<QString> value);
    void setProblem(std::optional<QString> value);

    CalendarIntegrations& integrations_;
    MeetingReminder& reminder_;
    CalendarEventsSource& client_;
    core::Clock& clock_;
    core::Generation generation_;
    bool rerunRequested_ = false;
    uint64_t pollGeneration_ = 0;
    uint64_t pollCounter_ = 0;

    std::optional<CalendarEvent> next_;
    std::vector<CalendarEvent> events_;
    bool isLoading_ = false;
    bool remindersBlocked_ = false;
    std::set<QString> failedConnectionIds_;
    std::optional<QString> calendarsNotice_;
    std::optional<QString> problem_;
};

}  // namespace velto::detection::calendar
