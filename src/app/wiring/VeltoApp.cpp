#include "app/wiring/VeltoApp.h"
#include "detection/views/PromptPanelWindow.h"

#include "accounts/AccountPlatform.h"
#include "integrations/Integrations.h"
#include "integrations/LegacyCalendarTokens.h"
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/ClientAccountService.h"
#include "accounts/KeychainStores.h"
#include "accounts/ParkedAccounts.h"
#include "api/AppLanguage.h"
#include "api/VeltoClient.h"
#include "app/lifecycle/AccountFollower.h"
#include "app/lifecycle/PushRegistration.h"
#include "app/wiring/CapturePorts.h"
#include "app/wiring/ExportPorts.h"
#include "app/wiring/LazySoundServer.h"
#include "app/wiring/MeetingExtrasPort.h"
#include "app/wiring/NoteWriterPorts.h"
#include "notes/review/NoteReview.h"
#include "app/wiring/RecorderPorts.h"
#include "core/AppConfig.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/Preferences.h"
#include "core/StandInLog.h"
#include "core/StartupClock.h"
#include "detection/CallDetectionPreferences.h"
#include "detection/MeetingDetector.h"
#include "detection/calendar/MeetingReminder.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "ask/AskDockStore.h"
#include "ask/dictation/AskDictationPorts.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "detection/prompts/MeetingPromptCoordinator.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/DiagnosticsQueue.h"
#include "diagnostics/LocalCrashReporter.h"
#include "export/MeetingExporter.h"
#include "export/MeetingSharing.h"
#include "export/ShareLinkService.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "notes/templates/TemplateStore.h"
#include "permissions/PermissionCenter.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/audio/SoundServer.h"
#include "platform/files/FileLocations.h"
#include "platform/keychain/Keychain.h"
#include "platform/network/Connectivity.h"
#include "platform/notifications/DBusNotifications.h"
#include "platform/screen/PointerCapture.h"
#include "platform/screen/ScreenCapture.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/system/PermissionProbes.h"
#include "recorder/LibraryRecorderFinishing.h"
#include "recorder/MeetingRecorder.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "store/notebook/MeetingNotebooks.h"
#include "store/service/ClientMeetingService.h"
#include "transcription/Glossary.h"
#include "transcription/ServiceGlossarySource.h"
#include "transcription/cloud/TranscriptionGrants.h"
#include "ui/live/LivePanelController.h"
#include "ui/live/LivePanelLayout.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/meeting/ShareServices.h"
#include "uploads/ParkedAccountUploads.h"
#include "uploads/RecordingLibrary.h"
#ifdef VELTO_APP_HAS_WHISPER_CPP
#include "transcription/ondevice/WhisperCppEngine.h"
#endif

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

VELTO_LOGGING_CATEGORY(lcApp, "velto.app")

#ifndef VELTO_WEB_APP_PRODUCTION_URL
#define VELTO_WEB_APP_PRODUCTION_URL ""
#define VELTO_WEB_APP_STAGING_URL ""
#define VELTO_WEB_APP_DEVELOPMENT_URL ""
#endif

namespace velto::app::wiring {

using store::model::RecordedBy;

namespace {

QUrl serviceAddress(const QUrl& given) {
    if (given.isValid() && !given.isEmpty()) return given;
    return core::AppConfig::apiBaseURL();  // stops the process with its message when unset
}

transcription::ondevice::ModelLibrary::EngineFactory whisperFactory(transcription::ondevice::ModelLibrary::EngineFactory given) {
    if (given) return given;
#ifdef VELTO_APP_HAS_WHISPER_CPP
    return [](const QString& file) -> std::shared_ptr<transcription::ondevice::WhisperEngine> {
        return transcription::ondevice::WhisperCppEngine::load(file);
    };
#else
    return [](const QString&) -> std::shared_ptr<transcription::ondevice::WhisperEngine> {
        throw std::runtime_error("this build has no on-device Whisper engine");
    };
#endif
}

QCoro::Task<void> pushNotebooksOf(QPointer<store::notebook::MeetingNotebooks> notebooks, QUuid meetingId) {
    if (!notebooks) co_return;
    auto pushing = notebooks->pushPendingNotebooks(meetingId);
    co_await pushing;
}

QCoro::Task<void> finalizeNotebookOf(QPointer<store::MeetingLibrary> library, QString text, QUuid meetingId) {
    store::annotations::AnnotationQueue* annotations = library ? store::annotations::AnnotationQueue::of(*library) : nullptr;
    store::notebook::MeetingNotebooks* notebooks = annotations ? annotations->notebooks() : nullptr;
    if (!notebooks) co_return;
    auto finalizing = notebooks->finalizeNotebook(std::move(text), meetingId);
    co_await finalizing;
}

QCoro::Task<void> uploadMeetingOf(QPointer<store::MeetingLibrary> library, QUuid meetingId) {
    if (!library) co_return;
    auto uploading = library->uploadMeeting(meetingId);
    co_await uploading;
}

// The current account's diagnostics pass, then a pass of the parked accounts' uploads.
QCoro::Task<void> diagnosticsThenParked(diagnostics::DiagnosticsQueue* diagnostics, QPointer<uploads::ParkedAccountUploads> parked) {
    auto uploading = diagnostics->uploadPendingDiagnostics();
    co_await uploading;
    if (parked) parked->schedule();
}

// A parked account's pending diagnostics, sent through its own client, scoped to its library.
QCoro::Task<> parkedDiagnostics(std::shared_ptr<store::AppDatabase> database,
                                uploads::ParkedAccountUploads::Library& parked) {
    store::MeetingLibrary* library = parked.meetings.get();
    if (!library || !parked.client) co_return;
    diagnostics::DiagnosticsQueue queue(std::move(database), diagnostics::DiagnosticsQueue::uploadThrough(*parked.client),
                           diagnostics::DiagnosticsQueue::LibraryScope{[library] { return library->ownerId(); },
                                                          [library] { return library->organizationId(); },
                                                          [library] { return library->syncEnabled(); }},
                           core::AppConfig::versionString());
    auto uploading = queue.uploadPendingDiagnostics();
    co_await uploading;
}

}  // namespace

// The follower's steps on the graph's models. Models not built yet (the note writer's pending
// writes) are steps that do nothing.
class GraphFollowerModels final : public lifecycle::FollowerModels {
public:
    explicit GraphFollowerModels(VeltoApp& app) : app_(app) {}

