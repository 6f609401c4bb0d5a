// The whole application graph built headless, without a sound server, a keyring or a session bus:
// it starts, follows the signed-in account, and the capture coordinator reaches the recorder.
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "core/EventWait.h"
#include "transcription/Glossary.h"
#include "accounts/ParkedAccounts.h"
#include "api/AppLanguage.h"
#include "api/VeltoClient.h"
#include "app/wiring/AppViews.h"
#include "app/wiring/ShellPorts.h"
#include "app/lifecycle/AppDelegate.h"
#include "app/wiring/MeetingPagePorts.h"
#include "app/wiring/VeltoApp.h"
#include "permissions/views/PermissionsEnvironment.h"
#include "ask/views/AskEnvironment.h"
#include "export/views/ExportEnvironment.h"
#include "folders/views/FoldersEnvironment.h"
#include "ui/home/HomeEnvironment.h"
#include "integrations/views/IntegrationsEnvironment.h"
#include "ui/live/LiveMeetingEnvironment.h"
#include "ui/live/LivePanelSettingsModel.h"
#include "ui/speechmodels/ModelsEnvironment.h"
#include "notes/views/NotesEnvironment.h"
#include "ui/settings/SettingsEnvironment.h"
#include "ui/settings/SettingsRowsEnvironment.h"
#include "core/AppConfig.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "detection/CallDetectionPreferences.h"
#include "detection/MeetingDetector.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "fakes/NoteRoutes.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/DiagnosticsQueue.h"
#include "diagnostics/MeetingDiagnostics.h"
#include "diagnostics/RecordingAnalyticsClient.h"
#include "fakes/FakeVeltoService.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "fakes/IntegrationRoutes.h"
#include "integrations/Integrations.h"
#include "fakes/NoteRoutes.h"
#include "fakes/PolicyRoutes.h"
#include "notes/templates/TemplateStore.h"
#include "permissions/PermissionCenter.h"
#include "platform/audio/SoundServer.h"
#include "platform/notifications/FakeNotifications.h"
#include "platform/system/FakePermissionProbes.h"
#include "recorder/MeetingRecorder.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/shell/ShellController.h"
#include "uploads/ParkedAccountUploads.h"
#include "core/Ids.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"
#include "ui/meeting/ShareControlModel.h"
#include "ui/meeting/ExportMenuModel.h"
#include "platform/files/FileLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using Kind = recorder::RecorderState::Kind;

namespace {

QCoro::Task<> countPass(int& passes) {
    ++passes;
    co_return;
}

class VeltoAppTest : public ::testing::Test {
protected:
    test::TempDir temp;
    Preferences preferences;
    fakes::FakeVeltoService service;
    platform::system::FakePermissionProbes probes;
    std::unique_ptr<app::wiring::VeltoApp> graph;

    QString userId;
    bool reporting = false;
    std::function<bool(const QUrl&)> openUrl = [](const QUrl&) { return false; };
    platform::files::FakeFileLocations files;

    void SetUp() override {
        ASSERT_TRUE(service.listen());
        userId = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
    }

    // The policy routes, answering with a policy that allows notes and cloud meetings.
    void installCloudPolicy() {
        fakes::installPolicyRoutes(service);
        const nlohmann::json features = {{"ask", {{"available", true}}}, {"notes", {{"available", true}}},
                                         {"live_assist", {{"available", false}}}, {"cloud_meetings", {{"available", true}}},
                                         {"sending", {{"available", true}}}};
        service.state["policy"] = {{"allowed_processing_modes", {"cloud_enhanced"}},
                                   {"default_processing_mode", "cloud_enhanced"}, {"sync_allowed", true},
                                   {"features", features}};
        service.state["policy_features"] = features;
    }

    // A meeting of the user that a crash left unfinished, with one line.
    void insertUnfinishedMeeting(const QUuid& id, const QString& text) {
        auto db = store::AppDatabase::open(temp.file("velto.sqlite"));
        store::MeetingLibrary library(db, nullptr, &preferences);
        library.setOwnerId(userId);
        StoredMeeting meeting;
        meeting.id = id;
        meeting.title = QStringLiteral("Interrupted");
        meeting.startedAt = meeting.endedAt = QDateTime::currentDateTimeUtc();
        meeting.transcriberId = QStringLiteral("apple-speechtranscriber");
        library.insertMeeting(meeting);
        TranscriptSegment line;
        line.id = QUuid::createUuid();
        line.text = text;
        line.channel = AudioChannel::microphone;
        db->queue().write([&](store::Database& d) {
            store::MeetingLibrary::appendSegments(d, id, line, QDateTime::currentDateTimeUtc());
        });
    }

