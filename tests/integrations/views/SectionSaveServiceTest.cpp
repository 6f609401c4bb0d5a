// A section card saving through the integrations model to the fake service: only the changed keys
// go out, a cleared one as null, and the refreshed saved values bring the card back to clean.
#include "integrations/views/ConnectionSettingsModel.h"
#include "integrations/views/SectionSettingsModel.h"

#include "support/FakeClock.h"

#include "api/ClientFixture.h"
#include "core/Preferences.h"
#include "fakes/IntegrationRoutes.h"
#include "integrations/Integrations.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::integrations;
using velto::integrations::views::ConnectionSettingsModel;
using velto::integrations::views::SectionSettingsModel;
using namespace std::chrono_literals;
using nlohmann::json;
using V = IntegrationSettingValue;

namespace {

const json fields = json::array({
    {{"key", "auto_post"}, {"label", "Post"}, {"kind", "toggle"}, {"source", "static"}},
    {{"key", "title"}, {"label", "Title"}, {"kind", "text"}, {"source", "static"}},
    {{"key", "channel"}, {"label", "Channel"}, {"kind", "choice"}, {"source", "remote"}},
});

json catalogue() {
    json definition{{"version", 1}, {"groups", json::array()},
                    {"sections", json::array({{{"key", "recaps"}, {"title", "Recaps"}, {"fields", fields}}})}};
    json connection{{"id", "conn_chat"}, {"integration_slug", "chat"}, {"scope", "personal"}, {"status", "connected"},
                    {"capabilities", json::array({"post_message"})},
                    {"settings", {{"recaps", {{"title", "Weekly"}, {"auto_post", false}, {"channel", {{"id", "c1"}, {"label", "#general"}}}}}}}};
    return json::array({{{"slug", "chat"}, {"name", "Chat"}, {"description", "d"}, {"category", "other"}, {"scope", "personal"},
                         {"auth", "oauth"}, {"capabilities", json::array({"post_message"})}, {"settings", definition},
                         {"available", true}, {"can_manage", true}, {"connections", json::array({connection})}}});
}

class SectionSaveServiceTest : public api::testing::ClientTest {
protected:
    SectionSaveServiceTest() : routes(service, QStringLiteral("velto.test")) {
        routes.seed({{"catalog", catalogue()}, {"options", {{"recaps/channel", json::array({{{"id", "c2"}, {"label", "#random"}}})}}}});
        signIn();
        model = std::make_unique<Integrations>(client, QStringLiteral("velto.test"), QStringLiteral("mac"), preferences,
                                               [](const QUrl&) { return true; });
        wait(model->refresh());
    }
    IntegrationInfo::Connection connection() const { return model->catalogue().at(0).connections.at(0); }
    std::unique_ptr<SectionSettingsModel> card() {
        auto settings = std::make_shared<const IntegrationSettingsDefinition>(model->catalogue().at(0).settings);
        return std::make_unique<SectionSettingsModel>(settings, "recaps", connection().settings.at("recaps"), true,
                                                      [this, c = connection()](IntegrationSettingValues changes) {
                                                          return model->saveSection(c, "recaps", std::move(changes));
                                                      });
    }

    fakes::IntegrationRoutes routes;
    Preferences preferences;
    std::unique_ptr<Integrations> model;
};

TEST_F(SectionSaveServiceTest, SaveSendsOnlyTheChangedKeysAClearedOneAsNull) {
    auto recaps = card();
    recaps->setValue("auto_post", V::toggle(true));
    recaps->setValue("channel", V::none());
    recaps->setValue("title", V::text("Weekly"));  // typed back to what is saved
    recaps->save();
    ASSERT_TRUE(velto::test::spinUntil([&] { return !recaps->isSaving(); }, 5000));
    EXPECT_FALSE(recaps->problem());
    const auto body = json::parse(lastTo("PATCH", "integrations/connections/conn_chat/settings/recaps").body.toStdString());
    EXPECT_EQ(body, json::parse(R"({"values": {"auto_post": true, "channel": null}})")) << body.dump();

    recaps->setSaved(connection().settings.at("recaps"));
    EXPECT_FALSE(recaps->hasChanges());
    EXPECT_FALSE(recaps->showsFooter());
}

}  // namespace

namespace {

TEST_F(SectionSaveServiceTest, TheFormsCardSavesAndSearchesThroughTheModelAndTheRefreshedConnectionCleansIt) {
    test::FakeClock clock;
    ConnectionSettingsModel form(model->catalogue().at(0).settings, std::nullopt);
    EXPECT_EQ(form.card("recaps"), nullptr) << "no connection yet";
    form.setConnection(model.get(), connection(), true, clock);
    auto* recaps = form.card("recaps");
    ASSERT_NE(recaps, nullptr);
    auto* channel = recaps->picker("channel");
    ASSERT_NE(channel, nullptr);
    channel->toggle();
    clock.advance(300ms);
    ASSERT_TRUE(velto::test::spinUntil([&] { return channel->isLoaded(); }, 5000));
    ASSERT_EQ(channel->results()->size(), 1u);
    channel->chooseResult(0);
    recaps->setText("title", "Daily");
    recaps->save();
    ASSERT_TRUE(velto::test::spinUntil([&] { return !recaps->isSaving(); }, 5000));
    EXPECT_FALSE(recaps->problem());
    EXPECT_TRUE(recaps->hasChanges()) << "until the host hands over the refreshed connection";
    form.setConnection(model.get(), connection(), true, clock);
    EXPECT_FALSE(recaps->hasChanges());
    EXPECT_EQ(recaps->value("channel"), V::option({"c2", "#random", std::nullopt}));
    EXPECT_EQ(recaps->value("title"), V::text("Daily"));
}

}  // namespace
