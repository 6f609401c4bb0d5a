// A section card saving through the integrations model to the fake service: only the changed keys
// go out, a cleared one as null, and the refreshed saved values bring the card back to clean.
#include "ui/integrations/SectionSettingsModel.h"

#include "api/ClientFixture.h"
#include "core/Preferences.h"
#include "fakes/IntegrationRoutes.h"
#include "integrations/Integrations.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::integrations;
using velto::ui::integrations::SectionSettingsModel;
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
        routes.seed({{"catalog", catalogue()}});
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