    void build(bool signedIn, QString databasePath = {}) {
        auto tokens = std::make_shared<api::InMemoryTokenStore>();
        if (signedIn) {
            const auto issued = service.issueTokens(userId);
            tokens->save({issued.accessToken, issued.refreshToken});
        }
        app::wiring::VeltoApp::Options options;
        options.baseUrl = service.rootUrl();
        options.tokens = tokens;
        options.deviceKey = std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-key"));
        options.parkedAccounts = std::make_shared<accounts::MemoryParkedAccountStore>();
        options.databasePath = databasePath.isEmpty() ? temp.file("velto.sqlite") : databasePath;
        options.preferences = &preferences;
        options.modelsRoot = temp.file("Models");
        options.permissionProbes = &probes;
        options.notifications = std::make_shared<platform::notifications::FakeNotifications>();
        options.followSystemSleep = false;
        options.startReporting = reporting;
        options.openUrl = openUrl;
        options.fileLocations = &files;
        graph = std::make_unique<app::wiring::VeltoApp>(std::move(options));
        graph->start();
    }
};

// An integration as the service lists it, with the connections given.
nlohmann::json integration(const char* slug, nlohmann::json capabilities, nlohmann::json settings, nlohmann::json connections) {
    settings.update({{"version", 1}, {"groups", nlohmann::json::array()}, {"sections", nlohmann::json::array()}});
    return {{"slug", slug}, {"name", slug}, {"description", ""}, {"category", "other"}, {"scope", "personal"},
            {"auth", "oauth"}, {"capabilities", capabilities}, {"settings", settings}, {"available", true},
            {"can_manage", true}, {"connections", connections}};
}

nlohmann::json connection(const char* id, const char* slug, nlohmann::json capabilities) {
    return {{"id", id}, {"integration_slug", slug}, {"scope", "personal"}, {"status", "connected"},
            {"settings", nlohmann::json::object()}, {"capabilities", capabilities}};
}

// The one integrations model: the delegate hands it its callback link, an activation looks for a
// connect the browser finished without coming back, and the meeting page's share control offers a
// recap once a messaging connection exists.
TEST_F(VeltoAppTest, TheDelegateActivationAndTheShareControlReachTheIntegrationsModel) {
    fakes::IntegrationRoutes routes(service, AppConfig::appBundleIdentifier());
    routes.seed({{"catalog", nlohmann::json::array({integration("docs", {"create_document"}, nlohmann::json::object(),
                                                                nlohmann::json::array())})}});
    std::vector<QUrl> opened;
    openUrl = [&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    integrations::Integrations& model = graph->integrations();
    ASSERT_EQ(&graph->upcoming()->integrations(), static_cast<detection::calendar::CalendarIntegrations*>(&model));

    app::wiring::AppMeetingPage page(*graph, nullptr);
    ui::meeting::ShareControlModel share;
    page.prepare(share);
    share.setHasNote(true);
    EXPECT_FALSE(share.showsSendRecap());
    int shareChanges = 0;
    QObject::connect(&share, &ui::meeting::ShareControlModel::changed, [&shareChanges] { ++shareChanges; });

    // With nothing waiting, the callback link reloads the catalogue; the delegate brings the
    // application forward.
    int activations = 0;
    app::lifecycle::AppDelegate::Hooks hooks;
    hooks.activate = [&activations] { ++activations; };
    hooks.offerToIntegrations = graph->integrationLinkHandler();
    app::lifecycle::AppDelegate delegate(graph->capture(), AppConfig::appBundleIdentifier(), preferences, std::move(hooks));
    routes.state()["catalog"].push_back(integration("chat", {"post_message"}, {{"message_target", {{"option_source", "channels"}}}},
                                                    nlohmann::json::array({connection("conn_chat", "chat", {"post_message"})})));
    delegate.openURLs({AppConfig::appBundleIdentifier() + QStringLiteral("://integrations?status=connected")});
    ASSERT_TRUE(waitForEvents([&] { return model.catalogue().size() == 2u; }, 10000));
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(share.showsSendRecap());
    EXPECT_GE(shareChanges, 1);  // the control's views are told
    delegate.openURLs({QStringLiteral("other.scheme://integrations?status=connected")});
    EXPECT_EQ(activations, 1);

    // A connect waits; the browser finishes without coming back; the application becomes active.
    auto outcome = std::make_shared<test::TaskOutcome<bool>>();
    auto running = test::detail::recordOutcome(model.connect("docs", "Docs"), outcome, {});
    ASSERT_TRUE(waitForEvents([&] { return !opened.empty(); }, 10000));
    EXPECT_EQ(opened.back().host(), "127.0.0.1");
    routes.state()["catalog"][0]["connections"].push_back(connection("conn_docs", "docs", {"create_document"}));
    graph->applicationBecameActive();
    ASSERT_TRUE(waitForEvents([&] { return outcome->finished; }, 10000));
    EXPECT_EQ(outcome->value, true);
    EXPECT_FALSE(model.isConnecting());
}

TEST_F(VeltoAppTest, StartsHeadlessAndFollowsTheAccount) {
    // Meetings go to the service only under a current policy that allows cloud meetings.
    installCloudPolicy();
    fakes::installNoteRoutes(service);
    service.state["note_templates"] = nlohmann::json::array({{{"id", "tpl_general"}, {"type", "standard"}, {"slug", "general"},
        {"name", "General"}, {"icon", "📝"}, {"color", "gray"}, {"sections", nlohmann::json::array()}}});
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    // The follower takes the account on its next look, after the sign-in.
    EXPECT_TRUE(waitForEvents([&] { return graph->library().ownerId().has_value(); }, 10000));
    test::waitOrThrow(graph->templates().load());
    EXPECT_TRUE(graph->templates().hasLoaded());
    EXPECT_EQ(graph->templates().templates().size(), 1u);
    ASSERT_TRUE(waitForEvents([&] { return graph->library().syncEnabled(); }, 10000));
    ASSERT_NE(graph->upcoming(), nullptr);
    ASSERT_NE(graph->detector(), nullptr);
    EXPECT_TRUE(graph->detector()->isStarted());
    // The library keeps its notebooks and annotations, and the parked accounts' uploads run on.
    ASSERT_NE(store::annotations::AnnotationQueue::of(graph->library()), nullptr);
    EXPECT_NE(store::annotations::AnnotationQueue::of(graph->library())->notebooks(), nullptr);
    EXPECT_TRUE(graph->parkedUploads().started());

    waitForEvents([] { return false; }, 300);  // lets the first passes run
    auto signingOut = graph->accounts().signOut();
    ASSERT_TRUE(waitForEvents([&] { return !graph->accounts().isSignedIn(); }, 10000));
    // The follower looks once the loop runs again.
    EXPECT_TRUE(waitForEvents([&] { return !graph->library().ownerId().has_value(); }, 10000));
    EXPECT_TRUE(waitForEvents([&] { return !graph->library().syncEnabled(); }, 10000));
    // Signing out leaves no organisation: the template store is emptied.
    EXPECT_TRUE(waitForEvents([&] { return !graph->templates().hasLoaded() && graph->templates().templates().empty(); }, 10000));
}

// The meeting page's export menu writes through the graph's one exporter, and its share control
// lists the links of the graph's one sharing model and opens the share-links sheet.
TEST_F(VeltoAppTest, TheMeetingPagesExportMenuWritesAFileAndItsShareControlOpensTheSheet) {
    files.answer = temp.file("exported.md");
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->library().ownerId().has_value(); }, 10000));
    StoredMeeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.title = QStringLiteral("Exported planning");
    meeting.startedAt = QDateTime::currentDateTimeUtc();
    meeting.endedAt = meeting.startedAt.addSecs(60);
    meeting.transcriberId = QStringLiteral("whisper");
    TranscriptSegment line;
    line.id = QUuid::createUuid();
    line.text = QStringLiteral("We ship on Friday.");
    line.channel = AudioChannel::microphone;
    test::waitOrThrow(graph->library().completeMeeting(meeting, {line}, {}));

    app::wiring::AppViews views(*graph);
    app::wiring::AppMeetingPage& page = views.meetingPage();
    ui::meeting::ExportMenuModel menu;
    page.prepare(menu);
    menu.setMeeting(meeting);
    menu.exportFormat(0);
    ASSERT_TRUE(waitForEvents([&] { return QFileInfo::exists(temp.file("exported.md")); }, 5000));
    QFile written(temp.file("exported.md"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.startsWith("# Exported planning\n"));
    EXPECT_TRUE(text.contains("We ship on Friday."));
    EXPECT_FALSE(menu.hasFailure());

    graph->database().queue().write([&](store::Database& db) {
        store::MeetingLibrary::markCloud(db, meeting.id);
        store::MeetingLibrary::setRemoteId(db, QStringLiteral("R1"), meeting.id);
    });
    meeting.remoteId = QStringLiteral("R1");
    service.state["share_links"]["R1"] = nlohmann::json::array(
        {{{"id", "lnk_1"}, {"scope", "note"}, {"status", "active"}, {"expires_at", nullptr},
          {"url", "http://127.0.0.1/s/lnk_1"}, {"created_at", "2025-03-04T09:00:00Z"}}});
    ui::meeting::ShareControlModel share;
    page.prepare(share);
    share.setMeeting(meeting);
    EXPECT_TRUE(share.usesLinkDropdown());
    share.dropdownShown();
    ASSERT_TRUE(waitForEvents([&] { return share.activeLinkCount() == 1; }, 5000));
    share.manageLinks();
    EXPECT_TRUE(share.managingLinks());
    EXPECT_TRUE(share.sheetsHaveContent());
    EXPECT_EQ(share.remoteId(), QStringLiteral("R1"));
}

