#include "app/wiring/AppRoot.h"

#include "accounts/AccountPlatform.h"
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/SignInCallbackChannel.h"
#include "app/desktop/RenderLoop.h"
#include "app/updates/AppUpdater.h"
#include "app/updates/FeedUpdater.h"
#include "app/updates/StandardUpdateDriver.h"
#include "app/wiring/Startup.h"
#include "audio/MicGate.h"
#include "core/AppConfig.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/Preferences.h"
#include "core/StartupClock.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "notes/writer/NoteWriter.h"
#include "permissions/PermissionCenter.h"
#include "recorder/MeetingRecorder.h"
#include "store/AppDatabase.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/settings/AppearanceSettings.h"

#include <QApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QSessionManager>
#include <QTimer>
#include <qcoro/qcorotask.h>

VELTO_LOGGING_CATEGORY(lcRoot, "velto.app")

namespace velto::app::wiring {

namespace {

QCoro::Task<void> refreshSignedIn(QPointer<accounts::AccountStore> accounts, QPointer<accounts::AssistSettings> assist,
                                  QPointer<notes::writer::NoteWriter> writer) {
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

QCoro::Task<void> screenshotOf(QPointer<recorder::MeetingRecorder> recorder) {
    if (!recorder) co_return;
    auto taking = recorder->takeScreenshot();
    co_await taking;
}

// The application's models as the program has them: the keyring, the sound server, the session
// bus and the desktop's own parts, with crash reporting and analytics where configured.
std::unique_ptr<VeltoApp> makeGraph() {
    VeltoApp::Options options;
    options.startReporting = true;
    return std::make_unique<VeltoApp>(std::move(options));
}

// The models make no window: the probe's answer, asked while they were built, is read here,
// before the first one.
QString chooseRenderer(desktop::GraphicsProbe& graphics) {
    QString renderer = desktop::drawInSoftwareWithoutGraphicsCard(graphics);
    if (!renderer.isEmpty())
        qCInfo(lcRoot, "OpenGL draws in software (%s): Qt Quick's software renderer draws the windows", qPrintable(renderer));
    return renderer;
}

// A window of the updates module, made in the application's engine around its model.
std::unique_ptr<QWindow> updateWindow(QQmlEngine& engine, const char* file, const char* property, QObject* model) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velto/Updates/") + QLatin1String(file)));
    QObject* made = component.createWithInitialProperties({{QString::fromLatin1(property), QVariant::fromValue(model)}});
    auto* window = qobject_cast<QWindow*>(made);
    if (!window) {
        qCWarning(lcRoot, "The update window %s could not be made: %s", file, qPrintable(component.errorString()));
        delete made;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    return std::unique_ptr<QWindow>(window);
}

// The updater over the configured feed ("VeltoUpdateFeedURL"); none configured, none made.
std::unique_ptr<updates::AppUpdater> makeUpdater(QQmlEngine& engine, detection::prompts::CaptureCoordinator& capture,
                                                 lifecycle::AppDelegate& delegate, QString& relaunchProgram) {
    using namespace velto::app::updates;
    AppUpdater::Environment environment;
    environment.feedUrl = core::AppConfig::infoString(QStringLiteral("VeltoUpdateFeedURL"));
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
        options.publicKey = core::AppConfig::infoString(QStringLiteral("VeltoUpdatePublicKey")).value_or(QString());
        options.runningBuild = core::AppConfig::infoString(QStringLiteral("VeltoBuildNumber")).value_or(QStringLiteral("0"));
        options.cacheFolder = core::paths::cacheDirectory() + QStringLiteral("/updates");
        options.versionsFolder = core::paths::appSupportDirectory() + QStringLiteral("/versions");
        options.preferences = &core::Preferences::shared();
        // The new build starts once this one has quit through the gate (a recording is saved).
        options.relaunch = [&delegate, &relaunchProgram](const QString& program) {
            relaunchProgram = program;
            delegate.requestTerminate();
        };
        return std::make_unique<FeedUpdater>(std::move(options), driver, updaterDelegate);
    };
    return std::make_unique<AppUpdater>(std::move(environment));
}

lifecycle::AppDelegate::Hooks delegateHooks(VeltoApp& graph, desktop::DesktopShell& desktop) {
    const QString scheme = core::AppConfig::appBundleIdentifier();
    lifecycle::AppDelegate::Hooks hooks;
    hooks.activate = [&desktop] { desktop.activate(); };
    hooks.quit = [] { QCoreApplication::quit(); };
    hooks.applyIcon = [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/Velto/App/AppIcon.svg"))); };
    hooks.applyAppearance = [](lifecycle::AppAppearance) { ui::settings::applyStoredAppearance(); };
    hooks.completeSignIn = [scheme](const QUrl& url) { return accounts::ServerSignInFlow::shared(scheme).handleCallback(url); };
    hooks.offerToIntegrations = graph.integrationLinkHandler();
    return hooks;
}

lifecycle::AppCommands::Hooks commandHooks(detection::prompts::CaptureCoordinator& capture, desktop::DesktopShell& desktop, lifecycle::AppDelegate& delegate) {
    lifecycle::AppCommands::Hooks hooks;
    hooks.capturing = [&capture] { return capture.isRecording(); };
    hooks.activate = [&desktop] { desktop.showMainWindow(); };
    hooks.closeMainWindow = [&desktop] { desktop.closeMainWindow(); };
    hooks.terminate = [&delegate] { delegate.requestTerminate(); };
    return hooks;
}

lifecycle::RootViewModel::Ports rootViewPorts(VeltoApp& graph, desktop::DesktopShell& desktop) {
    lifecycle::RootViewModel::Ports ports;
    accounts::AccountStore* accountStore = &graph.accounts();
    accounts::AssistSettings* assist = &graph.assist();
    permissions::PermissionCenter* permissions = &graph.permissions();
    notes::writer::NoteWriter* noteWriter = &graph.noteWriter();
    detection::prompts::CaptureCoordinator* capture = &graph.capture();
    ports.status = [accountStore] {
        if (accountStore->isLoading()) return lifecycle::RootViewModel::AccountStatus::loading;
        return accountStore->isSignedIn() ? lifecycle::RootViewModel::AccountStatus::signedIn : lifecycle::RootViewModel::AccountStatus::signedOut;
    };
    ports.singleSignOnMessage = [accountStore] { return accountStore->singleSignOnRequired(); };
    ports.dismissSingleSignOn = [accountStore] { accountStore->dismissSingleSignOnPrompt(); };
    ports.refreshSignedIn = [accountStore, assist, noteWriter] {
        auto refreshing = refreshSignedIn(QPointer<accounts::AccountStore>(accountStore), QPointer<accounts::AssistSettings>(assist),
                                          QPointer<notes::writer::NoteWriter>(noteWriter));
    };
    ports.refreshPermissions = [permissions] { permissions->refreshPermissions(); };
    ports.installOpenMainWindow = [capture](std::function<void()> open) { capture->openMainWindow = std::move(open); };
    ports.openMainWindow = [&desktop] { desktop.showMainWindow(); };
    ports.databaseSetAside = [&graph] { return graph.database().setAsidePath(); };
    return ports;
}

}  // namespace

// The tray menu's items and the main window's commands (ids "command.…").
const AppRoot::MenuAction AppRoot::menuActions[] = {
    {"open", &AppRoot::showMainWindow},
    {"workspace", &AppRoot::showCapture},
    {"start", &AppRoot::startMeetingInMainWindow},
    {"command.start", &AppRoot::startMeeting},
    {"livePanel", &AppRoot::showLivePanel},
    {"mute", &AppRoot::toggleMicrophoneMute},
    {"command.mute", &AppRoot::toggleMicrophoneMute},
    {"listen", &AppRoot::toggleListening},
    {"command.listen", &AppRoot::toggleListening},
    {"end", &AppRoot::endRecording},
    {"command.end", &AppRoot::endRecording},
    {"command.screenshot", &AppRoot::takeScreenshot},
    {"settings", &AppRoot::openSettings},
    {"command.settings", &AppRoot::openSettings},
    {"updates", &AppRoot::checkForUpdates},
    {"quit", &AppRoot::quit},
    {"command.close", &AppRoot::closeMainWindow},
};

void AppRoot::showMainWindow(AppRoot& root) { root.desktop_.showMainWindow(); }

// The running capture in the main window: a voice note shows its card there.
void AppRoot::showCapture(AppRoot& root) {
    root.graph_->workspace().presentIfCapturing();
    root.desktop_.showMainWindow();
}

void AppRoot::startMeetingInMainWindow(AppRoot& root) {
    if (!root.graph_->capture().startMeeting(std::nullopt, true, std::nullopt)) return;
    root.graph_->workspace().dismiss();
    root.desktop_.showMainWindow();
}

void AppRoot::startMeeting(AppRoot& root) {
    if (root.graph_->capture().startMeeting(std::nullopt, true, std::nullopt)) root.graph_->workspace().dismiss();
}

void AppRoot::showLivePanel(AppRoot& root) {
    detection::prompts::CaptureCoordinator& capture = root.graph_->capture();
    capture.ensurePanel();
    if (auto* panel = capture.panel()) {
        root.desktop_.activate();
        panel->showWithoutActivating();
    }
}

void AppRoot::toggleMicrophoneMute(AppRoot& root) { root.graph_->recorder().toggleMicrophoneMute(); }

void AppRoot::toggleListening(AppRoot& root) {
    recorder::MeetingRecorder& recorder = root.graph_->recorder();
    if (recorder.isPaused()) recorder.resume();
    else recorder.pause();
}

// Ends a recording through the coordinator; preparing or finishing, nothing.
void AppRoot::endRecording(AppRoot& root) {
    const auto kind = root.graph_->recorder().state().kind;
    if (kind == recorder::RecorderState::Kind::recording) root.graph_->workspace().end();
    // A meeting still starting is ended as soon as it records.
    else if (kind == recorder::RecorderState::Kind::preparing) root.graph_->capture().stopMeeting();
}

void AppRoot::takeScreenshot(AppRoot& root) {
    auto taking = screenshotOf(QPointer<recorder::MeetingRecorder>(&root.graph_->recorder()));
}

void AppRoot::openSettings(AppRoot& root) { root.graph_->capture().open(std::nullopt); }

void AppRoot::checkForUpdates(AppRoot& root) {
    if (root.shownUpdater_) root.shownUpdater_->checkForUpdates();
}

void AppRoot::quit(AppRoot& root) { root.delegate_.requestTerminate(); }

void AppRoot::closeMainWindow(AppRoot& root) { root.commands_.requestClose(); }

AppRoot::AppRoot(desktop::GraphicsProbe& graphics, accounts::SignInCallbackChannel& channel)
    : graph_(makeGraph()),
      softwareRenderer_(chooseRenderer(graphics)),
      menu_([this] { return menuInputs(); }),
      views_(*graph_),
      desktop_(menu_),
      // The main window's save dialog, for exports and saved recordings.
      saveDialogs_(),
      delegate_(graph_->capture(), core::AppConfig::appBundleIdentifier(), graph_->preferences(), delegateHooks(*graph_, desktop_)),
      captureHeld_([this] { graph_->capture().activateApplication = [this] { desktop_.activate(); }; },
                   [this] { graph_->capture().activateApplication = {}; }),
      commands_(menu_, commandHooks(graph_->capture(), desktop_, delegate_)),
      rootView_(rootViewPorts(*graph_, desktop_), graph_->permissions(), graph_->preferences()),
      // The sign-in window (a fresh state each time it shows) and the single-sign-on sheet.
      signIn_(&graph_->accounts()),
      channel_(channel),
      // Links of later starts, and their requests for the window.
      linksHeld_(
          [this] {
              if (!channel_.isListening()) return;
              channel_.setTextHandler([this](const QString& text) {
                  if (const auto notice = droppedLinkNotice(text)) {
                      qCInfo(lcRoot, "Another start dropped a link it could not hand over");
                      rootView_.showLinkNotice(*notice);
                      desktop_.showMainWindow();
                      return;
                  }
                  const bool showWindow = text == QLatin1String(AppRoot::showWindowMessage);
                  qCInfo(lcRoot, "Another start handed over %s", showWindow ? "its window request" : "a link");
                  if (showWindow) desktop_.showMainWindow();
                  else delegate_.openURLs({text});
              });
          },
          [this] { channel_.setTextHandler({}); }),
      // The main window goes before the models it shows.
      mainWindowHeld_([] {}, [this] { desktop_.unload(); }),
      updaterHeld_([] {}, [this] { shownUpdater_ = nullptr; }) {
    core::startup::mark("root views");
    menu_.onTrigger = [this](const QString& id) { trigger(id); };
    connectMenu();
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QObject::connect(&graph_->accounts(), &accounts::AccountStore::statusChanged, &rootView_,
                     [] { core::startup::mark("account status"); });
    // Marked once the window has made the screen's view (the view follows the signal first).
    QObject::connect(&rootView_, &lifecycle::RootViewModel::screenChanged, &rootView_, [] { core::startup::mark("screen made"); });
    QObject::connect(&graph_->accounts(), &accounts::AccountStore::statusChanged, &rootView_, &lifecycle::RootViewModel::refresh);
    QObject::connect(&graph_->accounts(), &accounts::AccountStore::singleSignOnRequiredChanged, &rootView_,
                     &lifecycle::RootViewModel::refresh);
    if (gui)
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, &rootView_, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) rootView_.becameActive();
        });
    QObject::connect(&desktop_, &desktop::DesktopShell::mainWindowContentShown, &views_.loginItem(),
                     &ui::settings::LoginItem::applyLoginItemDefault);
    terminationSignals_ = std::make_unique<lifecycle::TerminationSignals>();
    QObject::connect(terminationSignals_.get(), &lifecycle::TerminationSignals::received, &delegate_, [this](int number) {
        qCInfo(lcRoot, "Signal %d: quitting once the recording is saved", number);
        delegate_.requestTerminate();
    });
    if (gui)
        QObject::connect(gui, &QGuiApplication::commitDataRequest, &delegate_,
                         [this](QSessionManager&) { delegate_.requestTerminate(); });
}

