// Velto's entry point. The first process of the user runs the application: the models (VeltoApp),
// the main window, the tray item, and the socket on which later starts hand over their links. A
// later start forwards its links (or asks for the window) and exits.
#include "accounts/AccountPlatform.h"
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/SignInCallbackChannel.h"
#include "app/desktop/DesktopShell.h"
#include "app/desktop/FrameCounts.h"
#include "app/desktop/RenderLoop.h"
#include "app/desktop/SaveDialogs.h"
#include "app/lifecycle/AppCommands.h"
#include "app/lifecycle/AppDelegate.h"
#include "ui/signin/AuthFormModel.h"
#include "ui/signin/VerificationReminderHost.h"
#include "app/lifecycle/MenuBarContent.h"
#include "app/lifecycle/RootViewModel.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "app/lifecycle/TerminationSignals.h"
#include "app/updates/AppUpdater.h"
#include "app/updates/FeedUpdater.h"
#include "app/updates/StandardUpdateDriver.h"
#include "app/wiring/FolderPorts.h"
#include "app/wiring/HomePorts.h"
#include "app/wiring/SettingsPorts.h"
#include "ui/models/ModelsEnvironment.h"
#include "app/wiring/ShellPorts.h"
#include "app/wiring/VeltoApp.h"
#include "audio/MicGate.h"
#include "core/AppConfig.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/Preferences.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "notes/writer/NoteWriter.h"
#include "permissions/PermissionCenter.h"
#include "permissions/views/PermissionsEnvironment.h"
#include "platform/screen/PointerCapture.h"
#include "platform/loginitem/LoginItemService.h"
#include "recorder/MeetingRecorder.h"
#include "store/MeetingLibrary.h"
#include "ui/ask/AskEnvironment.h"
#include "store/annotations/AnnotationQueue.h"
#include "ui/home/HomeEnvironment.h"
#include "ui/integrations/IntegrationsEnvironment.h"
#include "ui/live/LiveMeetingEnvironment.h"
#include "ui/live/LivePanelController.h"
#include "ui/live/LivePanelSettingsModel.h"
#include "ui/live/LiveMeetingPageModel.h"
#include "app/wiring/MeetingPagePorts.h"
#include "ui/meeting/MeetingPageEnvironment.h"
#include "ui/notes/NotesEnvironment.h"
#include "notes/templates/TemplateStore.h"
#include "ui/settings/AccountSettingsModel.h"
#include "ui/settings/AppearanceSettings.h"
#include "ui/settings/SettingsRowsEnvironment.h"
#include "platform/network/Connectivity.h"
#include "ui/workspace/WorkspaceMeetingPageModel.h"
#include "ui/workspace/WorkspaceSettingsModel.h"
#include "app/wiring/WorkspacePorts.h"

#include <QApplication>
#include <QLockFile>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSessionManager>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <qcoro/qcorotask.h>

VELTO_LOGGING_CATEGORY(lcMain, "velto.app")

namespace {

using namespace velto;
using namespace velto::app;

// A start without links asks the running instance for its window.
constexpr const char* kShowWindowMessage = "velto-instance:show";

// The allocator gives each thread that allocates an arena of its own (up to eight per processor),
// and memory freed in one stays there: with the render, audio and recognition threads a
// recording kept 5 to 10 MB more resident than with two arenas, and ran no slower. A limit set
// by the user (MALLOC_ARENA_MAX) is kept.
void limitAllocatorArenas() {
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 2);
}

QStringList linksIn(const QStringList& arguments) {
    QStringList links;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) links.push_back(arguments[i]);
    return links;
}

MenuInputs menuInputs(VeltoApp& graph, const updates::AppUpdater* updater) {
    MenuInputs in;
    in.hasUpdater = updater && updater->hasUpdater();
    in.canCheckForUpdates = updater && updater->canCheck();
    const auto state = graph.accounts().state();
    in.signedIn = graph.accounts().isSignedIn() && state.has_value();
    if (state) in.email = state->user.email.value_or(QString());
    in.state = graph.recorder().state().kind;
    in.kind = graph.recorder().kind();
    in.muted = graph.recorder().microphoneMute().isMuted();
    in.paused = graph.recorder().isPaused();
    in.version = AppConfig::versionString();
    in.environment = AppConfig::infoString(QStringLiteral("VeltoAppEnv")).value_or(QStringLiteral("unknown"));
    return in;
}

