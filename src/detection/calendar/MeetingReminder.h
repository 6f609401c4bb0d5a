#pragma once
// The reminder a minute before the next calendar meeting, with a Record action that starts taking
// notes. One reminder is pending at a time; the desktop's notification service shows it when it
// is due. Main thread only.
//
// What the Record action needs (the meeting's title, the user who was signed in) stays in this
// process, keyed by the identifier the notification service gave; an action is taken only for a
// notification this object posted, as reported by the service it posted to.

#include "core/Clock.h"
#include "core/Generation.h"
#include "detection/calendar/CalendarEvent.h"
#include "platform/notifications/Notifications.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

namespace velto::detection::calendar {

class MeetingReminder : public QObject {
    Q_OBJECT
public:
    static constexpr auto categoryId = "velto.meeting-start";
    static constexpr auto recordActionId = "velto.meeting-start.record";
    static constexpr auto requestId = "velto.meeting-start.next";

    using Notifications = platform::notifications::DesktopNotifications;

    explicit MeetingReminder(Notifications& center, core::Clock& clock = core::Clock::system(), QObject* parent = nullptr);

    // What the Record action, or a click on the reminder, does: given the title and the user.
    std::function<void(const QString& title, const std::optional<QString>& userId)> onRecord;
    // The signed-in user's identifier.
    std::function<std::optional<QString>()> accountId;
    // Opens the desktop's notification settings, when it has a page for them.
    std::function<void()> openNotificationSettings;

    // Starts listening to the answers of the notification service. Once, at start-up.
    void registerCategory();
    // Asks to be allowed to notify. A second request while one runs yields false at once.
    QCoro::Task<bool> requestPermission();
    // Permission was never decided.
    QCoro::Task<bool> needsPermission();
    // Notifications are denied or their alerts are off.
    QCoro::Task<bool> areRemindersBlocked();
    // Makes the event's reminder the one pending reminder; none withdraws it. Raises nothing.
    QCoro::Task<> schedule(std::optional<CalendarEvent> event);
    // Withdraws the pending reminder (one already shown stays).
    void removePending();

    // "starts soon · platform · with …".
    static QString reminderBody(const CalendarEvent& event);

    struct Pending {
        QString title;
        QString body;
        std::optional<QString> userId;
        QDateTime fireAt;
    };
    [[nodiscard]] const std::optional<Pending>& pending() const { return pending_; }
    // Identifiers of shown reminders whose action is still awaited.
    [[nodiscard]] size_t shownCount() const { return shown_.size(); }

signals:
    void pendingChanged();
    void posted(uint32_t id);

private:
    struct Shown {
        QString title;
        std::optional<QString> userId;
    };
    static QCoro::Task<> deliverWhenDue(QPointer<MeetingReminder> self, core::Generation::Token token,
                                        std::chrono::milliseconds delay);
    void onAction(uint32_t id, const QString& actionKey);
    void onClosed(uint32_t id);

    Notifications& center_;
    core::Clock& clock_;
    core::Generation generation_;
    std::optional<Pending> pending_;
    std::map<uint32_t, Shown> shown_;
    bool requestingPermission_ = false;
    bool registered_ = false;
    std::optional<std::pair<int, int>> loggedSettings_;  // the status and alerts last logged
};

}  // namespace velto::detection::calendar
