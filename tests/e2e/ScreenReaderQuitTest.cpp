// The quit with a screen reader attached: a client of the accessibility bus that listens to the
// events a screen reader listens to and holds on to every object they named, there before Velto
// starts, as Orca is. Velto is signed in and walked through a few pages, then quits by SIGTERM (the
// tray's Quit and the session's end reach it so): it must end with status 0, not by a signal.
#include "e2e/SignedInSession.h"
#include "support/AtspiListener.h"

using namespace velto;
using namespace velto::core;
using namespace velto::test::atspi;
using velto::test::e2e::kDemoName;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

using ScreenReaderQuit = SignedInSession;

TEST_F(ScreenReaderQuit, EndsWithStatusZero) {
    Listener screenReader;
    ASSERT_FALSE(start().isEmpty()) << logText().toStdString();
    ASSERT_TRUE(signIn()) << "the sign-in did not go through";
    ASSERT_TRUE(passScreensUntilHome(60000)) << "the home page did not show after sign-in";

    // Pages made and left: the settings from the account menu, a category, and Home again.
    const Element account = bus->waitFor(Match::named(strings::format("mac.sidebar.account.open_settings", {kDemoName})), 10000);
    ASSERT_TRUE(account && bus->press(account));
    const Element settings = bus->waitFor(Match::named(text("mac.settings.category.account")), 5000);
    ASSERT_TRUE(settings && bus->press(settings)) << "no way to the settings in the account menu";
    const Element notes = bus->waitFor(Match::named(text("mac.settings.category.notes")), 10000);
    ASSERT_TRUE(notes && bus->press(notes)) << "no notes category";
    Match back = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
    const QString backTo = strings::format("mac.shell.back.accessibility", {QString()});
    back.where = [backTo](const Seen& seen) { return seen.name.startsWith(backTo); };
    const Element leave = bus->waitFor(back, 5000);
    ASSERT_TRUE(leave && bus->press(leave)) << "the settings have no back button";
    EXPECT_TRUE(bus->waitFor(Match::button(text("mac.home.capture.start_meeting")), 10000)) << "the settings did not go back";
    bus->waitUntil([&] { return screenReader.held() > 0; }, 10000);
    step(QStringLiteral("the screen reader heard %1 events and holds %2 objects").arg(screenReader.events()).arg(screenReader.held()));
    ASSERT_GT(screenReader.held(), 0) << "the listener heard nothing: the walk proves nothing";

    quitAtTheEnd();
    EXPECT_EQ(velto->exitCode(), 0) << "the last events:\n  " << screenReader.lastEvents().join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace
