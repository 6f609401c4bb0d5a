// The user driver: which step shows Velto's prompt, which goes to the standard driver, and how
// the prompt's Install turns into an installing check after the dismissal.
#include "app/updates/VeltoUpdaterDriver.h"
#include "ScriptedUpdates.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velto::app::updates;
using velto::app::updates::test::RecordingDriver;
using NextCheck = VeltoUpdaterDriver::NextCheck;

namespace {

struct DriverFixture : ::testing::Test {
    RecordingDriver* standard = nullptr;
    std::unique_ptr<VeltoUpdaterDriver> driver;
    std::vector<UserChoice> answers;
    int installs = 0;

    void SetUp() override {
        auto recording = std::make_unique<RecordingDriver>();
        standard = recording.get();
        driver = std::make_unique<VeltoUpdaterDriver>(std::move(recording), std::make_unique<UpdatePromptWindow>());
        driver->installNewest = [this] { ++installs; };
    }
    static UpdateItem item(bool critical = false, bool informationOnly = false) {
        UpdateItem found;
        found.displayVersion = QStringLiteral("2.4.0");
        found.description = QStringLiteral("  <p>Faster <b>transcripts</b></p>\n");
        found.critical = critical;
        found.informationOnly = informationOnly;
        return found;
    }
    void find(UpdateState state, UpdateItem found = item()) {
        driver->showUpdateFound(found, state, [this](UserChoice choice) { answers.push_back(choice); });
    }
};

}  // namespace

TEST_F(DriverFixture, AnUpdateNotYetDownloadedIsShownInVeltosPromptWithPlainNotes) {
    find({UpdateStage::notDownloaded, true});
    EXPECT_EQ(standard->calls, QStringList{"dismiss"}) << "the standard checking window is closed";
    ASSERT_TRUE(driver->prompt().isShown());
    EXPECT_EQ(driver->prompt().version(), "2.4.0");
    EXPECT_EQ(driver->prompt().title(), "Velto 2.4.0 is available");
    EXPECT_EQ(driver->prompt().body(), "Faster transcripts");

    // A scheduled check's find leaves the standard windows alone.
    standard->calls.clear();
    find({UpdateStage::notDownloaded, false});
    EXPECT_TRUE(standard->calls.isEmpty());
}

TEST_F(DriverFixture, DownloadedCriticalOrInformationOnlyUpdatesGoToTheStandardDriver) {
    const struct {
        const char* what;
        UpdateStage stage;
        bool critical, informationOnly;
    } cases[] = {{"downloaded", UpdateStage::downloaded, false, false},
                 {"installing", UpdateStage::installing, false, false},
                 {"critical", UpdateStage::notDownloaded, true, false},
                 {"information only", UpdateStage::notDownloaded, false, true}};
    for (const auto& c : cases) {
        standard->calls.clear();
        driver->nextCheck = NextCheck::installNewest;
        find({c.stage, true}, item(c.critical, c.informationOnly));
        EXPECT_EQ(standard->calls, QStringList{"found 2.4.0"}) << c.what;
        EXPECT_FALSE(driver->prompt().isShown()) << c.what;
        EXPECT_EQ(driver->nextCheck, NextCheck::normal) << c.what << ": reset before deciding";
        ASSERT_TRUE(standard->lastChoice);
        standard->lastChoice(UserChoice::skip);
        EXPECT_EQ(answers.back(), UserChoice::skip) << c.what << ": the reply is handed on unchanged";
    }
}

