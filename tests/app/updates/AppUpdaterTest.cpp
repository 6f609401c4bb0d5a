// The application's updater and its meeting-aware delegate, over a scripted framework.
#include "app/updates/AppUpdater.h"
#include "ScriptedUpdates.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::app::updates;
using app::updates::test::RecordingDriver;
using app::updates::test::ScriptedUpdater;
using Kind = CheckKind;
using NextCheck = VeltoUpdaterDriver::NextCheck;

namespace {

class AppUpdaterTest : public ::testing::Test {
protected:
    velto::test::FakeClock clock;
    bool busy = false;
    bool failStart = false;
    ScriptedUpdater* updater = nullptr;
    RecordingDriver* standard = nullptr;

    std::unique_ptr<AppUpdater> make(std::optional<QString> feed = QStringLiteral("https://updates.example.test/feed.json")) {
        AppUpdater::Environment environment;
        environment.feedUrl = std::move(feed);
        environment.meetingBusy = [this] { return busy; };
        environment.clock = &clock;
        environment.makeDriver = [this] {
            auto recording = std::make_unique<RecordingDriver>();
            standard = recording.get();
            return std::make_unique<VeltoUpdaterDriver>(std::move(recording), std::make_unique<UpdatePromptWindow>());
        };
        environment.makeUpdater = [this](const QString&, UserDriver&, UpdaterDelegate&) {
            auto scripted = std::make_unique<ScriptedUpdater>();
            scripted->failStart = failStart;
            updater = scripted.get();
            return scripted;
        };
        return std::make_unique<AppUpdater>(std::move(environment));
    }
    // Runs queued calls and sleepers due within `seconds` of fake time, 0.1 s at a time.
    void run(double seconds) {
        for (double t = 0; t <= seconds + 1e-9; t += 0.1) {
            QCoreApplication::processEvents();
            clock.advance(std::chrono::milliseconds(100));
        }
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(AppUpdaterTest, WithoutAFeedThereIsNoUpdaterAndNothingToCheck) {
    for (const std::optional<QString>& feed : {std::optional<QString>(), std::optional<QString>(QString())}) {
        updater = nullptr;
        auto model = make(feed);
        EXPECT_FALSE(model->hasUpdater());
        EXPECT_EQ(model->userDriver(), nullptr);
        EXPECT_EQ(updater, nullptr);
        model->probeForUpdate();
        model->checkForUpdates();
        run(0.2);
        EXPECT_FALSE(model->canCheck());
    }
}

TEST_F(AppUpdaterTest, AFailedStartIsLoggedOnceAndLeavesTheCommandDisabled) {
    velto::test::LogCapture log;
    failStart = true;
    auto model = make();
    run(0.2);
    EXPECT_TRUE(model->hasUpdater());
    EXPECT_FALSE(model->canCheck());
    EXPECT_TRUE(updater->checks.isEmpty()) << "no background check after a failed start";
    int lines = 0;
    for (const auto& line : log.lines())
        if (line.message.startsWith("Updater did not start: the feed could not be read")) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(AppUpdaterTest, AStartedUpdaterChecksInTheBackgroundAndMirrorsCanCheckOnlyOnChange) {
    auto model = make();
    EXPECT_EQ(updater->checks, QStringList{"background"});
    int changes = 0;
    QObject::connect(model.get(), &AppUpdater::canCheckChanged, [&] { ++changes; });
    EXPECT_FALSE(model->canCheck()) << "filled from the event loop";
    run(0);
    EXPECT_TRUE(model->canCheck());
    updater->setCanCheck(true);
    run(0);
    EXPECT_EQ(changes, 1);
    updater->setCanCheck(false);
    run(0);
    EXPECT_FALSE(model->canCheck());
    EXPECT_EQ(changes, 2);
}

TEST_F(AppUpdaterTest, TheProbeAsksForAnInformationCheckOnlyWhileNoMeetingIsBusy) {
    auto model = make();
    updater->checks.clear();
    busy = true;  // preparing, recording or finishing
    model->probeForUpdate();
    EXPECT_TRUE(updater->checks.isEmpty());
    busy = false;  // idle, failed or no recorder
    model->probeForUpdate();
    EXPECT_EQ(updater->checks, QStringList{"information"});
}

TEST_F(AppUpdaterTest, BackgroundChecksAreRefusedDuringAMeetingAndTheRelaunchWaitsForItsEnd) {
    auto model = make();
    auto& delegate = model->delegate();
    busy = true;
    std::exception_ptr refusal;
    EXPECT_FALSE(delegate.mayPerformUpdateCheck(Kind::background, refusal));
    ASSERT_TRUE(refusal);
    EXPECT_THROW(std::rethrow_exception(refusal), MeetingAwareUpdaterDelegate::RecordingInProgress);
    for (const Kind kind : {Kind::userInitiated, Kind::information}) {
        std::exception_ptr none;
        EXPECT_TRUE(delegate.mayPerformUpdateCheck(kind, none));
        EXPECT_FALSE(none);
    }

    int resumed = 0;
    EXPECT_TRUE(delegate.shouldPostponeRelaunch([&] { ++resumed; }));
    run(60);
    EXPECT_EQ(resumed, 0) << "no bound on the wait";
    busy = false;
    run(5);
    EXPECT_EQ(resumed, 1) << "within 5 s of the recorder going idle";
    run(30);
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(delegate.shouldPostponeRelaunch([&] { ++resumed; })) << "idle: relaunch now";
    std::exception_ptr none;
    EXPECT_TRUE(delegate.mayPerformUpdateCheck(Kind::background, none));
}

TEST_F(AppUpdaterTest, AnUpdateFoundByTheProbeIsOfferedQuietlyUnlessAMeetingBeganMeanwhile) {
    auto model = make();
    auto& delegate = model->delegate();
    auto* driver = model->userDriver();

    // A meeting started after the probe: the action waits for the session, sees it and stops.
    updater->checks.clear();
    updater->inProgress = true;
    delegate.didFindValidUpdate({});
    busy = true;
    delegate.didFinishUpdateCycle(Kind::information, nullptr);
    EXPECT_FALSE(delegate.foundUpdate);
    run(0.5);
    updater->inProgress = false;
    run(0.3);
    EXPECT_TRUE(updater->checks.isEmpty());
    EXPECT_EQ(driver->nextCheck, NextCheck::normal);

    // Without a meeting the quiet, user-initiated check follows.
    busy = false;
    delegate.didFindValidUpdate({});
    delegate.didFinishUpdateCycle(Kind::information, nullptr);
    run(0.2);
    EXPECT_EQ(updater->checks, QStringList{"user"});
    EXPECT_EQ(driver->nextCheck, NextCheck::quiet);

    // Only an information check that found something calls the action.
    updater->checks.clear();
    delegate.didFindValidUpdate({});
    delegate.didFinishUpdateCycle(Kind::background, nullptr);
    delegate.didFinishUpdateCycle(Kind::information, nullptr);
    run(0.2);
    EXPECT_TRUE(updater->checks.isEmpty());
}

TEST_F(AppUpdaterTest, AnUpdateStillInProgressAfterThreeSecondsGetsItsCheckAnyway) {
    auto model = make();
    updater->checks.clear();
    updater->inProgress = true;
    model->userDriver()->installNewest();
    run(2.8);
    EXPECT_TRUE(updater->checks.isEmpty());
    run(0.4);
    EXPECT_EQ(updater->checks, QStringList{"user"});
}
