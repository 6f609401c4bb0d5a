#include "core/Preferences.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/ShellStandIns.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::shell;
using Kind = AppRoute::Kind;

namespace {

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

TEST(AppRouterTest, OperationsOnPaths) {
    const AppRoute f = AppRoute::folder("f"), live = AppRoute::liveMeeting(), m = AppRoute::meeting(uuid(1));
    const AppRoute target = AppRoute::meeting(uuid(2));
    struct Case {
        const char* name;
        QList<AppRoute> before;
        std::function<void(AppRouter&)> op;
        QList<AppRoute> after;
    };
    const std::vector<Case> cases = {
        {"live twice", {}, [](AppRouter& r) { r.showLiveMeeting(); r.showLiveMeeting(); }, {live}},
        {"live below top", {live, f}, [](AppRouter& r) { r.showLiveMeeting(); }, {live, f, live}},
        {"replace live", {f, live, m}, [&](AppRouter& r) { r.replaceLiveMeeting(uuid(2)); }, {f, target}},
        {"replace without live, same top", {f, target}, [&](AppRouter& r) { r.replaceLiveMeeting(uuid(2)); }, {f, target}},
        {"replace on empty", {}, [&](AppRouter& r) { r.replaceLiveMeeting(uuid(2)); }, {target}},
        {"replace over focused", {AppRoute::meeting(uuid(2), "note", "n1")},
         [&](AppRouter& r) { r.replaceLiveMeeting(uuid(2)); }, {AppRoute::meeting(uuid(2), "note", "n1"), target}},
        {"kind without reference", {}, [](AppRouter& r) { r.openMeeting(uuid(1), QStringLiteral("transcript"), std::nullopt); },
         {AppRoute::meeting(uuid(1))}},
        {"kind with reference", {}, [](AppRouter& r) { r.openMeeting(uuid(1), QStringLiteral("transcript"), QString("s1")); },
         {AppRoute::meeting(uuid(1), "transcript", "s1")}},
        {"folder and workspace", {}, [](AppRouter& r) { r.openFolder("f"); r.openWorkspaceMeeting("w"); r.openFolder("f"); },
         {f, AppRoute::workspaceMeeting("w"), f}},
        {"back", {f, m}, [](AppRouter& r) { r.goBack(); }, {f}},
    };
    for (const auto& c : cases) {
        AppRouter router;
        router.setPath(c.before);
        c.op(router);
        EXPECT_EQ(router.path(), c.after) << c.name;
    }
}

TEST(AppRouterTest, NotifiesOnlyOnChangeAndAnimatesByRule) {
    AppRouter router;
    QSignalSpy path(&router, &AppRouter::pathChanged);
    router.goBack();
    router.setPath({});
    router.setReduceMotion(false);
    EXPECT_EQ(path.count(), 0);
    router.showLiveMeeting();
    EXPECT_TRUE(router.lastChangeAnimated());
    EXPECT_EQ(router.animationDuration(), 220);
    router.openFolder("f");
    EXPECT_FALSE(router.lastChangeAnimated());
    router.setReduceMotion(true);
    router.goBack();
    EXPECT_FALSE(router.lastChangeAnimated());
    EXPECT_EQ(router.animationDuration(), 0);
    EXPECT_EQ(path.count(), 3);
    router.setPath({AppRoute::folder("x"), AppRoute::liveMeeting(), AppRoute::meeting(uuid(3))});
    path.clear();
    router.replaceLiveMeeting(uuid(4));
    EXPECT_EQ(path.count(), 1);
}

TEST(AppRouterTest, SectionsAndRouteEquality) {
    EXPECT_EQ(AppSections::fromRawValue("Home"), AppSection::home);
    EXPECT_EQ(AppSections::fromRawValue("home"), std::nullopt);
    for (AppSection s : AppSections::all) EXPECT_EQ(AppSections::fromRawValue(AppSections::rawValue(s)), s);
    EXPECT_NE(AppRoute::meeting(uuid(1), "note", std::nullopt), AppRoute::meeting(uuid(1)));
    EXPECT_NE(AppRoute::folder("a"), AppRoute::workspaceMeeting("a"));
    EXPECT_NE(AppRoute::meeting(uuid(1), "note", "x").key(), AppRoute::meeting(uuid(1), "note", std::nullopt).key());
}

// A workspace list whose answers wait until the test releases them.
class LateWorkspaceMeetings : public MemoryWorkspaceMeetings {
    Q_OBJECT
public:
    QCoro::Task<bool> refreshMeeting(QString id) override {
        ++asked;
        co_await qCoro(this, &LateWorkspaceMeetings::released);
        ++answered;
        co_return id == known;
    }
    int asked = 0, answered = 0;
    QString known;
signals:
    void released();
};

struct Shell : ::testing::Test {
    Preferences preferences;
    MemoryAccount account;
    MemoryLibrary library;
    MemoryAskDock asks;
    MemoryFolderStore folders;
    LateWorkspaceMeetings workspace;
    MemoryMeetingWorkspace meeting;
    detection::prompts::CaptureCoordinator capture;
    int opened = 0, activated = 0, tracked = 0;
    std::unique_ptr<ShellController> shell;

