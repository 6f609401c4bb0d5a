// The settings window's models over the shell's in-memory models: the sidebar's search, rows,
// dots and footer; the page's focus sequence on fake time; and the attention items and strips.
#include "core/AppStrings.h"
#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "support/FakeClock.h"
#include "ui/settings/SettingsAttention.h"
#include "ui/settings/SettingsPageModel.h"
#include "ui/settings/SettingsSidebarModel.h"
#include "ui/settings/SettingsStandIns.h"
#include "ui/shell/ShellPreviewFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::settings;
using namespace velto::ui::settings::links;
using namespace std::chrono_literals;
using ui::shell::AppSection;

namespace {

class Settings : public ::testing::Test {
protected:
    Settings() {
        shell.controller()->setSelection(AppSection::settings);
        shell.controller()->showSettings(SettingsCategory::general, std::nullopt);
    }
    ui::shell::ShellController& controller() { return *shell.controller(); }
    ui::shell::SidebarStage& stage() { return shell.sidebarStage(); }
    void setFacts(SettingsFacts facts) { status.setFacts(facts); }

    ui::shell::ShellFixture shell;
    MemorySettingsStatus status;
    test::FakeClock clock;
    SettingsSidebarModel sidebar{{&controller(), &stage().accounts, &stage().recorder, &status}};
    SettingsPageModel page{controller(), &clock};
};

QVariantMap rowOf(const SettingsSidebarModel& sidebar, const QString& category) {
    for (const QVariant& entry : sidebar.categoryList()) {
        const QVariantMap map = entry.toMap();
        if (map.value("category").toString() == category) return map;
    }
    return {};
}

}  // namespace

TEST_F(Settings, SidebarSearch) {
    sidebar.setQuery("   ");
    EXPECT_TRUE(sidebar.showsClear());
    EXPECT_FALSE(sidebar.showsResults());
    EXPECT_TRUE(sidebar.noResultsText().isEmpty());

    sidebar.setQuery("  budgetx ");
    EXPECT_TRUE(sidebar.showsResults());
    EXPECT_TRUE(sidebar.results().isEmpty());
    EXPECT_EQ(sidebar.noResultsText(), AppStrings::settingsSearchNoResults("budgetx"));

    sidebar.setQuery("calend");
    ASSERT_FALSE(sidebar.matches().empty());
    EXPECT_EQ(sidebar.matches().front(), SettingsAnchor::calendars);
    const QVariantMap first = sidebar.results().front().toMap();
    EXPECT_EQ(first.value("anchor"), "calendars");
    EXPECT_EQ(first.value("accessibleName"),
              AppStrings::settingsSearchResultA11y(SettingsAnchors::title(SettingsAnchor::calendars),
                                                   SettingsCategories::title(SettingsCategory::connections)));

    // Choosing a result: its category, a new focus on it, and an empty query.
    sidebar.chooseResult(0);
    EXPECT_EQ(controller().settingsCategory(), "connections");
    ASSERT_TRUE(controller().settingsFocus());
    EXPECT_EQ(controller().settingsFocus()->anchor, SettingsAnchor::calendars);
    const QUuid firstId = controller().settingsFocus()->id;
    EXPECT_TRUE(sidebar.query().isEmpty());
    EXPECT_FALSE(sidebar.showsResults());
    sidebar.setQuery("calend");
    sidebar.chooseResult(0);
    EXPECT_NE(controller().settingsFocus()->id, firstId);
    sidebar.setQuery("calend");
    sidebar.chooseResult(int(sidebar.matches().size()));  // out of range: nothing
    EXPECT_EQ(sidebar.query(), "calend");

    // A category row: no focus, then the category.
    sidebar.chooseCategory("privacy");
    EXPECT_EQ(controller().settingsCategory(), "privacy");
    EXPECT_FALSE(controller().settingsFocus());
    sidebar.chooseCategory("nonsense");
    EXPECT_EQ(controller().settingsCategory(), "privacy");
}

