#pragma once
// Notifications through the desktop's notification service on the session bus.
//
// Signals of the service are accepted only from the bus name that answered our Notify calls, and
// only for identifiers it gave us: any other program on the bus can emit an ActionInvoked signal.

#include "platform/notifications/Notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <set>

namespace velto::platform::notifications {

class DBusNotifications final : public DesktopNotifications {
    Q_OBJECT
public:
    static constexpr auto service = "org.freedesktop.Notifications";
    static constexpr auto path = "/org/freedesktop/Notifications";
    static constexpr auto interface = "org.freedesktop.Notifications";

    explicit DBusNotifications(QString appName, QDBusConnection connection = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // Authorized with alerts on while the service answers; denied with alerts off otherwise.
    QCoro::Task<NotificationSettings> settings() override;
    QCoro::Task<bool> requestAuthorization() override;
    QCoro::Task<uint32_t> post(Notification notification) override;
    void close(uint32_t id) override;

private slots:
    void onActionInvoked(const QDBusMessage& message);
    void onClosed(const QDBusMessage& message);

private:
    [[nodiscard]] bool fromOurService(const QDBusMessage& message, uint32_t id) const;

    QString appName_;
    QDBusConnection connection_;
    QString serviceOwner_;  // unique bus name that answered our last Notify
    std::set<uint32_t> posted_;
};

}  // namespace velto::platform::notifications