AppRoot::~AppRoot() = default;

void AppRoot::connectMenu() {
    auto refresh = [this] { menu_.refresh(); };
    recorder::MeetingRecorder& recorder = graph_->recorder();
    QObject::connect(&graph_->accounts(), &accounts::AccountStore::statusChanged, &menu_, refresh);
    QObject::connect(&recorder, &recorder::MeetingRecorder::stateChanged, &menu_, refresh);
    QObject::connect(&recorder, &recorder::MeetingRecorder::kindChanged, &menu_, refresh);
    QObject::connect(&recorder, &recorder::MeetingRecorder::pausedChanged, &menu_, refresh);
    QObject::connect(&graph_->capture(), &detection::prompts::CaptureCoordinator::pendingPressesChanged, &menu_, refresh);
    QObject::connect(&recorder.microphoneMute(), &audio::MicrophoneMute::isMutedChanged, &menu_, refresh);
    QObject::connect(&recorder, &recorder::MeetingRecorder::stateChanged, &menu_, [&recorder] {
        static const char* const names[] = {"recording", "failed", "idle", "preparing", "finishing"};  // Kind order
        const int kind = int(recorder.state().kind);
        qCInfo(lcRoot, "Recorder: %s", kind >= 0 && kind < 5 ? names[kind] : "?");
    });
}

