// The upcoming-meetings model over a fake calendar source and integrations.
#include "api/APIError.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "platform/notifications/FakeNotifications.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::detection::calendar;
using namespace std::chrono_literals;
using platform::notifications::AuthorizationStatus;
using platform::notifications::FakeNotifications;

namespace {

class Gate : public QObject {
    Q_OBJECT
public:
    bool hold = false;
    QCoro::Task<> pass() {
        if (!hold) co_return;
        auto opened = qCoro(this, &Gate::opened);
        co_await opened;
    }
    void open() { emit opened(); }
signals:
    void opened();
};

class FakeSource final : public CalendarEventsSource {
public:
    Gate gate;
    std::vector<CalendarEventsPage> pages;  // answers in order; the last repeats
    std::optional<QString> failure;
    int calls = 0;
    QCoro::Task<CalendarEventsPage> calendarEvents() override {
        const size_t index = std::min<size_t>(calls, pages.size() - 1);
        ++calls;
        const bool fails = failure.has_value();
        CalendarEventsPage page = pages.empty() ? CalendarEventsPage{} : pages[index];
        auto passing = gate.pass();
        co_await passing;
        if (fails) throw api::APIError::server(500, QStringLiteral("calendar down"));
        co_return page;
    }
};

class FakeIntegrations final : public CalendarIntegrations {
public:
    std::vector<IntegrationSummary> entries{{"google-calendar", true, {"active"}}};
    int refreshes = 0;
    int resets = 0;
    bool connects = true;
    QCoro::Task<> refresh() override {
        ++refreshes;
        co_return;
    }
    std::vector<IntegrationSummary> catalog() const override { return entries; }
    void reset() override { ++resets; }
    QCoro::Task<bool> connectFromAction(IntegrationAction) override {
        bool made = connects;
        co_return made;
    }
    QCoro::Task<> checkPendingConnect() override { co_return; }
};

class UpcomingMeetingsTest : public ::testing::Test {
protected:
    test::FakeClock clock;
    FakeNotifications center;
    MeetingReminder reminder{center, clock};
    FakeSource source;
    FakeIntegrations integrations;
    UpcomingMeetings model{integrations, reminder, source, clock};

    CalendarEvent meeting(QString id, qint64 startIn) {
        CalendarEvent e;
        e.id = std::move(id);
        e.title = "Meeting " + e.id;
        e.start = clock.now().addSecs(startIn);
        e.end = e.start.addSecs(1800);
        e.joinURL = QUrl("https://meet.example.test/" + e.id);
        return e;
    }
    void refresh() { QCoro::waitFor(model.refresh()); }
};

}  // namespace

TEST_F(UpcomingMeetingsTest, RefreshFillsTheStateAndSchedulesTheReminder) {
    CalendarEvent solo = meeting("solo", 100);
    solo.joinURL.reset();
    source.pages = {{{meeting("b", 900), meeting("a", 600), solo}, {"conn-9"}, QString("One calendar failed")}};
    refresh();
    ASSERT_EQ(model.events().size(), 3u);
    EXPECT_EQ(model.events()[0].id, "solo");
    EXPECT_EQ(model.next()->id, "a");
    EXPECT_EQ(model.failedConnectionIds(), std::set<QString>{"conn-9"});
    EXPECT_EQ(model.calendarsNotice(), "One calendar failed");
    EXPECT_EQ(integrations.refreshes, 2);  // failed connections: the catalogue once more
    ASSERT_TRUE(reminder.pending());
    EXPECT_EQ(reminder.pending()->title, "Meeting a");
    EXPECT_FALSE(model.isLoading());
}

TEST_F(UpcomingMeetingsTest, FailureKeepsTheEarlierResult) {
    source.pages = {{{meeting("a", 600)}, {}, std::nullopt}};
    refresh();
    EXPECT_EQ(integrations.refreshes, 1);
    source.failure = "down";
    refresh();
    EXPECT_EQ(model.problem(), "calendar down");
    EXPECT_EQ(model.next()->id, "a");
    EXPECT_TRUE(reminder.pending());
    source.failure.reset();
    refresh();
    EXPECT_EQ(model.problem(), std::nullopt);
}

TEST_F(UpcomingMeetingsTest, NoWorkingCalendarEmptiesWithoutFetching) {
    source.pages = {{{meeting("a", 600)}, {}, std::nullopt}};
    refresh();
    integrations.entries = {{"google-calendar", true, {"needs_reconnect"}}};
    refresh();
    EXPECT_EQ(source.calls, 1);
    EXPECT_TRUE(model.events().empty());
    EXPECT_FALSE(model.next());
    EXPECT_FALSE(reminder.pending());
    EXPECT_TRUE(model.hasConnectedCalendar());
}