// The main window's shell drives the graph's own models: the sidebar presents, dismisses and
// opens on the transcript through the one workspace model the live views read, and a workspace
// meeting the search remembers is one the shell's routes can open.
TEST_F(VeltoAppTest, TheShellDrivesTheGraphsOwnWorkspaceAndWorkspaceMeetings) {
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    app::wiring::AppViews views(*graph);
    app::wiring::ShellModels& shell = views.shell();
    ui::shell::MeetingWorkspaceModel& sidebar = shell.sidebarWorkspace();
    ui::live::MeetingWorkspaceModel& live = graph->workspace();

    sidebar.setOpensOnTranscript(true);
    EXPECT_TRUE(live.opensOnTranscript());
    sidebar.present();
    EXPECT_TRUE(live.wantsPresented());
    EXPECT_FALSE(live.isTranscriptExpanded());
    sidebar.dismiss();
    EXPECT_FALSE(live.wantsPresented());
    sidebar.presentIfCapturing();  // nothing records
    EXPECT_FALSE(live.wantsPresented());
    EXPECT_EQ(&sidebar.recorder(), shell.captureRecorder());

    api::WorkspaceMeeting meeting;
    meeting.id = QStringLiteral("wm_1");
    meeting.userId = QStringLiteral("usr_other");
    meeting.title = QStringLiteral("Roadmap review");
    meeting.kind = QStringLiteral("meeting");
    meeting.startedAt = QDateTime::currentDateTimeUtc();
    EXPECT_FALSE(shell.controller().workspaceMeetingAvailable(meeting.id));
    graph->workspaceMeetings().remember({meeting});
    EXPECT_TRUE(shell.controller().workspaceMeetingAvailable(meeting.id));

    // A folder route's back header names the folder the store holds.
    api::Folder folder;
    folder.id = QStringLiteral("fld_1");
    folder.name = QStringLiteral("Design");
    EXPECT_EQ(shell.controller().folderName(folder.id), strings::text("mac.sidebar.section.folders"));
    graph->folderStore().keepLists({folder}, {}, {});
    EXPECT_EQ(shell.controller().folderName(folder.id), folder.name);
}

