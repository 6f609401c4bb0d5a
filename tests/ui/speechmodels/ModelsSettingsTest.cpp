// The transcription settings page's model over stand-in ports: the cards, the badge and the
// cloud button by policy state, and the refresh that only the current account's last run ends.
#include "ui/speechmodels/LibraryPorts.h"
#include "ui/speechmodels/ModelsSettingsModel.h"
#include "ui/speechmodels/ModelsStandIns.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::ui::speechmodels;
using accounts::model::PolicyState;

namespace {

// Held refreshes resume through queued calls: let them run.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

PolicyState currentPolicy(bool cloudAllowed, std::optional<QString> message = std::nullopt) {
    return PolicyState::current(cloudTranscriptionPolicy(cloudAllowed, std::move(message)), QDateTime::currentDateTimeUtc());
}

class SettingsPage : public ::testing::Test {
protected:
    SettingsPage() {
        account.setAccountKey(QStringLiteral("user-1/org-1"));
        speech.set(builtInEnglishSnapshot());
    }
    void prefersCloud(bool value) {
        auto s = speech.snapshot();
        s.prefersCloud = value;
        speech.set(s);
    }
    MemorySpeechModels speech;
    MemoryModelsAccount account;
    ModelsSettingsModel page{speech, account};
};

}  // namespace

TEST_F(SettingsPage, BeforeTheFirstRefreshOnlyTheCloudCardShowsWithoutBadge) {
    account.setPolicy(currentPolicy(true));
    prefersCloud(false);  // transcribing on this computer
    account.holdRefreshes(true);
    page.appeared();
    EXPECT_TRUE(page.checking());
    EXPECT_FALSE(page.showsLocalCard());
    EXPECT_FALSE(page.showsBadge());

    prefersCloud(true);
    EXPECT_TRUE(page.cloudInUse());
    EXPECT_FALSE(page.showsBadge()) << "no badge while checking";
    account.releaseRefresh();
    settle();
    EXPECT_FALSE(page.checking());
    EXPECT_TRUE(page.showsBadge());
    EXPECT_EQ(speech.calls().back(), QStringLiteral("refreshBuiltInLanguages"));
}

TEST_F(SettingsPage, CardsBadgeAndButtonFollowThePolicy) {
    struct Case {
        const char* name;
        PolicyState policy;
        bool prefersCloud;
        bool localCard, badge, button, usesCloud;
    };
    const Case cases[] = {
        {"current, blocked, prefers cloud", currentPolicy(false), true, true, false, false, false},
        {"current, blocked with a message", currentPolicy(false, QStringLiteral("Not here")), true, true, false, false, false},
        {"current, allowed, on device", currentPolicy(true), false, true, false, true, false},
        {"current, allowed, prefers cloud", currentPolicy(true), true, false, true, false, true},
        {"unknown, prefers cloud", PolicyState::unknown(), true, false, false, false, true},
        {"unknown, on device", PolicyState::unknown(), false, true, false, false, false},
        {"stale, allowed, prefers cloud", PolicyState::stale(cloudTranscriptionPolicy(true)), true, false, false, false, true},
        {"stale, blocked, prefers cloud", PolicyState::stale(cloudTranscriptionPolicy(false)), true, true, false, false, false},
    };
    page.appeared();
    ASSERT_FALSE(page.checking());
    for (const Case& c : cases) {
        account.setPolicy(c.policy);
        prefersCloud(c.prefersCloud);
        EXPECT_EQ(page.showsLocalCard(), c.localCard) << c.name;
        EXPECT_EQ(page.showsBadge(), c.badge) << c.name;
        EXPECT_EQ(page.showsUseCloud(), c.button) << c.name;
        EXPECT_EQ(page.usesCloud(), c.usesCloud) << c.name;
        EXPECT_EQ(usesCloud(speech.snapshot(), account.policy()), c.usesCloud) << c.name;
    }
}

TEST_F(SettingsPage, UsingTheCloudHidesTheLocalCardAndShowsTheBadge) {
    account.setPolicy(currentPolicy(true));
    prefersCloud(false);
    page.appeared();
    ASSERT_TRUE(page.showsLocalCard());
    ASSERT_TRUE(page.showsUseCloud());
    QSignalSpy changed(&page, &ModelsSettingsModel::changed);
    page.useCloud();
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(speech.snapshot().prefersCloud);
    EXPECT_FALSE(page.showsLocalCard());
    EXPECT_TRUE(page.showsBadge());
    EXPECT_FALSE(page.showsUseCloud());
}

TEST_F(SettingsPage, ARefreshOvertakenByAnOrganisationSwitchLeavesCheckingToTheNextOne) {
    account.setPolicy(currentPolicy(true));
    account.holdRefreshes(true);
    page.appeared();
    ASSERT_EQ(account.heldRefreshes(), 1);
    account.setAccountKey(QStringLiteral("user-1/org-2"));
    ASSERT_EQ(account.heldRefreshes(), 2) << "the switch starts a refresh of its own";
    account.releaseRefresh();
    settle();
    EXPECT_TRUE(page.checking()) << "the first refresh's end changes nothing";
    account.releaseRefresh();
    settle();
    EXPECT_FALSE(page.checking());

    // A refresh that ends after the page went away changes nothing either.
    page.appeared();
    page.disappeared();
    account.releaseRefresh();
    settle();
    EXPECT_TRUE(page.checking());
}

TEST_F(SettingsPage, ASignedOutStoreGivesTheBareSeparator) {
    account.setAccountKey(QStringLiteral("/"));
    EXPECT_EQ(page.accountKey(), QStringLiteral("/"));
}
