// The notification back end against a notification service on a private session bus.
#include "FakeNotificationServer.h"
#include "detection/calendar/MeetingReminder.h"
#include "platform/notifications/DBusNotifications.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace std::chrono_literals;
using platform::notifications::AuthorizationStatus;
using platform::notifications::DBusNotifications;

namespace {
// waitFor does not return for a task that throws before it suspends: catch inside a coroutine.
QCoro::Task<bool> postFails(DBusNotifications& notifications) {
    try {
        auto posting = notifications.post({"t", "b", {}, true, {}});
        co_await posting;
    } catch (const platform::notifications::NotificationError&) {
        co_return true;
    }
    co_return false;
}
}  // namespace

TEST(DBusNotifications, WithoutAServiceNotificationsAreBlocked) {
    DBusNotifications notifications("Velto");
    const auto settings = QCoro::waitFor(notifications.settings());
    EXPECT_EQ(settings.status, AuthorizationStatus::denied);
    EXPECT_TRUE(QCoro::waitFor(postFails(notifications)));
}

TEST(DBusNotifications, ReminderIsPostedAndItsRecordActionReachesOnRecord) {
    FakeNotificationServer server("fake-notification-server");
    ASSERT_TRUE(server.start());
    DBusNotifications notifications("Velto");
    EXPECT_EQ(QCoro::waitFor(notifications.settings()).status, AuthorizationStatus::authorized);

    test::FakeClock clock;
    detection::calendar::MeetingReminder reminder(notifications, clock);
    reminder.accountId = [] { return std::optional<QString>("user-7"); };
    std::vector<std::pair<QString, std::optional<QString>>> recorded;
    reminder.onRecord = [&](const QString& title, const std::optional<QString>& user) { recorded.emplace_back(title, user); };
    reminder.registerCategory();

    detection::calendar::CalendarEvent event;
    event.id = "e";
    event.title = "Design review";
    event.start = clock.now().addSecs(61);
    event.end = event.start.addSecs(1800);
    event.platform = detection::calendar::CalendarEvent::Platform::teams;
    QCoro::waitFor(reminder.schedule(event));
    ASSERT_TRUE(reminder.pending());

    QSignalSpy posted(&reminder, &detection::calendar::MeetingReminder::posted);
    clock.advance(1s);
    ASSERT_TRUE(posted.wait(5000));
    ASSERT_EQ(server.shown.size(), 1);
    const auto shown = server.shown.first();
    EXPECT_EQ(shown.app, "Velto");
    EXPECT_EQ(shown.summary, "Design review");
    EXPECT_EQ(shown.body, QString::fromUtf8("Starts in 1 minute · Microsoft Teams"));
    EXPECT_TRUE(shown.actions.contains("velto.meeting-start.record"));
    EXPECT_EQ(shown.hints.value("category").toString(), "velto.meeting-start");

    // Another program on the bus sends the same signal: it is not the service we called.
    auto impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "impostor");
    auto forged = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                             "ActionInvoked");
    forged << shown.id << QString("velto.meeting-start.record");
    impostor.send(forged);
    // An identifier the service never gave us.
    server.sendActionInvoked(shown.id + 1, "velto.meeting-start.record");
    QSignalSpy actions(&notifications, &platform::notifications::DesktopNotifications::actionInvoked);
    QTest::qWait(300);
    EXPECT_EQ(actions.count(), 0);
    EXPECT_TRUE(recorded.empty());

    server.sendActionInvoked(shown.id, "velto.meeting-start.record");
    ASSERT_TRUE(actions.wait(5000));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].first, "Design review");
    EXPECT_EQ(recorded[0].second, "user-7");
    EXPECT_EQ(actions.count(), 1);
    QDBusConnection::disconnectFromBus("impostor");
}
