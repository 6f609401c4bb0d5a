// A connection's page: the derived values (tabs, the chosen tab, the details line, the feature
// cards' gates, the account lines' texts) and the page's model over fake ports: leaving when the
// connection is gone, the reconnect's follow-up steps, the switches, and actions that end after
// the page closed.
#include "IntegrationsFixture.h"
#include "support/FakeClock.h"
#include "support/TaskWait.h"
#include "core/AppStrings.h"
#include "core/Strings.h"
#include "integrations/views/IntegrationDetail.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velto::integrations::views {
namespace {

using nlohmann::json;
using testing::connectionJson;
using testing::integration;

json withSectionCount(int count) {
    json sections = json::array();
    for (int i = 0; i < count; ++i)
        sections.push_back({{"key", "s" + std::to_string(i)}, {"title", "S" + std::to_string(i)}, {"fields", json::array()}});
    return {{"version", 1}, {"groups", json::array()}, {"sections", sections}};
}

std::vector<QString> tabKeys(const std::vector<detail::Tab>& tabs) {
    std::vector<QString> out;
    for (const auto& tab : tabs) out.push_back(tab.key);
    return out;
}

TEST(IntegrationDetailRules, TabsAndTheChosenTab) {
    const auto bare = integration("a");
    EXPECT_EQ(tabKeys(detail::tabs(bare)), (std::vector<QString>{"general"}));
    const auto one = integration("a", json::array(), {{"settings", withSectionCount(1)}});
    EXPECT_EQ(tabKeys(detail::tabs(one)), (std::vector<QString>{"general", "s0"}));
    const auto used = integration("a", json::array(), {{"settings", withSectionCount(1)}, {"how_used", json::array({"x"})}});
    EXPECT_EQ(tabKeys(detail::tabs(used)), (std::vector<QString>{"general", "s0", "how-used"}));
    // A section a refresh removed: "general" is chosen; the key is kept for when it comes back.
    EXPECT_EQ(detail::selectedTab(detail::tabs(bare), "s0"), "general");
    EXPECT_EQ(detail::selectedTab(detail::tabs(one), "s0"), "s0");
}

TEST(IntegrationDetailRules, DetailsLine) {
    struct Case {
        const char* name;
        json extra;
        QString expected;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString on = core::AppStrings::settingsIntegrationsConnectedOn("Mar 4, 2026");
    const QString by = core::AppStrings::settingsIntegrationsConnectedBy("Ana");
    const std::vector<Case> cases{
        {"both", {{"connected_at", "2026-03-04T12:00:00Z"}, {"connected_by", "Ana"}}, on + QString::fromUtf8(" \u00B7 ") + by},
        {"created only", {{"created_at", "2026-03-04T12:00:00Z"}}, on},
        {"by only", {{"connected_by", "Ana"}}, by},
        {"neither", json::object(), QString()},
    };
    for (const auto& c : cases) {
        auto value = connectionJson("c");
        value.update(c.extra);
        EXPECT_EQ(detail::detailsLine(Connection::fromJson(value), english), c.expected) << c.name;
    }
}

TEST(IntegrationDetailRules, FeatureGates) {
    const json feature = json::array({{{"key", "f"}, {"title", "F"}, {"description", "d"}}});
    auto switchable = connectionJson("c1");
    switchable["features"] = json::array({{{"key", "f"}, {"on", true}, {"switch", {{"available", true}}}},
                                          {{"key", "f"}, {"on", false}}});
    auto plain = connectionJson("c2");
    plain["features"] = json::array({{{"key", "f"}, {"on", true}}});

    const auto none = integration("a", json::array(), {{"features", feature}});
    const auto features = none.features();  // a copy: a reference into the returned one would dangle
    const auto& f = features.front();
    EXPECT_TRUE(detail::gates(none, f).empty());

    const auto single = integration("a", json::array({switchable}), {{"features", feature}});
    const auto oneGate = detail::gates(single, f);
    ASSERT_EQ(oneGate.size(), 1u);
    ASSERT_TRUE(detail::singleGate(single, oneGate));
    EXPECT_TRUE(detail::singleGate(single, oneGate)->state.on);

    const auto two = integration("a", json::array({plain, switchable}), {{"features", feature}});
    const auto twoGates = detail::gates(two, f);
    ASSERT_EQ(twoGates.size(), 1u);
    EXPECT_EQ(twoGates.front().connection.id, "c1");
    EXPECT_FALSE(detail::singleGate(two, twoGates));

    // Without features the integration itself is the one "main" feature.
    const auto shown = detail::shownFeatures(integration("a"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().key, "main");
    EXPECT_EQ(shown.front().title, "a app");
    // Workspace scope is exactly "organization", the feature's own scope first.
    EXPECT_FALSE(detail::isWorkspaceScope(integration("a", json::array(), {{"scope", "organization"}}), {"k", "t", "d", QString("personal")}));
    EXPECT_TRUE(detail::isWorkspaceScope(integration("a", json::array(), {{"scope", "organization"}}), {"k", "t", "d", std::nullopt}));
    EXPECT_FALSE(detail::isWorkspaceScope(integration("a", json::array(), {{"scope", "Organization"}}), {"k", "t", "d", std::nullopt}));
}

TEST(IntegrationDetailRules, ReconnectTitleFollowsAReconnectNotice) {
    auto value = connectionJson("c", "needs_reconnect");
    EXPECT_EQ(detail::reconnectTitle(Connection::fromJson(value)), core::strings::text("mac.settings.integrations.reconnect"));
    value["notice"] = {{"available", false}, {"action", {{"kind", "connect"}, {"label", "Connect"}}}};
    EXPECT_EQ(detail::reconnectTitle(Connection::fromJson(value)), core::strings::text("mac.settings.integrations.reconnect"));
    value["notice"] = {{"available", false}, {"action", {{"kind", "reconnect"}, {"label", "Sign in again"}}}};
    EXPECT_EQ(detail::reconnectTitle(Connection::fromJson(value)), "Sign in again");
}

struct DetailWorld {
    std::vector<IntegrationInfo> catalogue;
    bool reconnectSucceeds = true;
    std::vector<std::string> calls;
    // A pause that is answered only once the test advances this clock.
    test::FakeClock clock;
    bool holdPause = false;

    IntegrationDetailPorts ports() {
        return {
            .catalogue = [this] { return catalogue; },
            .activity = [] { return ConnectActivity::idle(); },
            .refresh = [this]() -> QCoro::Task<> {
                calls.push_back("refresh");
                co_return;
            },
            .reconnect = [this](QString slug, QString, QString id) -> QCoro::Task<bool> {
                calls.push_back("reconnect " + slug.toStdString() + " " + id.toStdString());
                co_return reconnectSucceeds;
            },
            .setPaused = [this](Connection c, bool paused, std::optional<QString> feature) -> QCoro::Task<> {
                calls.push_back("pause " + c.id.toStdString() + (paused ? " true" : " false") +
                                (feature ? " " + feature->toStdString() : std::string()));
                if (holdPause) co_await clock.sleep(std::chrono::milliseconds(100));
            },
            .disconnect = [this](Connection c) -> QCoro::Task<> {
                calls.push_back("disconnect " + c.id.toStdString());
                co_return;
            },
            .requestPermission = [this]() -> QCoro::Task<bool> {
                calls.push_back("permission");
                co_return true;
            },
            .refreshUpcoming = [this]() -> QCoro::Task<> {
                calls.push_back("upcoming");
                co_return;
            },
            .failedConnectionIds = [] { return std::set<QString>{}; },
        };
    }
};

TEST(IntegrationDetailModel, LeavesOncePerChangeWhenANonEmptyCatalogueLostTheConnection) {
    DetailWorld world;
    world.catalogue = {integration("a", json::array({connectionJson("c1")}))};
    IntegrationDetailModel model(world.ports());
    QSignalSpy back(&model, &IntegrationDetailModel::back);
    model.setConnectionId("c1");
    model.show();
    EXPECT_TRUE(model.found());
    EXPECT_EQ(world.calls, (std::vector<std::string>{"refresh"}));

    world.catalogue = {};
    model.catalogueChanged();
    EXPECT_EQ(back.count(), 0);
    EXPECT_FALSE(model.found());

    world.catalogue = {integration("b", json::array({connectionJson("c2")}))};
    model.catalogueChanged();
    EXPECT_EQ(back.count(), 1);
    model.catalogueChanged();
    EXPECT_EQ(back.count(), 2);
}

TEST(IntegrationDetailModel, ReconnectFollowUps) {
    struct Case {
        const char* name;
        bool succeeds;
        json capabilities;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {"failed", false, json::array({"read_events"}), {"reconnect cal c1"}},
        {"calendar", true, json::array({"read_events"}), {"reconnect cal c1", "permission", "upcoming"}},
        {"other", true, json::array(), {"reconnect cal c1", "upcoming"}},
    };
    for (const auto& c : cases) {
        DetailWorld world;
        world.reconnectSucceeds = c.succeeds;
        world.catalogue = {integration("cal", json::array({connectionJson("c1", "needs_reconnect")}), {{"capabilities", c.capabilities}})};
        IntegrationDetailModel model(world.ports());
        model.setConnectionId("c1");
        model.reconnect();
        QCoreApplication::processEvents();
        EXPECT_EQ(world.calls, c.calls) << c.name;
    }
}

TEST(IntegrationDetailModel, SwitchesSendTheOppositeAsPaused) {
    DetailWorld world;
    world.catalogue = {integration("a", json::array({connectionJson("c1"), connectionJson("c2", "connected", true)}))};
    IntegrationDetailModel model(world.ports());
    model.setConnectionId("c1");
    model.setFeatureOn("recaps", "c2", false);
    model.setAccountOn("c2", true);
    model.disconnect("c1");
    EXPECT_EQ(world.calls, (std::vector<std::string>{"pause c2 true recaps", "pause c2 false", "disconnect c1", "upcoming"}));
}

TEST(IntegrationDetailModel, APauseAnsweredAfterThePageClosedTouchesNothing) {
    DetailWorld world;
    world.holdPause = true;
    world.catalogue = {integration("a", json::array({connectionJson("c1")}))};
    auto model = std::make_unique<IntegrationDetailModel>(world.ports());
    model->setConnectionId("c1");
    model->setAccountOn("c1", false);
    model->disconnect("c1");
    model.reset();
    world.clock.advance(std::chrono::milliseconds(100));
    QCoreApplication::processEvents();
    EXPECT_EQ(world.calls, (std::vector<std::string>{"pause c1 true", "disconnect c1", "upcoming"}));
}

TEST(IntegrationDetailModel, AccountLinesUseTheIntegrationsNameWithoutALabel) {
    DetailWorld world;
    auto broken = connectionJson("c1", "needs_reconnect");
    broken["switch"] = {{"available", false}, {"message", "Paused by an admin"}};
    auto labelled = connectionJson("c2");
    labelled["label"] = "Work";
    world.catalogue = {integration("a", json::array({broken, labelled}), {{"can_manage", true}, {"available", false}})};
    IntegrationDetailModel model(world.ports());
    model.setConnectionId("c1");
    const auto lines = model.accounts();
    ASSERT_EQ(lines.size(), 2);
    const auto first = lines[0].toMap();
    EXPECT_EQ(first["title"].toString(), core::AppStrings::settingsIntegrationsConnectedAs("a app"));
    EXPECT_EQ(first["switchLabel"].toString(), core::AppStrings::settingsIntegrationsAccountSwitch("a app"));
    EXPECT_EQ(first["menuLabel"].toString(), core::AppStrings::settingsIntegrationsAccountActions("a app"));
    EXPECT_EQ(first["disconnectA11y"].toString(), core::AppStrings::settingsIntegrationsDisconnectA11y("a app"));
    EXPECT_EQ(first["dialogMessage"].toString(), core::AppStrings::settingsIntegrationsDisconnectDescription("a app"));
    // Not available: no reconnect button, the menu's item disabled; the switch off with its reason.
    EXPECT_FALSE(first["showsReconnect"].toBool());
    EXPECT_FALSE(first["canReconnect"].toBool());
    EXPECT_TRUE(first["showsMenu"].toBool());
    EXPECT_FALSE(first["switchEnabled"].toBool());
    EXPECT_EQ(first["switchTooltip"].toString(), "Paused by an admin");
    const auto second = lines[1].toMap();
    EXPECT_EQ(second["title"].toString(), core::AppStrings::settingsIntegrationsConnectedAs("Work"));
    EXPECT_EQ(second["dialogTitle"].toString(), core::AppStrings::settingsIntegrationsDisconnectTitle("a app"));
    EXPECT_EQ(first["dialogTitle"].toString(), core::AppStrings::settingsIntegrationsDisconnectTitle("a app"));
}

}  // namespace
}  // namespace velto::integrations::views