TEST_F(Settings, SidebarRowsDotsAndFooter) {
    QStringList order;
    for (const QVariant& entry : sidebar.categoryList()) {
        const QVariantMap map = entry.toMap();
        order << (map.value("kind") == "row" ? map.value("category").toString() : map.value("kind").toString());
    }
    EXPECT_EQ(order, (QStringList{"account", "header", "general", "privacy", "header", "meetings", "notes", "templates",
                                  "header", "workspace", "connections", "divider", "help"}));
    for (const char* c : {"meetings", "privacy", "connections", "account"}) EXPECT_FALSE(rowOf(sidebar, c).value("dot").toBool());

    QSignalSpy rows(&sidebar, &SettingsSidebarModel::categoryListChanged);
    SettingsFacts facts;
    facts.essentialsGranted = false;
    setFacts(facts);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_TRUE(rowOf(sidebar, "meetings").value("dot").toBool());
    EXPECT_TRUE(rowOf(sidebar, "privacy").value("dot").toBool());
    EXPECT_FALSE(rowOf(sidebar, "connections").value("dot").toBool());
    facts = {};
    facts.connectionNeedsReconnect = true;
    setFacts(facts);
    EXPECT_FALSE(rowOf(sidebar, "meetings").value("dot").toBool());
    EXPECT_TRUE(rowOf(sidebar, "connections").value("dot").toBool());
    setFacts(facts);  // the same facts again change no row
    EXPECT_EQ(rows.count(), 2);

    // The footer: a personal workspace's label; the switcher's settings rows choose a category.
    EXPECT_TRUE(sidebar.signedIn());
    EXPECT_EQ(sidebar.userName(), "Ada Lovelace");
    EXPECT_EQ(sidebar.workspaceLabel(), strings::text("mac.sidebar.workspace.personal"));
    sidebar.toggleWorkspacePopover();
    EXPECT_TRUE(sidebar.showingWorkspacePopover());
    sidebar.switcher()->openAccountSettings();
    EXPECT_FALSE(sidebar.showingWorkspacePopover());
    EXPECT_EQ(controller().settingsCategory(), "account");

    // Workspaces load once the footer shows, and only while none are known.
    stage().accounts.setWorkspaces({});
    stage().accounts.loadable = {{QStringLiteral("org-1"), QStringLiteral("Ada's workspace"), QStringLiteral("personal")}};
    sidebar.footerShown();
    sidebar.footerShown();
    EXPECT_EQ(stage().accounts.loads, 1);

    stage().accounts.setState(std::nullopt);
    EXPECT_FALSE(sidebar.signedIn());
    EXPECT_TRUE(sidebar.workspaceLabel().isEmpty());

    sidebar.back();
    EXPECT_NE(controller().selection(), AppSection::settings);
}

TEST_F(Settings, PageFollowsFocusOnFakeTime) {
    page.appear();
    QSignalSpy scrolls(&page, &SettingsPageModel::scrollRequested);
    controller().showSettings(SettingsCategory::connections, SettingsFocus::request(SettingsAnchor::calendars));
    EXPECT_EQ(page.scrolls(), 0);
    clock.advance(79ms);
    EXPECT_EQ(page.scrolls(), 0);
    clock.advance(1ms);
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls.front().at(0).toString(), "tools");
    EXPECT_TRUE(scrolls.front().at(1).toBool());
    EXPECT_EQ(page.highlighted(), "calendars");
    clock.advance(1999ms);
    EXPECT_EQ(page.highlighted(), "calendars");
    clock.advance(1ms);
    EXPECT_TRUE(page.highlighted().isEmpty());

    // The same anchor asked for again lights it again.
    QSignalSpy lights(&page, &SettingsPageModel::highlightedChanged);
    controller().showSettings(SettingsCategory::connections, SettingsFocus::request(SettingsAnchor::calendars));
    clock.advance(80ms);
    EXPECT_EQ(page.highlighted(), "calendars");
    EXPECT_EQ(page.scrolls(), 2);

    // A newer request cuts the running one short: it clears at once, and the new one runs.
    controller().showSettings(SettingsCategory::connections, SettingsFocus::request(SettingsAnchor::tools));
    EXPECT_TRUE(page.highlighted().isEmpty());
    clock.advance(80ms);
    EXPECT_EQ(page.highlighted(), "tools");
    clock.advance(2000ms);
    EXPECT_TRUE(page.highlighted().isEmpty());

    // An anchor of another category neither scrolls nor lights.
    const int before = page.scrolls();
    controller().showSettings(SettingsCategory::connections, SettingsFocus::request(SettingsAnchor::audio));
    clock.advance(3000ms);
    EXPECT_EQ(page.scrolls(), before);
    EXPECT_TRUE(page.highlighted().isEmpty());
}

