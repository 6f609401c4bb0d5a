// The feed updater against the fake service's feed: nothing newer, a newer build found, offered,
// downloaded, checked, unpacked and handed over for the relaunch, and artefacts that don't match.
#include "app/updates/FeedUpdater.h"
#include "ScriptedUpdates.h"
#include "fakes/updates/UpdateRoutes.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::app::updates;
using app::updates::test::RecordingDriver;

namespace {

class RecordingDelegate final : public UpdaterDelegate {
public:
    QStringList calls;
    bool refuseBackground = false;
    void didFindValidUpdate(const UpdateItem& item) override { calls << "valid " + item.build; }
    void didFinishUpdateCycle(CheckKind, std::exception_ptr error) override { calls << (error ? "finished with error" : "finished"); }
    bool mayPerformUpdateCheck(CheckKind kind, std::exception_ptr& refusal) override {
        if (kind != CheckKind::background || !refuseBackground) return true;
        refusal = std::make_exception_ptr(std::runtime_error("recording"));
        return false;
    }
    bool shouldPostponeRelaunch(std::function<void()>) override { return false; }
};

class FeedUpdaterTest : public ::testing::Test {
protected:
    velto::test::TempDir temp;
    fakes::FakeVeltoService service;
    fakes::UpdateSigner signer;
    RecordingDriver driver;
    RecordingDelegate delegate;
    QStringList relaunched;
    std::unique_ptr<FeedUpdater> updater;

    void SetUp() override {
        fakes::installUpdateRoutes(service, signer);
        ASSERT_TRUE(service.listen());
    }
    void offer(const std::string& build, const std::string& spoil = {}) {
        service.state["update_feed"] = {{"version", "2.4.0"}, {"build", build}, {"release_notes", "Faster"},
                                        {"files", {{"velto", {{"text", "#!/bin/sh\necho updated\n"}, {"executable", true}}}}}};
        if (!spoil.empty()) service.state["update_feed"]["spoil"] = spoil;
    }
    FeedUpdater::Options options(QUrl feed = {}) {
        FeedUpdater::Options o;
        o.feed = feed.isEmpty() ? QUrl(service.rootUrl().toString() + "/updates/feed.json") : feed;
        o.publicKey = signer.publicKeyBase64();
        o.runningBuild = QStringLiteral("100");
        o.cacheFolder = temp.file("cache");
        o.versionsFolder = temp.file("versions");
        o.relaunch = [this](const QString& program) { relaunched << program; };
        return o;
    }
    void start() {
        updater = std::make_unique<FeedUpdater>(options(), driver, delegate);
        updater->start();
    }
    bool waitFor(const QString& call) {
        return velto::test::spinUntil([&] { return driver.calls.contains(call); }, 10000);
    }
    bool idle() {
        return velto::test::spinUntil([&] { return !updater->sessionInProgress(); }, 10000);
    }
};

}  // namespace

TEST_F(FeedUpdaterTest, TheRunningBuildFindsNothing) {
    offer("100");
    start();
    EXPECT_TRUE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheckForUpdates()) << "not while a session runs";
    ASSERT_TRUE(waitFor("not found"));
    EXPECT_EQ(driver.calls, (QStringList{"checking", "not found"}));
    driver.lastAcknowledgement();
    ASSERT_TRUE(idle());
    EXPECT_EQ(driver.calls.back(), "dismiss");
    EXPECT_EQ(delegate.calls, QStringList{"finished"});

    // Scheduled and information checks that find nothing show nothing.
    driver.calls.clear();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(idle());
    updater->checkForUpdateInformation();
    ASSERT_TRUE(idle());
    EXPECT_EQ(driver.calls, (QStringList{"dismiss", "dismiss"}));
}