// The views' models are found through their environments while AppViews lives, over the graph's
// own models, and no environment keeps any of them once it is gone.
TEST_F(VeltoAppTest, TheViewsEnvironmentsHoldTheirModelsExactlyWhileTheViewsLive) {
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    struct Held {
        const char* environment;
        std::function<const void*()> given;
    };
    const std::vector<Held> held = {
        {"home", [] { return ui::home::HomeEnvironment::shared().model(); }},
        {"verification", [] { return ui::home::HomeEnvironment::shared().verificationHost(); }},
        {"folders", [] { return folders::views::FoldersEnvironment::shared().services().store; }},
        {"ask", [] { return velto::ask::views::AskEnvironment::shared().dockStore(); }},
        {"live", [] { return ui::live::LiveMeetingEnvironment::shared().page(); }},
        {"livePanel", [] { return ui::live::LivePanelSettingsModel::shared().layout(); }},
        {"settings", [] { return ui::settings::SettingsEnvironment::shared().page(); }},
        {"integrations", [] { return integrations::views::IntegrationsEnvironment::shared().page(); }},
        {"permissions", [] { return permissions::views::PermissionsEnvironment::shared().center(); }},
        {"account", [] { return ui::settings::AccountSettingsEnvironment::shared().account(); }},
        {"workspace", [] { return ui::workspace::WorkspaceSettingsEnvironment::shared().page(); }},
        {"ownership", [] { return ui::workspace::WorkspaceSettingsEnvironment::shared().ownership(); }},
        {"settingsRows", [] { return ui::settings::SettingsRowsEnvironment::shared().loginItem(); }},
        {"models", [] { return ui::speechmodels::ModelsEnvironment::shared().settings(); }},
        {"notes", [] { return velto::notes::views::NotesEnvironment::shared().templatesObject(); }},
        {"export", [] { return exporting::views::ExportEnvironment::shared().links().get(); }},
    };
    {
        app::wiring::AppViews views(*graph);
        for (const Held& h : held) EXPECT_NE(h.given(), nullptr) << h.environment;
        EXPECT_EQ(velto::ask::views::AskEnvironment::shared().dockStore(), &graph->asks());
        EXPECT_EQ(folders::views::FoldersEnvironment::shared().services().store, &graph->folderStore());
        EXPECT_EQ(ui::live::LiveMeetingEnvironment::shared().workspace(), &graph->workspace());
        EXPECT_EQ(exporting::views::ExportEnvironment::shared().links(), graph->shareLinks());
    }
    for (const Held& h : held) EXPECT_EQ(h.given(), nullptr) << h.environment;
    // A second set of views over the same graph fills them again.
    app::wiring::AppViews again(*graph);
    for (const Held& h : held) EXPECT_NE(h.given(), nullptr) << h.environment;
}

