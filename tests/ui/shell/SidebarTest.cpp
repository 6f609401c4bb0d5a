// The sidebar's models: the section rows and the account cell, the account and workspace
// switcher (over the account store on the fake service, and over in-memory accounts), and the
// capture area over the capture coordinator.
#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "fakes/FakeVeltoService.h"
#include "support/TaskWait.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/SidebarModel.h"
#include "ui/shell/SidebarStandIns.h"
#include "ui/shell/SidebarStoreAccounts.h"
#include "ui/shell/ShellPreviewFixture.h"
#include "api/VeltoClient.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::ui::shell;
using RecorderState = CaptureRecorder::State;
using RecorderKind = CaptureRecorder::Kind;

namespace {

accounts::model::AccountState adaState(std::optional<accounts::model::AccountState::Organization> organization = std::nullopt) {
    accounts::model::AccountState state;
    state.user.id = QStringLiteral("user-1");
    state.user.firstName = QStringLiteral("Ada");
    state.user.lastName = QStringLiteral("Lovelace");
    state.user.email = QStringLiteral("ada@example.com");
    state.organization = organization;
    return state;
}

// The recorder, permissions and live panel as the capture coordinator sees them.
class PortRecorder : public detection::prompts::RecorderPort {
public:
    recorder::RecorderState::Kind state = recorder::RecorderState::Kind::idle;
    recorder::RecordingKind recording = recorder::RecordingKind::meeting;
    std::vector<recorder::RecordingKind> starts;
    recorder::RecorderState::Kind stateKind() const override { return state; }
    recorder::RecordingKind kind() const override { return recording; }
    std::optional<QUuid> meetingId() const override { return std::nullopt; }
    std::optional<QUuid> lastFinished() const override { return std::nullopt; }
    void noteCallApp(CallApp) override {}
    QCoro::Task<> start(std::optional<QString>, recorder::RecordingKind kind, std::optional<QString>,
                        std::optional<QString>, std::optional<CallApp>) override {
        starts.push_back(kind);
        co_return;
    }
    QCoro::Task<> stop(bool) override { co_return; }
};
class Gate : public detection::prompts::PermissionGate {
public:
    bool granted = true;
    void refreshPermissions() override {}
    bool essentialsGranted() const override { return granted; }
    bool microphoneGranted() const override { return granted; }
    void setReviewRequested(bool) override {}
};
class Panel : public detection::prompts::LivePanelPort {
public:
    int* shows;
    int* outs;
    Panel(int* s, int* o) : shows(s), outs(o) {}
    void show(bool) override { ++*shows; }
    void showWithoutActivating() override {}
    void orderOut() override { ++*outs; }
    bool isHiddenFromShare() const override { return false; }
    void setHiddenFromShare(bool) override {}
    void setExcludedFromCapture(bool) override {}
    void registerPanelHotKeys() override {}
};

// The preview shell with its sidebar over in-memory accounts and recorder; its coordinator gets
// a recorder, permissions and a live panel that the test sets.
struct SidebarRig {
    ShellFixture fixture;
    SidebarStage& stage = fixture.sidebarStage();
    MemorySidebarAccounts& accounts = stage.accounts;
    MemoryCaptureRecorder& recorder = stage.recorder;
    MemoryMeetingWorkspaceModel& workspace = stage.workspace;
    ShellController* shell = fixture.controller();
    SidebarModel* sidebar = stage.sidebar.get();
    PortRecorder port;
    Gate gate;
    bool signedIn = true;
    int panelShows = 0, panelOuts = 0;

