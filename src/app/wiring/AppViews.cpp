#include "app/wiring/AppViews.h"

#include <cmath>

#include "accounts/AccountStore.h"
#include "app/wiring/FolderPorts.h"
#include "app/wiring/HomePorts.h"
#include "app/wiring/VeltoApp.h"
#include "core/AppConfig.h"
#include "core/Preferences.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "export/ShareLinkService.h"
#include "export/views/ExportEnvironment.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "notes/review/NoteReview.h"
#include "notes/templates/TemplateStore.h"
#include "permissions/PermissionCenter.h"
#include "permissions/views/PermissionsEnvironment.h"
#include "platform/network/Connectivity.h"
#include "platform/screen/PointerCapture.h"
#include "recorder/MeetingRecorder.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "ask/views/AskEnvironment.h"
#include "folders/views/FoldersEnvironment.h"
#include "ui/home/HomeEnvironment.h"
#include "ui/home/HomeModel.h"
#include "integrations/views/IntegrationsEnvironment.h"
#include "integrations/views/IntegrationsPageModel.h"
#include "integrations/views/SendToIntegrationModel.h"
#include "ui/live/LiveMeetingEnvironment.h"
#include "ui/live/LiveMeetingPageModel.h"
#include "ui/live/LivePanelController.h"
#include "ui/live/LivePanelSettingsModel.h"
#include "ui/meeting/MeetingPageEnvironment.h"
#include "ui/meeting/ShareServices.h"
#include "notes/views/NotesEnvironment.h"
#include "ui/settings/SettingsEnvironment.h"
#include "ui/settings/SettingsRowsEnvironment.h"
#include "ui/signin/VerificationReminderHost.h"
#include "ui/workspace/WorkspaceMeetingPageModel.h"

#include <QCoreApplication>

