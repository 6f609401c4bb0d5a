// The send-to-integration sheet over the integrations model and the fake service, on fake time:
// the connection and channel presets, the message bodies, following the returned action, the
// buttons' texts, leaving a pending action that is no longer followed, a connection that leaves the
// catalogue, and the settings link.
#include "integrations/views/SendToIntegrationModel.h"

#include "support/FakeClock.h"

#include "api/ClientFixture.h"
#include "core/AppStrings.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/IntegrationRoutes.h"
#include "integrations/Integrations.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::integrations;
using velto::integrations::views::SendToIntegrationModel;
using namespace std::chrono_literals;
using nlohmann::json;
using Content = SendToIntegrationModel::Content;

namespace {

json chatIntegration(const std::string& slug, json connections) {
    json definition{{"version", 1},
                    {"groups", json::array()},
                    {"option_sources", json::array({{{"key", "channels"}, {"depends_on", json::array()}}})},
                    {"message_target", {{"option_source", "channels"}, {"default_section", "recaps"}, {"default_field", "channel"}}},
                    {"sections", json::array({{{"key", "recaps"},
                                               {"title", "Recaps"},
                                               {"fields", json::array({{{"key", "channel"},
                                                                        {"label", "Channel"},
                                                                        {"kind", "choice"},
                                                                        {"source", "remote"},
                                                                        {"options_from", "channels"},
                                                                        {"help", "Recaps go here by default."}}})}}})}};
    return {{"slug", slug},      {"name", slug == "chat" ? "Chat" : "Talk"}, {"description", "d"}, {"category", "other"},
            {"scope", "personal"}, {"auth", "oauth"}, {"capabilities", json::array({"post_message"})}, {"settings", definition},
            {"available", true}, {"can_manage", true}, {"connections", connections}};
}

json chatConnection(const std::string& id, const std::string& slug, json settings = json::object()) {
    return {{"id", id},           {"integration_slug", slug}, {"scope", "personal"},
            {"status", "connected"}, {"capabilities", json::array({"post_message"})}, {"settings", settings}};
}

const json savedGeneral{{"recaps", {{"channel", {{"id", "c1"}, {"label", "#general"}}}}}};

class SendToIntegrationModelTest : public api::testing::ClientTest {
protected:
    void load(json catalogue, json extra = json::object()) {
        json section{{"catalog", catalogue}, {"options", {{"channels", json::array({{{"id", "c2"}, {"label", "#random"}}})}}}};
        section.update(extra);
        routes.seed(section);
        if (!model) {
            signIn();
            model = std::make_unique<Integrations>(client, QStringLiteral("velto.test"), QStringLiteral("mac"), preferences,
                                                   [](const QUrl&) { return true; });
        }
        wait(model->refresh());
    }
    std::unique_ptr<SendToIntegrationModel> sheet(Content content = Content::recap(QStringLiteral("m_1"))) {
        SendToIntegrationModel::Hooks hooks;
        hooks.openSettings = [this](const QString& category, const QString& anchor) { settingsAsked << category + "/" + anchor; };
        hooks.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        return std::make_unique<SendToIntegrationModel>(*model, std::move(content), clock, std::move(hooks));
    }
    int actionReads() { return int(service.http().requests("GET", service.v1("integrations/actions/{id}")).size()); }
    json lastMessage() { return json::parse(lastTo("POST", "integrations/connections/{id}/messages").body.toStdString()); }
    void waitUntilPosted(SendToIntegrationModel& sheet) {
        ASSERT_TRUE(velto::test::spinUntil([&] { return !sheet.isSending(); }, 5000));
    }
    // Wakes the follower once and lets its status read come back: the follower has taken the
    // answer once it sleeps again, or the sheet shows the outcome, or it gave up (the pickers
    // usable again). A tick that came before the follower slept again would wake nobody.
    void tick(SendToIntegrationModel& sheet, int expectedReads) {
        const size_t sleeping = clock.sleeperCount();
        clock.advance(1s);
        ASSERT_TRUE(velto::test::spinUntil([&] { return actionReads() >= expectedReads; }, 5000));
        ASSERT_TRUE(velto::test::spinUntil(
            [&] { return clock.sleeperCount() >= sleeping || !sheet.isBusy() || sheet.connectionPickerEnabled(); }, 5000))
            << "the answer to status read " << expectedReads;
    }

