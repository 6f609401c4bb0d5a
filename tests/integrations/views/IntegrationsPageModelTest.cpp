// The integrations page's model over fake ports: the cards it lists, its refusals (nothing is
// sent), the connect's follow-up steps in order, the selection, and the load when shown.
#include "IntegrationsFixture.h"
#include "support/TaskWait.h"
#include "core/Strings.h"
#include "integrations/views/IntegrationsPageModel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace velto::integrations::views {
namespace {

using nlohmann::json;
using test::spinFor;
using testing::connectionJson;

// A settings page: only its selected connection.
class FakePage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString integration MEMBER integration)

public:
    QString integration;
};

struct World {
    std::vector<IntegrationInfo> catalogue;
    ConnectActivity activity;
    bool connectSucceeds = true;
    std::optional<ConnectedIntegration> newest;
    std::vector<std::string> calls;

    IntegrationsPagePorts ports() {
        return {
            .catalogue = [this] { return catalogue; },
            .activity = [this] { return activity; },
            .connectedIntegrations =
                [this] {
                    std::vector<ConnectedIntegration> first, rest;
                    for (const auto& i : catalogue)
                        for (const auto& c : i.connections) {
                            IntegrationInfo one = i;
                            one.connections = {c};
                            (c.needsReconnect() ? first : rest).push_back({one, c});
                        }
                    first.insert(first.end(), rest.begin(), rest.end());
                    return first;
                },
            .hasWorkingCalendar = [] { return false; },
            .refresh = [this]() -> QCoro::Task<> {
                calls.push_back("refresh");
                co_return;
            },
            .connect = [this](QString slug, QString) -> QCoro::Task<bool> {
                calls.push_back("connect " + slug.toStdString());
                co_return connectSucceeds;
            },
            .cancelConnect = [this] { calls.push_back("cancel"); },
            .newestConnection = [this](QString) { return newest; },
            .requestPermission = [this]() -> QCoro::Task<bool> {
                calls.push_back("permission");
                co_return true;
            },
            .areRemindersBlocked = [this]() -> QCoro::Task<bool> {
                calls.push_back("blocked?");
                co_return true;
            },
            .setRemindersBlocked = [this](bool b) { calls.push_back(b ? "blocked" : "not blocked"); },
            .refreshUpcoming = [this]() -> QCoro::Task<> {
                calls.push_back("upcoming");
                co_return;
            },
        };
    }
};

using Calls = std::vector<std::string>;

TEST(IntegrationsPageModel, availabilityAndRightsDecideBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        json extra;
        std::optional<QString> refusal;  // none: the connect is sent
    };
    const std::vector<Case> cases{
        {"record available beats the flag", {{"available", false}, {"availability", {{"available", true}}}}, std::nullopt},
        {"record unavailable with its message",
         {{"available", true}, {"availability", {{"available", false}, {"message", "Ask your admin"}}}},
         QStringLiteral("Ask your admin")},
        {"record unavailable without a message", {{"availability", {{"available", false}}}},
         core::strings::text("mac.settings.integrations.connect_unavailable")},
        {"flag unavailable", {{"available", false}}, core::strings::text("mac.settings.integrations.connect_unavailable")},
        {"not manageable", {{"can_manage", false}}, core::strings::text("mac.settings.integrations.admin_can_connect")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.catalogue = {testing::integration("docs", json::array(), c.extra)};
        IntegrationsPageModel model(world.ports());
        FakePage page;
        model.startConnect(QStringLiteral("docs"), &page);
        spinFor(10);
        if (c.refusal) {
            EXPECT_TRUE(world.calls.empty());
            ASSERT_TRUE(model.refusal());
            EXPECT_EQ(model.refusal()->name, QStringLiteral("docs app"));
            EXPECT_EQ(model.refusal()->message, *c.refusal);
            model.clearRefusal();
            EXPECT_FALSE(model.hasRefusal());
        } else {
            EXPECT_FALSE(model.refusal());
            EXPECT_EQ(world.calls, (Calls{"connect docs", "upcoming"}));
        }
    }
}