TEST_F(Settings, PageCutPauseRunsTheRestAndClosesTheDetail) {
    page.appear();
    controller().showSettings(SettingsCategory::general, SettingsFocus::request(SettingsAnchor::livePanel));
    // Cut during the first pause: the scroll and the light run at once, then the light clears.
    QSignalSpy lights(&page, &SettingsPageModel::highlightedChanged);
    controller().showSettings(SettingsCategory::privacy, std::nullopt);
    EXPECT_EQ(page.lastScroll(), SettingsAnchor::livePanel);
    EXPECT_EQ(lights.count(), 2);
    EXPECT_TRUE(page.highlighted().isEmpty());
    clock.advance(3000ms);
    EXPECT_EQ(page.scrolls(), 1);

    // Switching category closes an open integration detail; a new focus does too.
    controller().showSettings(SettingsCategory::connections, std::nullopt);
    page.setIntegration("slack");
    EXPECT_TRUE(page.showsIntegrationDetail());
    controller().showSettings(SettingsCategory::help, std::nullopt);
    EXPECT_TRUE(page.integration().isEmpty());
    controller().showSettings(SettingsCategory::connections, std::nullopt);
    page.setIntegration("slack");
    controller().showSettings(SettingsCategory::connections, SettingsFocus::request(SettingsAnchor::tools));
    EXPECT_TRUE(page.integration().isEmpty());

    // Widths, the entrance per category, and no motion under reduce motion.
    EXPECT_EQ(page.columnMaxWidth(), 760);
    QSignalSpy entrances(&page, &SettingsPageModel::hasAppearedChanged);
    controller().showSettings(SettingsCategory::meetings, std::nullopt);
    EXPECT_EQ(page.columnMaxWidth(), 680);
    EXPECT_EQ(entrances.count(), 2);
    EXPECT_TRUE(page.hasAppeared());
    EXPECT_EQ(page.entranceOffset(), 6);
    controller().setReduceMotion(true);
    EXPECT_EQ(page.entranceDuration(), 0);
    EXPECT_EQ(page.entranceOffset(), 0);
    EXPECT_EQ(page.scrollDuration(), 0);
    QSignalSpy scrolls(&page, &SettingsPageModel::scrollRequested);
    controller().showSettings(SettingsCategory::meetings, SettingsFocus::request(SettingsAnchor::audio));
    clock.advance(80ms);
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_FALSE(scrolls.front().at(1).toBool());
}

TEST_F(Settings, PageFollowsAFocusSetBeforeItAppears) {
    controller().showSettings(SettingsCategory::privacy, SettingsFocus::request(SettingsAnchor::permissions));
    clock.advance(1000ms);
    EXPECT_EQ(page.scrolls(), 0);
    page.appear();
    clock.advance(80ms);
    EXPECT_EQ(page.lastScroll(), SettingsAnchor::permissions);
    EXPECT_EQ(page.highlighted(), "permissions");
}