    void SetUp() override {
        opened = activated = tracked = 0;
        account.set(QStringLiteral("u1"), QStringLiteral("o1"));
        account.setCapabilities({QStringLiteral("meetings.view"), QStringLiteral("notes.view")});
        capture.openMainWindow = [this] { ++opened; };
        capture.activateApplication = [this] { ++activated; };
        shell = std::make_unique<ShellController>(ShellController::Models{
            &account, &library, &asks, &folders, &workspace, &meeting, &capture, &preferences, [this] { ++tracked; }});
    }
    AppRouter& router() { return *shell->router(); }
};

TEST_F(Shell, ChatAndContentAndSettings) {
    shell->setSelection(AppSection::folders);
    shell->setSelection(AppSection::chat);
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::page);
    ASSERT_TRUE(asks.pinned());
    EXPECT_EQ(asks.labelOf(*asks.pinned()), "Your meetings");
    shell->returnToContent();
    EXPECT_EQ(shell->selection(), AppSection::folders);
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::floating);

    shell->setSelection(AppSection::home);  // floating stays floating
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::floating);
    shell->setSelection(AppSection::chat);
    shell->setSelection(AppSection::settings);
    shell->returnFromSettings();
    EXPECT_EQ(shell->selection(), AppSection::home);
    EXPECT_EQ(shell->lastSection(), AppSection::home);
    shell->setSelection(AppSection::chat);
    shell->setSelection(AppSection::home);  // a page collapses
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::collapsed);
}

TEST_F(Shell, SettingsRequests) {
    shell->setSettingsCategory("privacy");
    router().openFolder("f");
    capture.open(std::nullopt);
    EXPECT_EQ(shell->selection(), AppSection::settings);
    EXPECT_TRUE(router().path().isEmpty());
    EXPECT_EQ(shell->settingsCategory(), "privacy");
    EXPECT_FALSE(detection::prompts::pendingSettingsRequest().requested);

    capture.open(detection::prompts::SettingsDestination{"meetings", QStringLiteral("language")});
    ASSERT_TRUE(shell->settingsFocus());
    const QUuid first = shell->settingsFocus()->id;
    capture.open(detection::prompts::SettingsDestination{"meetings", QStringLiteral("language")});
    EXPECT_EQ(shell->settingsCategory(), "meetings");
    EXPECT_NE(shell->settingsFocus()->id, first);
    capture.open(detection::prompts::SettingsDestination{"account", std::nullopt});
    EXPECT_FALSE(shell->settingsFocus());

    // A request made before the shell is shown is applied on appearance, once.
    detection::prompts::pendingSettingsRequest().requested = true;
    detection::prompts::pendingSettingsRequest().destination = detection::prompts::SettingsDestination{"help", std::nullopt};
    shell->setSelection(AppSection::home);
    shell->appeared();
    EXPECT_EQ(shell->selection(), AppSection::settings);
    EXPECT_EQ(shell->settingsCategory(), "help");
}

TEST_F(Shell, FinishedRecording) {
    library.setMeetings({{uuid(7), QStringLiteral("r7"), QStringLiteral("Standup")}});
    shell->setSelection(AppSection::folders);
    router().openFolder("f");
    router().showLiveMeeting();
    shell->setSelection(AppSection::chat);
    meeting.setFinishing(uuid(99));  // not stored: nothing
    EXPECT_EQ(shell->selection(), AppSection::chat);
    EXPECT_EQ(opened, 0);
    meeting.setFinishing(uuid(7));
    EXPECT_EQ(shell->selection(), AppSection::folders);
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::collapsed);
    EXPECT_EQ(router().path(), (QList<AppRoute>{AppRoute::folder("f"), AppRoute::meeting(uuid(7))}));
    EXPECT_TRUE(router().lastChangeAnimated());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(activated, 1);
}

