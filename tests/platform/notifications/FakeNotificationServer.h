#pragma once
// A small notification service on its own connection to the session bus: it records what it is
// asked to show and sends the service's signals on request.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id;
        QString app, summary, body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit FakeNotificationServer(const QString& connectionName)
        : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {}

    bool start() {
        return connection_.registerObject("/org/freedesktop/Notifications", this, QDBusConnection::ExportAllSlots) &&
               connection_.registerService("org.freedesktop.Notifications");
    }
    QDBusConnection& connection() { return connection_; }

    QList<Shown> shown;
    QList<uint> closed;

    void sendActionInvoked(uint id, const QString& key) {
        auto signal = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                                 "ActionInvoked");
        signal << id << key;
        connection_.send(signal);
    }
    void sendClosed(uint id, uint reason) {
        auto signal = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                                 "NotificationClosed");
        signal << id << reason;
        connection_.send(signal);
    }

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout) {
        Q_UNUSED(replaces) Q_UNUSED(icon) Q_UNUSED(timeout)
        const uint id = 40 + uint(shown.size());
        shown.append({id, app, summary, body, actions, hints});
        emit notified();
        return id;
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return {"actions", "body", "sound"}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = "test";
        version = "1";
        specVersion = "1.2";
        return "fake-notifications";
    }

signals:
    void notified();

private:
    QDBusConnection connection_;
};