    fakes::IntegrationRoutes routes{service, QStringLiteral("velto.test")};
    Preferences preferences;
    test::FakeClock clock;
    std::unique_ptr<Integrations> model;
    QStringList settingsAsked;
    QList<QUrl> opened;
};

TEST_F(SendToIntegrationModelTest, OneTargetWithASavedChannelPresetsItAndStartsClosed) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))}));
    auto send = sheet();
    EXPECT_FALSE(send->showsConnectionPicker());
    ASSERT_TRUE(send->channel());
    EXPECT_EQ(send->channel()->id, "c1");
    ASSERT_TRUE(send->picker());
    EXPECT_FALSE(send->picker()->isOpen());
    EXPECT_EQ(send->help(), "Recaps go here by default.");
    EXPECT_TRUE(send->sendEnabled());
    EXPECT_EQ(send->sendTitle(), strings::text("mac.integrations.send.send"));
    EXPECT_EQ(send->closeTitle(), strings::text("common.cancel"));
}

TEST_F(SendToIntegrationModelTest, WithoutASavedChannelThePickerStartsOpenAndSendWaitsForAChoice) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat"), chatConnection("conn_b", "chat")}))}));
    auto send = sheet();
    EXPECT_TRUE(send->showsConnectionPicker());
    EXPECT_EQ(send->targetRows().size(), 2);
    ASSERT_TRUE(send->picker());
    EXPECT_TRUE(send->picker()->isOpen());
    EXPECT_FALSE(send->sendEnabled());
    send->picker()->choose({QStringLiteral("c2"), QStringLiteral("#random"), {}});
    ASSERT_TRUE(send->channel());
    EXPECT_EQ(send->channel()->id, "c2");
    EXPECT_TRUE(send->sendEnabled());

    auto* first = send->picker();
    send->select(QStringLiteral("conn_b"));
    EXPECT_NE(send->picker(), first) << "a new picker for another connection";
    EXPECT_FALSE(send->channel());
}

TEST_F(SendToIntegrationModelTest, ARecapPostsItsMeetingAndATextItsText) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))}));
    auto recap = sheet(Content::recap(QStringLiteral("m_7")));
    recap->send();
    waitUntilPosted(*recap);
    EXPECT_EQ(lastMessage(), json::parse(R"({"target": "c1", "target_label": "#general", "kind": "recap", "meeting_id": "m_7"})"));

    auto text = sheet(Content::text(QStringLiteral("Hello team")));
    text->send();
    waitUntilPosted(*text);
    EXPECT_EQ(lastMessage(), json::parse(R"({"target": "c1", "target_label": "#general", "kind": "text", "text": "Hello team"})"));
}

TEST_F(SendToIntegrationModelTest, APostThatComesBackSentReadsNoStatus) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))}));
    service.http().script("POST", service.v1("integrations/connections/{id}/messages"),
                          fakes::HttpResponse::data(json{{"id", "act_9"}, {"integration_slug", "chat"}, {"kind", "message"},
                                                  {"target", "c1"}, {"target_label", "#general"}, {"status", "sent"},
                                                  {"url", "https://chat.example.com/m/9"}},
                                             201));
    auto send = sheet();
    send->send();
    waitUntilPosted(*send);
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(actionReads(), 0);
    EXPECT_TRUE(send->isSent());
    EXPECT_FALSE(send->showsSend());
    EXPECT_EQ(send->closeTitle(), strings::text("common.done"));
    EXPECT_EQ(send->statusText(), AppStrings::integrationsSendSentTo(QStringLiteral("#general")));
    EXPECT_EQ(send->openInTitle(), AppStrings::integrationsSendOpenIn(QStringLiteral("Chat")));
    EXPECT_FALSE(send->channelPickerEnabled());
    send->openResult();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://chat.example.com/m/9"))});
}

TEST_F(SendToIntegrationModelTest, APendingActionIsReadOnceASecondAtMostThirtyTimesThenThePickersComeBack) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral),
                                                           chatConnection("conn_b", "chat")}))}),
         {{"action_polls", 100}});
    auto send = sheet();
    send->send();
    waitUntilPosted(*send);
    EXPECT_EQ(send->statusKind(), "pending");
    EXPECT_EQ(send->statusText(), AppStrings::integrationsSendSendingTo(QStringLiteral("#general")));
    EXPECT_FALSE(send->connectionPickerEnabled());
    EXPECT_FALSE(send->channelPickerEnabled());
    EXPECT_EQ(actionReads(), 0);
    for (int read = 1; read <= SendToIntegrationModel::maxStatusReads; ++read) tick(*send, read);
    clock.advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(actionReads(), 30);
    EXPECT_TRUE(send->isBusy());
    EXPECT_FALSE(send->sendEnabled()) << "the same message is not posted twice";
    EXPECT_EQ(send->sendTitle(), strings::text("mac.integrations.send.sending"));
    EXPECT_TRUE(send->connectionPickerEnabled());
    EXPECT_TRUE(send->channelPickerEnabled());

    send->select(QStringLiteral("conn_b"));
    EXPECT_EQ(send->statusKind(), "none");
    EXPECT_FALSE(send->isBusy());
}