TEST_F(VeltoAppTest, AQuickSwitchAwayAndBackLeavesEveryModelOnTheAccountSwitchedBackTo) {
    // Ada's organisation lets meetings go to the service; Grace's doesn't.
    fakes::installPolicyRoutes(service);
    const nlohmann::json features = {{"ask", {{"available", true}}}, {"notes", {{"available", true}}},
                                     {"live_assist", {{"available", false}}}, {"cloud_meetings", {{"available", true}}},
                                     {"sending", {{"available", true}}}};
    service.state["policy_features"] = features;
    const QString graceId = service.addUser(QStringLiteral("grace@example.com"), QStringLiteral("pw")).id;
    service.state["policy_by_user"][userId.toStdString()] = {
        {"allowed_processing_modes", {"cloud_enhanced"}}, {"default_processing_mode", "cloud_enhanced"},
        {"sync_allowed", true}, {"features", features}};
    nlohmann::json graceFeatures = features;
    graceFeatures["cloud_meetings"]["available"] = false;
    service.state["policy_by_user"][graceId.toStdString()] = {
        {"allowed_processing_modes", {"cloud_enhanced"}}, {"default_processing_mode", "cloud_enhanced"},
        {"sync_allowed", true}, {"features", graceFeatures}};
    build(true);
    auto& accounts = graph->accounts();
    const auto current = [&] { return accounts.state() ? accounts.state()->user.id : QString(); };
    const auto pointedAt = [&](const QString& id) {
        return graph->library().ownerId() == id && graph->assist().account() == id && graph->glossary().ownerId() == id;
    };
    ASSERT_TRUE(waitForEvents([&] { return current() == userId && pointedAt(userId); }, 10000));
    ASSERT_TRUE(waitForEvents([&] { return graph->library().syncEnabled(); }, 10000)) << "Ada's policy sends";

    // Grace is added; Ada is parked.
    accounts.startAddingAccount();
    auto signingIn = accounts.signIn(QStringLiteral("grace@example.com"), QStringLiteral("pw"));
    ASSERT_TRUE(waitForEvents([&] { return current() == graceId && pointedAt(graceId); }, 10000));
    ASSERT_TRUE(waitForEvents([&] { return !graph->library().syncEnabled(); }, 10000)) << "Grace's policy doesn't";

    // Away to Ada and at once back to Grace, the second switch begun before the first has answered:
    // with the answers as they come, then with Ada's state answered only after Grace's would be.
    for (const bool adaAnsweredLate : {false, true}) {
        SCOPED_TRACE(adaAnsweredLate ? "Ada's state answered late" : "the answers as they come");
        if (adaAnsweredLate) {
            service.http().script("GET", service.v1("state"), [&](const fakes::HttpRequest& request) {
                auto answer = service.http().routeAnswer(request);
                return service.authenticate(request) == userId ? answer.after(400) : answer;
            }, -1);
        }
        auto away = accounts.switchTo(userId);
        auto back = accounts.switchTo(graceId);
        ASSERT_TRUE(waitForEvents([&] { return away.isReady() && back.isReady(); }, 15000));
        waitForEvents([] { return false; }, 500);  // any follower pass still under way
        EXPECT_EQ(current(), graceId);
        EXPECT_TRUE(pointedAt(graceId)) << "library " << graph->library().ownerId().value_or("-").toStdString()
                                        << ", assist " << graph->assist().account().value_or("-").toStdString()
                                        << ", glossary " << graph->glossary().ownerId().value_or("-").toStdString();
        EXPECT_FALSE(graph->library().syncEnabled()) << "sending follows Grace's policy";
        // Ada stays parked with her own session, to switch to again.
        ASSERT_EQ(accounts.otherAccounts().size(), 1u);
        EXPECT_EQ(accounts.otherAccounts()[0].userId, userId);
        EXPECT_FALSE(accounts.otherAccounts()[0].needsSignIn);
        EXPECT_EQ(accounts.parkedSessions().size(), 1u);
    }
}