void AppRoot::trigger(const QString& id) {
    for (const MenuAction& action : menuActions)
        if (id == QLatin1String(action.id)) return action.run(*this);
}

lifecycle::MenuInputs AppRoot::menuInputs() const {
    lifecycle::MenuInputs in;
    in.hasUpdater = shownUpdater_ && shownUpdater_->hasUpdater();
    in.canCheckForUpdates = shownUpdater_ && shownUpdater_->canCheck();
    const auto state = graph_->accounts().state();
    in.signedIn = graph_->accounts().isSignedIn() && state.has_value();
    if (state) in.email = state->user.email.value_or(QString());
    in.state = graph_->recorder().state().kind;
    in.kind = graph_->recorder().kind();
    in.muted = graph_->recorder().microphoneMute().isMuted();
    in.paused = graph_->recorder().isPaused();
    in.endAsked = graph_->capture().endAsked();
    in.version = core::AppConfig::versionString();
    in.environment = core::AppConfig::infoString(QStringLiteral("VeltoAppEnv")).value_or(QStringLiteral("unknown"));
    return in;
}

bool AppRoot::show(const QStringList& links) {
    // The window is built in the stored appearance, so that it is not restyled as it first shows.
    ui::settings::applyStoredAppearance();
    core::startup::mark("window loading");
    if (!desktop_.load({{QStringLiteral("rootView"), QVariant::fromValue(static_cast<QObject*>(&rootView_))},
                        {QStringLiteral("signIn"), QVariant::fromValue(static_cast<QObject*>(&signIn_))},
                        {QStringLiteral("shell"), QVariant::fromValue(static_cast<QObject*>(&views_.shell().controller()))},
                        {QStringLiteral("commands"), QVariant::fromValue(static_cast<QObject*>(&commands_))},
                        {QStringLiteral("permissions"), QVariant::fromValue(static_cast<QObject*>(&graph_->permissions()))},
                        {QStringLiteral("saveDialogs"), QVariant::fromValue(static_cast<QObject*>(&saveDialogs_))},
                        {QStringLiteral("workspace"), QVariant::fromValue(static_cast<QObject*>(&graph_->workspace()))}}))
        return false;
    core::startup::mark("window loaded");
    rootView_.appeared();
    updater_ = makeUpdater(desktop_.engine(), graph_->capture(), delegate_, relaunchProgram_);
    shownUpdater_ = updater_.get();
    QObject::connect(updater_.get(), &updates::AppUpdater::canCheckChanged, &menu_, [this] { menu_.refresh(); });
    QObject::connect(&desktop_, &desktop::DesktopShell::mainWindowContentShown, updater_.get(), &updates::AppUpdater::probeForUpdate);
    ui::settings::SettingsUpdater& settingsUpdater =
        views_.offerUpdates({[this] { return shownUpdater_ && shownUpdater_->canCheck(); },
                             [this] {
                                 if (shownUpdater_) shownUpdater_->checkForUpdates();
                             }},
                            updater_->hasUpdater());
    QObject::connect(updater_.get(), &updates::AppUpdater::canCheckChanged, &settingsUpdater, &ui::settings::SettingsUpdater::refresh);
    menu_.refresh();
    QObject::connect(&desktop_, &desktop::DesktopShell::trayActivated, graph_.get(), &VeltoApp::applicationBecameActive);
    desktop_.showTray();
    // What the first screen does not need (the detector and its readers, the calendar's poll, the
    // speech models, the uploads) starts once that screen is drawn. The launch's end (the live
    // panel's controller with its hot keys, and the links this start brought) follows a moment
    // later, so that the screen just drawn takes its first clicks and questions of the
    // accessibility bus at once. The panel's window waits for its first showing.
    desktop_.afterFirstFrame(
        [this, links] {
            core::startup::mark("first frame");
            graph_->start();
            core::startup::mark("models started");
            QTimer::singleShot(launchEndDelayMs, &delegate_, [this, links] {
                delegate_.launchFinished();
                if (!links.isEmpty()) delegate_.openURLs(links);
                core::startup::mark("started");
            });
        },
        2000);
    return true;
}

}  // namespace velto::app::wiring