TEST_F(DriverFixture, InstallInThePromptDismissesThenTheNextCheckInstallsWithoutAsking) {
    find({UpdateStage::notDownloaded, false});
    driver->prompt().install();
    ASSERT_EQ(answers, std::vector<UserChoice>{UserChoice::dismiss}) << "the framework hears dismiss";
    EXPECT_TRUE(driver->recheckAfterDismiss);
    EXPECT_FALSE(driver->prompt().isShown());
    EXPECT_EQ(installs, 0);

    driver->dismissUpdateInstallation();
    EXPECT_EQ(driver->nextCheck, NextCheck::installNewest);
    EXPECT_FALSE(driver->recheckAfterDismiss);
    EXPECT_EQ(installs, 1);

    // The installing check: no checking window, and the find answers install at once.
    standard->calls.clear();
    driver->showUserInitiatedUpdateCheck([] {});
    EXPECT_TRUE(standard->calls.isEmpty());
    find({UpdateStage::notDownloaded, true});
    EXPECT_EQ(answers.back(), UserChoice::install);
    EXPECT_FALSE(driver->prompt().isShown());
    EXPECT_TRUE(standard->calls.isEmpty());

    driver->dismissUpdateInstallation();
    EXPECT_EQ(driver->nextCheck, NextCheck::normal);
    EXPECT_EQ(installs, 1);
}

TEST_F(DriverFixture, LaterAndTheCloseButtonAnswerDismissOnce) {
    find({UpdateStage::notDownloaded, false});
    driver->prompt().later();
    driver->prompt().windowClosing();
    driver->prompt().install();
    EXPECT_EQ(answers, std::vector<UserChoice>{UserChoice::dismiss});
    driver->dismissUpdateInstallation();
    EXPECT_EQ(installs, 0);
    EXPECT_EQ(driver->nextCheck, NextCheck::normal);

    // A second prompt replaces the first, whose reply is dropped unanswered.
    answers.clear();
    find({UpdateStage::notDownloaded, false});
    find({UpdateStage::notDownloaded, false});
    driver->prompt().windowClosing();
    EXPECT_EQ(answers, std::vector<UserChoice>{UserChoice::dismiss});
}

TEST_F(DriverFixture, AQuietCheckAcknowledgesNothingFoundAndErrorsAtOnceAndOthersAreHandedOverLater) {
    driver->nextCheck = NextCheck::quiet;
    int acknowledged = 0;
    driver->showUserInitiatedUpdateCheck([] {});
    driver->showUpdateNotFound(QStringLiteral("none"), [&] { ++acknowledged; });
    driver->showUpdaterError(QStringLiteral("offline"), [&] { ++acknowledged; });
    EXPECT_EQ(acknowledged, 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(standard->calls.isEmpty());
    EXPECT_EQ(driver->nextCheck, NextCheck::quiet) << "until the cycle's dismissal";
    driver->dismissUpdateInstallation();
    EXPECT_EQ(driver->nextCheck, NextCheck::normal);

    standard->calls.clear();
    driver->showUserInitiatedUpdateCheck([] {});
    driver->showUpdateNotFound(QStringLiteral("none"), [] {});
    driver->showUpdaterError(QStringLiteral("offline"), [] {});
    driver->showUpdateInstalledAndRelaunched(true, [] {});
    EXPECT_EQ(standard->calls, QStringList{"checking"}) << "the three late hand-overs wait for the loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(standard->calls, (QStringList{"checking", "not found", "error offline", "installed"}));
}

TEST_F(DriverFixture, FocusRaisesThePromptWhenOneIsShown) {
    driver->showUpdateInFocus();
    EXPECT_EQ(standard->calls, QStringList{"focus"}) << "no prompt window: the standard driver's";
}

TEST(UpdateReleaseNotes, TagsAreRemovedAndTheRestTrimmed) {
    EXPECT_EQ(VeltoUpdaterDriver::releaseNotes(std::nullopt), std::nullopt);
    EXPECT_EQ(VeltoUpdaterDriver::releaseNotes(QStringLiteral("<ul><li>One</li>\n<li>Two</li></ul>\n")), "One\nTwo");
    EXPECT_EQ(VeltoUpdaterDriver::releaseNotes(QStringLiteral("a < b and c > d")), "a  d") << "every match of <[^>]+>";
    EXPECT_EQ(VeltoUpdaterDriver::releaseNotes(QStringLiteral(" <br> ")), "");
}