TEST_F(FeedUpdaterTest, ANewerBuildIsOfferedDownloadedCheckedUnpackedAndHandedToTheRelaunch) {
    offer("101");
    start();
    updater->checkForUpdateInformation();
    ASSERT_TRUE(idle());
    EXPECT_EQ(delegate.calls, (QStringList{"valid 101", "finished"}));
    EXPECT_EQ(driver.calls, QStringList{"dismiss"}) << "an information check shows nothing";

    driver.calls.clear();
    updater->checkForUpdates();
    ASSERT_TRUE(waitFor("found 2.4.0"));
    driver.lastChoice(UserChoice::install);
    ASSERT_TRUE(waitFor("ready"));
    EXPECT_EQ(driver.calls, (QStringList{"checking", "found 2.4.0", "download", "length", "data", "extract", "extracted", "ready"}));
    const QString program = temp.file("versions") + "/101/velto";
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(temp.file("cache") + "/update.tar.gz")) << "the checked download is not kept";
    driver.lastChoice(UserChoice::install);
    ASSERT_TRUE(idle());
    EXPECT_EQ(relaunched, QStringList{program});
    EXPECT_EQ(driver.calls.mid(8), (QStringList{"installing", "dismiss"}));

    // The installed build's first start says so, once.
    for (int start = 0; start < 2; ++start) {
        RecordingDriver next;
        auto o = options();
        o.runningBuild = QStringLiteral("101");
        FeedUpdater installed(o, next, delegate);
        installed.start();
        velto::test::spinUntil([] { return false; }, 50);
        EXPECT_EQ(next.calls, start == 0 ? QStringList{"installed"} : QStringList{}) << start;
    }

    // Later at the ready step keeps the build: the next offer says it is downloaded already.
    driver.calls.clear();
    relaunched.clear();
    updater->checkForUpdates();
    ASSERT_TRUE(waitFor("found 2.4.0"));
    driver.lastChoice(UserChoice::install);
    ASSERT_TRUE(waitFor("ready"));
    EXPECT_FALSE(driver.calls.contains("download"));
    driver.lastChoice(UserChoice::dismiss);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(relaunched.isEmpty());
}

TEST_F(FeedUpdaterTest, AnArtefactThatDoesNotMatchIsRefusedAndNothingIsUnpacked) {
    for (const std::string spoil : {"sha256", "signature", "size"}) {
        offer("101", spoil);
        driver.calls.clear();
        start();
        updater->checkForUpdates();
        ASSERT_TRUE(waitFor("found 2.4.0")) << spoil;
        driver.lastChoice(UserChoice::install);
        ASSERT_TRUE(velto::test::spinUntil([&] { return driver.calls.back().startsWith("error "); }, 10000)) << spoil;
        driver.lastAcknowledgement();
        ASSERT_TRUE(idle());
        EXPECT_FALSE(driver.calls.contains("extract")) << spoil;
        EXPECT_TRUE(QDir(temp.file("versions")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << spoil;
        EXPECT_TRUE(relaunched.isEmpty()) << spoil;
        EXPECT_EQ(delegate.calls.back(), "finished with error") << spoil;
    }
}

TEST_F(FeedUpdaterTest, SkippingABuildSilencesItsBackgroundChecksOnly) {
    offer("101");
    start();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(waitFor("found 2.4.0"));
    driver.lastChoice(UserChoice::skip);
    ASSERT_TRUE(idle());
    driver.calls.clear();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(idle());
    EXPECT_EQ(driver.calls, QStringList{"dismiss"});
    updater->checkForUpdates();
    ASSERT_TRUE(waitFor("found 2.4.0")) << "asked for, the skipped build is offered";
    driver.lastChoice(UserChoice::dismiss);
    ASSERT_TRUE(idle());
}

TEST_F(FeedUpdaterTest, ARefusedCheckFetchesNothingAndStartRefusesUncheckableSetups) {
    offer("101");
    start();
    delegate.refuseBackground = true;
    updater->checkForUpdatesInBackground();
    EXPECT_FALSE(updater->sessionInProgress());
    EXPECT_EQ(delegate.calls, QStringList{"finished with error"});
    EXPECT_TRUE(driver.calls.isEmpty());

    FeedUpdater plain(options(QUrl("http://updates.example.test/feed.json")), driver, delegate);
    EXPECT_THROW(plain.start(), UpdaterError);
    auto noKey = options();
    noKey.publicKey = QStringLiteral("bm90IGEga2V5");
    FeedUpdater keyless(noKey, driver, delegate);
    EXPECT_THROW(keyless.start(), UpdaterError);
    EXPECT_FALSE(keyless.canCheckForUpdates());
}