    SidebarRig() {
        detection::prompts::pendingSettingsRequest().take();
        auto& capture = stage.capture;
        capture.recorder = &port;
        capture.permissions = &gate;
        capture.signedIn = [this] { return signedIn; };
        capture.makePanel = [this] { return std::make_unique<Panel>(&panelShows, &panelOuts); };
        auto state = adaState(accounts::model::AccountState::Organization{"org-1", "Analytical", "team"});
        state.capabilities = std::map<QString, bool>{{"meetings.view", true}, {"notes.view", true}};
        accounts.setState(state);
        accounts.setWorkspaces({});
    }
    ~SidebarRig() { detection::prompts::pendingSettingsRequest().take(); }
    // The recorder as both the coordinator and the capture area see it.
    void record(RecorderState state, RecorderKind kind = RecorderKind::meeting, bool paused = false, bool preparing = false) {
        port.state = state;
        port.recording = kind;
        recorder.set(state, kind, paused, preparing);
    }
    QStringList rawSections() const {
        QStringList list;
        for (const QVariant& s : sidebar->sections()) list << s.toMap().value("raw").toString();
        return list;
    }
    CaptureAreaModel& area() const { return *sidebar->capture(); }
};

// ---- Sidebar

TEST(SidebarModelTest, SectionsFollowTheCapabilities) {
    struct Case {
        const char* name;
        std::optional<std::map<QString, bool>> capabilities;
        bool signedIn;
        QStringList sections;
    };
    const QStringList all{"Home", "Chat", "Folders"}, two{"Home", "Folders"};
    const std::vector<Case> cases = {
        {"both", std::map<QString, bool>{{"meetings.view", true}, {"notes.view", true}}, true, all},
        {"notes denied", std::map<QString, bool>{{"meetings.view", true}, {"notes.view", false}}, true, two},
        {"meetings absent", std::map<QString, bool>{{"notes.view", true}}, true, two},
        {"no map", std::nullopt, true, all},
        {"empty map", std::map<QString, bool>{}, true, two},
        {"signed out", std::map<QString, bool>{}, false, all},
    };
    for (const auto& c : cases) {
        SidebarRig rig;
        const QStringList before = rig.rawSections();
        QSignalSpy changed(rig.sidebar, &SidebarModel::sectionsChanged);
        auto state = adaState();
        state.capabilities = c.capabilities;
        rig.accounts.setState(c.signedIn ? std::optional(state) : std::nullopt);
        EXPECT_EQ(rig.rawSections(), c.sections) << c.name;
        EXPECT_EQ(changed.count(), c.sections == before ? 0 : 1) << c.name;  // only a changed list notifies
    }
    SidebarRig rig;
    const auto first = rig.sidebar->sections().first().toMap();
    EXPECT_EQ(first.value("icon").toString(), QStringLiteral("sidebar-house-line-bold"));
    EXPECT_EQ(first.value("title").toString(), strings::text("mac.sidebar.section.home"));
    EXPECT_EQ(rig.sidebar->selection(), "Home");
    rig.shell->setSelection(std::nullopt);
    EXPECT_TRUE(rig.sidebar->selection().isEmpty());
}

TEST(SidebarModelTest, ChoosingARowReturnsToTheSectionRoot) {
    SidebarRig rig;
    rig.shell->select("Folders");
    rig.shell->router()->openFolder("f1");
    rig.shell->router()->openFolder("f2");
    rig.sidebar->choose("Folders");
    EXPECT_TRUE(rig.shell->router()->path().isEmpty());
    EXPECT_FALSE(rig.shell->router()->lastChangeAnimated());
    EXPECT_EQ(rig.shell->selectionRaw(), "Folders");
    rig.shell->router()->openFolder("f1");
    rig.sidebar->choose("Home");
    EXPECT_TRUE(rig.shell->router()->path().isEmpty());
    EXPECT_EQ(rig.shell->selectionRaw(), "Home");
    rig.sidebar->choose("nonsense");
    EXPECT_EQ(rig.shell->selectionRaw(), "Home");
}

TEST(SidebarModelTest, TheAccountCellNamesTheUserAndWorkspace) {
    using Org = accounts::model::AccountState::Organization;
    struct Case {
        const char* name;
        std::optional<Org> organization;
        bool signedIn;
        QString userName, label;
    };
    const std::vector<Case> cases = {
        {"personal", Org{"o", "Ada's own", "personal"}, true, "Ada Lovelace", strings::text("mac.sidebar.workspace.personal")},
        {"team", Org{"o", "Analytical", "team"}, true, "Ada Lovelace", "Analytical"},
        {"kind not exactly personal", Org{"o", "Analytical", "Personal"}, true, "Ada Lovelace", "Analytical"},
        {"no organisation", std::nullopt, true, "Ada Lovelace", ""},
        {"signed out", std::nullopt, false, "", ""},
    };
    for (const auto& c : cases) {
        SidebarRig rig;
        rig.accounts.setState(c.signedIn ? std::optional(adaState(c.organization)) : std::nullopt);
        EXPECT_EQ(rig.sidebar->userName(), c.userName) << c.name;
        EXPECT_EQ(rig.sidebar->workspaceLabel(), c.label) << c.name;
        EXPECT_EQ(rig.sidebar->accountAccessibleName(), strings::format("mac.sidebar.account.open_settings", {c.userName}));
    }
}

TEST(SidebarModelTest, TheInitialIsTheFirstPerceivedCharacterUpperCased) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ada"), QStringLiteral("A")},
        {QString(), QString()},
        {QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")},
        {QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467 family"), QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467")},
        {QStringLiteral("\U0001D4D0bc"), QStringLiteral("\U0001D4D0")},
        {QStringLiteral("ß"), QStringLiteral("SS")},
    };
    for (const auto& [name, initial] : cases) EXPECT_EQ(SidebarModel::initialOf(name), initial) << name.toStdString();
}

