// The kit's dropdown as a screen reader and a person at the keyboard meet it: the gallery's menu
// over AT-SPI, from another process, with keys sent through the accessibility bus.
#include "support/AtspiDriver.h"

#include <QFileInfo>
#include <QProcess>
#include <atspi/atspi.h>
#include <gtest/gtest.h>

using namespace velto::test::atspi;

namespace {

Match withRole(int role, const QString& name) {
    Match match = Match::named(name);
    match.role = role;
    return match;
}
Match menuRow(const QString& name) {
    Match match = withRole(ATSPI_ROLE_MENU_ITEM, name);
    match.alsoRoles = {ATSPI_ROLE_CHECK_MENU_ITEM};
    return match;
}
Match focused(Match match) {
    auto inner = match.where;
    match.where = [inner](const Seen& seen) { return (!inner || inner(seen)) && seen.element.hasState(ATSPI_STATE_FOCUSED); };
    match.what = match.describe() + QStringLiteral(", focused");
    return match;
}

class GalleryPopups : public ::testing::Test {
protected:
    void SetUp() override {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        window.setProcessEnvironment(env);
        window.start(QStringLiteral(VELTO_GALLERY_WINDOW), {});
        ASSERT_TRUE(window.waitForStarted());
        bus.setApplication(QFileInfo(QStringLiteral(VELTO_GALLERY_WINDOW)).fileName(), window.processId());
        bus.setRunning([this] { return window.state() == QProcess::Running; });
    }
    void TearDown() override {
        window.kill();
        window.waitForFinished();
    }
    QProcess window;
    Driver bus;
};

}  // namespace

// The menu opens inside its window as a popup menu named as its trigger, with its rows as menu
// items; the focus goes to the first row, Down and Up move it, Return opens the nested menu and
// Escape closes one panel at a time, the focus going back to what opened it.
TEST_F(GalleryPopups, TheDropdownIsAPopupMenuOfItsWindowDrivenByKeys) {
    const Match trigger = Match::button(QStringLiteral("Options"));
    const Element options = bus.waitFor(trigger, 20000);
    ASSERT_TRUE(options) << "no Options button in the gallery";
    ASSERT_TRUE(bus.press(options));

    const Match menu = withRole(ATSPI_ROLE_POPUP_MENU, QStringLiteral("Options"));
    const Element panel = bus.waitFor(menu, 5000);
    ASSERT_TRUE(panel) << "no popup menu named Options:\n" << bus.dump().toStdString();
    for (const char* row : {"Rename", "Move to", "Delete"})
        EXPECT_TRUE(bus.find(menuRow(QString::fromLatin1(row)).within(menu))) << "no menu item " << row;
    // Inside the window that holds the trigger.
    std::optional<QRect> frame;
    for (const Element& w : bus.windows())
        if (w.role() == ATSPI_ROLE_FRAME) frame = w.screenExtents();
    const auto box = panel.screenExtents();
    ASSERT_TRUE(frame && box);
    EXPECT_TRUE(frame->contains(*box)) << "the panel " << panel.describe().toStdString() << " leaves its window";

    EXPECT_TRUE(bus.waitFor(focused(menuRow(QStringLiteral("Rename"))), 3000)) << "the focus did not go to the first row";
    ASSERT_TRUE(bus.key(QStringLiteral("Down")));
    EXPECT_TRUE(bus.waitFor(focused(menuRow(QStringLiteral("Move to"))), 3000)) << "Down did not move to the next row";
    ASSERT_TRUE(bus.key(QStringLiteral("Return")));
    const Match nested = withRole(ATSPI_ROLE_POPUP_MENU, QStringLiteral("Move to"));
    EXPECT_TRUE(bus.waitFor(nested, 3000)) << "Return did not open the nested menu";
    EXPECT_TRUE(bus.waitFor(focused(menuRow(QStringLiteral("Team notes"))), 3000));
    ASSERT_TRUE(bus.key(QStringLiteral("Escape")));
    EXPECT_TRUE(bus.waitUntil([&] { return !bus.find(nested); }, 3000)) << "Escape left the nested menu open";
    EXPECT_TRUE(bus.find(menu)) << "Escape closed the outer menu with the nested one";
    EXPECT_TRUE(bus.waitFor(focused(menuRow(QStringLiteral("Move to"))), 3000)) << "the focus did not go back to the nested menu's row";
    ASSERT_TRUE(bus.key(QStringLiteral("Up")));
    EXPECT_TRUE(bus.waitFor(focused(menuRow(QStringLiteral("Rename"))), 3000)) << "Up did not move to the row before";
    ASSERT_TRUE(bus.key(QStringLiteral("Escape")));
    EXPECT_TRUE(bus.waitUntil([&] { return !bus.find(menu); }, 3000)) << "Escape left the menu open";
    EXPECT_TRUE(bus.waitFor(focused(trigger), 3000)) << "the focus did not go back to the trigger";

    // Space on the focused trigger opens it again; a row chosen with Return closes it.
    ASSERT_TRUE(bus.key(QStringLiteral("space")));
    EXPECT_TRUE(bus.waitFor(focused(menuRow(QStringLiteral("Rename"))), 3000)) << "Space did not open the menu";
    ASSERT_TRUE(bus.key(QStringLiteral("Return")));
    EXPECT_TRUE(bus.waitUntil([&] { return !bus.find(menu); }, 3000)) << "a chosen row left the menu open";
    EXPECT_TRUE(bus.waitFor(focused(trigger), 3000));
}

