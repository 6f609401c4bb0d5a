// The upcoming meetings over the service's calendar events and the integrations model's catalogue
// (the fake service), and the headless stand-ins of the missing views.
#include "app/wiring/CapturePorts.h"
#include "core/Preferences.h"
#include "integrations/Integrations.h"
#include "detection/calendar/MeetingReminder.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "platform/notifications/FakeNotifications.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::app::wiring;
using nlohmann::json;

namespace {

// Runs the task to its end in a nested loop; what it throws is dropped.
void wait(QCoro::Task<>&& task) { (void)test::settle(std::move(task)); }

std::string isoIn(int seconds) {
    return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODate).toStdString();
}

json calendarIntegration(const char* status) {
    return {{"slug", "google_calendar"},
            {"name", "Google Calendar"},
            {"description", "Meetings from your calendar"},
            {"category", "calendar"},
            {"scope", "personal"},
            {"auth", "oauth"},
            {"capabilities", {"read_events"}},
            {"settings", {{"version", 1}, {"groups", json::array()}, {"sections", json::array()}}},
            {"available", true},
            {"can_manage", true},
            {"connections", json::array({{{"id", "c1"},
                                          {"integration_slug", "google_calendar"},
                                          {"scope", "personal"},
                                          {"status", status},
                                          {"settings", json::object()}}})}};
}

// The application's integrations model; the browser is never opened here.
std::unique_ptr<integrations::Integrations> makeIntegrations(const std::shared_ptr<api::VeltoClient>& client,
                                                             Preferences& preferences) {
    return std::make_unique<integrations::Integrations>(client, QStringLiteral("velto.test"), QStringLiteral("mac"),
                                                        preferences, [](const QUrl&) { return false; });
}

class CalendarPortsTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    CalendarPortsTest() : FakeServiceClient(QStringLiteral("key")) {}

    json catalogue = json::array({calendarIntegration("connected")});
    Preferences preferences;

    void SetUp() override {
        ASSERT_TRUE(listening());
        signIn();
        service.authed("GET", QStringLiteral("integrations"), [this](const fakes::HttpRequest&, const QString&) {
            return fakes::HttpResponse::json(200, {{"data", catalogue}});
        });
        service.state["calendar_events"] = json::array(
            {{{"id", "e1"},
              {"title", "Planning"},
              {"start_at", isoIn(3600)},
              {"end_at", isoIn(5400)},
              {"is_all_day", false},
              {"is_cancelled", false},
              {"join_url", "https://meet.google.com/abc-defg-hij"},
              {"attendees", json::array({{{"email", "ada@example.com"}, {"is_self", true}},
                                         {{"email", "bob@example.com"}, {"is_self", false}}})}}});
        service.state["calendar_metadata"] = {{"failed_connection_ids", {"c9"}}, {"calendars_notice", "One calendar failed"}};
    }
};

TEST_F(CalendarPortsTest, UpcomingMeetingsReadTheServiceThroughThePorts) {
    ClientCalendarEvents events(*client);
    auto model = makeIntegrations(client, preferences);
    detection::calendar::CalendarIntegrations& integrations = *model;
    platform::notifications::FakeNotifications notifications;
    detection::calendar::MeetingReminder reminder(notifications);
    detection::calendar::UpcomingMeetings upcoming(integrations, reminder, events);

    wait(upcoming.refresh());
    ASSERT_EQ(integrations.catalog().size(), 1u);
    EXPECT_TRUE(integrations.catalog()[0].readsEvents);
    EXPECT_TRUE(integrations.hasWorkingCalendar());
    ASSERT_EQ(upcoming.events().size(), 1u);
    EXPECT_EQ(upcoming.events()[0].title, "Planning");
    ASSERT_TRUE(upcoming.next().has_value());
    EXPECT_EQ(upcoming.failedConnectionIds(), std::set<QString>{QStringLiteral("c9")});
    EXPECT_EQ(upcoming.calendarsNotice(), QStringLiteral("One calendar failed"));
}

TEST_F(CalendarPortsTest, TheCatalogueKeepsItsLastGoodAnswerAndAResetDropsARefreshInFlight) {
    auto model = makeIntegrations(client, preferences);
    detection::calendar::CalendarIntegrations& integrations = *model;
    wait(integrations.refresh());
    ASSERT_EQ(integrations.catalog().size(), 1u);

    // A failing or unreadable answer keeps what was known.
    catalogue = json{{"not", "a list"}};
    wait(integrations.refresh());
    EXPECT_EQ(integrations.catalog().size(), 1u);
    service.http().script("GET", service.v1(QStringLiteral("integrations")),
                          fakes::HttpResponse::error(503, QStringLiteral("down"), QStringLiteral("down")), 1);
    wait(integrations.refresh());
    EXPECT_EQ(integrations.catalog().size(), 1u);

    // A connection that needs reconnecting is connected but not working.
    catalogue = json::array({calendarIntegration("needs_reconnect")});
    wait(integrations.refresh());
    EXPECT_FALSE(integrations.hasWorkingCalendar());
    EXPECT_TRUE(integrations.hasConnectedCalendar());

    // An account change resets the catalogue; the answer of the refresh it interrupted is dropped.
    catalogue = json::array({calendarIntegration("connected")});
    auto running = integrations.refresh();
    integrations.reset();
    wait(std::move(running));
    EXPECT_TRUE(integrations.catalog().empty());

    // Signed out, nothing is asked and the catalogue is empty.
    wait(integrations.refresh());
    ASSERT_EQ(integrations.catalog().size(), 1u);
    const int asked = service.http().count("GET", service.v1(QStringLiteral("integrations")));
    client->tokens()->clear();
    wait(integrations.refresh());
    EXPECT_TRUE(integrations.catalog().empty());
    EXPECT_EQ(service.http().count("GET", service.v1(QStringLiteral("integrations"))), asked);
}

// The ports go with the app's graph; a catalogue that answers after that is dropped, unread.
TEST_F(CalendarPortsTest, ACatalogueThatAnswersAfterThePortIsGoneIsDropped) {
    auto integrations = makeIntegrations(client, preferences);
    auto running = integrations->refresh();
    integrations.reset();
    ASSERT_TRUE(test::spinUntil([&] { return running.isReady(); }, 5000));
    EXPECT_EQ(service.http().count("GET", service.v1(QStringLiteral("integrations"))), 1);
}

TEST(HeadlessLivePanelTest, KeepsTheHiddenFromShareSetting) {
    Preferences preferences;
    HeadlessLivePanel panel(preferences);
    EXPECT_FALSE(panel.isHiddenFromShare());
    panel.setHiddenFromShare(true);
    EXPECT_EQ(preferences.boolValue(HeadlessLivePanel::hiddenFromShareKey), true);
    EXPECT_TRUE(HeadlessLivePanel(preferences).isHiddenFromShare());
    panel.show(false);
    EXPECT_TRUE(panel.isVisible());
    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