TEST(SidebarModelTest, TheSwitchersSettingsStepClosesItEmptiesThePathAndRequestsSettings) {
    SidebarRig rig;
    rig.shell->router()->openFolder("f1");
    rig.sidebar->toggleSwitcher();
    EXPECT_TRUE(rig.sidebar->showingSwitcher());
    rig.sidebar->switcher()->openAccountSettings();
    EXPECT_FALSE(rig.sidebar->showingSwitcher());
    EXPECT_TRUE(rig.shell->router()->path().isEmpty());
    EXPECT_EQ(rig.shell->selectionRaw(), "Settings");
    EXPECT_EQ(rig.shell->settingsCategory(), "account");
    EXPECT_FALSE(detection::prompts::pendingSettingsRequest().requested);  // the shell took it
    rig.sidebar->toggleSwitcher();
    rig.sidebar->toggleSwitcher();
    EXPECT_FALSE(rig.sidebar->showingSwitcher());
}

// ---- Switcher over in-memory accounts

TEST(AccountSwitcherTest, RowsSecondLinesAndMarks) {
    SidebarRig rig;
    auto& s = *rig.sidebar->switcher();
    rig.accounts.setWorkspaces({{"org-1", "Analytical", "team"}, {"org-2", "Own", std::optional<QString>("personal")}, {"org-3", "Kindless", std::nullopt}});
    ASSERT_EQ(s.count(), 3);
    EXPECT_TRUE(s.rows()[0].current);
    EXPECT_FALSE(s.rows()[1].current);
    EXPECT_EQ(s.rows()[0].secondLine, strings::text("mac.settings.workspace.team"));
    EXPECT_EQ(s.rows()[1].secondLine, strings::text("mac.settings.workspace.personal"));
    EXPECT_EQ(s.rows()[2].secondLine, strings::text("mac.settings.workspace.team"));
    EXPECT_TRUE(s.data(s.index(0), AccountSwitcherModel::ShowsCheckRole).toBool());
    EXPECT_FALSE(s.data(s.index(1), AccountSwitcherModel::ShowsCheckRole).toBool());

    OtherAccount listed{"u2", QString("grace@example.com"), "Grace", {{"w1", "Compilers", "team"}, {"w2", "Navy", "team"}}, std::nullopt, false};
    OtherAccount last{"u3", std::nullopt, "Alan", {}, WorkspaceSummary{"w3", "Bletchley", std::nullopt}, true};
    OtherAccount none{"u4", QString("x@example.com"), "X", {}, std::nullopt, false};
    rig.accounts.setOtherAccounts({listed, last, none});
    ASSERT_EQ(s.count(), 6);
    EXPECT_EQ(s.rows()[0].secondLine, "ada@example.com");  // with other accounts: the e-mail
    EXPECT_EQ(s.rows()[3].secondLine, "grace@example.com");
    EXPECT_EQ(s.rows()[5].name, "Bletchley");
    EXPECT_EQ(s.rows()[5].secondLine, strings::text("mac.settings.accounts.sign_in_again"));
    EXPECT_TRUE(s.data(s.index(5), AccountSwitcherModel::WarningRole).toBool());

    // Without the active account's workspaces, nothing of the group shows.
    rig.accounts.setWorkspaces({});
    EXPECT_EQ(s.count(), 0);
    EXPECT_FALSE(s.showsWorkspaces());
}

