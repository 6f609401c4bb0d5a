// The privacy page in `make run`: signed in as the demo user, what it says leaves the computer
// follows the workspace's policy, from the team workspace (which allows everything) to the
// personal one (which keeps meetings on the computer), and the page's rows load without a QML
// warning.
#include "e2e/SignedInSession.h"

using namespace velto;
using namespace velto::core;
using namespace velto::test::atspi;
using velto::test::e2e::kDemoName;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

// A statement of the page by its title and status, scrolled into view or not.
Match statement(const char* name, const char* status) {
    Match match = Match::containing(text((std::string("mac.settings.what_leaves.") + name + "_title").c_str()) +
                                    QStringLiteral(", ") + text((std::string("mac.settings.what_leaves.") + status).c_str()));
    match.showingOnly = false;
    return match;
}

using PrivacySettings = SignedInSession;

TEST_F(PrivacySettings, TheStatementsFollowTheWorkspace) {
    ASSERT_FALSE(start().isEmpty()) << logText().toStdString();
    ASSERT_TRUE(signIn()) << "the sign-in did not go through";
    ASSERT_TRUE(passScreensUntilHome(60000)) << "the home page did not show after sign-in";
    const Match accountCell = Match::named(strings::format("mac.sidebar.account.open_settings", {kDemoName}));

    // The settings, from the account menu, at the privacy page.
    const Element account = bus->waitFor(accountCell, 10000);
    ASSERT_TRUE(account && bus->press(account));
    const Element settings = bus->waitFor(Match::named(text("mac.settings.category.account")), 5000);
    ASSERT_TRUE(settings && bus->press(settings)) << "no way to the settings in the account menu";
    const Element privacy = bus->waitFor(Match::named(text("mac.settings.category.privacy")), 10000);
    ASSERT_TRUE(privacy && bus->press(privacy)) << "no privacy category";

    // The team workspace syncs meetings.
    EXPECT_TRUE(bus->waitFor(statement("transcripts", "status_synced"), 20000))
        << "the team workspace's transcripts are not synced";
    EXPECT_TRUE(bus->find(statement("screenshots", "status_cloud_only")));
    step(QStringLiteral("privacy page of the team workspace"));
    stop(QStringLiteral("privacy-team"));

    // The personal workspace keeps them here, and says so above the statements. The settings'
    // sidebar names its account cell by the user.
    const Element again = bus->waitFor(Match::button(kDemoName), 5000);
    ASSERT_TRUE(again && bus->press(again));
    const Element personal = bus->waitFor(Match::named(QStringLiteral("Dana's notes")), 5000);
    ASSERT_TRUE(personal && bus->press(personal)) << "no personal workspace in the account menu";
    Match notice = Match::named(QStringLiteral("Your personal workspace keeps every meeting on the computer that recorded it."));
    notice.showingOnly = false;
    EXPECT_TRUE(bus->waitFor(notice, 20000))
        << "no notice that the workspace keeps meetings here";
    EXPECT_TRUE(bus->find(statement("screenshots", "status_local")));
    EXPECT_FALSE(bus->find(statement("transcripts", "status_synced")));
    step(QStringLiteral("privacy page of the personal workspace"));
    stop(QStringLiteral("privacy-personal"));

    EXPECT_FALSE(logText().contains(QStringLiteral(".qml:"))) << logText().toStdString();
}

}  // namespace
