// The standing rule with its chip, and the category table of the tiles and group titles.
#include "IntegrationsFixture.h"
#include "core/Strings.h"
#include "integrations/views/IntegrationStanding.h"

#include <gtest/gtest.h>

namespace velto::integrations::views {
namespace {

using nlohmann::json;
using testing::connectionJson;
using K = Standing::Kind;
using S = ChipLook::Style;

struct StandingCase {
    const char* name;
    json connections;
    json extra;
    K kind;
    int accounts;
    QString chipText;
    S chipStyle;
};

TEST(IntegrationStanding, followsAvailabilityThenConnections) {
    const json unavailable = {{"available", false}};
    const std::vector<StandingCase> cases{
        {"record available beats the flag", json::array(), {{"available", false}, {"availability", {{"available", true}}}},
         K::notConnected, 0, core::strings::text("mac.settings.integrations.not_connected"), S::quiet},
        {"record unavailable beats the flag", json::array({connectionJson("a")}),
         {{"available", true}, {"availability", {{"available", false}}}}, K::unavailable, 0,
         core::strings::text("mac.settings.integrations.status.unavailable"), S::outlined},
        {"unavailable even when a connection needs reconnecting", json::array({connectionJson("a", "needs_reconnect")}),
         unavailable, K::unavailable, 0, core::strings::text("mac.settings.integrations.status.unavailable"), S::outlined},
        {"paused and needing a reconnect", json::array({connectionJson("a", "needs_reconnect", true)}), json::object(),
         K::reconnect, 0, core::strings::text("mac.settings.integrations.reconnect"), S::warning},
        {"two paused", json::array({connectionJson("a", "connected", true), connectionJson("b", "connected", true)}),
         json::object(), K::off, 0, core::strings::text("mac.settings.integrations.off"), S::outlined},
        {"one of two paused", json::array({connectionJson("a", "connected", true), connectionJson("b")}), json::object(),
         K::connected, 2, core::strings::format("mac.settings.integrations.status.accounts", 2), S::selected},
        {"one connection", json::array({connectionJson("a")}), json::object(), K::connected, 1,
         core::strings::text("mac.settings.integrations.connected"), S::selected},
        {"status compared exactly", json::array({connectionJson("a", "Needs_Reconnect")}), json::object(), K::connected, 1,
         core::strings::text("mac.settings.integrations.connected"), S::selected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Standing got = standing(testing::integration("x", c.connections, c.extra));
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.accounts, c.accounts);
        const ChipLook chip = standingChip(got);
        EXPECT_EQ(chip.text, c.chipText);
        EXPECT_EQ(chip.style, c.chipStyle);
    }
    EXPECT_TRUE(core::strings::format("mac.settings.integrations.status.accounts", 2).contains(QLatin1Char('2')));
}

TEST(IntegrationStanding, categoriesMatchExactly) {
    const std::vector<std::tuple<QString, const char*, QString>> rows{
        {"calendar", "mac.settings.integrations.group.calendar", "calendar"},
        {"docs", "mac.settings.integrations.group.docs", "doc.text"},
        {"messaging", "mac.settings.integrations.group.messaging", "chat-text"},
        {"email", "mac.settings.integrations.group.email", "envelope"},
        {"crm", "mac.settings.integrations.group.crm", "browsers"},
        {"automation", "mac.settings.integrations.group.automation", "arrows-clockwise"},
        {"Calendar", "mac.settings.integrations.group.other", "link"},
        {"", "mac.settings.integrations.group.other", "link"},
    };
    for (const auto& [category, key, icon] : rows) {
        SCOPED_TRACE(category.toStdString());
        EXPECT_EQ(integrationGroupTitle(category), core::strings::text(key));
        EXPECT_TRUE(core::strings::has(key));
        EXPECT_EQ(IntegrationTile::categoryIcon(category), icon);
    }
}

TEST(IntegrationStanding, brandMarksForExactlyFiveSlugs) {
    for (const char* slug : {"google_calendar", "outlook_calendar", "google_drive", "notion", "slack"})
        EXPECT_TRUE(IntegrationBrand::hasLogo(QString::fromLatin1(slug))) << slug;
    for (const char* slug : {"Slack", "team-chat", "", "google-calendar"})
        EXPECT_FALSE(IntegrationBrand::hasLogo(QString::fromLatin1(slug))) << slug;
}

}  // namespace
}  // namespace velto::integrations::views
