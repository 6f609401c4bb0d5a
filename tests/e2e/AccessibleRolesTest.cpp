// The controls as a screen reader reads them over the accessibility bus: the role that carries a
// current value (a group's choices are radio buttons, the current one checked; a menu row that
// ticks says whether it is ticked), names that say what a control acts on, and the window's menu
// bar reached from the keyboard. Each table is one kind of control, read on the page that shows it.
#include "e2e/SignedInSession.h"

#include <optional>

using namespace velto;
using namespace velto::core;
using namespace velto::test::atspi;
using velto::test::e2e::kDemoName;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

struct Choice {
    QString name;
    bool checked;
};

class AccessibleRoles : public SignedInSession {
protected:
    static Match withRole(int role, const QString& name, bool showingOnly = true) {
        Match match = Match::named(name);
        match.role = role;
        match.showingOnly = showingOnly;
        return match;
    }
    static Match frame() { return Match::withRole(ATSPI_ROLE_FRAME); }

    // Every choice of the table is one radio button on screen, checked or not as the table says
    // (Qt 6.4 puts no checkable state on the bus), and nothing else on screen has its name with a button's role (no copy of it).
    // (Below the fold of a page too, with `showingOnly` false.)
    void expectChoices(const char* what, const std::vector<Choice>& choices, bool showingOnly = true) {
        for (const Choice& c : choices) {
            const Match radio = withRole(ATSPI_ROLE_RADIO_BUTTON, c.name, showingOnly);
            const bool settled = bus->waitUntil(
                [&] {
                    const Element e = bus->find(radio);
                    return e && e.hasState(ATSPI_STATE_CHECKED) == c.checked;
                },
                5000);
            const Element e = bus->find(radio);
            EXPECT_TRUE(e) << what << ": no radio button \"" << c.name.toStdString() << "\"";
            if (!e) continue;
            EXPECT_TRUE(settled) << what << ": \"" << c.name.toStdString() << "\" is " << (c.checked ? "not " : "")
                                 << "checked";
            Match copies = Match::button(c.name);
            copies.showingOnly = showingOnly;
            EXPECT_EQ(bus->findAll(copies).size(), 1u) << what << ": \"" << c.name.toStdString() << "\" is on the bus more than once";
        }
    }

    // No control on screen is named only by a word that does not say what it acts on.
    void expectNoVagueNames(const char* page) {
        static const QStringList vague{QStringLiteral("Use"), QStringLiteral("Download"), QStringLiteral("Join"),
                                       text("mac.home.notes.item.reword_accessibility"),
                                       text("mac.home.notes.item.remove_accessibility"),
                                       text("mac.home.notes.edit_summary_accessibility")};
        for (const QString& name : vague)
            EXPECT_FALSE(bus->find(Match::button(name))) << page << ": a button is named just \"" << name.toStdString() << "\"";
    }

    void press(const Match& match, int timeoutMs = 10000) {
        const Element found = bus->waitFor(match, timeoutMs);
        ASSERT_TRUE(found) << "not found: " << match.describe().toStdString();
        ASSERT_TRUE(bus->press(found)) << match.describe().toStdString();
    }
};