TEST(AccountSwitcherTest, ShownRefreshesAndLoadsOnlyWhenEmpty) {
    SidebarRig rig;
    auto& s = *rig.sidebar->switcher();
    rig.accounts.loadable = {{"org-1", "Analytical", "team"}};
    s.shown();
    EXPECT_EQ(rig.accounts.refreshes, 1);
    EXPECT_EQ(rig.accounts.loads, 1);
    EXPECT_EQ(s.count(), 1);
    s.shown();
    EXPECT_EQ(rig.accounts.refreshes, 2);
    EXPECT_EQ(rig.accounts.loads, 1);
}

TEST(AccountSwitcherTest, KeysOfOtherAccountsComparePairsNotJoinedText) {
    SidebarRig rig;
    auto& s = *rig.sidebar->switcher();
    rig.accounts.setWorkspaces({{"org-1", "Analytical", "team"}});
    rig.accounts.setOtherAccounts({OtherAccount{"ab", QString("ab@example.com"), "AB", {{"c", "C", "team"}}, std::nullopt, false},
                                   OtherAccount{"a", QString("a@example.com"), "A", {{"bc", "BC", "team"}}, std::nullopt, false}});
    rig.accounts.hold = true;
    s.choose(1);
    EXPECT_EQ(s.switchingWorkspaceID(), "c");
    EXPECT_TRUE(s.data(s.index(1), AccountSwitcherModel::ShowsProgressRole).toBool());
    EXPECT_FALSE(s.data(s.index(2), AccountSwitcherModel::ShowsProgressRole).toBool());
    EXPECT_FALSE(s.rowEnabled(2));
    EXPECT_TRUE(s.rowEnabled(0));  // the current row stays enabled
    rig.accounts.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.switching(); }));
    EXPECT_EQ(rig.accounts.switches, (std::vector<QString>{"ab/c"}));
}

TEST(AccountSwitcherTest, AFailedSwitchOfTheActiveAccountKeepsTheMenuOpenWithTheMessage) {
    SidebarRig rig;
    auto& s = *rig.sidebar->switcher();
    rig.accounts.setWorkspaces({{"org-1", "Analytical", "team"}, {"org-2", "Engines", "team"}});
    rig.sidebar->toggleSwitcher();
    s.shown();
    rig.accounts.failWith = QStringLiteral("the service said no");
    s.choose(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.switching(); }));
    EXPECT_TRUE(rig.sidebar->showingSwitcher());
    EXPECT_EQ(s.switchFailure(), strings::format("mac.settings.accounts.switch_failed", {"the service said no"}));
    // Closing and showing again starts clean.
    s.closed();
    s.shown();
    EXPECT_TRUE(s.switchFailure().isEmpty());
}