TEST_F(SendToIntegrationModelTest, AnUnknownStatusCountsAsPendingAndAFinalOneEndsTheReads) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))}),
         {{"action_polls", 1}, {"action_outcome", {{"status", "delivered_soon"}}}});
    auto send = sheet();
    send->send();
    waitUntilPosted(*send);
    tick(*send, 1);
    tick(*send, 2);  // the outcome's unknown word
    EXPECT_TRUE(send->isBusy());
    EXPECT_EQ(send->statusKind(), "pending");
    routes.seed({{"catalog", json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))})},
                 {"actions", {{send->action()->id.toStdString(),
                               {{"id", send->action()->id.toStdString()}, {"integration_slug", "chat"}, {"kind", "message"},
                                {"target", "c1"}, {"status", "sent"}}}}}});
    tick(*send, 3);
    EXPECT_TRUE(send->isSent());
    EXPECT_EQ(send->statusText(), AppStrings::integrationsSendSentTo(strings::text("mac.integrations.send.the_channel")));
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(actionReads(), 3);
}

TEST_F(SendToIntegrationModelTest, TryAgainAfterAFailureKeepsItsTextUntilTheNewPostReturns) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))}),
         {{"action_polls", 0}, {"action_outcome", {{"status", "failed"}, {"failure_message", "The channel is archived."}}}});
    auto send = sheet();
    send->send();
    waitUntilPosted(*send);
    tick(*send, 1);
    ASSERT_EQ(send->statusKind(), "failed");
    const QString failure = send->statusText();
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(send->sendTitle(), strings::text("common.try_again"));
    EXPECT_TRUE(send->sendEnabled());

    send->send();
    EXPECT_TRUE(send->isSending());
    EXPECT_EQ(send->statusText(), failure);
    EXPECT_EQ(send->sendTitle(), strings::text("mac.integrations.send.sending"));
    waitUntilPosted(*send);
    EXPECT_EQ(send->statusKind(), "pending");

    send->setDestination(IntegrationSettingValue::option({QStringLiteral("c2"), QStringLiteral("#random"), {}}));
    EXPECT_EQ(send->statusKind(), "none");
}

TEST_F(SendToIntegrationModelTest, AFailedPostShowsItsMessage) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))}),
         {{"fail", {{"message", "not_found"}}}});
    auto send = sheet();
    send->send();
    waitUntilPosted(*send);
    EXPECT_EQ(send->statusKind(), "problem");
    EXPECT_FALSE(send->statusText().isEmpty());
    EXPECT_EQ(send->sendTitle(), strings::text("mac.integrations.send.send"));
}

TEST_F(SendToIntegrationModelTest, AVanishedConnectionSelectsTheOneNowResolved) {
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)})),
                      chatIntegration("talk", json::array({chatConnection("conn_t", "talk")}))}));
    auto send = sheet();
    send->select(QStringLiteral("conn_t"));
    send->setDestination(IntegrationSettingValue::option({QStringLiteral("c2"), QStringLiteral("#random"), {}}));
    load(json::array({chatIntegration("chat", json::array({chatConnection("conn_a", "chat", savedGeneral)}))}));
    EXPECT_EQ(send->resolvedTargetId(), "conn_a");
    ASSERT_TRUE(send->channel());
    EXPECT_EQ(send->channel()->id, "c1") << "conn_a's own saved channel, not the one chosen for conn_t";
}

TEST_F(SendToIntegrationModelTest, NothingConnectedAndTheSettingsLink) {
    load(json::array());
    auto send = sheet();
    EXPECT_FALSE(send->hasTarget());
    EXPECT_FALSE(send->picker());
    EXPECT_FALSE(send->sendEnabled());
    QSignalSpy closed(send.get(), &SendToIntegrationModel::closeRequested);
    send->openSettings();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(settingsAsked, QStringList{QStringLiteral("connections/tools")});
}

}  // namespace