TEST_F(AccessibleRoles, ChoicesMenusAndNamesAsAScreenReaderReadsThem) {
    ASSERT_FALSE(start().isEmpty()) << logText().toStdString();
    bus->waitFor(Match::button(text("mac.auth.form.switch_to_sign_in")), 60000);
    stop(QStringLiteral("sign-up"));

    // ---- The sign-up form's password field has the caption's name.
    const Element password = bus->waitFor(withRole(ATSPI_ROLE_PASSWORD_TEXT, text("mac.auth.form.password")), 60000);
    EXPECT_TRUE(password) << "no password field named \"" << text("mac.auth.form.password").toStdString() << "\"";

    ASSERT_TRUE(signIn()) << "the sign-in did not go through";
    ASSERT_TRUE(passScreensUntilHome(60000)) << "the home page did not show after sign-in";

    stop(QStringLiteral("home"));
    // ---- Home: the sidebar's sections and the conversation filter.
    expectChoices("the sidebar", {{text("mac.sidebar.section.home"), true}, {text("mac.sidebar.section.folders"), false}});
    expectChoices("the conversation filter", {{text("mac.conversations.filter.all"), true},
                                              {text("mac.conversations.filter.meetings"), false},
                                              {text("mac.conversations.filter.voice_notes"), false}});
    press(withRole(ATSPI_ROLE_RADIO_BUTTON, text("mac.conversations.filter.meetings")));
    expectChoices("the conversation filter after Meetings", {{text("mac.conversations.filter.all"), false},
                                                             {text("mac.conversations.filter.meetings"), true}});
    press(withRole(ATSPI_ROLE_RADIO_BUTTON, text("mac.conversations.filter.all")));

    // ---- The menu bar: F10 opens its first menu on its first item, Right the next menu, Escape
    // closes it with the focus back where it was; Alt alone opens it too.
    const Element menuBar = bus->waitFor(Match::withRole(ATSPI_ROLE_MENU_BAR), 5000);
    ASSERT_TRUE(menuBar) << "no menu bar on the bus";
    QStringList titles;
    for (const Element& item : menuBar.children()) titles << item.name();
    EXPECT_TRUE(titles.contains(text("app.menu.velto")) && titles.contains(text("app.menu.file"))) << titles.join(", ").toStdString();
    // Where the focus is on Home (Tab puts it on a control when the page left it on none).
    if (!bus->waitUntil([&] { return bool(bus->focus()); }, 3000)) bus->key(QStringLiteral("Tab"));
    ASSERT_TRUE(bus->waitUntil([&] { return bool(bus->focus()); }, 3000)) << "nothing on Home holds the focus";
    const Element before = bus->focus();
    const Match settingsItem = withRole(ATSPI_ROLE_MENU_ITEM, text("mac.menu.commands.settings"));
    for (const QString& key : {QStringLiteral("F10"), QStringLiteral("Alt_L")}) {
        bus->key(key);
        bus->waitUntil([&] { return bool(bus->find(Match::withRole(ATSPI_ROLE_POPUP_MENU))); }, 3000);
        EXPECT_TRUE(bus->find(Match::named(text("app.menu.velto")).within(Match::withRole(ATSPI_ROLE_FRAME))) &&
                    bus->find(withRole(ATSPI_ROLE_POPUP_MENU, text("app.menu.velto"))))
            << key.toStdString() << " opened no menu named \"" << text("app.menu.velto").toStdString() << "\"";
        EXPECT_TRUE(bus->waitUntil([&] { return bus->focus() == bus->find(settingsItem) && bus->find(settingsItem); }, 5000))
            << key.toStdString() << " did not open the first menu on its first item; the focus: " << bus->focus().describe().toStdString();
        if (key == QStringLiteral("F10")) {
            bus->key(QStringLiteral("Right"));
            EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(settingsItem) && bus->focus().role() == ATSPI_ROLE_MENU_ITEM; }, 5000))
                << "Right did not go to the File menu; the focus: " << bus->focus().describe().toStdString();
        }
        bus->key(QStringLiteral("Escape"));
        EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(Match::withRole(ATSPI_ROLE_POPUP_MENU)) && bus->focus() == before; }, 5000))
            << "Escape after " << key.toStdString() << " did not give the focus back to " << before.describe().toStdString()
            << "; it is on " << bus->focus().describe().toStdString();
    }

    // ---- A meeting's page: the share menu's rows say what they copy (the filing menu's rows and a
    // note's own buttons are read in the folders' and notes' views' tests: this meeting is another's).
    // (Found by the search, as a person does: Ctrl+K, its title, its hit.)
    bus->chord(QStringLiteral("Control"), QStringLiteral("k"));
    ASSERT_TRUE(bus->waitFor(Match::field(text("mac.search.placeholder_workspace")), 5000)) << "Ctrl+K opened no search";
    bus->keys(QStringLiteral("standup"));
    Match hit = Match::containing(QStringLiteral("Weekly standup, "));
    hit.role = ATSPI_ROLE_PUSH_BUTTON;
    press(hit);
    press(Match::button(text("mac.share.menu")));
    for (const char* row : {"mac.share.link.copy_notes", "mac.share.link.copy_transcript"}) {
        const Element copy = bus->waitFor(menuItem(text(row)), 5000);
        EXPECT_TRUE(copy && copy.description().contains(text("mac.share.link.copy_heading")))
            << "the share row \"" << text(row).toStdString() << "\" is read without what it copies: "
            << (copy ? copy.description().toStdString() : std::string("not found"));
    }
    bus->key(QStringLiteral("Escape"));
    bus->waitUntil([&] { return !bus->find(Match::withRole(ATSPI_ROLE_POPUP_MENU)); }, 3000);
    expectNoVagueNames("the meeting page");
    press(Match::button(text("mac.sidebar.section.home")));

    // ---- Settings: the categories, the appearance, the panel corner (its four chips once).
    press(Match::named(strings::format("mac.sidebar.account.open_settings", {kDemoName})));
    press(Match::button(text("mac.settings.category.account")), 5000);
    ASSERT_TRUE(bus->waitFor(withRole(ATSPI_ROLE_RADIO_BUTTON, text("mac.settings.category.general")), 10000)) << bus->dump().toStdString();
    expectChoices("the settings categories", {{text("mac.settings.category.account"), true}, {text("mac.settings.category.general"), false}});
    press(withRole(ATSPI_ROLE_RADIO_BUTTON, text("mac.settings.category.general")));
    expectChoices("the settings categories on General", {{text("mac.settings.category.account"), false}, {text("mac.settings.category.general"), true}});
    expectChoices("the appearance", {{text("mac.settings.appearance.system"), true},
                                     {text("mac.settings.appearance.light"), false},
                                     {text("mac.settings.appearance.dark"), false}});
    stop(QStringLiteral("general"));
    const std::vector<const char*> corners{"mac.settings.general.corner_top_left", "mac.settings.general.corner_top_right",
                                           "mac.settings.general.corner_bottom_left", "mac.settings.general.corner_bottom_right"};
    std::optional<QString> current;
    for (const char* key : corners)
        if (const Element chip = bus->find(withRole(ATSPI_ROLE_RADIO_BUTTON, text(key), false)); chip && chip.hasState(ATSPI_STATE_CHECKED))
            current = text(key);
    ASSERT_TRUE(current) << "no panel corner is checked";
    const QString other = *current == text(corners[0]) ? text(corners[1]) : text(corners[0]);
    // (Below the fold: chosen as a screen reader does, by its action.)
    const Element otherChip = bus->find(withRole(ATSPI_ROLE_RADIO_BUTTON, other, false));
    ASSERT_TRUE(otherChip && bus->act(otherChip));
    std::vector<Choice> cornerTable;
    for (const char* key : corners) cornerTable.push_back({text(key), text(key) == other});
    expectChoices("the panel corner", cornerTable, false);
    expectNoVagueNames("the general settings");
    press(Match::button(text("mac.settings.category.meetings")));
    EXPECT_TRUE(bus->waitFor(Match::named(text("mac.settings.models.on_this_mac")), 10000)) << "the meetings settings did not show";
    expectNoVagueNames("the meetings settings");
}

}  // namespace
