#include "detection/calendar/MeetingReminder.h"

#include "core/Logging.h"
#include "core/Strings.h"
#include "detection/calendar/UpcomingMeeting.h"

#include <algorithm>

namespace velto::detection::calendar {

VELTO_LOGGING_CATEGORY(lcReminders, "velto.reminders")

using platform::notifications::AlertSetting;
using platform::notifications::AuthorizationStatus;
using platform::notifications::Notification;
using platform::notifications::NotificationSettings;

MeetingReminder::MeetingReminder(Notifications& center, core::Clock& clock, QObject* parent)
    : QObject(parent), center_(center), clock_(clock) {}

void MeetingReminder::registerCategory() {
    if (registered_) return;
    registered_ = true;
    connect(&center_, &Notifications::actionInvoked, this, &MeetingReminder::onAction);
    connect(&center_, &Notifications::notificationClosed, this,
            [this](uint32_t id, uint32_t) { onClosed(id); });
}

QCoro::Task<bool> MeetingReminder::requestPermission() {
    if (requestingPermission_) co_return false;
    requestingPermission_ = true;
    QPointer<MeetingReminder> self(this);
    auto reading = center_.settings();
    const NotificationSettings before = co_await reading;
    if (!self) co_return false;
    if (before.status == AuthorizationStatus::denied) {
        if (openNotificationSettings) openNotificationSettings();
        requestingPermission_ = false;
        co_return false;
    }
    auto asking = center_.requestAuthorization();
    const bool granted = co_await asking;
    if (!self) co_return false;
    auto rereading = center_.settings();
    const NotificationSettings after = co_await rereading;
    if (!self) co_return false;
    qCInfo(lcReminders).noquote() << QStringLiteral("Velto notifications: granted=%1 status=%2 alerts=%3")
                             .arg(int(granted))
                             .arg(int(after.status))
                             .arg(int(after.alerts));
    requestingPermission_ = false;
    co_return granted;
}

QCoro::Task<bool> MeetingReminder::needsPermission() {
    auto reading = center_.settings();
    const NotificationSettings value = co_await reading;
    co_return value.status == AuthorizationStatus::notDetermined;
}

QCoro::Task<bool> MeetingReminder::areRemindersBlocked() {
    QPointer<MeetingReminder> self(this);
    auto reading = center_.settings();
    const NotificationSettings value = co_await reading;
    // Asked at every refresh of the upcoming meetings: said once, and again only when it changes.
    if (!self || self->loggedSettings_ != std::pair(int(value.status), int(value.alerts))) {
        if (self) self->loggedSettings_ = std::pair(int(value.status), int(value.alerts));
        qCInfo(lcReminders).noquote()
            << QStringLiteral("Velto notifications: status=%1 alerts=%2").arg(int(value.status)).arg(int(value.alerts));
    }
    co_return value.status == AuthorizationStatus::denied || value.alerts == AlertSetting::disabled;
}

void MeetingReminder::removePending() {
    generation_.advance();
    if (pending_) {
        pending_.reset();
        emit pendingChanged();
    }
}

QCoro::Task<> MeetingReminder::schedule(std::optional<CalendarEvent> event) {
    removePending();
    if (!event) co_return;
    const QDateTime now = clock_.now();
    const auto fireAt = UpcomingMeeting::reminderDate(*event, now);
    if (!fireAt) co_return;

    // Every await below can let a clear or a newer schedule in: each checks the token after it.
    const core::Generation::Token token = generation_.current();
    QPointer<MeetingReminder> self(this);
    auto reading = center_.settings();
    const NotificationSettings settings = co_await reading;
    if (!self || !generation_.isCurrent(token)) co_return;
    if (settings.status != AuthorizationStatus::authorized && settings.status != AuthorizationStatus::provisional)
        co_return;

    Pending pending;
    pending.title = event->title;
    pending.body = reminderBody(*event);
    if (accountId) pending.userId = accountId();
    pending.fireAt = *fireAt;
    const QDateTime current = clock_.now();
    const auto delay = std::chrono::milliseconds(std::max<qint64>(1000, current.msecsTo(*fireAt)));
    pending_ = pending;
    emit pendingChanged();
    qCInfo(lcReminders).noquote() << QStringLiteral("Velto reminder scheduled for %1 in %2s")
                             .arg(pending.title)
                             .arg(double(current.msecsTo(*fireAt)) / 1000.0, 0, 'f', 0);
    deliverWhenDue(self, token, delay);
}

QCoro::Task<> MeetingReminder::deliverWhenDue(QPointer<MeetingReminder> self, core::Generation::Token token,
                                              std::chrono::milliseconds delay) {
    {
        auto sleeping = self->clock_.sleepCountingSuspend(delay);
        co_await sleeping;
    }
    if (!self || !self->generation_.isCurrent(token) || !self->pending_) co_return;
    const Pending pending = *self->pending_;
    Notification content;
    content.title = pending.title;
    content.body = pending.body;
    content.sound = true;
    content.category = QString::fromLatin1(categoryId);
    content.actions = {{QString::fromLatin1(platform::notifications::defaultAction), pending.title},
                       {QString::fromLatin1(recordActionId), core::strings::text("mac.calendar.reminder.record")}};
    uint32_t id = 0;
    try {
        auto posting = self->center_.post(content);
        id = co_await posting;
    } catch (const std::exception& error) {
        qCInfo(lcReminders).noquote() << QStringLiteral("Velto reminder not scheduled: %1").arg(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self) co_return;
    if (!self->generation_.isCurrent(token)) {
        // Withdrawn while it was being shown.
        self->center_.close(id);
        co_return;
    }
    self->shown_[id] = Shown{pending.title, pending.userId};
    self->pending_.reset();
    emit self->pendingChanged();
    emit self->posted(id);
}

void MeetingReminder::onAction(uint32_t id, const QString& actionKey) {
    const auto found = shown_.find(id);
    if (found == shown_.end()) return;  // not a reminder of ours
    if (actionKey != QLatin1String(recordActionId) && actionKey != QLatin1String(platform::notifications::defaultAction))
        return;
    const Shown shown = found->second;
    shown_.erase(found);
    if (onRecord) onRecord(shown.title, shown.userId);
}

void MeetingReminder::onClosed(uint32_t id) { shown_.erase(id); }

QString MeetingReminder::reminderBody(const CalendarEvent& event) {
    QStringList parts{core::strings::text("mac.calendar.reminder.starts_soon")};
    if (event.platform) parts << label(*event.platform);
    const auto others = event.otherAttendees();
    if (!others.empty()) {
        QString with = others.size() == 1
                           ? core::strings::format("mac.calendar.reminder.with_one", {others[0].displayName()})
                           : core::strings::format("mac.calendar.reminder.with_two",
                                             {others[0].displayName(), others[1].displayName()});
        if (others.size() > 2) with += QStringLiteral(" +") + QString::number(others.size() - 2);
        parts << with;
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace velto::detection::calendar