namespace velto::app::wiring {

namespace {

// The live meeting page's ways to its stored meeting, back, and to a cited source.
ui::live::LiveMeetingPageModel::Ports livePagePorts(store::MeetingLibrary* library, ui::shell::ShellController* shell) {
    ui::live::LiveMeetingPageModel::Ports ports;
    ports.storedMeeting = [library](const QUuid& id) { return library->storedMeeting(id); };
    ports.goBack = [shell] { shell->router()->goBack(); };
    ports.openCited = [shell](const ui::live::LiveCitation& cited, const QString& session) {
        using Kind = ui::live::LiveCitation::Kind;
        ui::shell::AskCitation citation;
        citation.kind = cited.kind == Kind::noteOverview ? ui::shell::AskCitation::Kind::noteOverview
                        : cited.kind == Kind::noteItem   ? ui::shell::AskCitation::Kind::noteItem
                                                         : ui::shell::AskCitation::Kind::transcript;
        citation.meetingId = cited.meetingId;
        citation.segmentId = cited.segmentId;
        if (cited.startMs) citation.startMs = qint64(std::llround(*cited.startMs));
        shell->openCited(citation, session);
    };
    return ports;
}

// The settings window's live panel rows act on the coordinator's panel.
ui::live::LivePanelSettingsActions livePanelActions(detection::prompts::CaptureCoordinator* coordinator) {
    auto controllerOf = [coordinator] { return dynamic_cast<ui::live::LivePanelController*>(coordinator->panel()); };
    return {[coordinator] {
                coordinator->ensurePanel();
                return coordinator->panel() != nullptr;
            },
            [controllerOf](ui::live::PanelCorner corner, bool animate) {
                if (auto* controller = controllerOf()) controller->placePanelAtCorner(corner, animate);
            },
            [coordinator] { coordinator->applyPanelShortcuts(); }};
}

// The workspace meeting route's page, built for each route's meeting id.
ui::workspace::WorkspaceEnvironment::Factory workspacePages(VeltoApp& graph, ui::shell::AppRouter* router) {
    return [&graph, router](const QString& id, QObject* parent) {
        accounts::AccountStore* accounts = &graph.accounts();
        ui::workspace::WorkspaceMeetingServices services;
        services.client = graph.sharedClient();
        services.userId = [accounts]() -> std::optional<QString> {
            const auto state = accounts->state();
            return state ? std::optional(state->user.id) : std::nullopt;
        };
        services.meetings = &graph.workspaceMeetings();
        services.templates = &graph.templates();
        services.connectivity = &platform::network::Connectivity::shared();
        services.router = router;
        services.folders = &graph.folderStore();
        return new ui::workspace::WorkspaceMeetingPageModel(std::move(services), id, parent);
    };
}

QString runningProgram() { return QCoreApplication::applicationFilePath(); }

}  // namespace

// Every model below is made once, in this order (the members' order), and each environment is
// filled right after the models it is given.
AppViews::AppViews(VeltoApp& graph)
    : graph_(graph),
      // The signed-in window's shell over the application's models.
      shell_({graph.accounts(), graph.library(), graph.recorder(), graph.workspace(), graph.capture(),
              graph.folderStore(), graph.workspaceMeetings(), &graph.client(), &graph.assist(), &graph.asks()}),
      // The home page's model.
      home_(makeHomeModel(graph, shell_.controller().router())),
      homeHeld_([this] { ui::home::HomeEnvironment::shared().setModel(home_.get()); },
                [] { ui::home::HomeEnvironment::shared().setModel(nullptr); }),
      // The folder sharing views' services; a folder's recap channel picks among the
      // integrations' connections that take messages; the views read the account again when it
      // changes.
      folderMessages_(std::make_unique<integrations::views::IntegrationsMessagePorts>(graph.integrations())),
      foldersHeld_(
          [this] {
              auto& folders = folders::views::FoldersEnvironment::shared();
              folders.setServices(folderViewServices(graph_, shell_.controller().router(), folderMessages_.get()));
              QObject::connect(&graph_.accounts(), &accounts::AccountStore::statusChanged, &folders,
                               &folders::views::FoldersEnvironment::notifyAccountChanged);
          },
          [this] {
              auto& folders = folders::views::FoldersEnvironment::shared();
              QObject::disconnect(&graph_.accounts(), &accounts::AccountStore::statusChanged, &folders,
                                  &folders::views::FoldersEnvironment::notifyAccountChanged);
              folders.setServices({});
          }),
      // The Ask views' conversations, client, policy and dictation; the main window's chat surface:
      // the library's meetings, the folders that name a stored chat's scope, and whether the
      // workspace lists meetings; the live panel's questions take the screen under the pointer
      // along, and cited sources open in the main window; the live meeting's Ask pane: the
      // account's capabilities and the meeting being recorded.
      askHeld_(
          [&graph] {
              auto& ask = velto::ask::views::AskEnvironment::shared();
              ask.setDockStore(&graph.asks());
              ask.setClient(&graph.client());
              ask.setAssist(&graph.assist());
              ask.setDictation(&graph.dictation());
              ask.setLibrary(&graph.library());
              ask.setFolderStore(&graph.folderStore());
              ask.setWorkspaceMeetings(&graph.workspaceMeetings());
              ask.setScreenCapture([app = &graph] { return platform::screen::captureScreenUnderPointer(app->pointerCaptureDevices()); });
              ask.setOpenMainWindow([capture = &graph.capture()] {
                  if (capture->openMainWindow) capture->openMainWindow();
              });
              ask.setAccount(&graph.accounts());
              ask.setRecorder(&graph.recorder());
          },
          [] {
              auto& ask = velto::ask::views::AskEnvironment::shared();
              ask.setRecorder(nullptr);
              ask.setAccount(nullptr);
              ask.setOpenMainWindow({});
              ask.setScreenCapture({});
              ask.setWorkspaceMeetings(nullptr);
              ask.setFolderStore(nullptr);
              ask.setLibrary(nullptr);
              ask.setDictation(nullptr);
              ask.setAssist(nullptr);
              ask.setClient(nullptr);
              ask.setDockStore(nullptr);
          }),
      // The live meeting page's model, and the workspace of the voice note layer.
      livePage_(std::make_unique<ui::live::LiveMeetingPageModel>(
          graph.workspace(), livePagePorts(&graph.library(), &shell_.controller()))),
      liveHeld_([this] { ui::live::LiveMeetingEnvironment::shared().set(&graph_.workspace(), livePage_.get()); },
                [] { ui::live::LiveMeetingEnvironment::shared().set(nullptr, nullptr); }),
      livePanelHeld_(
          [&graph] { ui::live::LivePanelSettingsModel::shared().attach(&graph.panelLayout(), livePanelActions(&graph.capture())); },
          [] { ui::live::LivePanelSettingsModel::shared().attach(nullptr, {}); }),
      // The home page's e-mail verification reminder, kept while the address waits for its confirmation.
      verificationHost_(std::make_unique<ui::signin::VerificationReminderHost>(graph.accounts(), graph.preferences())),
      verificationHeld_([this] { ui::home::HomeEnvironment::shared().setVerificationHost(verificationHost_.get()); },
                        [] { ui::home::HomeEnvironment::shared().setVerificationHost(nullptr); }),
      // The settings section's models.
      settings_({&graph.permissions(), &graph.models(), &graph.assist(), graph.upcoming()}, shell_.controller(),
                shell_.sidebarAccounts(), shell_.captureRecorder(), graph.capture()),
      // The integrations page's model, kept by the application so that a connect outlives the
      // page; each connection's page works on the integrations model and the upcoming meetings;
      // the send-to sheet's settings link brings the connections settings' tools section forward.
      integrationsPage_(graph.upcoming() ? integrations::views::IntegrationsPageModel::forApp(graph.integrations(), *graph.upcoming())
                                         : nullptr),
      integrationsHeld_(
          [this] {
              auto& integrations = integrations::views::IntegrationsEnvironment::shared();
              integrations.setPage(integrationsPage_.get());
              integrations.setModels(&graph_.integrations(), graph_.upcoming());
              integrations.setOpenSettings([capture = &graph_.capture()](const QString& category, const QString& anchor) {
                  capture->open(detection::prompts::SettingsDestination{category, anchor});
              });
          },
          [] {
              auto& integrations = integrations::views::IntegrationsEnvironment::shared();
              integrations.setOpenSettings({});
              integrations.setModels(nullptr, nullptr);
              integrations.setPage(nullptr);
          }),
      // The permission screens' centre, found by the privacy settings' rows.
      permissionsHeld_([&graph] { permissions::views::PermissionsEnvironment::shared().setCenter(&graph.permissions()); },
                       [] { permissions::views::PermissionsEnvironment::shared().setCenter(nullptr); }),
      // The account page's model over the account store.
      accountPort_(graph.accounts()),
      account_(accountPort_, shell_.captureRecorder()),
      accountHeld_([this] { ui::settings::AccountSettingsEnvironment::shared().setAccount(&account_); },
                   [] { ui::settings::AccountSettingsEnvironment::shared().setAccount(nullptr); }),
      // The workspace page's model over the account store, the recorder and the library's upload counts.
      workspaceSettings_(graph.accounts(), shell_.captureRecorder(),
                         [library = &graph.library()] { return library->pendingCloudMeetingsByOrganization(); }),
      workspaceSettingsHeld_([this] { ui::workspace::WorkspaceSettingsEnvironment::shared().setPage(&workspaceSettings_); },
                             [] { ui::workspace::WorkspaceSettingsEnvironment::shared().setPage(nullptr); }),
      // Its ownership rows, over what still waits to upload in the library's queues.
      waitingUploads_(graph.library()),
      ownership_(graph.accounts(), shell_.captureRecorder(), &waitingUploads_),
      ownershipHeld_([this] { ui::workspace::WorkspaceSettingsEnvironment::shared().setOwnership(&ownership_); },
                     [] { ui::workspace::WorkspaceSettingsEnvironment::shared().setOwnership(nullptr); }),
      settingsHeld_(
          [this] {
              auto& settings = ui::settings::SettingsEnvironment::shared();
              settings.setVersionText(ui::settings::aboutVersionText());
              settings.setModels(settings_.sidebar(), settings_.page(), settings_.attention());
          },
          [] { ui::settings::SettingsEnvironment::shared().setModels(nullptr, nullptr, nullptr); }),
      // The general and help pages' rows: launch at login (its first-run default whenever the
      // window shows), the account's language, and the web site's pages.
      autostart_({core::AppConfig::appBundleIdentifier(), runningProgram(), core::AppConfig::appDisplayName(), {}}),
      loginItem_(autostart_, graph.preferences(), runningProgram()),
      language_(graph.accounts()),
      settingsRowsHeld_(
          [this] {
              auto& rows = ui::settings::SettingsRowsEnvironment::shared();
              rows.setLoginItem(&loginItem_);
              rows.setLanguage(&language_);
              rows.setWebBaseUrl(webAppBaseURL().value_or(QString()));
              rows.setMeetingSources({&graph_.assist(), &graph_.accounts(), {},
                                      &ui::settings::SettingsEnvironment::shared().attention()->status(), graph_.upcoming(),
                                      nullptr, &graph_.permissions(), graph_.callDetection()});
          },
          [] { ui::settings::SettingsRowsEnvironment::shared().clear(); }),
      // The transcription settings and the readiness screen, over the model library.
      modelsViews_(graph.models(), graph.accounts(), graph.assist()),
      modelsHeld_([this] { ui::speechmodels::ModelsEnvironment::shared().setModels(modelsViews_.settings(), modelsViews_.readiness()); },
                  [] { ui::speechmodels::ModelsEnvironment::shared().setModels(nullptr, nullptr); }),
      // The notes views' template store, note review, folder store, assist settings and
      // notebooks, and their way to the templates settings.
      notesHeld_(
          [&graph] {
              auto& notes = velto::notes::views::NotesEnvironment::shared();
              notes.setTemplates(&graph.templates());
              notes.setReview(&graph.noteReview());
              notes.setFolders(&graph.folderStore());
              notes.setAssist(&graph.assist());
              if (auto* annotations = store::annotations::AnnotationQueue::of(graph.library())) notes.setNotebooks(annotations->notebooks());
              notes.setOpenSettings([capture = &graph.capture()](const QString& anchor, const QString& category) {
                  capture->open(detection::prompts::SettingsDestination{category, anchor});
              });
          },
          [] {
              auto& notes = velto::notes::views::NotesEnvironment::shared();
              notes.setOpenSettings({});
              notes.setNotebooks(nullptr);
              notes.setAssist(nullptr);
              notes.setFolders(nullptr);
              notes.setReview(nullptr);
              notes.setTemplates(nullptr);
          }),
      // The meeting route's page, built for each route.
      meetingPage_(graph, shell_.controller().router()),
      meetingPageHeld_(
          [this] {
              ui::meeting::MeetingPageEnvironment::shared().setFactory(
                  [page = &meetingPage_](const QVariantMap& route, QObject* parent) { return page->makePage(route, parent); });
          },
          [] { ui::meeting::MeetingPageEnvironment::shared().setFactory({}); }),
      // The workspace meeting route's page, built for each route's meeting id.
      workspacePageHeld_([this] { ui::workspace::WorkspaceEnvironment::shared().setFactory(workspacePages(graph_, shell_.controller().router())); },
                         [] { ui::workspace::WorkspaceEnvironment::shared().setFactory({}); }),
      // The share-links sheet calls the service itself.
      exportHeld_(
          [&graph] {
              exporting::views::ExportEnvironment::shared().setServices(graph.shareLinks(), &ui::kit::SystemClipboard::shared(),
                                                                        nullptr);
          },
          [] { exporting::views::ExportEnvironment::shared().setServices(nullptr, nullptr, nullptr); }) {}

AppViews::~AppViews() = default;

ui::settings::SettingsUpdater& AppViews::offerUpdates(ui::settings::SettingsUpdater::Hooks hooks, bool shown) {
    updater_ = std::make_unique<ui::settings::SettingsUpdater>(std::move(hooks));
    if (shown) ui::settings::SettingsRowsEnvironment::shared().setUpdater(updater_.get());
    return *updater_;
}

}  // namespace velto::app::wiring
