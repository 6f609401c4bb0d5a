// The tray menu and the window's commands, the close command's question, the root view's screen
// choice, the reminder's Record action and the termination signals.
#include "app/lifecycle/AppCommands.h"
#include "app/lifecycle/MenuBarContent.h"
#include "app/lifecycle/ReminderRecording.h"
#include "app/lifecycle/RootViewModel.h"
#include "app/lifecycle/TerminationSignals.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "permissions/PermissionCenter.h"
#include "platform/system/FakePermissionProbes.h"
#include "support/TaskWait.h"

#include <QSignalSpy>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::app;
using namespace velto::app::lifecycle;
using Kind = recorder::RecorderState::Kind;
using recorder::RecordingKind;

namespace {

QStringList ids(const std::vector<MenuItem>& items) {
    QStringList out;
    for (const MenuItem& item : items) out.push_back(item.type == MenuItem::Type::divider ? QStringLiteral("-") : item.id);
    return out;
}

QStringList titles(const std::vector<MenuItem>& items) {
    QStringList out;
    for (const MenuItem& item : items)
        if (item.type == MenuItem::Type::button) out.push_back(item.title);
    return out;
}

MenuInputs signedIn(Kind state = Kind::idle, RecordingKind kind = RecordingKind::meeting) {
    MenuInputs in;
    in.signedIn = true;
    in.email = QStringLiteral("dana@example.test");
    in.state = state;
    in.kind = kind;
    in.version = QStringLiteral("1.2 (34)");
    in.environment = QStringLiteral("development");
    return in;
}

}  // namespace