QCoro::Task<void> refreshSignedIn(QPointer<accounts::AccountStore> accounts, QPointer<accounts::AssistSettings> assist,
                                  QPointer<notes::NoteWriter> writer) {
    if (accounts) {
        auto reloading = accounts->reload();
        co_await reloading;
    }
    if (assist) {
        auto refreshing = assist->refreshPolicy();
        co_await refreshing;
    }
    if (writer) {
        auto resuming = writer->resumePendingWrites();
        co_await resuming;
    }
}

QCoro::Task<void> takeScreenshot(QPointer<recorder::MeetingRecorder> recorder) {
    if (!recorder) co_return;
    auto taking = recorder->takeScreenshot();
    co_await taking;
}

// A start from the desktop has no terminal to read: the message that ends it is also shown in a
// dialog, wherever there is a screen to show it on.
void showFatalMessage(const QString& message) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    QMessageBox box(QMessageBox::Critical, AppConfig::appDisplayName(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("fatalMessage"));
    box.exec();
}

}  // namespace

// A window of the updates module, made in the application's engine around its model.
std::unique_ptr<QWindow> updateWindow(QQmlEngine& engine, const char* file, const char* property, QObject* model) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velto/Updates/") + QLatin1String(file)));
    QObject* made = component.createWithInitialProperties({{QString::fromLatin1(property), QVariant::fromValue(model)}});
    auto* window = qobject_cast<QWindow*>(made);
    if (!window) {
        qCWarning(lcMain, "The update window %s could not be made: %s", file, qPrintable(component.errorString()));
        delete made;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    return std::unique_ptr<QWindow>(window);
}

// The updater over the configured feed ("VeltoUpdateFeedURL"); none configured, none made.
std::unique_ptr<updates::AppUpdater> makeUpdater(QQmlEngine& engine, prompts::CaptureCoordinator& capture,
                                                 AppDelegate& delegate, QString& relaunchProgram) {
    using namespace velto::updates;
    AppUpdater::Environment environment;
    environment.feedUrl = AppConfig::infoString(QStringLiteral("VeltoUpdateFeedURL"));
    environment.meetingBusy = [&capture] {
        if (!capture.recorder) return false;
        using Kind = recorder::RecorderState::Kind;
        const Kind kind = capture.recorder->stateKind();
        return kind == Kind::preparing || kind == Kind::recording || kind == Kind::finishing;
    };
    environment.makeDriver = [&engine] {
        auto standard = std::make_unique<StandardUpdateDriver>([&engine](StandardUpdateDriver& driver) {
            return updateWindow(engine, "UpdateStatusWindow.qml", "driver", &driver);
        });
        auto prompt = std::make_unique<UpdatePromptWindow>([&engine](UpdatePromptWindow& window) {
            return updateWindow(engine, "UpdatePromptWindow.qml", "prompt", &window);
        });
        return std::make_unique<VeltoUpdaterDriver>(std::move(standard), std::move(prompt));
    };
    environment.makeUpdater = [&delegate, &relaunchProgram](const QString& feed, UserDriver& driver,
                                                             UpdaterDelegate& updaterDelegate) -> std::unique_ptr<Updater> {
        FeedUpdater::Options options;
        options.feed = QUrl(feed);
        options.publicKey = AppConfig::infoString(QStringLiteral("VeltoUpdatePublicKey")).value_or(QString());
        options.runningBuild = AppConfig::infoString(QStringLiteral("VeltoBuildNumber")).value_or(QStringLiteral("0"));
        options.cacheFolder = paths::cacheDirectory() + QStringLiteral("/updates");
        options.versionsFolder = paths::appSupportDirectory() + QStringLiteral("/versions");
        options.preferences = &Preferences::shared();
        // The new build starts once this one has quit through the gate (a recording is saved).
        options.relaunch = [&delegate, &relaunchProgram](const QString& program) {
            relaunchProgram = program;
            delegate.requestTerminate();
        };
        return std::make_unique<FeedUpdater>(std::move(options), driver, updaterDelegate);
    };
    return std::make_unique<AppUpdater>(std::move(environment));
}