TEST(AccountSwitcherTest, AnAnswerAfterTheMenuClosedChangesOnlyTheStore) {
    SidebarRig rig;
    auto& s = *rig.sidebar->switcher();
    rig.accounts.setWorkspaces({{"org-1", "Analytical", "team"}, {"org-2", "Engines", "team"}});
    s.shown();
    rig.accounts.hold = true;
    rig.accounts.failWith = QStringLiteral("late");
    s.choose(1);
    s.closed();
    s.shown();
    rig.accounts.release();
    QTest::qWait(10);
    EXPECT_TRUE(s.switchFailure().isEmpty());
    EXPECT_FALSE(s.switching());
}

// ---- Switcher over the account store on the fake service

class SwitcherStoreTest : public ::testing::Test {
protected:
    SwitcherStoreTest() {
        EXPECT_TRUE(service.listen());
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(), keys,
                                                    QStringLiteral("en"));
        accountService = std::make_unique<accounts::ClientAccountService>(*client);
        store = std::make_unique<accounts::AccountStore>(*accountService, parked, &defaults);
        adaOrg = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).organizationId;
        bobOrg = service.addUser(QStringLiteral("bob@example.com"), QStringLiteral("pw")).organizationId;
        ada = service.userByEmail(QStringLiteral("ada@example.com"))->id;
        service.state["organizations"] = nlohmann::json::array(
            {{{"id", adaOrg.toStdString()}, {"name", "Personal"}, {"kind", "personal"}},
             {{"id", "org_team"}, {"name", "Engines"}, {"kind", "team"}}});
        accounts = std::make_unique<SidebarStoreAccounts>(*store);
        switcher = std::make_unique<AccountSwitcherModel>(*accounts, &recorder);
        switcher->open = [this](const QString& category) { opened << category; };
        switcher->dismiss = [this] { ++dismissals; };
    }
    void signIn(const QString& email) {
        test::waitOrThrow(store->signIn(email, QStringLiteral("pw")));
        if (auto link = store->deviceLink()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return link->finished; }));
        }
    }
    // The service lists no device sessions: other accounts are checked through their own clients.
    void noDeviceSessions() {
        service.http().script("GET", service.v1(QStringLiteral("auth/device/accounts")),
                              fakes::HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No")), 100);
    }
    int rowOf(const QString& workspaceId, bool own) const {
        for (int i = 0; i < switcher->count(); ++i) {
            const auto& row = switcher->rows()[size_t(i)];
            if (row.key.workspaceId == workspaceId && row.key.userId.has_value() != own) return i;
        }
        return -1;
    }
    void showAndSettle() {
        switcher->shown();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store->workspaces().empty(); }));
        QTest::qWait(50);
    }
    void slowSelect(int status = 200) {
        service.http().script("POST", service.v1(QStringLiteral("auth/select-organization")),
                              [this, status](const fakes::HttpRequest& request) {
                                  if (status != 200)
                                      return fakes::HttpResponse::error(status, QStringLiteral("server_error"),
                                                                        QStringLiteral("The service stumbled")).after(100);
                                  return service.http().routeAnswer(request).after(100);
                              });
    }
    int selects() { return int(service.http().requests("POST", service.v1(QStringLiteral("auth/select-organization"))).size()); }

    fakes::FakeVeltoService service;
    std::shared_ptr<api::InMemoryTokenStore> tokens = std::make_shared<api::InMemoryTokenStore>();
    std::shared_ptr<api::InMemoryDeviceKeyStore> keys = std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-1"));
    std::unique_ptr<api::VeltoClient> client;
    std::unique_ptr<accounts::ClientAccountService> accountService;
    std::shared_ptr<accounts::MemoryParkedAccountStore> parked = std::make_shared<accounts::MemoryParkedAccountStore>();
    Preferences defaults;
    std::unique_ptr<accounts::AccountStore> store;
    std::unique_ptr<SidebarStoreAccounts> accounts;
    MemoryCaptureRecorder recorder;
    std::unique_ptr<AccountSwitcherModel> switcher;
    QStringList opened;
    int dismissals = 0;
    QString ada, adaOrg, bobOrg;
};

