#pragma once
// Desktop notifications: post a notification with actions, take it away, and hear which action
// the user chose. The real back end talks to the desktop's notification service
// (org.freedesktop.Notifications on the session bus); FakeNotifications stands in for tests.

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <qcoro/qcorotask.h>

namespace velto::platform::notifications {

// Whether the application may show notifications. The numbers are those the reminder logs.
enum class AuthorizationStatus { notDetermined = 0, denied = 1, authorized = 2, provisional = 3, ephemeral = 4 };
enum class AlertSetting { notSupported = 0, disabled = 1, enabled = 2 };

struct NotificationSettings {
    AuthorizationStatus status = AuthorizationStatus::notDetermined;
    AlertSetting alerts = AlertSetting::notSupported;
};

struct Notification {
    QString title;
    QString body;
    // Action keys with their labels, in order; the key "default" is a click on the notification.
    QList<std::pair<QString, QString>> actions;
    bool sound = true;
    QString category;
};

// The action key of a click on the notification itself.
inline constexpr auto defaultAction = "default";

class NotificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopNotifications() override = default;

    virtual QCoro::Task<NotificationSettings> settings() = 0;
    // Asks to be allowed to notify; yields whether it is. Raises nothing.
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    // Shows the notification; yields the identifier the service gave it. Throws NotificationError.
    virtual QCoro::Task<uint32_t> post(Notification notification) = 0;
    // Takes a shown notification away.
    virtual void close(uint32_t id) = 0;

signals:
    // Only for notifications this object posted, reported by the service it posted them to.
    void actionInvoked(uint32_t id, const QString& actionKey);
    void notificationClosed(uint32_t id, uint32_t reason);
};

}  // namespace velto::platform::notifications