TEST_F(VeltoAppTest, AParkedAccountsDiagnosticsAreUploadedThroughItsOwnSession) {
    fakes::installPolicyRoutes(service);
    const nlohmann::json features = {{"ask", {{"available", true}}}, {"notes", {{"available", true}}},
                                     {"live_assist", {{"available", false}}}, {"cloud_meetings", {{"available", true}}},
                                     {"sending", {{"available", true}}}};
    service.state["policy_features"] = features;
    service.state["policy"] = {{"allowed_processing_modes", {"cloud_enhanced"}},
                               {"default_processing_mode", "cloud_enhanced"}, {"sync_allowed", true},
                               {"features", features}};
    service.addUser(QStringLiteral("grace@example.com"), QStringLiteral("pw"));
    build(true);
    auto& accounts = graph->accounts();
    ASSERT_TRUE(waitForEvents([&] { return accounts.isSignedIn() && graph->library().ownerId() == userId; }, 10000));
    accounts.startAddingAccount();
    auto signingIn = accounts.signIn(QStringLiteral("grace@example.com"), QStringLiteral("pw"));
    ASSERT_TRUE(waitForEvents([&] { return graph->library().ownerId() && graph->library().ownerId() != userId; }, 10000));
    ASSERT_TRUE(waitForEvents([&] { return !graph->parkedUploads().running(); }, 10000));

    // Ada, parked now, has a finished local meeting whose report was never sent.
    const QUuid meeting = ids::newUuid();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    diagnostics::MeetingDiagnostics report;
    report.durationSeconds = 60;
    graph->database().queue().write([&](store::Database& db) {
        db.cached("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at, completed_at, mode) VALUES (?, ?, 'Parked', ?, ?, 'whisper', ?, ?, ?, 'local')")
            .bind(ids::upper(meeting), userId, now, now, now, now, now)
            .execute();
        diagnostics::DiagnosticsQueue::storeDiagnosticsReport(db, meeting, report.toJsonText(), now);
    });
    // Grace's own queue leaves Ada's meetings alone: only Ada's parked pass can send it.
    graph->parkedUploads().schedule();
    ASSERT_TRUE(waitForEvents([&] { return service.state.contains("diagnostics") && !service.state["diagnostics"].empty(); },
                          10000));
    ASSERT_EQ(service.state["diagnostics"].size(), 1u);
    EXPECT_EQ(service.state["diagnostics"].begin()->value("duration_seconds", 0.0), 60.0);
}