TEST_F(SwitcherStoreTest, WhileRecordingOnlyTheCurrentRowAndTheSettingsRowsWork) {
    signIn(QStringLiteral("ada@example.com"));
    showAndSettle();
    const int current = rowOf(adaOrg, true), team = rowOf("org_team", true);
    ASSERT_GE(current, 0);
    ASSERT_GE(team, 0);
    recorder.set(RecorderState::recording);
    EXPECT_TRUE(switcher->rowEnabled(current));
    EXPECT_FALSE(switcher->rowEnabled(team));
    EXPECT_FALSE(switcher->addAccountEnabled());
    switcher->choose(team);
    switcher->addAccount();
    EXPECT_EQ(selects(), 0);
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(dismissals, 0);
    switcher->choose(current);
    switcher->openWorkspaceSettings();
    switcher->openAccountSettings();
    EXPECT_EQ(opened, (QStringList{"workspace", "workspace", "account"}));
}

TEST_F(SwitcherStoreTest, ASecondClickDuringASwitchDoesNothingAndASuccessCloses) {
    signIn(QStringLiteral("ada@example.com"));
    showAndSettle();
    slowSelect();
    const int team = rowOf("org_team", true);
    switcher->choose(team);
    EXPECT_EQ(switcher->switchingWorkspaceID(), "org_team");
    EXPECT_FALSE(switcher->addAccountEnabled());
    switcher->choose(team);
    switcher->addAccount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !switcher->switching(); }));
    EXPECT_EQ(selects(), 1);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(store->state()->organization->id, "org_team");
    EXPECT_TRUE(switcher->switchFailure().isEmpty());
}

TEST_F(SwitcherStoreTest, AFailedSwitchToAnotherAccountKeepsTheMenuOpen) {
    signIn(QStringLiteral("ada@example.com"));
    store->startAddingAccount();
    signIn(QStringLiteral("bob@example.com"));
    noDeviceSessions();
    showAndSettle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf("org_team", false) >= 0; }));
    slowSelect(500);
    switcher->choose(rowOf("org_team", false));
    EXPECT_TRUE(switcher->switching());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !switcher->switching(); }, 5000));
    EXPECT_EQ(dismissals, 0);
    EXPECT_TRUE(switcher->switchingWorkspaceID().isEmpty());
    EXPECT_TRUE(switcher->switchFailure().startsWith(strings::format("mac.settings.accounts.switch_failed", {""})))
        << switcher->switchFailure().toStdString();
    EXPECT_GT(switcher->switchFailure().size(), strings::format("mac.settings.accounts.switch_failed", {""}).size());
    EXPECT_EQ(store->state()->user.email, QStringLiteral("bob@example.com"));
}

TEST_F(SwitcherStoreTest, AnAccountThatNeedsSigningInOffersItAndStartsAddingItsAddress) {
    signIn(QStringLiteral("ada@example.com"));
    store->startAddingAccount();
    signIn(QStringLiteral("bob@example.com"));
    noDeviceSessions();
    showAndSettle();
    service.expireRefreshTokens();
    switcher->closed();
    switcher->shown();
    int row = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (int i = 0; i < switcher->count(); ++i)
            if (switcher->rows()[size_t(i)].key.userId == ada && switcher->rows()[size_t(i)].needsSignIn) row = i;
        return row >= 0;
    }));
    ASSERT_GE(row, 0);
    EXPECT_EQ(switcher->rows()[size_t(row)].secondLine, strings::text("mac.settings.accounts.sign_in_again"));
    EXPECT_TRUE(switcher->data(switcher->index(row), AccountSwitcherModel::WarningRole).toBool());
    switcher->choose(row);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(store->addingAccount());
    EXPECT_EQ(store->addingEmail(), QStringLiteral("ada@example.com"));
    EXPECT_FALSE(store->isSignedIn());
}

