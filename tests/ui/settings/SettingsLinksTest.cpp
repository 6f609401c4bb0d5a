// The settings' vocabulary: the categories' and anchors' raw values, title keys, icons and owners,
// the link parser, and the anchor search over the shell's settings matching.
#include "ui/settings/links/SettingsLinks.h"

#include <gtest/gtest.h>

using namespace velto::ui::settings::links;

namespace {
const QString kScheme = QStringLiteral("velto");

std::optional<SettingsDestination> link(const QString& text) { return settingsDestination(QUrl(text), kScheme); }

QStringList found(const char* query) {
    QStringList words;
    for (SettingsAnchor a : SettingsAnchors::matching(QString::fromUtf8(query))) words << SettingsAnchors::rawValue(a);
    return words;
}
}  // namespace

TEST(SettingsVocabulary, RawValuesTitleKeysAndOwners) {
    using A = SettingsAnchor;
    using C = SettingsCategory;
    struct Row {
        A anchor;
        const char* raw;
        const char* titleKey;
        C category;
    };
    const Row rows[] = {
        {A::startup, "startup", "mac.settings.anchor.startup", C::general},
        {A::callDetection, "call-detection", "mac.settings.anchor.call_detection", C::meetings},
        {A::livePanel, "live-panel", "mac.settings.anchor.live_panel", C::general},
        {A::liveAssist, "live-assist", "mac.settings.anchor.live_assist", C::notes},
        {A::calendars, "calendars", "mac.settings.anchor.calendars", C::connections},
        {A::meetingStorage, "meeting-storage", "mac.settings.anchor.meeting_storage", C::privacy},
        {A::whatLeaves, "what-leaves", "mac.settings.anchor.what_leaves", C::privacy},
        {A::audio, "audio", "mac.settings.anchor.audio", C::meetings},
        {A::export_, "export", "mac.settings.anchor.export", C::help},
        {A::workspaceMembers, "workspace-members", "mac.settings.workspace.members", C::workspace},
        {A::session, "session", "mac.settings.account.session", C::account},
        {A::accounts, "accounts", "mac.settings.accounts.title", C::account},
        {A::deleteAccount, "delete-account", "mac.settings.account.danger_zone", C::account},
        {A::permissions, "permissions", "mac.settings.anchor.permissions", C::privacy},
        {A::about, "about", "mac.settings.anchor.about", C::help},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SettingsAnchors::rawValue(r.anchor), r.raw);
        EXPECT_STREQ(SettingsAnchors::titleKey(r.anchor), r.titleKey);
        EXPECT_EQ(SettingsAnchors::category(r.anchor), r.category) << r.raw;
        EXPECT_EQ(SettingsAnchors::fromRawValue(r.raw), r.anchor);
    }
    ASSERT_EQ(SettingsAnchors::all().size(), 26u);
    EXPECT_EQ(SettingsAnchors::all().front(), A::startup);
    EXPECT_EQ(SettingsAnchors::all().back(), A::about);
    // Every anchor round-trips; raw values are exact.
    for (A a : SettingsAnchors::all()) EXPECT_EQ(SettingsAnchors::fromRawValue(SettingsAnchors::rawValue(a)), a);
    EXPECT_EQ(SettingsAnchors::fromRawValue("callDetection"), std::nullopt);
    EXPECT_EQ(SettingsAnchors::fromRawValue("Delete-account"), std::nullopt);

    const std::vector<C> order{C::account, C::general, C::meetings, C::notes, C::templates,
                               C::connections, C::privacy, C::workspace, C::help};
    EXPECT_EQ(SettingsCategories::all(), order);
    for (C c : order) EXPECT_EQ(SettingsCategories::titleKey(c), "mac.settings.category." + SettingsCategories::rawValue(c).toStdString());
    EXPECT_EQ(SettingsCategories::icon(C::templates), "note-pencil");
    EXPECT_EQ(SettingsCategories::icon(C::privacy), "lock.laptopcomputer");
    EXPECT_EQ(SettingsCategories::fromRawValue("Meetings"), std::nullopt);
    EXPECT_EQ(SettingsAnchors::scrollTarget(A::calendars), A::tools);
    EXPECT_EQ(SettingsAnchors::scrollTarget(A::audio), A::audio);
}

TEST(SettingsLinks, Parses) {
    using A = SettingsAnchor;
    using C = SettingsCategory;
    struct Case {
        const char* link;
        std::optional<SettingsDestination> expected;
    };
    const Case cases[] = {
        {"velto://settings/meetings/call-detection", SettingsDestination{C::meetings, A::callDetection}},
        // The anchor decides its own category.
        {"velto://settings/general/call-detection", SettingsDestination{C::meetings, A::callDetection}},
        {"velto://settings/calendar", SettingsDestination{C::connections, std::nullopt}},
        {"velto://settings/calendar/calendars", SettingsDestination{C::connections, A::calendars}},
        {"velto://settings/privacy/nonsense", SettingsDestination{C::privacy, std::nullopt}},
        // What follows the anchor is ignored.
        {"velto://settings/help/about/extra", SettingsDestination{C::help, A::about}},
        {"velto://settings/privacy/permissions?x=1#y", SettingsDestination{C::privacy, A::permissions}},
        {"velto://settings//privacy", SettingsDestination{C::privacy, std::nullopt}},
        {"velto://settings/%6Deetings/audio", SettingsDestination{C::meetings, A::audio}},
        // Not settings links.
        {"velto://settings", std::nullopt},
        {"velto://settings/", std::nullopt},
        {"velto://settings/nonsense", std::nullopt},
        {"velto://settings/Meetings", std::nullopt},
        {"velto://settings/callDetection", std::nullopt},
        {"velto://auth/meetings", std::nullopt},
        {"velto:settings/meetings", std::nullopt},
        {"other://settings/meetings", std::nullopt},
        {"settings/meetings", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(link(QString::fromLatin1(c.link)), c.expected) << c.link;

    // The scheme and host as written are compared exactly.
    EXPECT_EQ(settingsDestination(LinkParts{"Velto", true, "settings", {"meetings"}}, kScheme), std::nullopt);
    EXPECT_EQ(settingsDestination(LinkParts{"velto", true, "Settings", {"meetings"}}, kScheme), std::nullopt);
    EXPECT_EQ(settingsDestination(LinkParts{"velto", true, "settings", {"/", "meetings"}}, kScheme),
              (SettingsDestination{C::meetings, std::nullopt}));
    EXPECT_EQ(settingsDestination(LinkParts{"velto", true, "settings", {"/"}}, kScheme), std::nullopt);
}

TEST(SettingsLinks, AnchorSearch) {
    EXPECT_TRUE(found("hand over").contains("ownership"));
    EXPECT_TRUE(found("FACETIME").contains("call-detection"));
    EXPECT_TRUE(found("fácetime").contains("call-detection"));
    EXPECT_TRUE(found("face").contains("call-detection"));
    EXPECT_TRUE(found("zoom teams").contains("call-detection"));
    EXPECT_TRUE(found("one to").contains("templates"));
    EXPECT_TRUE(found("English").contains("language"));
    EXPECT_TRUE(found("?!  --").isEmpty());
    EXPECT_TRUE(found("   ").isEmpty());
    // Declaration order, whatever word matched.
    EXPECT_EQ(found("send"), (QStringList{"what-leaves", "tools"}));
    EXPECT_EQ(found("privacy"), (QStringList{"meeting-storage", "what-leaves", "permissions"}));
}