TEST_F(VeltoAppTest, TheCaptureCoordinatorStartsTheRecorderOnlyWhenItMay) {
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    auto& capture = graph->capture();

    // Accessibility missing: refused, and the permission review is asked for.
    probes.microphoneStatus = platform::system::ProbeStatus::granted;
    probes.systemAudioStatus = platform::system::ProbeStatus::granted;
    probes.accessibility = false;
    EXPECT_FALSE(capture.startMeeting(QStringLiteral("Standup"), false, std::nullopt));
    EXPECT_TRUE(graph->permissions().reviewRequested());
    EXPECT_EQ(graph->recorder().state().kind, Kind::idle);

    // Everything granted: the start reaches the recorder, which fails here for want of a sound
    // server, with the capture's message, and leaves no meeting behind.
    probes.accessibility = true;
    const bool hasServer = [] {
        try {
            platform::audio::connectSoundServer("VeltoGraphTest");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }();
    if (hasServer) GTEST_SKIP() << "a sound server runs here";
    EXPECT_TRUE(capture.startMeeting(QStringLiteral("Standup"), false, std::nullopt));
    ASSERT_TRUE(waitForEvents([&] { return graph->recorder().state().kind == Kind::failed; }, 10000))
        << int(graph->recorder().state().kind);
    EXPECT_FALSE(graph->recorder().state().message.isEmpty());
    EXPECT_TRUE(graph->library().meetings().empty());
}

TEST_F(VeltoAppTest, AMeetingLeftUnfinishedIsCompletedWhenItsOwnerSignsIn) {
    const QUuid id = QUuid::createUuid();
    insertUnfinishedMeeting(id, QStringLiteral("Where were we"));
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    // The follower adopts the user on a later turn of the event loop, and completes the meeting then.
    const auto completed = [&] {
        return graph->database().queue().read([&](store::Database& db) {
            return db.fetchOne<bool>("SELECT completed_at IS NOT NULL FROM meetings WHERE id = ?", ids::upper(id))
                .value_or(false);
        });
    };
    EXPECT_TRUE(waitForEvents(completed, 10000));
    EXPECT_EQ(graph->library().transcript(id).segments.size(), 1u);
}

TEST_F(VeltoAppTest, AMeetingRecoveredAtSignInIsListedForNotesAndWrittenByTheFollowersPass) {
    installCloudPolicy();
    fakes::installNoteRoutes(service);
    service.state["capabilities"][userId.toStdString()] = {{"meetings.view", true}, {"notes.view", true}};
    const QUuid id = QUuid::createUuid();
    insertUnfinishedMeeting(id, QStringLiteral("We agreed on the budget"));
    // Each list the writer stores, as it stores it.
    std::vector<std::vector<std::string>> lists;
    QObject::connect(&preferences, &Preferences::changed, [&](const QString& key) {
        if (key.startsWith(QLatin1String("notes.pending.")))
            lists.push_back(preferences.stringListValue(key.toStdString()).value_or(std::vector<std::string>{}));
    });
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->library().note(id).has_value(); }, 15000)) << "no note was written";
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.front(), std::vector<std::string>{ids::upper(id).toStdString()}) << "the recovered meeting is listed";
    EXPECT_TRUE(waitForEvents([&] { return lists.back().empty(); }, 5000)) << "and leaves the list once written";
    EXPECT_EQ(service.http().count("POST", service.v1(QStringLiteral("notes/write/stream"))), 1);
}

TEST_F(VeltoAppTest, UploadPassesRunAtLaunchOnceTheAccountIsKnownAndOnEachActivation) {
    // Each pass starts with the annotations' queue, counted here in its place.
    int passes = 0;
    build(true);
    graph->library().setQueuePass(store::MeetingLibrary::QueuePass::annotations, [&passes] { return countPass(passes); });
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    ASSERT_TRUE(waitForEvents([&] { return passes == 1; }, 10000)) << passes;
    graph->applicationBecameActive();
    ASSERT_TRUE(waitForEvents([&] { return passes == 2; }, 10000)) << passes;
    waitForEvents([] { return false; }, 200);
    EXPECT_EQ(passes, 2) << "no pass of its own at sign-in beside the launch's";
}

TEST_F(VeltoAppTest, TheSignedInUsersDetectionPreferencesAreAppliedAndKeptAcrossStarts) {
    using Source = detection::CallDetectionPreferences::Source;
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    ASSERT_NE(graph->callDetection(), nullptr);
    ASSERT_TRUE(waitForEvents([&] { return graph->callDetection()->preferences().has_value(); }, 10000))
        << "pointed at the signed-in user";
    graph->callDetection()->setEnabled(false, Source::zoom);
    graph->callDetection()->setStopsWhenCallEnds(false);
    graph.reset();

    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    ASSERT_TRUE(waitForEvents([&] { return graph->callDetection()->ignored().count(Source::zoom) == 1; }, 5000));
    EXPECT_FALSE(graph->callDetection()->stopsWhenCallEnds());
    auto signingOut = graph->accounts().signOut();
    ASSERT_TRUE(waitForEvents([&] { return !graph->callDetection()->preferences().has_value(); }, 10000));
}