// ---- Capture area

TEST(CaptureAreaTest, ARefusedStartLeavesTheRouteTheWorkspaceAndThePanelAlone) {
    for (const bool signedIn : {false, true}) {
        SidebarRig rig;
        rig.signedIn = signedIn;
        rig.gate.granted = false;
        rig.area().startMeeting();
        EXPECT_TRUE(rig.shell->router()->path().isEmpty());
        EXPECT_EQ(rig.workspace.dismissals, 0);
        EXPECT_FALSE(rig.workspace.opensOnTranscript());
        EXPECT_EQ(rig.panelOuts, 0);
    }
}

TEST(CaptureAreaTest, StartingAMeetingOpensTheLivePage) {
    SidebarRig rig;
    rig.shell->router()->openFolder("f1");
    rig.area().startMeeting();
    EXPECT_EQ(rig.port.starts, (std::vector<recorder::RecordingKind>{recorder::RecordingKind::meeting}));
    EXPECT_EQ(rig.workspace.dismissals, 1);
    EXPECT_TRUE(rig.workspace.opensOnTranscript());
    EXPECT_EQ(rig.panelShows, 0) << "the panel kept out is not shown (and hidden at once)";
    EXPECT_EQ(rig.panelOuts, 1);
    EXPECT_EQ(rig.shell->router()->path(), (QList<AppRoute>{AppRoute::folder("f1"), AppRoute::liveMeeting()}));
}

TEST(CaptureAreaTest, StaleStartsDuringACapture) {
    // A meeting records: the window goes to the live page.
    SidebarRig rig;
    rig.record(RecorderState::recording);
    rig.area().startMeeting();
    EXPECT_TRUE(rig.port.starts.empty());
    EXPECT_EQ(rig.shell->router()->path(), QList<AppRoute>{AppRoute::liveMeeting()});
    // A voice note records: nothing changes.
    SidebarRig voice;
    voice.record(RecorderState::recording, RecorderKind::voiceNote);
    voice.area().startMeeting();
    EXPECT_TRUE(voice.shell->router()->path().isEmpty());
    EXPECT_EQ(voice.workspace.dismissals, 0);
    // The voice-note button during any capture only presents it.
    voice.area().startVoiceNote();
    EXPECT_TRUE(voice.port.starts.empty());
    EXPECT_EQ(voice.workspace.presentIfCapturingCalls, 1);
    EXPECT_TRUE(voice.workspace.wantsPresented);
    EXPECT_EQ(voice.workspace.presentations, 0);
}

TEST(CaptureAreaTest, VoiceNoteStartsPresentAndRefusalsDoNothing) {
    SidebarRig rig;
    rig.area().startVoiceNote();
    EXPECT_EQ(rig.port.starts, (std::vector<recorder::RecordingKind>{recorder::RecordingKind::voiceNote}));
    EXPECT_EQ(rig.workspace.presentations, 1);
    EXPECT_FALSE(rig.workspace.transcriptExpanded);
    SidebarRig refused;
    refused.gate.granted = false;
    refused.area().startVoiceNote();
    EXPECT_EQ(refused.workspace.presentations, 0);
}

TEST(CaptureAreaTest, OpeningTheRunningCapture) {
    SidebarRig rig;
    rig.record(RecorderState::recording);
    rig.stage.capture.ensurePanel();  // the meeting began elsewhere, with the floating panel
    rig.shell->select("Folders");
    rig.shell->router()->openFolder("f1");
    rig.area().openCapture("meeting");
    EXPECT_EQ(rig.shell->selectionRaw(), "Home");
    EXPECT_EQ(rig.shell->router()->path().last(), AppRoute::liveMeeting());
    EXPECT_EQ(rig.panelOuts, 1) << "the live page shows the meeting: the floating panel goes out";
    rig.area().openCapture("voiceNote");
    EXPECT_EQ(rig.workspace.presentIfCapturingCalls, 1);
    EXPECT_EQ(rig.panelOuts, 1);
}