TEST(IntegrationsPageModel, connectAsksPermissionOnlyForCalendarsThenRefreshesAndSelects) {
    struct Case {
        const char* name;
        json capabilities;
        bool succeeds;
        Calls calls;
        QString selected;
    };
    const std::vector<Case> cases{
        {"reads events", {"read_events"}, true, {"connect cal", "permission", "upcoming"}, "new"},
        {"other", {"post_message"}, true, {"connect cal", "upcoming"}, "new"},
        {"failed", {"read_events"}, false, {"connect cal"}, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.connectSucceeds = c.succeeds;
        world.catalogue = {testing::integration("cal", json::array(), {{"capabilities", c.capabilities}})};
        const auto fresh = testing::integration("cal", json::array({connectionJson("new")}));
        world.newest = ConnectedIntegration{fresh, fresh.connections.front()};
        IntegrationsPageModel model(world.ports());
        FakePage page;
        page.integration = QStringLiteral("before");
        model.startConnect(QStringLiteral("cal"), &page);
        spinFor(10);
        EXPECT_EQ(world.calls, c.calls);
        EXPECT_EQ(page.integration, c.selected);
    }
}

TEST(IntegrationsPageModel, noNewestConnectionKeepsTheSelection) {
    World world;
    world.catalogue = {testing::integration("docs")};
    IntegrationsPageModel model(world.ports());
    FakePage page;
    page.integration = QStringLiteral("kept");
    model.startConnect(QStringLiteral("docs"), &page);
    spinFor(10);
    EXPECT_EQ(page.integration, QStringLiteral("kept"));
}

TEST(IntegrationsPageModel, listsConnectedCardsReconnectFirstAndEveryIntegrationOnce) {
    World world;
    world.catalogue = {
        testing::integration("docs", json::array({connectionJson("d1"), connectionJson("d2", "connected", true)})),
        testing::integration("chat", json::array({[] {
                                 auto c = connectionJson("c1", "needs_reconnect");
                                 c["notice"] = {{"available", false}, {"message", "Sign in again"}};
                                 c["label"] = "Team";
                                 return c;
                             }()})),
        testing::integration("off", json::array(), {{"available", false}}),
    };
    world.activity = ConnectActivity::connecting(QStringLiteral("docs"), QStringLiteral("docs app"));
    IntegrationsPageModel model(world.ports());

    const QVariantList connected = model.connected();
    ASSERT_EQ(connected.size(), 3);
    QStringList ids;
    for (const auto& c : connected) ids << c.toMap().value("id").toString();
    EXPECT_EQ(ids, (QStringList{"c1", "d1", "d2"}));
    const QVariantMap reconnect = connected[0].toMap();
    EXPECT_EQ(reconnect.value("notice").toString(), QStringLiteral("Sign in again"));
    EXPECT_EQ(reconnect.value("subtitle").toString(), QStringLiteral("Team"));
    EXPECT_EQ(reconnect.value("chipStyle").toString(), QStringLiteral("warning"));
    EXPECT_FALSE(reconnect.value("greyed").toBool());
    const QVariantMap paused = connected[2].toMap();
    EXPECT_EQ(paused.value("chipText").toString(), core::strings::text("mac.settings.integrations.off"));
    EXPECT_TRUE(paused.value("greyed").toBool());
    EXPECT_EQ(paused.value("subtitle").toString(), core::strings::text("mac.settings.integrations.group.docs"));

    const QVariantList available = model.available();
    ASSERT_EQ(available.size(), 3);
    QStringList busy, greyed, chips;
    for (const auto& a : available) {
        const QVariantMap m = a.toMap();
        if (m.value("busy").toBool()) busy << m.value("slug").toString();
        if (m.value("greyed").toBool()) greyed << m.value("slug").toString();
        if (!m.value("chipText").toString().isEmpty()) chips << m.value("slug").toString();
    }
    EXPECT_EQ(busy, QStringList{"docs"});
    EXPECT_EQ(greyed, QStringList{"off"});
    EXPECT_EQ(chips, QStringList{"off"});
    EXPECT_TRUE(model.waiting());
    EXPECT_TRUE(model.problem().isEmpty());

    world.activity = ConnectActivity::failed(QStringLiteral("No network"));
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(model.problem(), QStringLiteral("No network"));
}

TEST(IntegrationsPageModel, showingRefreshesThenReadsWhetherRemindersAreBlocked) {
    World world;
    IntegrationsPageModel model(world.ports());
    EXPECT_TRUE(model.empty());
    model.show();
    spinFor(10);
    EXPECT_EQ(world.calls, (Calls{"refresh", "blocked?", "blocked"}));
    model.cancelConnect();
    EXPECT_EQ(world.calls.back(), "cancel");
}

// The calendar card without the upcoming meetings' answers: the no-meetings line and no button to
// the desktop's notification settings; with an opener, the button opens them.
TEST(IntegrationsPageModel, calendarCardFallsBackAndOpensNotificationSettingsOnlyWithAnOpener) {
    World world;
    IntegrationsPageModel bare(world.ports());
    EXPECT_FALSE(bare.remindersBlocked());
    EXPECT_EQ(bare.nextMeeting(), core::strings::text("mac.settings.integrations.no_meetings"));
    EXPECT_FALSE(bare.canOpenNotificationSettings());
    bare.openNotificationSettings();

    auto ports = world.ports();
    int opened = 0;
    ports.remindersBlocked = [] { return true; };
    ports.canOpenNotificationSettings = [] { return true; };
    ports.openNotificationSettings = [&opened] { ++opened; };
    IntegrationsPageModel model(std::move(ports));
    EXPECT_TRUE(model.remindersBlocked());
    EXPECT_TRUE(model.canOpenNotificationSettings());
    model.openNotificationSettings();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace velto::integrations::views

#include "IntegrationsPageModelTest.moc"