TEST_F(UpcomingMeetingsTest, OverlappingRefreshReturnsAtOnce) {
    source.pages = {{{meeting("a", 600)}, {}, std::nullopt}};
    source.gate.hold = true;
    auto running = model.refresh();
    EXPECT_TRUE(model.isLoading());
    QCoro::waitFor(model.refresh());
    EXPECT_EQ(source.calls, 1);
    source.gate.open();
    QCoro::waitFor(running);
    EXPECT_EQ(model.next()->id, "a");
}

TEST_F(UpcomingMeetingsTest, ClearDropsTheRunningRefreshOfTheOldAccountAndRunsAgain) {
    source.pages = {{{meeting("a-of-A", 600)}, {}, std::nullopt}, {{meeting("b-of-B", 700)}, {}, std::nullopt}};
    source.gate.hold = true;
    auto running = model.refresh();
    QCoro::waitFor(model.clear(true));
    source.gate.hold = false;
    source.gate.open();
    QCoro::waitFor(running);
    EXPECT_EQ(source.calls, 2);
    ASSERT_TRUE(model.next());
    EXPECT_EQ(model.next()->id, "b-of-B");
    ASSERT_TRUE(reminder.pending());
    EXPECT_EQ(reminder.pending()->title, "Meeting b-of-B");
    EXPECT_FALSE(model.isLoading());

    // Signing out while a refresh runs: nothing of the old account comes back.
    source.gate.hold = true;
    auto another = model.refresh();
    QCoro::waitFor(model.clear(false));
    source.gate.hold = false;
    source.gate.open();
    QCoro::waitFor(another);
    EXPECT_FALSE(model.next());
    EXPECT_FALSE(reminder.pending());
    EXPECT_EQ(integrations.resets, 2);
}

TEST_F(UpcomingMeetingsTest, ClearAsksForPermissionOnlyWhenUndecided) {
    source.pages = {{{meeting("a", 600)}, {}, std::nullopt}};
    QCoro::waitFor(model.clear(false));
    EXPECT_EQ(source.calls, 0);
    center.current.status = AuthorizationStatus::notDetermined;
    model.isApplicationActive = [] { return false; };
    QCoro::waitFor(model.clear(true));
    EXPECT_EQ(center.authorizationRequests, 0);
    model.isApplicationActive = [] { return true; };
    QCoro::waitFor(model.clear(true));
    EXPECT_EQ(center.authorizationRequests, 1);
    EXPECT_EQ(source.calls, 2);
}

TEST_F(UpcomingMeetingsTest, CurrentEvent) {
    source.pages = {{{meeting("a", 300)}, {}, std::nullopt}};
    refresh();
    const QDateTime start = model.next()->start;
    EXPECT_EQ(model.currentEvent(start.addSecs(-300))->id, "a");
    EXPECT_EQ(model.currentEvent(start.addSecs(-301)), std::nullopt);
    EXPECT_EQ(model.currentEvent(model.next()->end), std::nullopt);
    QCoro::waitFor(model.clear(false));
    EXPECT_EQ(model.currentEvent(start), std::nullopt);
}

TEST_F(UpcomingMeetingsTest, PollsEvery300sAfterEachRefreshAndOnlyOnce) {
    source.pages = {{{meeting("a", 6000)}, {}, std::nullopt}};
    QSignalSpy eventsChanged(&model, &UpcomingMeetings::eventsChanged);
    model.startPolling();
    model.startPolling();
    QCoreApplication::processEvents();
    EXPECT_EQ(source.calls, 2);  // each start refreshes at once; the first loop is dropped
    clock.advance(299s);
    EXPECT_EQ(source.calls, 2);
    clock.advance(1s);
    EXPECT_EQ(source.calls, 3);  // one loop left
    EXPECT_EQ(eventsChanged.count(), 1);  // equal results notify nobody
    model.stopPolling();
    clock.advance(600s);
    EXPECT_EQ(source.calls, 3);
}

TEST_F(UpcomingMeetingsTest, ConnectCalendar) {
    source.pages = {{{}, {}, std::nullopt}};
    integrations.connects = false;
    QCoro::waitFor(model.connectCalendar({IntegrationAction::Kind::connect, "Connect", "google-calendar", {}}));
    EXPECT_EQ(source.calls, 0);
    integrations.connects = true;
    QCoro::waitFor(model.connectCalendar({IntegrationAction::Kind::connect, "Connect", "google-calendar", {}}));
    EXPECT_EQ(source.calls, 1);
    EXPECT_EQ(center.authorizationRequests, 1);
}

#include "UpcomingMeetingsTest.moc"