TEST(MenuBarContent, ItemsFollowTheAccountAndTheRecorder) {
    MenuInputs out;
    out.version = QStringLiteral("1.2 (34)");
    struct Case {
        const char* name;
        MenuInputs inputs;
        QStringList expected;
    };
    MenuInputs outWithUpdater = out;
    outWithUpdater.hasUpdater = true;
    const Case cases[] = {
        {"signed out", out, {"open", "-", "version", "-", "quit"}},
        {"signed out, updater", outWithUpdater, {"open", "-", "version", "updates", "-", "quit"}},
        {"idle", signedIn(), {"open", "start", "settings", "email", "-", "version", "-", "quit"}},
        {"failed", signedIn(Kind::failed), {"open", "start", "settings", "email", "-", "version", "-", "quit"}},
        {"meeting preparing", signedIn(Kind::preparing),
         {"open", "workspace", "livePanel", "mute", "listen", "end", "settings", "email", "-", "version", "-", "quit"}},
        {"voice note", signedIn(Kind::recording, RecordingKind::voiceNote),
         {"open", "workspace", "mute", "listen", "end", "settings", "email", "-", "version", "-", "quit"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ids(trayMenuItems(c.inputs)), c.expected) << c.name;

    const auto voice = titles(trayMenuItems(signedIn(Kind::recording, RecordingKind::voiceNote)));
    EXPECT_TRUE(voice.contains("mac.menu.bar.open_voice_note"));
    EXPECT_TRUE(voice.contains("mac.menu.bar.end_voice_note"));
    EXPECT_FALSE(voice.contains("mac.menu.bar.show_live_panel"));
    MenuInputs mutedPaused = signedIn(Kind::recording);
    mutedPaused.muted = true;
    mutedPaused.paused = true;
    const auto meeting = titles(trayMenuItems(mutedPaused));
    EXPECT_TRUE(meeting.contains("mac.menu.bar.unmute_microphone"));
    EXPECT_TRUE(meeting.contains("mac.menu.bar.start_listening"));
    EXPECT_TRUE(meeting.contains("mac.menu.bar.end_meeting"));

    // The e-mail and version rows are shown verbatim; the update item is disabled while it cannot check.
    const auto items = trayMenuItems(signedIn());
    EXPECT_EQ(items[3].title, "dana@example.test");
    EXPECT_EQ(versionLine(signedIn()), "Velto 1.2 (34) · development");
    EXPECT_EQ(versionLine(out), "Velto 1.2 (34) · unknown");
    EXPECT_FALSE(trayMenuItems(outWithUpdater)[3].enabled);
}

TEST(MenuBarContent, RecordingCommandsFollowTheRecorder) {
    EXPECT_EQ(ids(recordingCommands(signedIn(Kind::idle))), QStringList{"start"});
    EXPECT_EQ(ids(recordingCommands(signedIn(Kind::failed))), QStringList{"start"});
    EXPECT_EQ(ids(recordingCommands(signedIn(Kind::recording))), (QStringList{"end", "mute", "listen", "screenshot"}));
    const auto voice = recordingCommands(signedIn(Kind::finishing, RecordingKind::voiceNote));
    EXPECT_EQ(ids(voice), (QStringList{"end", "mute", "listen"}));
    EXPECT_EQ(voice[0].title, "mac.menu.commands.end_voice_note");
    EXPECT_EQ(voice[0].shortcut, "Ctrl+Shift+R");
}

// End is offered while it can act and shown disabled while it cannot: a meeting already finishing,
// or one still starting whose end was already asked (it ends as soon as it records).
TEST(MenuBarContent, EndIsDisabledWhileItCannotAct) {
    struct Case {
        Kind state;
        bool endAsked;
        bool enabled;
    };
    for (const Case c : {Case{Kind::recording, false, true}, Case{Kind::preparing, false, true},
                         Case{Kind::preparing, true, false}, Case{Kind::finishing, false, false}}) {
        MenuInputs in = signedIn(c.state);
        in.endAsked = c.endAsked;
        for (const auto& items : {trayMenuItems(in), recordingCommands(in)}) {
            const auto end = std::find_if(items.begin(), items.end(), [](const MenuItem& i) { return i.id == "end"; });
            ASSERT_NE(end, items.end());
            EXPECT_EQ(end->enabled, c.enabled) << int(c.state) << " asked " << c.endAsked;
        }
    }
}

TEST(MenuBarContent, ChangesAreAnnouncedOnlyWhenTheInputsDiffer) {
    MenuInputs now = signedIn();
    MenuBarContent content([&] { return now; });
    QSignalSpy changed(&content, &MenuBarContent::changed);
    content.refresh();
    EXPECT_EQ(changed.count(), 0);
    now.state = Kind::recording;
    content.refresh();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(content.items()[1].id, "workspace");
}

TEST(AppCommands, CloseClosesTheWindowWhileIdleAndAsksWhileARecordingIsBusy) {
    for (Kind state : {Kind::idle, Kind::failed, Kind::preparing, Kind::recording, Kind::finishing}) {
        const bool busy = state == Kind::preparing || state == Kind::recording || state == Kind::finishing;
        MenuBarContent content([] { return MenuInputs{}; });
        int closes = 0, terminates = 0, activations = 0;
        AppCommands commands(content, {[&] { return busy; }, [&] { ++activations; }, [&] { ++closes; }, [&] { ++terminates; }});
        commands.requestClose();
        EXPECT_EQ(closes, busy ? 0 : 1);
        EXPECT_EQ(commands.confirmingQuit(), busy);
        EXPECT_EQ(activations, busy ? 1 : 0);
        if (!busy) continue;
        commands.answerQuit(false);  // "keep": nothing changes
        EXPECT_FALSE(commands.confirmingQuit());
        EXPECT_EQ(terminates, 0);
        EXPECT_EQ(closes, 0);
        commands.requestClose();
        commands.answerQuit(true);  // "end": the delegate's gate
        EXPECT_EQ(terminates, 1);
        commands.answerQuit(true);  // no question open: nothing
        EXPECT_EQ(terminates, 1);
    }
}

namespace {

struct RootFixture {
    platform::system::FakePermissionProbes probes;
    Preferences preferences;
    std::unique_ptr<permissions::PermissionCenter> center;
    RootViewModel::AccountStatus status = RootViewModel::AccountStatus::signedIn;
    std::optional<QString> sso;
    int reloads = 0, permissionRefreshes = 0, dismissed = 0;
    std::function<void()> installed;
    std::unique_ptr<RootViewModel> model;

    explicit RootFixture(bool accessibility) {
        probes.microphoneStatus = platform::system::ProbeStatus::granted;
        probes.systemAudioStatus = platform::system::ProbeStatus::granted;
        probes.accessibility = accessibility;
        center = std::make_unique<permissions::PermissionCenter>(probes, preferences, Clock::system());
        center->refreshPermissions();
        RootViewModel::Ports ports;
        ports.status = [this] { return status; };
        ports.singleSignOnMessage = [this] { return sso; };
        ports.dismissSingleSignOn = [this] {
            ++dismissed;
            sso.reset();
        };
        ports.refreshSignedIn = [this] { ++reloads; };
        ports.refreshPermissions = [this] { ++permissionRefreshes; };
        ports.installOpenMainWindow = [this](std::function<void()> open) { installed = std::move(open); };
        ports.openMainWindow = [] {};
        model = std::make_unique<RootViewModel>(std::move(ports), *center, preferences);
    }
};

}  // namespace

TEST(RootViewModel, TheScreenFollowsTheAccountThenTheReviewThenReadiness) {
    using S = RootViewModel::Screen;
    using A = RootViewModel::AccountStatus;
    RootFixture f(true);
    for (auto [status, screen] : {std::pair{A::loading, S::progress}, std::pair{A::signedOut, S::signIn}}) {
        f.status = status;
        f.model->refresh();
        EXPECT_EQ(f.model->screen(), screen);
    }
    // Everything granted, review never completed: straight to readiness, then the shell.
    f.status = A::signedIn;
    f.model->refresh();
    EXPECT_EQ(f.model->screen(), S::readiness);
    f.model->continueFromReadiness();
    EXPECT_EQ(f.model->screen(), S::shell);
    EXPECT_EQ(f.preferences.boolValue(RootViewModel::kReadinessReviewedKey), true);
    // A refused start asks for the review again.
    f.center->setReviewRequested(true);
    EXPECT_EQ(f.model->screen(), S::permissions);
}

TEST(RootViewModel, TheReviewStaysAfterTheGrantUntilTheUserContinues) {
    RootFixture f(false);
    EXPECT_EQ(f.model->screen(), RootViewModel::Screen::permissions);
    f.probes.accessibility = true;
    f.center->refreshPermissions();
    ASSERT_TRUE(f.center->essentialsGranted());
    f.model->refresh();
    EXPECT_EQ(f.model->screen(), RootViewModel::Screen::permissions);
    f.model->continueFromPermissions();
    EXPECT_TRUE(f.center->hasCompletedReview());
    EXPECT_EQ(f.model->screen(), RootViewModel::Screen::readiness);
}

TEST(RootViewModel, SheetActivationAndTheWindowAction) {
    RootFixture f(true);
    f.sso = QStringLiteral("Your workspace requires single sign-on");
    f.status = RootViewModel::AccountStatus::signedOut;
    f.model->refresh();
    EXPECT_FALSE(f.model->singleSignOnSheet()) << "never while signed out";
    f.status = RootViewModel::AccountStatus::signedIn;
    f.model->refresh();
    EXPECT_TRUE(f.model->singleSignOnSheet());
    f.model->closeSingleSignOnSheet();
    EXPECT_EQ(f.dismissed, 1);
    EXPECT_FALSE(f.model->singleSignOnSheet());

    f.model->becameActive();
    EXPECT_EQ(f.reloads, 1);
    EXPECT_EQ(f.permissionRefreshes, 1);
    f.status = RootViewModel::AccountStatus::signedOut;
    f.model->becameActive();
    EXPECT_EQ(f.reloads, 1) << "signed out: only the permissions";
    EXPECT_EQ(f.permissionRefreshes, 2);

    EXPECT_FALSE(f.installed);
    f.model->appeared();
    EXPECT_TRUE(f.installed);
}

// A start that set an unreadable database aside says so once, naming where the file went; a start
// that opened its database says nothing.
TEST(RootViewModel, TheDatabaseNoticeNamesTheFileSetAsideUntilClosed) {
    platform::system::FakePermissionProbes probes;
    Preferences preferences;
    permissions::PermissionCenter center(probes, preferences, Clock::system());
    const QString setAside = QStringLiteral("/home/dana/.local/share/Velto/velto-unreadable-1734480000000.sqlite");
    for (const QString& moved : {QString(), setAside}) {
        RootViewModel::Ports ports;
        ports.status = [] { return RootViewModel::AccountStatus::signedOut; };
        ports.databaseSetAside = [moved] { return moved; };
        RootViewModel model(std::move(ports), center, preferences);
        QSignalSpy changed(&model, &RootViewModel::databaseNoticeChanged);
        if (moved.isEmpty()) {
            EXPECT_TRUE(model.databaseNotice().isEmpty());
            continue;
        }
        EXPECT_EQ(model.databaseNotice(), strings::format("mac.database.set_aside.message", {setAside}));
        EXPECT_TRUE(model.databaseNotice().contains(setAside));
        EXPECT_TRUE(model.databaseNotice().startsWith(QStringLiteral("Velto couldn't read its database")));
        model.dismissDatabaseNotice();
        EXPECT_TRUE(model.databaseNotice().isEmpty());
        model.dismissDatabaseNotice();
        EXPECT_EQ(changed.count(), 1);
    }
}

namespace {

struct ReminderFixture {
    std::optional<QString> current = QStringLiteral("usr_a");
    std::optional<QString> owner = QStringLiteral("usr_a");
    bool capturing = false;
    bool switchSucceeds = true;
    int followAfterWaits = 3;  // the library follows the switch after this many waits (-1: never)
    int waits = 0;
    std::vector<QString> switches, starts;

    ReminderRecording recording() {
        ReminderRecording r;
        r.signedInUserId = [this] { return current; };
        r.isCapturing = [this] { return capturing; };
        r.isOtherAccount = [](const QString& id) { return id == QLatin1String("usr_b"); };
        r.switchTo = [this](QString id) -> QCoro::Task<bool> {
            switches.push_back(id);
            if (switchSucceeds) current = id;
            co_return switchSucceeds;
        };
        r.libraryOwner = [this] { return owner; };
        r.startMeeting = [this](const QString& title) { starts.push_back(title); };
        r.wait = [this]() -> QCoro::Task<void> {
            ++waits;
            if (waits == followAfterWaits) owner = current;
            co_return;
        };
        return r;
    }
    void run(std::optional<QString> user) { ASSERT_TRUE(test::runToEnd(recording().run(QStringLiteral("Design sync"), user), 2000)); }
};

}  // namespace

TEST(ReminderRecording, CasesOfTheReminderAccount) {
    struct Case {
        const char* name;
        std::optional<QString> user;
        bool capturing;
        bool switchSucceeds;
        int followAfter;
        size_t switches;
        size_t starts;
        int waits;
    };
    const Case cases[] = {
        {"no user id", std::nullopt, true, true, 3, 0, 1, 0},
        {"the signed-in user, while recording", QStringLiteral("usr_a"), true, true, 3, 0, 1, 0},
        {"another account during a capture", QStringLiteral("usr_b"), true, true, 3, 0, 0, 0},
        {"nobody on this computer", QStringLiteral("usr_z"), false, true, 3, 0, 0, 0},
        {"another account", QStringLiteral("usr_b"), false, true, 3, 1, 1, 3},
        {"the switch fails", QStringLiteral("usr_b"), false, false, 3, 1, 0, 0},
        {"the library never follows", QStringLiteral("usr_b"), false, true, -1, 1, 0, 40},
        {"the library follows at the last wait", QStringLiteral("usr_b"), false, true, 40, 1, 1, 40},
    };
    for (const Case& c : cases) {
        ReminderFixture f;
        f.capturing = c.capturing;
        f.switchSucceeds = c.switchSucceeds;
        f.followAfterWaits = c.followAfter;
        f.run(c.user);
        EXPECT_EQ(f.switches.size(), c.switches) << c.name;
        EXPECT_EQ(f.starts.size(), c.starts) << c.name;
        EXPECT_EQ(f.waits, c.waits) << c.name;
        if (!f.starts.empty()) EXPECT_EQ(f.starts.front(), "Design sync") << c.name;
    }
}

TEST(TerminationSignals, ASignalArrivesOnTheEventLoop) {
    TerminationSignals signals_;
    ASSERT_TRUE(signals_.isInstalled());
    QSignalSpy received(&signals_, &TerminationSignals::received);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    ASSERT_TRUE(test::spinUntil([&] { return received.count() == 2; }, 2000));
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGINT);
}