    bool loading() override { return app_.accounts_->isLoading(); }
    lifecycle::FollowerFacts facts() override {
        return lifecycle::FollowerFacts::of(currentUserId(), currentOrganizationId(), app_.assist_->policy());
    }
    std::optional<QString> currentUserId() override {
        const auto state = app_.accounts_->isSignedIn() ? app_.accounts_->state() : std::nullopt;
        return state ? std::optional<QString>(state->user.id) : std::nullopt;
    }
    std::optional<QString> currentOrganizationId() override {
        const auto state = app_.accounts_->isSignedIn() ? app_.accounts_->state() : std::nullopt;
        return state && state->organization ? std::optional<QString>(state->organization->id) : std::nullopt;
    }
    void setWorkspaceScope(const std::optional<QString>& user, const std::optional<QString>& organization) override {
        app_.workspaceMeetings_->setScope(user.value_or(QString()), organization.value_or(QString()));
    }
    void adoptAssistAccount(const std::optional<QString>& user, const std::optional<QString>& organization) override {
        app_.assist_->adoptAccount(user, organization);
    }
    void setLibraryOrganization(const std::optional<QString>& organization) override {
        app_.library_->setOrganizationId(organization);
    }
    void groupAnalytics(const QString& organization) override {
        if (diagnostics::analytics::isConfigured()) diagnostics::analytics::groupAnalyticsUser(QStringLiteral("organization"), organization);
    }
    void resetTemplates() override { app_.templates_->reset(); }
    void identifyAnalytics(const std::optional<QString>& user) override { diagnostics::analytics::identifyAnalyticsUser(user); }
    void setCrashReporterUser(const std::optional<QString>& user) override {
        if (app_.crashReporter_) app_.crashReporter_->setUser(user);
    }
    void registerForPush(const QString& user) override { app_.push_->registerForPush(user, app_.client_); }
    void setLibraryOwner(const std::optional<QString>& user) override { app_.library_->setOwnerId(user); }
    void setRecordedBy() override {
        const auto state = app_.accounts_->isSignedIn() ? app_.accounts_->state() : std::nullopt;
        if (state && state->user.email)
            app_.library_->setRecordedBy(RecordedBy{*state->user.email, state->user.displayName()});
        else
            app_.library_->setRecordedBy(std::nullopt);
    }
    void reloadDetectionPreferences(const std::optional<QString>& user) override {
        if (app_.callPreferences_) app_.callPreferences_->reloadDetectionPreferences(user);
    }
    void setModelsAccount(const std::optional<QString>& user) override { app_.models_->setAccount(user); }
    void setGlossaryOwner(const std::optional<QString>& user) override { app_.glossary_->setOwner(user); }
    QCoro::Task<> clearUpcoming(bool reload) override {
        if (!app_.upcoming_) co_return;
        auto clearing = app_.upcoming_->clear(reload);
        co_await clearing;
    }
    void recoverUnfinishedMeetings() override {
        app_.noteWriterModel_->updatePendingMeetings(app_.library_->recoverUnfinishedMeetings(app_.recorder_->meetingId()));
    }
    void setSyncEnabled(bool enabled) override { app_.library_->setSyncEnabled(enabled); }
    void setReportsMeetingTimes(bool reports) override { app_.library_->setReportsMeetingTimes(reports); }
    QCoro::Task<> run(Step step) override {
        VeltoApp& a = app_;
        switch (step) {
        case Step::cleanUpEmptyTakes: {
            auto cleaning = a.recordings_->cleanUpEmptyTakes(a.recorder_->meetingId());
            co_await cleaning;
            break;
        }
        case Step::refreshPolicy: {
            auto refreshing = a.assist_->refreshPolicy();
            co_await refreshing;
            break;
        }
        case Step::setSendingFlag:
            a.library_->setSyncEnabled(a.assist_->policy().allowsCloudMeetings());
            break;
        case Step::refreshGlossary: {
            auto refreshing = a.glossary_->refresh();
            co_await refreshing;
            break;
        }
        case Step::refreshIntegrations:
            if (a.upcoming_) {
                auto refreshing = a.upcoming_->integrations().refresh();
                co_await refreshing;
            }
            break;
        case Step::refreshWorkspaceMeetings: {
            auto refreshing = a.workspaceMeetings_->refresh(!a.assist_->policy().blocksCloudMeetings());
            co_await refreshing;
            break;
        }
        case Step::uploadPendingMeetings: {
            auto uploading = a.library_->uploadPendingMeetings();
            co_await uploading;
            break;
        }
        case Step::syncLocalMeetingEnds: {
            auto syncing = a.library_->syncLocalMeetingEnds();
            co_await syncing;
            break;
        }
        case Step::uploadPendingAnnotations:
            if (auto* annotations = store::annotations::AnnotationQueue::of(*a.library_)) {
                auto uploading = annotations->uploadPendingAnnotations();
                co_await uploading;
            }
            break;
        case Step::uploadPendingRecordings: {
            auto uploading = a.recordings_->uploadPendingRecordings(std::nullopt, false);
            co_await uploading;
            break;
        }
        case Step::uploadPendingDiagnostics: {
            auto uploading = a.diagnostics_->uploadPendingDiagnostics();
            co_await uploading;
            break;
        }
        case Step::reportMeetingTimes: {
            auto reporting = a.library_->reportMeetingTimes();
            co_await reporting;
            break;
        }
        case Step::scheduleParkedUploads:
            if (a.parkedUploads_) a.parkedUploads_->schedule();
            break;
        case Step::resetAndReloadFolders: {
            // The store reads the library's owner and organisation, set just before this step.
            auto resetting = a.folderStore_->reset();
            co_await resetting;
            break;
        }
        case Step::resumePendingWrites: {
            auto resuming = a.noteWriterModel_->resumePendingWrites();
            co_await resuming;
            break;
        }
        }
    }

private:
    VeltoApp& app_;
};

DatabaseUnavailable::DatabaseUnavailable(const std::string& reason)
    : std::runtime_error("Velto couldn't open its database: " + reason) {}

VeltoApp::VeltoApp(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      preferences_(options_.preferences ? *options_.preferences : core::Preferences::shared()) {
    // The steps below run in this order, each model receiving those it depends on. A model that a
    // later change brings is traced as a slot in its place.
    trace("delegate");  // the delegate is made by the entry point around the models (AppDelegate)
    slot("loginItem");
    trace("fonts");  // registered by the window's module
    asks_ = std::make_unique<ask::AskDockStore>();
    trace("asks");
    if (options_.startReporting) {
        crashReporter_ = std::make_unique<diagnostics::crash::LocalCrashReporter>();
        diagnostics::crash::startCrashReporterIfConfigured(
            *crashReporter_, [](const char* key) { return core::AppConfig::infoString(QString::fromLatin1(key)); });
        trace("crashReporter");
        diagnostics::analytics::configureAnalytics();
        trace("analytics");
    }
    const QString bundle = core::AppConfig::appBundleIdentifier();
    trace("bundleIdentifier");
    const QUrl root = serviceAddress(options_.baseUrl);
    trace("apiBaseURL");

    tokens_ = options_.tokens ? options_.tokens
                              : std::make_shared<accounts::KeychainTokenStore>(platform::keychain::Keychain::system(), bundle);
    deviceKey_ = options_.deviceKey
                     ? options_.deviceKey
                     : std::make_shared<accounts::KeychainDeviceKeyStore>(platform::keychain::Keychain::system(), bundle);
    trace("keychainStores");
    client_ = std::make_shared<api::VeltoClient>(root, tokens_, api::VeltoClient::sharedSession(), deviceKey_,
                                                 api::AppLanguage::current());
    trace("client");

    // A database that cannot be opened after the store's own recovery ends the process (nothing
    // could be recorded or shown).
    try {
        database_ = options_.databasePath.isEmpty() ? store::AppDatabase::openDefault()
                                                    : store::AppDatabase::open(options_.databasePath);
    } catch (const std::exception& error) {
        const QString folder = options_.databasePath.isEmpty() ? core::paths::appSupportDirectory()
                                                               : QFileInfo(options_.databasePath).absolutePath();
        throw DatabaseUnavailable(store::AppDatabase::describeOpenFailure(error, folder));
    }
    if (!database_->setAsidePath().isEmpty())
        qCWarning(lcApp, "The database could not be read: it was moved to %s and a new one opened",
                  qPrintable(database_->setAsidePath()));
    trace("database");
    buildLibrary();
    trace("library");

    // The speech models.
    speech_ = options_.speech ? options_.speech : platform::speech::SpeechRecognition::system();
    transcription::ondevice::ModelLibrary::Environment environment;
    if (!options_.modelsRoot.isEmpty()) environment.root = options_.modelsRoot;
    environment.createEngine = whisperFactory(options_.whisperFactory);
    environment.speech = speech_;
    environment.preferences = &preferences_;
    environment.network = api::VeltoClient::sharedSession();
    models_ = std::make_unique<transcription::ondevice::ModelLibrary>(std::move(environment));
    grants_ = std::make_shared<transcription::cloud::ServiceTranscriptionGrants>(*client_);
    trace("models");

    // The account and its settings.
    parked_ = options_.parkedAccounts
                  ? options_.parkedAccounts
                  : std::make_shared<accounts::KeychainParkedAccountStore>(platform::keychain::Keychain::system(), bundle);
    accountService_ = std::make_unique<accounts::ClientAccountService>(*client_);
    accountPlatform_ = std::make_unique<accounts::LinuxAccountPlatform>(accounts::ServerSignInFlow::shared(bundle), nullptr,
                                                                      client_->baseURL().host());
    accounts_ = std::make_unique<accounts::AccountStore>(
        *accountService_, parked_, &preferences_, accountPlatform_.get(),
        accounts::AppLanguageSettings(preferences_, api::AppLanguage::shipped()));
    // The desktop has no push service: registration asks, is told so and stops; a sign-out still
    // removes a subscription this device holds for the user.
    push_ = std::make_unique<lifecycle::PushRegistration>(preferences_, std::make_shared<lifecycle::NoPushService>(),
                                               QCoreApplication::applicationDirPath() +
                                                   QStringLiteral("/embedded.provisionprofile"));
    accounts_->willSignOut = [push = push_.get()]() { return push->removePushSubscription(); };
    trace("account");
    assist_ = std::make_unique<accounts::AssistSettings>(*client_, &preferences_);
    trace("assist");
    glossarySource_ = std::make_unique<transcription::ServiceGlossarySource>(*client_);
    glossary_ = std::make_unique<transcription::Glossary>(*glossarySource_, &preferences_);
    trace("glossary");

    buildRecorder();
    trace("recorder");
    buildDictation();
    trace("dictation");
    // Ending a meeting from a live view goes through the capture coordinator (built below).
    workspace_ = std::make_unique<ui::live::MeetingWorkspaceModel>(*recorder_, [this] {
        if (capture_) capture_->stopMeeting();
    });
    trace("meetingWorkspace");
    noteWriterModel_ = std::make_unique<notes::writer::NoteWriter>(*library_, *client_, *assist_, *accounts_, &preferences_);
    noteWriter_ = std::make_unique<CaptureNoteWriter>(*noteWriterModel_);
    tagNoteWriter_ = std::make_unique<TagNoteWriterAdapter>(*noteWriterModel_);
    trace("noteWriter");
    templates_ = std::make_unique<notes::templates::TemplateStore>(client_);
    trace("templates");
    platform::files::FileLocations* files = options_.fileLocations;
    if (!files) {
        ownFiles_ = std::make_unique<platform::files::DesktopFileLocations>();
        files = ownFiles_.get();
    }
    exporter_ = std::make_unique<exporting::MeetingExporter>(*library_, *templates_, *files);
    exporterPort_ = std::make_unique<ExporterPortAdapter>(*exporter_);
    trace("exporter");
    noteReview_ = std::make_unique<notes::review::NoteReview>(*library_, *client_);
    trace("noteReview");
    shareLinks_ = std::make_shared<exporting::ClientShareLinks>(client_);
    exporting::MeetingSharing::Environment sharingEnvironment;
    sharingEnvironment.files = files;
    sharingEnvironment.copyText = [](const QString& text) {
        ui::kit::SystemClipboard::shared().clear();
        return ui::kit::SystemClipboard::shared().putText(text);
    };
    sharing_ = std::make_unique<exporting::MeetingSharing>(*library_, shareLinks_, templates_.get(),
                                                           std::move(sharingEnvironment));
    sharingPort_ = std::make_unique<SharingPortAdapter>(*sharing_);
    trace("sharing");
    folderStore_ = std::make_unique<folders::FolderStore>(library_.get(), client_);
    trace("folders");
    workspaceMeetings_ = std::make_unique<folders::WorkspaceMeetings>(client_, nullptr);
    workspaceMeetings_->setOnPageLoaded(folders::WorkspaceMeetings::performanceLog());
    trace("workspaceMeetings");

    // Upcoming meetings and their reminders.
    accounts::AccountStore* accounts = accounts_.get();
    if (options_.upcomingMeetings) {
        notifications_ = options_.notifications;
        if (!notifications_) {
            if (QDBusConnection::sessionBus().isConnected())
                notifications_ = std::make_shared<platform::notifications::DBusNotifications>(core::AppConfig::appDisplayName());
            else
                qCWarning(lcApp, "No session bus: meeting reminders are off");
        }
        if (notifications_) {
            reminder_ = std::make_unique<detection::calendar::MeetingReminder>(*notifications_);
            reminder_->registerCategory();
            reminder_->accountId = [accounts]() -> std::optional<QString> {
                if (const auto state = accounts->state()) return state->user.id;
                return std::nullopt;
            };
            QPointer<VeltoApp> self(this);
            reminder_->onRecord = [self](const QString& title, const std::optional<QString>& userId) {
                if (self) self->recordFromReminder(title, userId);
            };
            // The desktop's notification settings, where its settings program is installed.
            for (const auto& settings : {std::pair{"gnome-control-center", "notifications"},
                                         std::pair{"systemsettings", "kcm_notifications"}}) {
                const QString program = QStandardPaths::findExecutable(QString::fromLatin1(settings.first));
                if (program.isEmpty()) continue;
                const QString page = QString::fromLatin1(settings.second);
                reminder_->openNotificationSettings = [program, page] { QProcess::startDetached(program, {page}); };
                break;
            }
            trace("reminder");
        }
    }
    // Calendar tokens that earlier versions kept in the keychain: revoked, then deleted. Only in
    // the keyring the session lives in (tests that give their own stores give their own keychain).
    if (platform::keychain::Keychain* legacy = options_.legacyKeychain ? options_.legacyKeychain
                                     : options_.tokens ? nullptr
                                                       : &platform::keychain::Keychain::system()) {
        const QUrl revocation(core::AppConfig::infoString(QStringLiteral("VeltoLegacyTokenRevocationURL"))
                                  .value_or(QString::fromLatin1(integrations::LegacyCalendarTokens::defaultRevocationUrl)));
        legacyNetwork_ = std::make_unique<QNetworkAccessManager>();
        integrations::LegacyCalendarTokens::cleanUp(*legacy, bundle, revocation, *legacyNetwork_);
    }
    slot("legacyCalendarTokens");
    slot("updater");
    // The integrations model lives for the process, reminders or not: links and sending reach it.
    auto open = options_.openUrl;
    if (!open) open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    integrations_ = std::make_unique<integrations::Integrations>(client_, core::AppConfig::appBundleIdentifier(),
                                                                 QStringLiteral("mac"), preferences_, std::move(open));
    trace("integrations");
    if (reminder_) {
        calendarEvents_ = std::make_unique<ClientCalendarEvents>(*client_);
        upcoming_ = std::make_unique<detection::calendar::UpcomingMeetings>(*integrations_, *reminder_, *calendarEvents_);
        trace("upcoming");
    }
    trace("microphoneMute");  // the recorder follows the input mute from its start
    permissions_ = std::make_unique<permissions::PermissionCenter>(*probes_, preferences_, core::Clock::system());
    trace("permissions");
    panelLayout_ = std::make_unique<ui::live::LivePanelLayout>(preferences_);
    trace("panelLayout");

    // The capture coordinator's references; the live panel comes after launch, the way to open
    // the main window from the root view.
    recorderPort_ = std::make_unique<RecorderPortAdapter>(*recorder_);
    permissionGate_ = std::make_unique<CenterPermissionGate>(*permissions_);
    capture_ = std::make_unique<detection::prompts::CaptureCoordinator>();
    capture_->recorder = recorderPort_.get();
    capture_->permissions = permissionGate_.get();
    capture_->noteWriter = noteWriter_.get();
    capture_->asks = asks_.get();
    capture_->dictation = dictation_.get();
    capture_->folderForEvent = [folders = folderStore_.get()](const detection::calendar::CalendarEvent& event) -> std::optional<QString> {
        const auto folder = folders->folderForEvent(event);
        return folder ? std::optional<QString>(folder->id) : std::nullopt;
    };
    capture_->signedIn = [accounts] { return accounts->isSignedIn(); };
    capture_->upcoming = upcoming_.get();
    // The live panel's window where there is a GUI; without one (a bare core application) the
    // stand-in keeps its settings.
    core::Preferences* preferences = &preferences_;
    capture_->makePanel = [this, preferences]() -> std::unique_ptr<detection::prompts::LivePanelPort> {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return std::make_unique<HeadlessLivePanel>(*preferences);
        auto panel = std::make_unique<ui::live::LivePanelController>(*recorder_, *workspace_, *panelLayout_,
                                                                     assist_.get(), asks_.get());
        panel->setDictation(capture_->dictation);
        return panel;
    };
    capture_->openMainWindow = [] { qCInfo(lcApp, "The main window would come forward (no window)"); };
    trace("capture");

    // The parked accounts' uploads follow each pass of the current account's.
    parkedUploads_ = std::make_unique<uploads::ParkedAccountUploads>(database_, *accounts_, &preferences_);
    QPointer<uploads::ParkedAccountUploads> parkedUploads(parkedUploads_.get());
    diagnostics::DiagnosticsQueue* diagnostics = diagnostics_.get();
    library_->setQueuePass(store::MeetingLibrary::QueuePass::diagnostics, [diagnostics, parkedUploads] {
        return diagnosticsThenParked(diagnostics, parkedUploads);
    });
    parkedUploads_->setDiagnosticsStep([database = database_](uploads::ParkedAccountUploads::Library& parked) {
        return parkedDiagnostics(database, parked);
    });
    trace("parkedUploads");

    // The meeting detector and its prompts.
    if (options_.detector) {
        callPreferences_ = std::make_unique<detection::CallDetectionPreferences>(preferences_);
        trace("callDetection");
        detection::MeetingDetector::Environment detectorEnvironment;
        if (soundServer_) detectorEnvironment.microphoneUsers = detection::MeetingDetector::soundServerUsers(soundServer_);
        detectorEnvironment.accessibility = &platform::accessibility::AtspiAccessibility::shared();
        detector_ = std::make_unique<detection::MeetingDetector>(*callPreferences_, std::move(detectorEnvironment));
        trace("detector");
        auto panel = std::make_unique<detection::prompts::MeetingPromptPanel>(
            []() -> std::unique_ptr<detection::prompts::PromptWindow> { return std::make_unique<detection::views::PromptPanelWindow>(); });
        prompt_ = std::make_unique<detection::prompts::MeetingPromptCoordinator>(
            *detector_, *recorderPort_, [accounts] { return accounts->isSignedIn(); }, accounts_.get(),
            SIGNAL(statusChanged()), *callPreferences_, std::move(panel), *capture_);
        trace("prompt");
    }

    // Last, the models follow the signed-in account and the organisation's policy.
    follower_ = std::make_unique<lifecycle::AccountFollower>(
        std::make_shared<GraphFollowerModels>(*this),
        std::vector<std::pair<QObject*, const char*>>{{accounts_.get(), SIGNAL(statusChanged())},
                                                      {assist_.get(), SIGNAL(policyChanged())}},
        [accounts] { return accounts->start(); });
    connect(accounts_.get(), &accounts::AccountStore::statusChanged, this, &VeltoApp::followAccount);
    trace("follower");
}

void VeltoApp::trace(const char* step) {
    trace_.push_back(QString::fromLatin1(step));
    core::startup::mark(step);
}
void VeltoApp::slot(const char* step) { trace_.push_back(QStringLiteral("slot:") + QString::fromLatin1(step)); }

void VeltoApp::buildLibrary() {
    library_ = std::make_unique<store::MeetingLibrary>(database_, std::make_shared<store::service::ClientMeetingService>(client_),
                                                       &preferences_);
    store::MeetingLibrary* library = library_.get();
    diagnostics_ = std::make_unique<diagnostics::DiagnosticsQueue>(
        database_, diagnostics::DiagnosticsQueue::uploadThrough(*client_),
        diagnostics::DiagnosticsQueue::LibraryScope{[library] { return library->ownerId(); },
                                       [library] { return library->organizationId(); },
                                       [library] { return library->syncEnabled(); }},
        core::AppConfig::versionString());
    recordings_ = std::make_unique<uploads::RecordingLibrary>(*library_,
                                                              std::make_shared<uploads::ClientRecordingService>(*client_));
    uploads::RecordingLibrary* recordings = recordings_.get();
    library_->setQueuePass(store::MeetingLibrary::QueuePass::recordings,
                           [recordings] { return recordings->uploadPendingRecordings(std::nullopt, false); });
    library_->setForcedRecordingPass([recordings] { return recordings->uploadPendingRecordings(std::nullopt, true); });
    {
        // The notebooks and annotations belong to the library; the notebooks are pushed at the
        // start of every annotations pass and around each meeting's upload.
        store::annotations::AnnotationQueue& annotations = store::annotations::AnnotationQueue::attach(*library_, client_);
        QPointer<store::notebook::MeetingNotebooks> notebooks(annotations.notebooks());
        library_->setNotebookPush([notebooks](QUuid id) { return pushNotebooksOf(notebooks, id); });
    }
}

void VeltoApp::buildRecorder() {
    soundServer_ = options_.soundServer ? options_.soundServer : std::make_shared<LazySoundServer>("Velto");
    recorderStore_ = std::make_shared<LibraryRecorderStore>(*library_, diagnostics_.get());
    engines_ = std::make_shared<DeviceTranscriptionEngines>(*models_, speech_, grants_, glossary_.get());
    probes_ = options_.permissionProbes ? options_.permissionProbes : &platform::system::PermissionProbes::shared();
    recorder::MeetingRecorder::Services services;
    services.soundServer = soundServer_;
    services.preferences = &preferences_;
    services.permission = std::make_shared<recorder::ProbedMicrophonePermission>(*probes_);
    services.policy = std::make_shared<recorder::AccountRecordingPolicy>(*accounts_, *assist_);
    services.library = recorderStore_;
    services.service = std::make_shared<ClientRecorderMeetings>(*client_);
    services.liveSegments = std::make_shared<ClientLiveSegments>(client_);
    services.engines = options_.engines ? options_.engines(*engines_) : engines_;
    services.speakerMonitor = options_.speakerMonitor;
    // The session's accessibility flag is switched on while a meeting's call window is read, and
    // put back after.
    services.monitorServices.sessionSwitch =
        options_.accessibilitySwitch ? options_.accessibilitySwitch : &platform::accessibility::AtspiAccessibility::shared();
    services.followSystemSleep = options_.followSystemSleep;
    // The stop's notebook, audio takes and uploads; screenshots and the notebook draft.
    auto finishing = std::make_shared<recorder::LibraryRecorderFinishing>(*library_, *recordings_, diagnostics_.get());
    QPointer<store::MeetingLibrary> finishingLibrary(library_.get());
    finishing->notebookFinalizer = [finishingLibrary](QString text, QUuid id) {
        return finalizeNotebookOf(finishingLibrary, std::move(text), id);
    };
    finishing->meetingUploader = [finishingLibrary](QUuid id) { return uploadMeetingOf(finishingLibrary, id); };
    services.finishing = std::move(finishing);
    services.extras = std::make_shared<LibraryMeetingExtras>(*library_, client_);
    screenGrabber_ = options_.screenGrabber ? options_.screenGrabber : std::make_shared<platform::screen::QtScreenGrabber>();
    ownWindows_ = std::make_shared<platform::screen::ApplicationWindows>();
    services.screenGrabber = screenGrabber_;
    services.ownWindows = ownWindows_;
    services.shutterSound =
        options_.shutterSound ? options_.shutterSound : std::make_shared<platform::screen::DesktopShutterSound>();
    services.screenshotsFolder = options_.screenshotsFolder;
    recorder_ = std::make_unique<recorder::MeetingRecorder>(std::move(services));
}

// The one dictation into Ask composers, right after the recorder, which holds it weakly. The
// microphone's authorisation is the permission center's (made later), asked again when nobody
// has been asked yet.
void VeltoApp::buildDictation() {
    QPointer<VeltoApp> self(this);
    auto authorized = [self]() -> QCoro::Task<bool> { return microphoneAuthorized(self); };
    ask::dictation::AskDictation::Services services;
    services.recorder = std::make_shared<ask::dictation::RecorderDictation>(*recorder_);
    services.audio = std::make_shared<ask::dictation::SoundServerDictationAudio>(soundServer_, recorder_->inputMute(),
                                                                     std::move(authorized));
    services.engines = std::make_shared<ask::dictation::DeviceDictationEngines>(*models_, speech_, grants_, glossary_.get());
    dictation_ = ask::dictation::AskDictation::make(std::move(services));
    recorder_->setDictation(dictation_);
}

QCoro::Task<bool> VeltoApp::microphoneAuthorized(QPointer<VeltoApp> self) {
    if (!self) co_return false;
    if (!self->permissions_) co_return self->probes_->microphone() == platform::system::ProbeStatus::granted;
    using Status = permissions::PermissionCenter::Status;
    if (self->permissions_->microphone() == Status::notAsked) self->permissions_->refreshPermissions();
    co_return self->permissions_->microphone() == Status::granted;
}

lifecycle::ReminderRecording VeltoApp::reminderRecording() {
    lifecycle::ReminderRecording recording;
    QPointer<accounts::AccountStore> accounts(accounts_.get());
    QPointer<store::MeetingLibrary> library(library_.get());
    QPointer<detection::prompts::CaptureCoordinator> capture(capture_.get());
    recording.signedInUserId = [accounts]() -> std::optional<QString> {
        if (!accounts) return std::nullopt;
        if (const auto state = accounts->state()) return state->user.id;
        return std::nullopt;
    };
    recording.isCapturing = [capture] { return capture && capture->isRecording(); };
    recording.isOtherAccount = [accounts](const QString& userId) {
        if (!accounts) return false;
        for (const auto& other : accounts->otherAccounts())
            if (other.userId == userId) return true;
        return false;
    };
    recording.switchTo = [accounts](QString userId) -> QCoro::Task<bool> {
        if (!accounts) co_return false;
        try {
            auto switching = accounts->switchTo(userId, std::nullopt);
            co_await switching;
        } catch (const std::exception& error) {
            qCInfo(lcApp, "The reminder's account switch failed: %s", error.what());
            co_return false;
        }
        co_return true;
    };
    recording.libraryOwner = [library]() -> std::optional<QString> {
        return library ? library->ownerId() : std::nullopt;
    };
    recording.startMeeting = [capture](const QString& title) {
        if (capture) capture->startMeeting(title, false, std::nullopt);
    };
    return recording;
}

void VeltoApp::recordFromReminder(const QString& title, const std::optional<QString>& userId) {
    auto running = reminderRecording().run(title, userId);
}

std::optional<QString> webAppBaseURL() {
    const QString environment = core::AppConfig::infoString(QStringLiteral("VeltoAppEnv")).value_or(QStringLiteral("unknown"));
    if (environment == QLatin1String("production")) return QStringLiteral(VELTO_WEB_APP_PRODUCTION_URL);
    if (environment == QLatin1String("staging")) return QStringLiteral(VELTO_WEB_APP_STAGING_URL);
    if (environment == QLatin1String("development")) return QStringLiteral(VELTO_WEB_APP_DEVELOPMENT_URL);
    return std::nullopt;
}

velto::notes::views::TagNoteWriter& VeltoApp::tagNoteWriter() const { return *tagNoteWriter_; }

platform::screen::PointerCaptureDevices VeltoApp::pointerCaptureDevices() const {
    QPointer<permissions::PermissionCenter> permissions(permissions_.get());
    return {screenGrabber_.get(), ownWindows_.get(), [permissions] {
                return permissions && permissions->screenRecording() == permissions::PermissionCenter::Status::granted;
            }};
}

VeltoApp::~VeltoApp() {
    // A dictation in progress ends before the recorder it listens through goes; the members then
    // go in the order of their declaration, reversed.
    if (dictation_) dictation_->stop();
}

void VeltoApp::followAccount() {
    // The launch's upload pass runs once the restored account is known.
    if (!started_ || launchPassRun_ || accounts_->isLoading()) return;
    launchPassRun_ = true;
    library_->applicationBecameActive();
}

void VeltoApp::start() {
    if (started_) return;
    started_ = true;
    // The work that runs for the life of the process, started in the order of the models.
    if (options_.uploadPasses) {
        library_->startObserving(&platform::network::Connectivity::shared());
        // Every return to the application runs the passes (the tray's menu counts too).
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) applicationBecameActive();
            });
    } else {
        launchPassRun_ = true;
    }
    if (models_->selected() == transcription::TranscriptionModel::whisperLargeTurbo) models_->preloadWhisper();
    auto refreshingSpeech = models_->refreshBuiltInRecogniser();
    if (!accounts_->isLoading()) followAccount();
    if (upcoming_) upcoming_->startPolling();
    recorder_->microphoneMute().startObserving();
    permissions_->refreshPermissions();
    if (options_.uploadPasses) parkedUploads_->start();
    if (detector_) {
        recorder::MeetingRecorder* recorder = recorder_.get();
        detector_->start([recorder] { return recorder->isBusy(); }, [recorder] { return recorder->isRecordingMeeting(); });
        prompt_->start();
    }
    qCInfo(lcApp, "Velto is running: service at %s, meetings in %s", qPrintable(client_->rootURL().toString()),
           qPrintable(database_->path()));
}

std::function<bool(const QUrl&)> VeltoApp::integrationLinkHandler() const {
    QPointer<integrations::Integrations> model(integrations_.get());
    return [model](const QUrl& url) { return model && model->handleOpenURL(url); };
}

void VeltoApp::applicationBecameActive() {
    library_->applicationBecameActive();
    // The upcoming meetings look at the reminders' permission and at a connect that waits; without
    // them the integrations model looks for that connect itself.
    if (upcoming_) auto looking = upcoming_->applicationDidBecomeActive();
    else auto looking = integrations_->checkPendingConnect();
}

QCoro::Task<void> VeltoApp::quit() {
    if (!recorder_ || !recorder_->isBusy()) co_return;
    if (recorder_->state().kind == recorder::RecorderState::Kind::preparing) {
        auto ending = recorder_->endPreparation();
        co_await ending;
    }
    auto stopping = recorder_->stop(false);
    co_await stopping;
}

}  // namespace velto::app::wiring