// The kit's alert is on the bus as an alert named by its title and described by its message;
// Escape closes it.
TEST_F(GalleryPopups, TheAlertIsAnAlertNamedByItsTitle) {
    const Element show = bus.waitFor(Match::button(QStringLiteral("Show alert")), 20000);
    ASSERT_TRUE(show) << "no Show alert button in the gallery";
    ASSERT_TRUE(bus.press(show));
    const Match alert = withRole(ATSPI_ROLE_ALERT, QStringLiteral("Saved"));
    const Element shown = bus.waitFor(alert, 5000);
    ASSERT_TRUE(shown) << "no alert named Saved:\n" << bus.dump().toStdString();
    EXPECT_EQ(shown.description(), QStringLiteral("The note was saved."));
    ASSERT_TRUE(bus.key(QStringLiteral("Escape")));
    EXPECT_TRUE(bus.waitUntil([&] { return !bus.find(alert); }, 3000)) << "Escape left the alert open";
}

// The dropdown's trigger says whether its menu shows: expandable, expanded while open, collapsed
// once closed (Qt 6.4's attached Accessible has neither state; the kit adds them).
TEST_F(GalleryPopups, TheDropdownTriggerIsExpandedWhileItsMenuShows) {
    const Match trigger = Match::button(QStringLiteral("Options"));
    const Element options = bus.waitFor(trigger, 20000);
    ASSERT_TRUE(options) << "no Options button in the gallery";
    const auto states = [&] {
        return QStringLiteral("%1%2%3")
            .arg(options.hasState(ATSPI_STATE_EXPANDABLE) ? "expandable " : "")
            .arg(options.hasState(ATSPI_STATE_EXPANDED) ? "expanded " : "")
            .arg(options.hasState(ATSPI_STATE_COLLAPSED) ? "collapsed" : "");
    };
    EXPECT_EQ(states(), QStringLiteral("expandable collapsed"));
    ASSERT_TRUE(bus.press(options));
    ASSERT_TRUE(bus.waitFor(withRole(ATSPI_ROLE_POPUP_MENU, QStringLiteral("Options")), 5000));
    EXPECT_TRUE(bus.waitUntil([&] { return states() == QStringLiteral("expandable expanded "); }, 3000)) << states().toStdString();
    ASSERT_TRUE(bus.key(QStringLiteral("Escape")));
    EXPECT_TRUE(bus.waitUntil([&] { return states() == QStringLiteral("expandable collapsed"); }, 3000)) << states().toStdString();
}