TEST_F(Shell, IdentitySwitches) {
    struct Case {
        const char* name;
        bool busy;
        AppSection section;
        std::optional<QString> user, organization;
        bool emptied;
        AppSection after;
    };
    const std::vector<Case> cases = {
        {"recording", true, AppSection::folders, "u1", "o2", false, AppSection::folders},
        {"idle", false, AppSection::folders, "u1", "o2", true, AppSection::home},
        {"idle in settings", false, AppSection::settings, "u2", "o1", true, AppSection::settings},
        {"no organisation", false, AppSection::folders, "u1", std::nullopt, false, AppSection::folders},
        {"same pair", false, AppSection::folders, "u1", "o1", false, AppSection::folders},
    };
    for (const auto& c : cases) {
        SetUp();
        meeting.setBusy(c.busy);
        shell->setSelection(AppSection::folders);
        shell->setSelection(c.section);
        router().showLiveMeeting();
        account.set(c.user, c.organization);
        EXPECT_EQ(router().path().isEmpty(), c.emptied) << c.name;
        EXPECT_EQ(shell->selection(), c.after) << c.name;
        if (c.emptied && c.after == AppSection::home) EXPECT_EQ(shell->lastSection(), AppSection::home) << c.name;
    }
    // Signing in from signed out keeps the section.
    account.set(std::nullopt, std::nullopt);
    shell->setSelection(AppSection::folders);
    account.set("u3", "o3");
    EXPECT_EQ(shell->selection(), AppSection::folders);
}

TEST_F(Shell, CitationsOpenLocalMeetingsWithTheirFocus) {
    library.setMeetings({{uuid(1), QStringLiteral("r1"), QStringLiteral("A")}});
    struct Case {
        AskCitation::Kind kind;
        std::optional<QString> segment;
        std::optional<qint64> startMs;
        AppRoute expected;
    };
    // The service names its own copy of a line, so the line's start goes along for the page to
    // find the stored line by.
    const std::vector<Case> cases = {
        {AskCitation::Kind::transcript, "s1", std::nullopt, AppRoute::meeting(uuid(1), "transcript", "s1")},
        {AskCitation::Kind::transcript, "s1", 61000, AppRoute::meeting(uuid(1), "transcript", "s1", 61000)},
        {AskCitation::Kind::noteItem, "n1", std::nullopt, AppRoute::meeting(uuid(1), "note", "n1")},
        {AskCitation::Kind::noteOverview, "n2", std::nullopt, AppRoute::meeting(uuid(1), "note", "n2")},
        {AskCitation::Kind::transcript, std::nullopt, 61000, AppRoute::meeting(uuid(1))},
    };
    for (const auto& c : cases) {
        router().setPath({});
        shell->setSelection(AppSection::folders);
        shell->setSelection(AppSection::chat);
        shell->openCited({c.kind, QStringLiteral("r1"), c.segment, c.startMs}, QStringLiteral("session"));
        EXPECT_EQ(router().path(), QList<AppRoute>{c.expected});
        EXPECT_EQ(shell->selection(), AppSection::chat);
        EXPECT_EQ(asks.pinned(), QStringLiteral("session"));
        EXPECT_EQ(asks.presentation(), AskDock::Presentation::collapsed);
    }
    // The conversation's link (from QML) carries it too, and the page reads it from the route.
    router().setPath({});
    shell->openCitation(QStringLiteral("transcript"), QStringLiteral("r1"), QStringLiteral("s1"), QStringLiteral("session"), 61000);
    ASSERT_EQ(router().depth(), 1);
    EXPECT_EQ(router().path().first(), AppRoute::meeting(uuid(1), "transcript", "s1", 61000));
    EXPECT_EQ(router().pathVariant().first().toMap().value("focusAtMs").toDouble(), 61000.0);
    EXPECT_EQ(tracked, 6);
}

// Back from a cited meeting leads where the citation was opened: from Chat to the conversation
// (Ask the page again), from Ask floating over Folders to Folders with Ask left collapsed.
TEST_F(Shell, BackFromACitedMeetingLeadsWhereItWasOpened) {
    library.setMeetings({{uuid(1), QStringLiteral("r1"), QStringLiteral("A")}});
    const AskCitation cited{AskCitation::Kind::transcript, QStringLiteral("r1"), QStringLiteral("s1")};
    struct Case {
        const char* name;
        std::function<void()> openAsk;
        std::function<void()> back;
        AppSection section;
        AskDock::Presentation after;
    };
    const std::vector<Case> cases = {
        {"chat, back header", [this] { shell->setSelection(AppSection::chat); }, [this] { router().goBack(); },
         AppSection::chat, AskDock::Presentation::page},
        {"chat, Chat in the sidebar", [this] { shell->setSelection(AppSection::chat); },
         [this] { router().setPath({}); }, AppSection::chat, AskDock::Presentation::page},
        {"floating over folders", [this] { shell->setSelection(AppSection::chat); shell->returnToContent(); },
         [this] { router().goBack(); }, AppSection::folders, AskDock::Presentation::collapsed},
    };
    for (const auto& c : cases) {
        SetUp();
        shell->setSelection(AppSection::folders);
        c.openAsk();
        shell->openCited(cited, QStringLiteral("session"));
        ASSERT_EQ(router().depth(), 1) << c.name;
        EXPECT_EQ(shell->destinationAt(0), AppSections::title(c.section)) << c.name;
        EXPECT_EQ(asks.presentation(), AskDock::Presentation::collapsed) << c.name;
        EXPECT_FALSE(shell->navigationHidden()) << c.name;
        c.back();
        EXPECT_EQ(shell->selection(), c.section) << c.name;
        EXPECT_EQ(asks.presentation(), c.after) << c.name;
    }
    // A workspace meeting the service does not know leaves the conversation shown.
    SetUp();
    shell->setSelection(AppSection::chat);
    shell->openCited({AskCitation::Kind::transcript, QStringLiteral("w9"), std::nullopt}, QStringLiteral("s"));
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::page);
    emit workspace.released();
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.answered == 1; }));
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::page);
    EXPECT_EQ(shell->selection(), AppSection::chat);
    EXPECT_TRUE(router().path().isEmpty());
    // One it knows opens over Chat at the cited line, as a stored meeting does.
    workspace.known = QStringLiteral("w1");
    workspace.answered = 0;
    shell->openCited({AskCitation::Kind::transcript, QStringLiteral("w1"), QStringLiteral("wseg_2")}, QStringLiteral("s"));
    emit workspace.released();
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.answered == 1; }));
    EXPECT_EQ(router().path(), QList<AppRoute>{AppRoute::workspaceMeeting("w1", "transcript", "wseg_2")});
    EXPECT_EQ(asks.presentation(), AskDock::Presentation::collapsed);
    EXPECT_EQ(shell->destinationAt(0), AppSections::title(AppSection::chat));
}

