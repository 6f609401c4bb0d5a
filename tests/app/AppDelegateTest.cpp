// The delegate's quit gate and its routing of links, and the settings links' parser.
#include "LifecycleFakes.h"
#include "app/lifecycle/AppDelegate.h"
#include "app/lifecycle/AppLinks.h"
#include "core/Preferences.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::app;
using namespace velto::app::lifecycle;
using Kind = recorder::RecorderState::Kind;

namespace {

const QString kScheme = QStringLiteral("velto.mac");

struct DelegateFixture {
    Preferences preferences;
    detection::prompts::CaptureCoordinator capture;
    test::GatedRecorder recorder;
    int quits = 0, activations = 0, windowOpens = 0;
    std::vector<QString> signIns, offered;
    bool signInWaits = true;
    std::unique_ptr<AppDelegate> delegate;

    explicit DelegateFixture(bool withRecorder = true) {
        if (withRecorder) capture.recorder = &recorder;
        capture.openMainWindow = [this] { ++windowOpens; };
        AppDelegate::Hooks hooks;
        hooks.quit = [this] { ++quits; };
        hooks.activate = [this] { ++activations; };
        hooks.completeSignIn = [this](const QUrl& url) {
            // As the sign-in bridge does, it claims only its own callbacks.
            if (url.scheme() != kScheme || url.host(QUrl::FullyEncoded) != QLatin1String("auth")) return false;
            signIns.push_back(url.toString());
            return signInWaits;
        };
        hooks.offerToIntegrations = [this](const QUrl& url) {
            offered.push_back(url.toString());
            return url.toString().endsWith(QLatin1String("://integrations?status=connected"));
        };
        delegate = std::make_unique<AppDelegate>(capture, kScheme, preferences, std::move(hooks));
    }
};

}  // namespace

TEST(AppDelegateQuit, IdleOrFailedOrWithoutARecorderQuitsAtOnce) {
    for (Kind state : {Kind::idle, Kind::failed}) {
        DelegateFixture f;
        f.recorder.state = state;
        f.delegate->requestTerminate();
        EXPECT_EQ(f.quits, 1);
        EXPECT_EQ(f.recorder.stops, 0);
    }
    DelegateFixture bare(false);
    EXPECT_EQ(bare.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::terminateNow);
}

TEST(AppDelegateQuit, ABusyRecorderIsStoppedOnceWithTheQuickFinishThenVeltoQuits) {
    for (Kind state : {Kind::recording, Kind::finishing}) {
        DelegateFixture f;
        f.recorder.state = state;
        f.delegate->requestTerminate();
        EXPECT_EQ(f.quits, 0) << "refused while busy";
        EXPECT_TRUE(f.delegate->quittingAfterSave());
        // Further requests during the save (tray Quit, a signal, the session's end) start no second stop.
        f.delegate->requestTerminate();
        f.delegate->requestTerminate();
        EXPECT_EQ(f.recorder.stops, 1);
        EXPECT_EQ(f.recorder.stopOptions, std::vector<bool>{false});
        f.recorder.release();
        ASSERT_TRUE(test::spinUntil([&] { return f.quits == 1; }, 2000));
        EXPECT_FALSE(f.delegate->quittingAfterSave());
        EXPECT_EQ(f.windowOpens, 0);
    }
}

// A stop leaves a start that is still preparing alone: quitting ends the preparation, then quits.
TEST(AppDelegateQuit, APreparingRecorderEndsItsPreparationThenVeltoQuits) {
    DelegateFixture f;
    f.recorder.state = Kind::preparing;
    f.delegate->requestTerminate();
    EXPECT_EQ(f.quits, 0) << "refused while preparing";
    EXPECT_TRUE(f.delegate->quittingAfterSave());
    f.delegate->requestTerminate();  // the tray's Quit during the wait starts nothing more
    EXPECT_EQ(f.recorder.preparationsEnded, 1);
    f.recorder.release();
    ASSERT_TRUE(test::spinUntil([&] { return f.quits == 1; }, 2000));
    EXPECT_EQ(f.recorder.state, Kind::idle);
    EXPECT_FALSE(f.delegate->quittingAfterSave());
    EXPECT_EQ(f.windowOpens, 0);
}

TEST(AppDelegateQuit, ARecorderLeftBusyShowsTheWindowAndVeltoStays) {
    DelegateFixture f;
    f.recorder.state = Kind::recording;
    f.recorder.finishesStop = false;
    f.delegate->requestTerminate();
    f.recorder.release();
    ASSERT_TRUE(test::spinUntil([&] { return !f.delegate->quittingAfterSave(); }, 2000));
    EXPECT_EQ(f.quits, 0);
    EXPECT_EQ(f.windowOpens, 1);
    EXPECT_GE(f.activations, 1);
    // The user can quit again: a new save starts.
    f.delegate->requestTerminate();
    EXPECT_EQ(f.recorder.stops, 2);
}

TEST(AppDelegateLinks, ASettingsAndAnAuthLinkInOneBatchAreHandledInOrder) {
    DelegateFixture f;
    std::vector<QString> order;
    QObject::connect(&f.capture, &detection::prompts::CaptureCoordinator::openSettingsRequested, [&] { order.push_back("settings"); });
    f.delegate->openURLs({kScheme + "://settings/meetings/call-detection", kScheme + "://auth?code=abc"});
    order.push_back(f.signIns.empty() ? QString() : QStringLiteral("auth"));
    EXPECT_EQ(order, (std::vector<QString>{"settings", "auth"}));
    EXPECT_EQ(f.signIns, std::vector<QString>{kScheme + "://auth?code=abc"});
    const auto pending = detection::prompts::pendingSettingsRequest().take();
    ASSERT_TRUE(pending && *pending);
    EXPECT_EQ(**pending, (detection::prompts::SettingsDestination{"meetings", QStringLiteral("call-detection")}));
    EXPECT_EQ(f.windowOpens, 1);
    EXPECT_TRUE(f.offered.empty());
}

