#include "platform/notifications/FakeNotifications.h"

#include <qcoro/qcorosignal.h>

namespace velto::platform::notifications {

QCoro::Task<NotificationSettings> FakeNotifications::settings() {
    ++settingsReads;
    if (holdSettings) {
        auto released = qCoro(this, &FakeNotifications::settingsReleased);
        co_await released;
    }
    NotificationSettings value = current;
    co_return value;
}

QCoro::Task<bool> FakeNotifications::requestAuthorization() {
    ++authorizationRequests;
    current.status = grants ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    if (grants) current.alerts = AlertSetting::enabled;
    bool granted = grants;
    co_return granted;
}

QCoro::Task<uint32_t> FakeNotifications::post(Notification notification) {
    if (postFailure) throw NotificationError(postFailure->toStdString());
    const uint32_t id = nextId_++;
    postedLog.push_back(notification);
    shown.emplace(id, std::move(notification));
    co_return id;
}

void FakeNotifications::close(uint32_t id) {
    if (shown.erase(id)) emit notificationClosed(id, 3);
}

void FakeNotifications::invoke(uint32_t id, const QString& actionKey) {
    if (!shown.count(id)) return;
    emit actionInvoked(id, actionKey);
    shown.erase(id);
    emit notificationClosed(id, 2);
}

void FakeNotifications::dismiss(uint32_t id) {
    if (shown.erase(id)) emit notificationClosed(id, 2);
}

}  // namespace velto::platform::notifications