int main(int argc, char** argv) {
    limitAllocatorArenas();

    // Where Qt Quick draws with OpenGL on Mesa's software rasteriser all the same (the user chose
    // OpenGL; the windows' own drawing is drawInSoftwareWithoutGraphicsCard below), the rasteriser
    // starts a drawing thread per processor for every window: for Velto's frames that costs more in
    // hand-overs than it gains (one thread beside the thread that renders drew the live page for a
    // fifth less time than two, a quarter less than four). The variable means nothing to other
    // drivers, and one set by the user is kept.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "1");
    // Which OpenGL this display has, asked in a child while this process starts up (before any
    // thread exists): drawInSoftwareWithoutGraphicsCard below reads the answer.
    GraphicsProbe graphics = GraphicsProbe::start(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QGuiApplication::setApplicationDisplayName(AppConfig::appDisplayName());
    QGuiApplication::setDesktopFileName(AppConfig::appBundleIdentifier());
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const QString scheme = AppConfig::appBundleIdentifier();

    // One instance per user: a later start hands over its links and exits.
    const QStringList links = linksIn(QCoreApplication::arguments());
    using Channel = accounts::SignInCallbackChannel;
    Channel channel(Channel::defaultPath(scheme), {});
    switch (channel.listen()) {
    case Channel::Listening::listening: break;
    case Channel::Listening::anotherInstance: {
        // Another Velto holds the store: this start never opens it, whatever became of its links.
        const QStringList messages = links.isEmpty() ? QStringList{QString::fromLatin1(kShowWindowMessage)} : links;
        const Channel::HandOver handed = Channel::handOver(messages, channel.path());
        for (const QString& refused : handed.refused) {
            const QString message = QStringLiteral("Velto dropped a link it cannot hand over (%1 characters%2)")
                                        .arg(refused.size())
                                        .arg(refused.contains(QLatin1Char('\n')) || refused.contains(QLatin1Char('\r'))
                                                 ? QStringLiteral(", holding a line break")
                                                 : QStringLiteral(", too long"));
            qCWarning(lcMain, "%s", qPrintable(message));
        }
        if (handed.unreachable) {
            qCWarning(lcMain, "Another Velto holds %s but did not take what this start brought; this start ends",
                      qPrintable(channel.path()));
            return 1;
        }
        qCInfo(lcMain, "Velto already runs: handed over to it");
        return handed.refused.isEmpty() ? 0 : 1;
    }
    case Channel::Listening::unavailable:
        qCWarning(lcMain, "Velto cannot listen for links at %s; this one runs without them", qPrintable(channel.path()));
        break;
    }
    // The store is one process's: a Velto that runs with its socket gone (or not yet made) still
    // holds this lock, and a start that finds it held ends before it opens anything. A lock that
    // cannot be made at all (the folder cannot be written) leaves the database to say why.
    const QString dataFolder = velto::paths::appSupportDirectory();
    velto::paths::makePrivateFolder(dataFolder);
    QLockFile storeLock(dataFolder + QStringLiteral("/velto.lock"));
    storeLock.setStaleLockTime(0);
    if (!storeLock.tryLock(0) && storeLock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, program;
        storeLock.getLockInfo(&pid, &host, &program);
        qCWarning(lcMain, "Another Velto (process %lld) uses %s; this start ends", static_cast<long long>(pid),
                  qPrintable(dataFolder));
        return 1;
    }
    qCInfo(lcMain, "Velto %s starting; data in %s", VELTO_VERSION, qPrintable(dataFolder));

    VeltoApp::Options options;
    options.startReporting = true;
    std::unique_ptr<VeltoApp> graph;
    try {
        graph = std::make_unique<VeltoApp>(std::move(options));
    } catch (const DatabaseUnavailable& failure) {
        // Nothing could be recorded or shown without the database.
        qCCritical(lcMain, "%s", failure.what());
        std::fprintf(stderr, "%s\n", failure.what());
        showFatalMessage(QString::fromUtf8(failure.what()));
        return 1;
    }
    prompts::CaptureCoordinator& capture = graph->capture();
    // The models make no window: the probe's answer, asked while they were built, is read here,
    // before the first one.
    if (const QString renderer = drawInSoftwareWithoutGraphicsCard(graphics); !renderer.isEmpty())
        qCInfo(lcMain, "OpenGL draws in software (%s): Qt Quick's software renderer draws the windows", qPrintable(renderer));

    std::unique_ptr<updates::AppUpdater> updater;
    QString relaunchProgram;
    MenuBarContent menu([&graph, &updater] { return menuInputs(*graph, updater.get()); });
    auto refreshMenu = [&menu] { menu.refresh(); };
    QObject::connect(&graph->accounts(), &accounts::AccountStore::statusChanged, &menu, refreshMenu);
    QObject::connect(&graph->recorder(), &recorder::MeetingRecorder::stateChanged, &menu, refreshMenu);
    QObject::connect(&graph->recorder(), &recorder::MeetingRecorder::kindChanged, &menu, refreshMenu);
    QObject::connect(&graph->recorder(), &recorder::MeetingRecorder::pausedChanged, &menu, refreshMenu);
    QObject::connect(&graph->recorder().microphoneMute(), &audio::MicrophoneMute::isMutedChanged, &menu, refreshMenu);

    QObject::connect(&graph->recorder(), &recorder::MeetingRecorder::stateChanged, &menu, [&graph] {
        static const char* const names[] = {"recording", "failed", "idle", "preparing", "finishing"};  // Kind order
        const int kind = int(graph->recorder().state().kind);
        qCInfo(lcMain, "Recorder: %s", kind >= 0 && kind < 5 ? names[kind] : "?");
    });

    DesktopShell desktop(menu);
    // The main window's save dialog, for exports and saved recordings.
    SaveDialogs saveDialogs;
    AppDelegate::Hooks hooks;
    hooks.activate = [&desktop] { desktop.activate(); };
    hooks.quit = [] { QCoreApplication::quit(); };
    hooks.applyIcon = [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/Velto/App/AppIcon.svg"))); };
    hooks.applyAppearance = [](AppAppearance) { settings::applyStoredAppearance(); };
    hooks.completeSignIn = [scheme](const QUrl& url) { return accounts::ServerSignInFlow::shared(scheme).handleCallback(url); };
    hooks.offerToIntegrations = graph->integrationLinkHandler();
    AppDelegate delegate(capture, scheme, Preferences::shared(), std::move(hooks));
    capture.activateApplication = [&desktop] { desktop.activate(); };

    AppCommands::Hooks commandHooks;
    commandHooks.capturing = [&capture] { return capture.isRecording(); };
    commandHooks.activate = [&desktop] { desktop.showMainWindow(); };
    commandHooks.closeMainWindow = [&desktop] { desktop.closeMainWindow(); };
    commandHooks.terminate = [&delegate] { delegate.requestTerminate(); };
    AppCommands commands(menu, std::move(commandHooks));

    recorder::MeetingRecorder* recorder = &graph->recorder();
    ui::live::MeetingWorkspaceModel* workspace = &graph->workspace();
    menu.onTrigger = [&](const QString& id) {
        const bool busyRecording = recorder->state().kind == recorder::RecorderState::Kind::recording;
        if (id == QLatin1String("open")) {
            desktop.showMainWindow();
        } else if (id == QLatin1String("workspace")) {
            // The running capture in the main window: a voice note shows its card there.
            workspace->presentIfCapturing();
            desktop.showMainWindow();
        } else if (id == QLatin1String("start")) {
            if (capture.startMeeting(std::nullopt, true, std::nullopt)) {
                workspace->dismiss();
                desktop.showMainWindow();
            }
        } else if (id == QLatin1String("command.start")) {
            if (capture.startMeeting(std::nullopt, true, std::nullopt)) workspace->dismiss();
        } else if (id == QLatin1String("livePanel")) {
            capture.ensurePanel();
            if (auto* panel = capture.panel()) {
                desktop.activate();
                panel->showWithoutActivating();
            }
        } else if (id == QLatin1String("mute") || id == QLatin1String("command.mute")) {
            recorder->toggleMicrophoneMute();
        } else if (id == QLatin1String("listen") || id == QLatin1String("command.listen")) {
            if (recorder->isPaused()) recorder->resume();
            else recorder->pause();
        } else if (id == QLatin1String("end") || id == QLatin1String("command.end")) {
            // Ends a recording through the coordinator; preparing or finishing, nothing.
            if (busyRecording) workspace->end();
        } else if (id == QLatin1String("command.screenshot")) {
            auto taking = takeScreenshot(QPointer<recorder::MeetingRecorder>(recorder));
        } else if (id == QLatin1String("settings") || id == QLatin1String("command.settings")) {
            capture.open(std::nullopt);
        } else if (id == QLatin1String("updates")) {
            if (updater) updater->checkForUpdates();
        } else if (id == QLatin1String("quit")) {
            delegate.requestTerminate();
        } else if (id == QLatin1String("command.close")) {
            commands.requestClose();
        }
    };

    RootViewModel::Ports ports;
    accounts::AccountStore* accountStore = &graph->accounts();
    accounts::AssistSettings* assist = &graph->assist();
    PermissionCenter* permissions = &graph->permissions();
    ports.status = [accountStore] {
        if (accountStore->isLoading()) return RootViewModel::AccountStatus::loading;
        return accountStore->isSignedIn() ? RootViewModel::AccountStatus::signedIn : RootViewModel::AccountStatus::signedOut;
    };
    ports.singleSignOnMessage = [accountStore] { return accountStore->singleSignOnRequired(); };
    ports.dismissSingleSignOn = [accountStore] { accountStore->dismissSingleSignOnPrompt(); };
    notes::NoteWriter* noteWriter = &graph->noteWriter();
    ports.refreshSignedIn = [accountStore, assist, noteWriter] {
        auto refreshing = refreshSignedIn(QPointer<accounts::AccountStore>(accountStore), QPointer<accounts::AssistSettings>(assist),
                                          QPointer<notes::NoteWriter>(noteWriter));
    };
    ports.refreshPermissions = [permissions] { permissions->refreshPermissions(); };
    ports.installOpenMainWindow = [&capture](std::function<void()> open) { capture.openMainWindow = std::move(open); };
    ports.openMainWindow = [&desktop] { desktop.showMainWindow(); };
    ports.databaseSetAside = [&graph] { return graph->database().setAsidePath(); };
    RootViewModel root(std::move(ports), *permissions, Preferences::shared());
    QObject::connect(accountStore, &accounts::AccountStore::statusChanged, &root, &RootViewModel::refresh);
    QObject::connect(accountStore, &accounts::AccountStore::singleSignOnRequiredChanged, &root, &RootViewModel::refresh);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &root, [&root](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) root.becameActive();
    });
    // The sign-in window (a fresh state each time it shows) and the single-sign-on sheet.
    ui::signin::SignInScreens signIn(accountStore);
    // The signed-in window's shell over the application's models.
    ShellModels shell({*accountStore, graph->library(), graph->recorder(), graph->workspace(), capture,
                       graph->folderStore(), graph->workspaceMeetings(), &graph->client(), &graph->assist(), &graph->asks()});
    // The home page's model, found by the page through its environment.
    std::unique_ptr<home::HomeModel> homeModel = makeHomeModel(*graph, shell.controller().router());
    home::HomeEnvironment::shared().setModel(homeModel.get());
    // The folder sharing views' services, found through their environment.
    fillFoldersEnvironment(*graph, shell.controller().router());
    // The Ask views' conversations, client, policy and dictation.
    auto& askEnvironment = ui::ask::AskEnvironment::shared();
    askEnvironment.setDockStore(&graph->asks());
    askEnvironment.setClient(&graph->client());
    askEnvironment.setAssist(&graph->assist());
    askEnvironment.setDictation(&graph->dictation());
    // The main window's chat surface: the library's meetings and account, the folders that name a
    // stored chat's scope, and whether the workspace lists meetings.
    askEnvironment.setLibrary(&graph->library());
    askEnvironment.setFolderStore(&graph->folderStore());
    askEnvironment.setWorkspaceMeetings(&graph->workspaceMeetings());
    // The live panel's questions take the screen under the pointer along; cited sources open in
    // the main window.
    {
        VeltoApp* app = graph.get();
        askEnvironment.setScreenCapture([app] { return platform::screen::captureScreenUnderPointer(app->pointerCaptureDevices()); });
        askEnvironment.setOpenMainWindow([&capture] {
            if (capture.openMainWindow) capture.openMainWindow();
        });
    }
    // The live meeting's Ask pane: the account's capabilities and the meeting being recorded.
    askEnvironment.setAccount(accountStore);
    askEnvironment.setRecorder(&graph->recorder());
    // The live meeting page's model, and the workspace of the voice note layer, found by the
    // views through their environment.
    ui::live::LiveMeetingPageModel::Ports livePorts;
    store::MeetingLibrary* liveLibrary = &graph->library();
    ui::shell::ShellController* liveShell = &shell.controller();
    livePorts.storedMeeting = [liveLibrary](const QUuid& id) { return liveLibrary->storedMeeting(id); };
    livePorts.goBack = [liveShell] { liveShell->router()->goBack(); };
    livePorts.openCited = [liveShell](const ui::live::LiveCitation& cited, const QString& session) {
        using Kind = ui::live::LiveCitation::Kind;
        ui::shell::AskCitation citation;
        citation.kind = cited.kind == Kind::noteOverview ? ui::shell::AskCitation::Kind::noteOverview
                        : cited.kind == Kind::noteItem   ? ui::shell::AskCitation::Kind::noteItem
                                                         : ui::shell::AskCitation::Kind::transcript;
        citation.meetingId = cited.meetingId;
        citation.segmentId = cited.segmentId;
        liveShell->openCited(citation, session);
    };
    auto livePage = std::make_unique<ui::live::LiveMeetingPageModel>(graph->workspace(), std::move(livePorts));
    ui::live::LiveMeetingEnvironment::shared().set(&graph->workspace(), livePage.get());
    // The settings window's live panel rows act on the coordinator's panel.
    {
        auto* coordinator = &graph->capture();
        auto controllerOf = [coordinator] { return dynamic_cast<ui::live::LivePanelController*>(coordinator->panel()); };
        ui::live::LivePanelSettingsModel::shared().attach(
            &graph->panelLayout(),
            {[coordinator] {
                 coordinator->ensurePanel();
                 return coordinator->panel() != nullptr;
             },
             [controllerOf](ui::live::PanelCorner corner, bool animate) {
                 if (auto* controller = controllerOf()) controller->placePanelAtCorner(corner, animate);
             },
             [coordinator] { coordinator->applyPanelShortcuts(); }});
    }
    // The home page's e-mail verification reminder, kept while the address waits for its confirmation.
    auto verificationHost = std::make_unique<signin::VerificationReminderHost>(*accountStore, Preferences::shared());
    home::HomeEnvironment::shared().setVerificationHost(verificationHost.get());
    // The settings section's models, found by its views through their environment.
    SettingsModels settingsModels({permissions, &graph->models(), assist, graph->upcoming()}, shell.controller(),
                                  shell.sidebarAccounts(), shell.captureRecorder(), capture);
    // The integrations page's model, kept by the application so that a connect outlives the page.
    std::unique_ptr<integrations::IntegrationsPageModel> integrationsPage;
    if (graph->upcoming())
        integrationsPage.reset(integrations::IntegrationsPageModel::forApp(graph->integrations(), *graph->upcoming()));
    integrations::IntegrationsEnvironment::shared().setPage(integrationsPage.get());
    // Each connection's page works on the integrations model and the upcoming meetings.
    integrations::IntegrationsEnvironment::shared().setModels(&graph->integrations(), graph->upcoming());
    // The send-to sheet's settings link brings the connections settings' tools section forward.
    integrations::IntegrationsEnvironment::shared().setOpenSettings([&capture](const QString& category, const QString& anchor) {
        capture.open(prompts::SettingsDestination{category, anchor});
    });
    // The permission screens' centre, found by the privacy settings' rows through their environment.
    PermissionsEnvironment::shared().setCenter(permissions);
    // The account page's model over the account store, found by its views through their environment.
    settings::StoreAccountSettings accountSettingsPort(*accountStore);
    settings::AccountSettingsModel accountSettings(accountSettingsPort, shell.captureRecorder());
    settings::AccountSettingsEnvironment::shared().setAccount(&accountSettings);
    // The workspace page's model over the account store, the recorder and the library's upload counts.
    workspace::WorkspaceSettingsModel workspaceSettings(*accountStore, shell.captureRecorder(), [library = &graph->library()] {
        return library->pendingCloudMeetingsByOrganization();
    });
    workspace::WorkspaceSettingsEnvironment::shared().setPage(&workspaceSettings);
    // Its ownership rows, over what still waits to upload in the library's queues.
    LibraryWaitingUploads waitingUploads(graph->library());
    workspace::WorkspaceOwnershipModel workspaceOwnership(*accountStore, shell.captureRecorder(), &waitingUploads);
    workspace::WorkspaceSettingsEnvironment::shared().setOwnership(&workspaceOwnership);
    settingsModels.install(settings::aboutVersionText());
    // The general and help pages' rows: launch at login (its first-run default whenever the
    // window shows), the account's language, and the web site's pages.
    const QString program = QCoreApplication::applicationFilePath();
    platform::XdgAutostartService autostart({AppConfig::appBundleIdentifier(), program, AppConfig::appDisplayName(), {}});
    settings::LoginItem loginItem(autostart, Preferences::shared(), program);
    QObject::connect(&desktop, &DesktopShell::mainWindowContentShown, &loginItem, &settings::LoginItem::applyLoginItemDefault);
    settings::AccountStoreLanguage accountLanguage(*accountStore);
    auto& settingsRows = settings::SettingsRowsEnvironment::shared();
    settingsRows.setLoginItem(&loginItem);
    settingsRows.setLanguage(&accountLanguage);
    settingsRows.setWebBaseUrl(webAppBaseURL().value_or(QString()));
    settingsRows.setMeetingSources({assist, accountStore, {}, &settings::SettingsEnvironment::shared().attention()->status(),
                                    graph->upcoming(), nullptr, permissions, graph->callDetection()});
    // The transcription settings and the readiness screen, over the model library.
    models::ModelsViews modelsViews(graph->models(), *accountStore, *assist);
    modelsViews.install();
    // The notes views' template store, note review, folder store, assist settings and notebooks,
    // and their way to the templates settings.
    notes::NotesEnvironment::shared().setTemplates(&graph->templates());
    notes::NotesEnvironment::shared().setReview(&graph->noteReview());
    notes::NotesEnvironment::shared().setFolders(&graph->folderStore());
    notes::NotesEnvironment::shared().setAssist(assist);
    if (auto* annotations = store::AnnotationQueue::of(graph->library()))
        notes::NotesEnvironment::shared().setNotebooks(annotations->notebooks());
    notes::NotesEnvironment::shared().setOpenSettings([&capture](const QString& anchor, const QString& category) {
        capture.open(prompts::SettingsDestination{category, anchor});
    });
    // The meeting route's page, built for each route through its environment.
    AppMeetingPage meetingPage(*graph, shell.controller().router());
    ui::MeetingPageEnvironment::shared().setFactory(
        [&meetingPage](const QVariantMap& route, QObject* parent) { return meetingPage.makePage(route, parent); });

    // The workspace meeting route's page, built for each route's meeting id through its environment.
    workspace::WorkspaceEnvironment::shared().setFactory(
        [&graph, accountStore, router = shell.controller().router()](const QString& id, QObject* parent) {
            workspace::WorkspaceMeetingServices services;
            services.client = graph->sharedClient();
            services.userId = [accountStore]() -> std::optional<QString> {
                const auto state = accountStore->state();
                return state ? std::optional(state->user.id) : std::nullopt;
            };
            services.meetings = &graph->workspaceMeetings();
            services.templates = &graph->templates();
            services.connectivity = &platform::network::Connectivity::shared();
            services.router = router;
            services.folders = &graph->folderStore();
            return new workspace::WorkspaceMeetingPageModel(std::move(services), id, parent);
        });

    // Every way of quitting passes the delegate's gate.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate, [&delegate](int number) {
        qCInfo(lcMain, "Signal %d: quitting once the recording is saved", number);
        delegate.requestTerminate();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate, [&delegate](QSessionManager&) {
        delegate.requestTerminate();
    });

    // Links of later starts, and their requests for the window.
    if (channel.isListening())
        channel.setTextHandler([&delegate, &desktop](const QString& text) {
            qCInfo(lcMain, "Another start handed over %s", text == QLatin1String(kShowWindowMessage) ? "its window request" : "a link");
            if (text == QLatin1String(kShowWindowMessage)) desktop.showMainWindow();
            else delegate.openURLs({text});
        });

    if (!desktop.load({{QStringLiteral("rootView"), QVariant::fromValue(static_cast<QObject*>(&root))},
                       {QStringLiteral("signIn"), QVariant::fromValue(static_cast<QObject*>(&signIn))},
                       {QStringLiteral("shell"), QVariant::fromValue(static_cast<QObject*>(&shell.controller()))},
                       {QStringLiteral("commands"), QVariant::fromValue(static_cast<QObject*>(&commands))},
                       {QStringLiteral("permissions"), QVariant::fromValue(static_cast<QObject*>(permissions))},
                       {QStringLiteral("saveDialogs"), QVariant::fromValue(static_cast<QObject*>(&saveDialogs))},
                       {QStringLiteral("workspace"), QVariant::fromValue(static_cast<QObject*>(&graph->workspace()))}}))
        return 1;
    root.appeared();
    updater = makeUpdater(desktop.engine(), capture, delegate, relaunchProgram);
    QObject::connect(updater.get(), &updates::AppUpdater::canCheckChanged, &menu, refreshMenu);
    QObject::connect(&desktop, &DesktopShell::mainWindowContentShown, updater.get(), &updates::AppUpdater::probeForUpdate);
    settings::SettingsUpdater settingsUpdater({[&updater] { return updater && updater->canCheck(); },
                                               [&updater] { if (updater) updater->checkForUpdates(); }});
    QObject::connect(updater.get(), &updates::AppUpdater::canCheckChanged, &settingsUpdater, &settings::SettingsUpdater::refresh);
    if (updater->hasUpdater()) settingsRows.setUpdater(&settingsUpdater);
    menu.refresh();
    QObject::connect(&desktop, &DesktopShell::trayActivated, graph.get(), &VeltoApp::applicationBecameActive);
    desktop.showTray();
    graph->start();
    delegate.applicationDidFinishLaunching();
    if (!links.isEmpty()) delegate.openURLs(links);

    const std::unique_ptr<FrameCounts> frameCounts = FrameCounts::fromEnvironment();
    const int status = app.exec();
    // The gate let the loop end only with the recorder idle; the views go before the models.
    updater.reset();
    desktop.unload();
    settingsRows.clear();
    home::HomeEnvironment::shared().setModel(nullptr);
    ui::ask::AskEnvironment::shared().setClient(nullptr);
    ui::ask::AskEnvironment::shared().setScreenCapture({});
    ui::ask::AskEnvironment::shared().setOpenMainWindow({});
    integrations::IntegrationsEnvironment::shared().setPage(nullptr);
    integrations::IntegrationsEnvironment::shared().setModels(nullptr, nullptr);
    integrations::IntegrationsEnvironment::shared().setOpenSettings({});
    home::HomeEnvironment::shared().setVerificationHost(nullptr);
    notes::NotesEnvironment::shared().setTemplates(nullptr);
    notes::NotesEnvironment::shared().setReview(nullptr);
    notes::NotesEnvironment::shared().setFolders(nullptr);
    notes::NotesEnvironment::shared().setAssist(nullptr);
    notes::NotesEnvironment::shared().setNotebooks(nullptr);
    notes::NotesEnvironment::shared().setOpenSettings({});
    verificationHost.reset();
    homeModel.reset();
    ui::live::LiveMeetingEnvironment::shared().set(nullptr, nullptr);
    ui::live::LivePanelSettingsModel::shared().attach(nullptr, {});
    livePage.reset();
    graph.reset();
    // An installed update starts as this process ends.
    if (!relaunchProgram.isEmpty()) {
        qCInfo(lcMain, "Starting the updated Velto");
        storeLock.unlock();  // the store is the new one's from here
        QProcess::startDetached(relaunchProgram, {});
    }
    return status;
}
