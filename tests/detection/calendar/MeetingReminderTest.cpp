// The meeting-start reminder over fake notifications and fake time.
#include "detection/calendar/MeetingReminder.h"
#include "platform/notifications/FakeNotifications.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::detection::calendar;
using namespace std::chrono_literals;
using platform::notifications::AuthorizationStatus;
using platform::notifications::FakeNotifications;

namespace {

class MeetingReminderTest : public ::testing::Test {
protected:
    test::FakeClock clock;
    FakeNotifications center;
    MeetingReminder reminder{center, clock};
    std::vector<std::pair<QString, std::optional<QString>>> recorded;

    void SetUp() override {
        reminder.accountId = [] { return std::optional<QString>("user-1"); };
        reminder.onRecord = [this](const QString& title, const std::optional<QString>& user) {
            recorded.emplace_back(title, user);
        };
        reminder.registerCategory();
    }

    CalendarEvent event(qint64 startInMs, QString title = "Planning") {
        CalendarEvent e;
        e.id = "e1";
        e.title = std::move(title);
        e.start = clock.now().addMSecs(startInMs);
        e.end = e.start.addSecs(1800);
        return e;
    }
    void schedule(std::optional<CalendarEvent> e) { QCoro::waitFor(reminder.schedule(std::move(e))); }
    uint32_t shownId() { return center.shown.empty() ? 0 : center.shown.begin()->first; }
};

}  // namespace