TEST(AppDelegateLinks, OnlyTheExactSchemeAndHostAuthReachTheSignIn) {
    struct Case {
        QString link;
        bool signIn;
        bool offered;
    };
    const Case cases[] = {
        {kScheme + "://auth?code=1", true, false},
        {kScheme + "://Auth?code=1", false, true},
        {"Velto.mac://auth?code=1", false, true},
        {"other://auth?code=1", false, true},
        {kScheme + ":auth", false, true},
        {kScheme + "://auth.evil.test/?code=1", false, true},
        {"auth", false, true},
        {kScheme + "://integrations?status=connected", false, true},
    };
    for (const Case& c : cases) {
        DelegateFixture f;
        f.delegate->openURLs({c.link});
        EXPECT_EQ(!f.signIns.empty(), c.signIn) << c.link.toStdString();
        EXPECT_EQ(!f.offered.empty(), c.offered) << c.link.toStdString();
    }
    // A sign-in link while none waits is dropped, and Velto still comes forward; an accepted
    // integration callback brings it forward too.
    DelegateFixture f;
    f.signInWaits = false;
    f.delegate->openURLs({kScheme + "://auth?code=1"});
    EXPECT_EQ(f.activations, 1);
    f.delegate->openURLs({kScheme + "://integrations?status=connected", kScheme + "://elsewhere"});
    EXPECT_EQ(f.activations, 2);
}

TEST(AppLinks, SettingsDestinations) {
    using D = SettingsLink;
    struct Case {
        QString link;
        std::optional<D> expected;
    };
    const Case cases[] = {
        {"settings/meetings/call-detection", D{"meetings", QStringLiteral("call-detection")}},
        {"settings/general/call-detection", D{"meetings", QStringLiteral("call-detection")}},
        {"settings/calendar", D{"connections", std::nullopt}},
        {"settings/calendar/calendars", D{"connections", QStringLiteral("calendars")}},
        {"settings/privacy/nonsense", D{"privacy", std::nullopt}},
        {"settings/help/about/extra", D{"help", QStringLiteral("about")}},
        {"settings//general", D{"general", std::nullopt}},
        {"settings/general?x=1#y", D{"general", std::nullopt}},
        {"settings", std::nullopt},
        {"settings/", std::nullopt},
        {"settings/nonsense", std::nullopt},
        {"settings/General", std::nullopt},
        {"Settings/general", std::nullopt},
        {"auth/general", std::nullopt},
    };
    for (const Case& c : cases) {
        const AppLink link = AppLink::parse(kScheme + "://" + c.link);
        EXPECT_EQ(settingsDestination(link, kScheme), c.expected) << c.link.toStdString();
    }
    EXPECT_EQ(settingsDestination(AppLink::parse("other://settings/general"), kScheme), std::nullopt);
    EXPECT_EQ(settingsDestination(AppLink::parse("settings/general"), kScheme), std::nullopt);
}

TEST(AppLinks, PartsAreReadAsWritten) {
    const AppLink link = AppLink::parse(QStringLiteral("Velto.Mac://user@Auth:99/a%2Fb?q#f"));
    EXPECT_EQ(link.scheme, "Velto.Mac");
    EXPECT_TRUE(link.hasHost);
    EXPECT_EQ(link.host, "Auth");
    EXPECT_EQ(link.path, "/a%2Fb");
    EXPECT_EQ(link.pathComponents(), QStringList{"a/b"});
    EXPECT_TRUE(AppLink::parse(QStringLiteral("1x://auth")).scheme.isEmpty());
    EXPECT_FALSE(AppLink::parse(QStringLiteral("velto.mac:///settings")).hasHost);
}

TEST(AppDelegateLaunch, LaunchSetsTheIconMakesThePanelAppliesTheAppearanceAndActivates) {
    struct Case {
        const char* stored;
        AppAppearance expected;
    };
    for (const Case c : {Case{"light", AppAppearance::light}, Case{"dark", AppAppearance::dark},
                         Case{"Dark", AppAppearance::system}, Case{nullptr, AppAppearance::system}}) {
        Preferences preferences;
        if (c.stored) preferences.setValue("app.appearance", c.stored);
        EXPECT_EQ(storedAppearance(preferences), c.expected);
    }
    DelegateFixture f;
    int panels = 0;
    f.capture.makePanel = [&]() -> std::unique_ptr<detection::prompts::LivePanelPort> {
        ++panels;
        return nullptr;
    };
    std::vector<QString> steps;
    AppDelegate::Hooks hooks;
    hooks.applyIcon = [&] { steps.push_back("icon"); };
    hooks.applyAppearance = [&](AppAppearance) { steps.push_back(panels ? "appearance after panel" : "appearance"); };
    hooks.activate = [&] { steps.push_back("activate"); };
    AppDelegate delegate(f.capture, kScheme, f.preferences, std::move(hooks));
    delegate.launchFinished();
    EXPECT_EQ(steps, (std::vector<QString>{"icon", "appearance after panel", "activate"}));
}
