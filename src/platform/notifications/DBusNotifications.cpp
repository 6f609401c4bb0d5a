#include "platform/notifications/DBusNotifications.h"

#include "core/Logging.h"

#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <qcoro/qcorodbuspendingcall.h>

namespace velto::platform::notifications {

namespace {
VELTO_LOGGING_CATEGORY(lcNotifications, "velto.notifications")
}

DBusNotifications::DBusNotifications(QString appName, QDBusConnection connection, QObject* parent)
    : DesktopNotifications(parent), appName_(std::move(appName)), connection_(std::move(connection)) {
    // Listen to every sender and check each signal ourselves: the service may be restarted
    // under a new unique name.
    connection_.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                        SLOT(onActionInvoked(QDBusMessage)));
    connection_.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                        SLOT(onClosed(QDBusMessage)));
}

QCoro::Task<NotificationSettings> DBusNotifications::settings() {
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
    QDBusPendingCall call = connection_.asyncCall(message, 5000);
    const QDBusMessage reply = co_await call;
    if (reply.type() == QDBusMessage::ReplyMessage)
        co_return NotificationSettings{AuthorizationStatus::authorized, AlertSetting::enabled};
    co_return NotificationSettings{AuthorizationStatus::denied, AlertSetting::disabled};
}

QCoro::Task<bool> DBusNotifications::requestAuthorization() {
    // The desktop asks nobody: notifications are allowed while a service shows them.
    auto current = settings();
    const NotificationSettings value = co_await current;
    co_return value.status == AuthorizationStatus::authorized;
}

QCoro::Task<uint32_t> DBusNotifications::post(Notification notification) {
    QStringList actions;
    for (const auto& [key, label] : notification.actions) actions << key << label;
    QVariantMap hints;
    if (!notification.category.isEmpty()) hints.insert(QStringLiteral("category"), notification.category);
    if (notification.sound) hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    message << appName_ << uint32_t(0) << QString() << notification.title << notification.body << actions << hints
            << int32_t(-1);
    QDBusPendingCall call = connection_.asyncCall(message, 10000);
    const QDBusMessage reply = co_await call;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw NotificationError(reply.errorMessage().isEmpty() ? "the notification service did not answer"
                                                               : reply.errorMessage().toStdString());
    const uint32_t id = reply.arguments().constFirst().toUInt();
    serviceOwner_ = reply.service();
    posted_.insert(id);
    co_return id;
}

void DBusNotifications::close(uint32_t id) {
    if (!posted_.count(id)) return;
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    message << id;
    connection_.asyncCall(message);
}

bool DBusNotifications::fromOurService(const QDBusMessage& message, uint32_t id) const {
    return !serviceOwner_.isEmpty() && message.service() == serviceOwner_ && posted_.count(id) > 0;
}

void DBusNotifications::onActionInvoked(const QDBusMessage& message) {
    const auto args = message.arguments();
    if (args.size() < 2) return;
    const uint32_t id = args.at(0).toUInt();
    if (!fromOurService(message, id)) {
        qCWarning(lcNotifications) << "ignored an action signal from" << message.service();
        return;
    }
    emit actionInvoked(id, args.at(1).toString());
}

void DBusNotifications::onClosed(const QDBusMessage& message) {
    const auto args = message.arguments();
    if (args.size() < 2) return;
    const uint32_t id = args.at(0).toUInt();
    if (!fromOurService(message, id)) return;
    posted_.erase(id);
    emit notificationClosed(id, args.at(1).toUInt());
}

}  // namespace velto::platform::notifications