TEST(SettingsAttention, Items) {
    using M = SettingsFacts::Model;
    using D = SettingsFacts::Download;
    struct Case {
        M model;
        std::optional<D> state;
        bool systemAvailable;
        bool cloud;
        const char* expected;  // the model item's message, or "" for none
    };
    const QString standard = strings::text("mac.settings.attention.standard");
    const QString enhanced = strings::text("mac.settings.attention.enhanced");
    const std::pair<Case, QString> cases[] = {
        {{M::enhanced, D::notDownloaded, true, true, "missing"}, AppStrings::settingsAttentionModelMissing(enhanced)},
        {{M::enhanced, D::notDownloaded, false, false, "missing"}, AppStrings::settingsAttentionModelMissing(enhanced)},
        {{M::enhanced, D::notDownloaded, false, true, ""}, QString()},
        {{M::standard, D::notDownloaded, true, false, ""}, QString()},
        {{M::standard, D::failed, false, true, "failed"}, AppStrings::settingsAttentionModelFailed(standard)},
        {{M::enhanced, D::failed, false, true, "failed"}, AppStrings::settingsAttentionModelFailed(enhanced)},
        {{M::enhanced, D::downloading, true, false, ""}, QString()},
        {{M::enhanced, std::nullopt, true, false, ""}, QString()},
    };
    for (const auto& [c, message] : cases) {
        SettingsFacts facts;
        facts.selectedModel = c.model;
        facts.selectedDownload = c.state;
        facts.builtInRecogniserAvailable = c.systemAvailable;
        facts.usesCloud = c.cloud;
        const auto items = attentionItems(facts);
        if (message.isEmpty()) {
            EXPECT_TRUE(items.empty()) << c.expected;
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].id, "model");
        EXPECT_EQ(items[0].message, message);
        EXPECT_EQ(items[0].action, strings::text("mac.settings.attention.open_transcription"));
    }

    SettingsFacts all;
    all.essentialsGranted = false;
    all.selectedModel = M::enhanced;
    all.selectedDownload = D::notDownloaded;
    all.couldNotCheckPolicy = true;
    const auto items = attentionItems(all);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, "permissions");
    EXPECT_EQ(items[2].message, strings::text("mac.meeting.policy.could_not_check"));
    EXPECT_EQ(items[2].action, strings::text("common.try_again"));
    const auto top = stripItems(items, false);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].id, "permissions");
    EXPECT_EQ(top[1].id, "model");
    const auto notice = stripItems(items, true);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].id, "policy");
    EXPECT_TRUE(stripItems({}, true).empty());
}

TEST_F(Settings, AttentionActions) {
    SettingsAttentionModel attention(status, &stage().capture);
    QSignalSpy changes(&attention, &SettingsAttentionModel::itemsChanged);
    attention.perform("permissions");  // not shown: nothing
    EXPECT_EQ(status.reviewWrites, 0);

    SettingsFacts facts;
    facts.essentialsGranted = false;
    facts.selectedModel = SettingsFacts::Model::enhanced;
    facts.selectedDownload = SettingsFacts::Download::failed;
    facts.couldNotCheckPolicy = true;
    setFacts(facts);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(attention.items().size(), 2);
    EXPECT_EQ(attention.noticeItems().size(), 1);

    // Pressing the permissions button twice asks for the review once.
    attention.perform("permissions");
    attention.perform("permissions");
    EXPECT_EQ(status.reviewWrites, 1);
    EXPECT_TRUE(status.reviewRequested());

    attention.perform("policy");
    EXPECT_EQ(status.policyRetries, 1);

    // The model item opens the meetings page at the transcription settings.
    controller().setSelection(AppSection::home);
    attention.perform("model");
    EXPECT_EQ(controller().selection(), AppSection::settings);
    EXPECT_EQ(controller().settingsCategory(), "meetings");
    ASSERT_TRUE(controller().settingsFocus());
    EXPECT_EQ(controller().settingsFocus()->anchor, SettingsAnchor::transcription);

    setFacts({});
    EXPECT_TRUE(attention.items().isEmpty());
    EXPECT_TRUE(attention.noticeItems().isEmpty());
}
