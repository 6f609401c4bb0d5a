// The action card host over the application's integrations model on the fake service: the cards
// reach it only with the upcoming meetings beside it, and then draft through the first e-mail
// connection and save a document through the destination's target.
#include "ask/views/ActionCardHost.h"

#include "api/ClientFixture.h"
#include "core/Preferences.h"
#include "detection/calendar/MeetingReminder.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "fakes/IntegrationRoutes.h"
#include "integrations/Integrations.h"
#include "platform/notifications/FakeNotifications.h"
#include "support/TaskWait.h"
#include "integrations/views/IntegrationsEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using json = nlohmann::json;

namespace {

json integration(const char* slug, const char* name, const char* category, json capabilities, const char* connection) {
    json definition{{"version", 1}, {"groups", json::array()}, {"sections", json::array()}};
    json conn{{"id", connection}, {"integration_slug", slug}, {"scope", "personal"}, {"status", "connected"},
              {"settings", json::object()}, {"capabilities", capabilities}};
    return {{"slug", slug},        {"name", name},           {"description", "d"},  {"category", category},
            {"scope", "personal"}, {"auth", "oauth"},        {"capabilities", capabilities},
            {"settings", definition}, {"available", true}, {"can_manage", true}, {"connections", json::array({conn})}};
}

class NoEvents final : public detection::calendar::CalendarEventsSource {
public:
    QCoro::Task<detection::calendar::CalendarEventsPage> calendarEvents() override { co_return detection::calendar::CalendarEventsPage{}; }
};

class ActionCardHostTest : public api::testing::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        routes.seed({{"catalog", json::array({integration("mail", "Mail", "other", {"send_email", "create_email_draft"}, "c_mail"),
                                              integration("wiki", "Wiki", "docs", {"save_document"}, "c_wiki")})}});
        signIn();
        model = std::make_unique<integrations::Integrations>(client, QStringLiteral("velto.test"), QStringLiteral("mac"),
                                                             preferences, [](const QUrl&) { return true; });
        wait(model->refresh());
    }
    void TearDown() override {
        integrations::views::IntegrationsEnvironment::shared().setModels(nullptr, nullptr);
        ClientTest::TearDown();
    }
    static QVariantMap draft() {
        return {{"kind", "email"}, {"to", QVariantList{"ann@example.org"}}, {"subject", "Hi"}, {"body", "Body"}};
    }

    fakes::IntegrationRoutes routes{service, QStringLiteral("velto.test")};
    Preferences preferences;
    std::unique_ptr<integrations::Integrations> model;
    platform::notifications::FakeNotifications notifications;
    detection::calendar::MeetingReminder reminder{notifications};
    NoEvents events;
};

TEST_F(ActionCardHostTest, WithoutTheUpcomingMeetingsTheCardsOfferNoIntegration) {
    integrations::views::IntegrationsEnvironment::shared().setModels(model.get(), nullptr);
    velto::ask::views::ActionCardHost host;
    host.setAction(draft());
    ASSERT_NE(host.draft(), nullptr);
    EXPECT_FALSE(host.hasIntegrations());
    EXPECT_FALSE(host.draft()->showsSaveToDrafts());
}

TEST_F(ActionCardHostTest, TheApplicationsModelDraftsAndSavesDocuments) {
    detection::calendar::UpcomingMeetings upcoming(*model, reminder, events);
    integrations::views::IntegrationsEnvironment::shared().setModels(model.get(), &upcoming);

    velto::ask::views::ActionCardHost mail;
    mail.setAction(draft());
    ASSERT_TRUE(mail.hasIntegrations());
    EXPECT_TRUE(mail.draft()->showsSaveToDrafts());
    EXPECT_TRUE(mail.draft()->showsSend());
    mail.draft()->saveToDrafts();
    ASSERT_TRUE(test::spinUntil([&] { return mail.draft()->emailAction().has_value(); }, 5000));
    EXPECT_EQ(service.http().requests("POST", service.v1("integrations/connections/{id}/emails")).size(), 1u);

    velto::ask::views::ActionCardHost document;
    document.setAction({{"kind", "document"}, {"subject", "Plan"}, {"body", "Text"}, {"destination", "wiki"}});
    EXPECT_FALSE(document.hasTargetList());
    document.loadTargets();
    ASSERT_TRUE(test::spinUntil([&] { return document.hasTargetList(); }, 5000));
    EXPECT_EQ(document.targets()->shape(), "single");
    document.targets()->pressSingle();
    EXPECT_TRUE(document.saving()->busy());
    ASSERT_TRUE(test::spinUntil([&] { return document.saving()->statusKind() != "saving"; }, 5000));
    EXPECT_EQ(service.http().requests("POST", service.v1("integrations/connections/{id}/documents")).size(), 1u);
}

}  // namespace