TEST_F(MeetingReminderTest, FiresAMinuteBeforeTheStart) {
    schedule(event(90'000));
    ASSERT_TRUE(reminder.pending());
    EXPECT_EQ(reminder.pending()->fireAt, clock.now().addSecs(30));
    clock.advance(29s);
    EXPECT_TRUE(center.shown.empty());
    clock.advance(1s);
    ASSERT_EQ(center.shown.size(), 1u);
    const auto& shown = center.shown.begin()->second;
    EXPECT_EQ(shown.title, "Planning");
    EXPECT_EQ(shown.category, MeetingReminder::categoryId);
    EXPECT_FALSE(reminder.pending());
}

TEST_F(MeetingReminderTest, NoReminderWithinTheLastMinute) {
    schedule(event(60'000));
    EXPECT_FALSE(reminder.pending());
    // 60.4 s away: due in 0.4 s, but never sooner than 1 s.
    schedule(event(60'400));
    ASSERT_TRUE(reminder.pending());
    clock.advance(500ms);
    EXPECT_TRUE(center.shown.empty());
    clock.advance(500ms);
    EXPECT_EQ(center.shown.size(), 1u);
}

TEST_F(MeetingReminderTest, WithoutPermissionNothingIsPostedAndNothingAsked) {
    for (auto status : {AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::ephemeral}) {
        center.current.status = status;
        schedule(event(120'000));
        EXPECT_FALSE(reminder.pending());
    }
    center.current.status = AuthorizationStatus::provisional;
    schedule(event(120'000));
    EXPECT_TRUE(reminder.pending());
    EXPECT_EQ(center.authorizationRequests, 0);
}

TEST_F(MeetingReminderTest, ScheduleWithoutEventWithdraws) {
    schedule(event(120'000));
    schedule(std::nullopt);
    EXPECT_FALSE(reminder.pending());
    clock.advance(120s);
    EXPECT_TRUE(center.postedLog.empty());
}

TEST_F(MeetingReminderTest, ASuspendedScheduleDoesNotComeBackAfterAClear) {
    center.holdSettings = true;
    auto scheduling = reminder.schedule(event(120'000));
    reminder.removePending();
    center.holdSettings = false;
    center.releaseSettings();
    QCoro::waitFor(scheduling);
    EXPECT_FALSE(reminder.pending());
    clock.advance(120s);
    EXPECT_TRUE(center.postedLog.empty());

    // A newer schedule wins over an older one that was still suspended.
    center.holdSettings = true;
    auto older = reminder.schedule(event(120'000, "Old"));
    center.holdSettings = false;
    schedule(event(180'000, "New"));
    center.releaseSettings();
    QCoro::waitFor(older);
    ASSERT_TRUE(reminder.pending());
    EXPECT_EQ(reminder.pending()->title, "New");
    clock.advance(200s);
    ASSERT_EQ(center.postedLog.size(), 1u);
    EXPECT_EQ(center.postedLog[0].title, "New");
}

TEST_F(MeetingReminderTest, RecordAndClickCallOnRecordDismissDoesNot) {
    for (const QString action : {QString(MeetingReminder::recordActionId), QStringLiteral("default")}) {
        schedule(event(120'000));
        clock.advance(60s);
        center.invoke(shownId(), action);
    }
    schedule(event(120'000));
    clock.advance(60s);
    center.dismiss(shownId());
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], (std::pair<QString, std::optional<QString>>{"Planning", "user-1"}));
    EXPECT_EQ(reminder.shownCount(), 0u);
}

TEST_F(MeetingReminderTest, ActionsForOtherNotificationsAreIgnored) {
    schedule(event(120'000));
    clock.advance(60s);
    const uint32_t ours = shownId();
    emit center.actionInvoked(ours + 100, MeetingReminder::recordActionId);
    emit center.actionInvoked(ours, "snooze");
    EXPECT_TRUE(recorded.empty());
    center.invoke(ours, MeetingReminder::recordActionId);
    center.invoke(ours, MeetingReminder::recordActionId);  // gone already
    EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(MeetingReminderTest, FailedPostIsDropped) {
    center.postFailure = "no service";
    schedule(event(120'000));
    clock.advance(60s);
    EXPECT_TRUE(center.shown.empty());
    EXPECT_EQ(reminder.shownCount(), 0u);
}

TEST_F(MeetingReminderTest, Body) {
    auto e = event(120'000);
    EXPECT_EQ(MeetingReminder::reminderBody(e), "Starts in 1 minute");
    e.platform = CalendarEvent::Platform::zoom;
    e.attendees = {{"Me", "me@x.test", true}, {"Ana", "ana@x.test", false}, {QString(), "bo@x.test", false}};
    EXPECT_EQ(MeetingReminder::reminderBody(e), QString::fromUtf8("Starts in 1 minute · Zoom · with Ana and bo@x.test"));
    for (int i = 0; i < 3; ++i) e.attendees.push_back({QString("P%1").arg(i), "p@x.test", false});
    EXPECT_EQ(MeetingReminder::reminderBody(e), QString::fromUtf8("Starts in 1 minute · Zoom · with Ana and bo@x.test +3"));
    e.attendees.resize(2);
    e.platform.reset();
    EXPECT_EQ(MeetingReminder::reminderBody(e), QString::fromUtf8("Starts in 1 minute · with Ana"));
}

TEST_F(MeetingReminderTest, Permission) {
    center.current.status = AuthorizationStatus::notDetermined;
    EXPECT_TRUE(QCoro::waitFor(reminder.needsPermission()));
    EXPECT_TRUE(QCoro::waitFor(reminder.requestPermission()));
    EXPECT_FALSE(QCoro::waitFor(reminder.areRemindersBlocked()));

    // A second request while one runs yields false without asking.
    center.current.status = AuthorizationStatus::notDetermined;
    center.holdSettings = true;
    auto first = reminder.requestPermission();
    EXPECT_FALSE(QCoro::waitFor(reminder.requestPermission()));
    center.holdSettings = false;
    center.releaseSettings();
    EXPECT_TRUE(QCoro::waitFor(first));
    EXPECT_EQ(center.authorizationRequests, 2);

    // Denied: the settings page opens and nothing is asked.
    int opened = 0;
    reminder.openNotificationSettings = [&] { ++opened; };
    center.current.status = AuthorizationStatus::denied;
    EXPECT_FALSE(QCoro::waitFor(reminder.requestPermission()));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(center.authorizationRequests, 2);
    EXPECT_TRUE(QCoro::waitFor(reminder.areRemindersBlocked()));
}

namespace {
struct LoggedLine {
    QString category;
    QString message;
};
std::vector<LoggedLine> logged;
void keepLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
    logged.push_back({QString::fromUtf8(context.category ? context.category : ""), message});
}
}  // namespace

// The upcoming meetings ask at each refresh whether reminders are blocked: the settings are said in
// the log through the reminders' category, once, and again only once they change.
TEST_F(MeetingReminderTest, TheNotificationSettingsAreLoggedOnceUntilTheyChange) {
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLine);
    center.current.status = AuthorizationStatus::authorized;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(QCoro::waitFor(reminder.areRemindersBlocked()));
    center.current.status = AuthorizationStatus::denied;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(QCoro::waitFor(reminder.areRemindersBlocked()));
    qInstallMessageHandler(previous);
    std::vector<LoggedLine> said;
    for (const auto& line : logged)
        if (line.message.startsWith(QStringLiteral("Velto notifications:"))) said.push_back(line);
    ASSERT_EQ(said.size(), 2u);
    for (const auto& line : said) EXPECT_EQ(line.category, QStringLiteral("velto.reminders"));
    EXPECT_NE(said[0].message, said[1].message);
}