TEST_F(VeltoAppTest, ADatabaseThatCannotBeOpenedStopsTheGraphWithItsMessage) {
    const QString folder = temp.file("not-a-file.sqlite");
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        build(false, folder);
        FAIL() << "built over a folder";
    } catch (const app::wiring::DatabaseUnavailable& failure) {
        EXPECT_TRUE(QString::fromUtf8(failure.what()).startsWith(QLatin1String("Velto couldn't open its database: ")))
            << failure.what();
        EXPECT_GT(std::strlen(failure.what()), std::strlen("Velto couldn't open its database: "));
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(VeltoAppTest, AnalyticsStartsWithTheGraphAndIdentifiesTheSignedInUser) {
    auto client = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
    diagnostics::analytics::setEnvironment({.client = client, .setting = [](const char* name) -> std::optional<QString> {
        if (QLatin1String(name) == QLatin1String(diagnostics::analytics::kAnalyticsKeySetting)) return QStringLiteral("dev-key");
        return std::nullopt;
    }});
    reporting = true;
    build(true);
    ASSERT_TRUE(waitForEvents([&] { return graph->accounts().isSignedIn(); }, 10000));
    waitForEvents([&] { return !client->of("identify").empty(); }, 10000);  // the follower's next look
    const auto organization = graph->accounts().state()->organization;
    graph.reset();
    diagnostics::analytics::setEnvironment({});
    ASSERT_FALSE(client->of("setup").empty());
    EXPECT_EQ(client->of("setup").front().name, "dev-key");
    const auto identified = client->of("identify");
    ASSERT_FALSE(identified.empty());
    EXPECT_EQ(identified.front().name, userId);
    if (organization) {
        ASSERT_FALSE(client->of("group").empty());
        EXPECT_EQ(client->of("group").front().name, "organization");
        EXPECT_EQ(client->of("group").front().properties["key"], organization->id.toStdString());
    }
}

TEST_F(VeltoAppTest, TheApplicationsLanguageFollowsTheAccount) {
    service.userById(userId)->accountLocale = QStringLiteral("en-GB");
    build(true);
    const accounts::AppLanguageSettings languages(preferences, api::AppLanguage::shipped());
    ASSERT_TRUE(waitForEvents([&] { return languages.appliedAccountValue().has_value(); }, 10000));
    EXPECT_EQ(languages.appliedAccountValue(), QStringLiteral("en-GB"));
    EXPECT_EQ(languages.languageOverride(), QStringList{QStringLiteral("en")});
}

}  // namespace

TEST_F(VeltoAppTest, ModelsAreBuiltOnceInTheStartUpOrder) {
    build(false);
    const std::vector<QString> expected = {
        "delegate", "slot:loginItem", "fonts", "asks", "bundleIdentifier", "apiBaseURL", "keychainStores",
        "client", "database", "library", "models", "account", "assist", "glossary", "recorder", "dictation",
        "meetingWorkspace", "noteWriter", "templates", "exporter", "noteReview", "sharing",
        "folders", "workspaceMeetings", "reminder", "slot:legacyCalendarTokens", "slot:updater",
        "integrations", "upcoming", "microphoneMute", "permissions", "panelLayout", "capture",
        "parkedUploads", "callDetection", "detector", "prompt", "follower"};
    EXPECT_EQ(graph->constructionTrace(), expected);
    graph->start();  // a second start builds nothing and starts nothing again
    EXPECT_EQ(graph->constructionTrace(), expected);
}

TEST(WebAppBaseURL, OnlyTheThreeKnownEnvironmentsHaveAnAddress) {
    struct Case {
        std::optional<QString> environment;
        bool hasAddress;
    };
    const Case cases[] = {{QStringLiteral("production"), true}, {QStringLiteral("staging"), true},
                          {QStringLiteral("development"), true}, {QStringLiteral("Production"), false},
                          {QString(), false}, {std::nullopt, false}};
    std::optional<QString> production;
    for (const Case& c : cases) {
        std::map<QString, QString> info;
        if (c.environment) info.emplace(QStringLiteral("VeltoAppEnv"), *c.environment);
        AppConfig::setInfoForTesting(&info);
        const auto address = app::wiring::webAppBaseURL();
        AppConfig::setInfoForTesting(nullptr);
        EXPECT_EQ(address.has_value(), c.hasAddress) << c.environment.value_or("(missing)").toStdString();
        if (c.environment == QStringLiteral("production")) production = address;
    }
    ASSERT_TRUE(production);
    EXPECT_TRUE(production->startsWith(QLatin1String("https://")));
}