TEST(CaptureAreaTest, StatusTitleIndicatorAndLabelFollowTheRecorder) {
    struct Case {
        const char* name;
        RecorderState state;
        RecorderKind kind;
        bool paused, preparing;
        const char* status;
        bool processing, listening, cell;
    };
    const Case cases[] = {
        {"idle", RecorderState::idle, RecorderKind::meeting, false, false, "mac.home.active.status.transcribing", false, true, false},
        {"failed", RecorderState::failed, RecorderKind::meeting, false, false, "mac.home.active.status.transcribing", false, true, false},
        {"preparing", RecorderState::preparing, RecorderKind::meeting, false, true, "mac.home.active.status.preparing", true, true, true},
        {"recording", RecorderState::recording, RecorderKind::meeting, false, false, "mac.home.active.status.transcribing", false, true, true},
        {"paused", RecorderState::recording, RecorderKind::meeting, true, true, "mac.home.active.status.listening_off", true, false, true},
        {"finishing paused", RecorderState::finishing, RecorderKind::voiceNote, true, false, "mac.home.active.status.saving", true, false, true},
    };
    for (const auto& c : cases) {
        SidebarRig rig;
        rig.record(c.state, c.kind, c.paused, c.preparing);
        EXPECT_EQ(rig.area().statusText(), strings::text(c.status)) << c.name;
        EXPECT_EQ(rig.area().processing(), c.processing) << c.name;
        EXPECT_EQ(rig.area().listening(), c.listening) << c.name;
        EXPECT_EQ(rig.area().showsCell(), c.cell) << c.name;
        const bool voice = c.kind == RecorderKind::voiceNote;
        EXPECT_EQ(rig.area().title(), strings::text(voice ? "mac.home.capture.voice_note" : "mac.meeting.workspace.meeting_in_progress"));
        EXPECT_EQ(rig.area().accessibleLabel(), strings::text(voice ? "mac.capture.open_voice" : "mac.capture.open_meeting"));
    }
}

TEST(CaptureAreaTest, ElapsedTimeAsMinutesAndSeconds) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const std::pair<qint64, const char*> cases[] = {
        {5'000, "0:05"}, {754'000, "12:34"}, {6'000'000, "100:00"}, {4'500'000, "75:00"},
        {999, "0:00"}, {59'999, "0:59"}, {-30'000, "0:00"}, {7'200'000 + 1'000, "120:01"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(CaptureAreaModel::elapsedText(start, start.addMSecs(ms)), text) << ms;
}

TEST(CaptureAreaTest, TheTimeTicksOnlyWhileTheCellShowsExpanded) {
    SidebarRig rig;
    rig.workspace.started = QDateTime::currentDateTimeUtc().addSecs(-5);
    EXPECT_FALSE(rig.area().ticking());
    rig.record(RecorderState::recording);
    EXPECT_TRUE(rig.area().ticking());
    EXPECT_EQ(rig.area().elapsed(), "0:05");
    rig.workspace.started = rig.workspace.started.addSecs(-2);
    rig.area().tick();
    EXPECT_EQ(rig.area().elapsed(), "0:07");
    rig.shell->toggleSidebar();
    EXPECT_FALSE(rig.area().ticking());
    rig.shell->toggleSidebar();
    EXPECT_TRUE(rig.area().ticking());
    rig.area().setViewVisible(false);
    EXPECT_FALSE(rig.area().ticking());
    rig.area().setViewVisible(true);
    rig.record(RecorderState::idle);
    EXPECT_FALSE(rig.area().ticking());
}

}  // namespace