TEST_F(Shell, CitationRequestsFromOtherSurfaces) {
    library.setMeetings({{uuid(1), QStringLiteral("r1"), QStringLiteral("A")}});
    asks.setCitationToOpen(AskCitation{AskCitation::Kind::transcript, "r1", std::nullopt});
    EXPECT_TRUE(router().path().isEmpty());  // no session: dropped
    EXPECT_FALSE(asks.citationToOpen());
    asks.setPinned(QStringLiteral("pinned"));
    asks.setCitationSessionToOpen(QStringLiteral("other"));
    asks.setCitationToOpen(AskCitation{AskCitation::Kind::transcript, "r1", std::nullopt});
    EXPECT_EQ(router().path().size(), 1);
    EXPECT_EQ(asks.pinned(), QStringLiteral("other"));
    EXPECT_FALSE(asks.citationToOpen());
    EXPECT_FALSE(asks.citationSessionToOpen());
}

TEST_F(Shell, LateWorkspaceAnswers) {
    workspace.known = QStringLiteral("w1");
    struct Case {
        const char* name;
        QString meetingId;
        std::function<void()> meanwhile;
        bool pushed;
    };
    const std::vector<Case> cases = {
        {"found", "w1", [] {}, true},
        {"user moved on", "w1", [this] { shell->setSelection(AppSection::settings); }, true},
        {"unknown", "w9", [] {}, false},
        {"organisation switched", "w1", [this] { account.set("u1", "o2"); }, false},
        {"user switched", "w1", [this] { account.set("u2", "o2"); }, false},
    };
    for (const auto& c : cases) {
        SetUp();
        shell->openCited({AskCitation::Kind::transcript, c.meetingId, std::nullopt}, QStringLiteral("s"));
        EXPECT_EQ(workspace.asked, 1) << c.name;
        c.meanwhile();
        emit workspace.released();
        ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.answered == 1; })) << c.name;
        EXPECT_EQ(router().path() == QList<AppRoute>{AppRoute::workspaceMeeting("w1")}, c.pushed) << c.name;
        EXPECT_EQ(tracked, c.pushed ? 1 : 0) << c.name;
        workspace.asked = workspace.answered = 0;
    }
}

TEST_F(Shell, SidebarFollowAndAskReset) {
    shell->toggleSidebar();
    EXPECT_EQ(preferences.boolValue("shell.sidebarCollapsed"), true);
    EXPECT_EQ(shell->sidebarWidth(), 60);
    shell->setSelection(AppSection::settings);
    EXPECT_EQ(shell->sidebarWidth(), 250);
    EXPECT_FALSE(shell->sidebarToggleEnabled());
    {
        ShellController again({&account, &library, &asks, &folders, &workspace, &meeting, nullptr, &preferences, {}});
        EXPECT_TRUE(again.sidebarCollapsed());
    }

    folders.setFollowQuestion(FollowQuestion{"f", "Sales", "Weekly", "s"});
    EXPECT_EQ(shell->followBody(), QString::fromUtf8("File “Weekly” in Sales?"));
    shell->dismissFollow();
    EXPECT_FALSE(shell->followQuestionPresent());

    const int before = asks.resets();
    library.setOrganization("o9");
    library.setOwner("u9");
    EXPECT_EQ(asks.resets(), before + 2);
}

}  // namespace

#include "ShellTest.moc"
