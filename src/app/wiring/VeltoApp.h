#pragma once
// The application's long-lived objects, built in dependency order and destroyed in reverse: the
// service client, the meeting database and library with its upload passes, the account store and
// its settings, the speech models, the meeting recorder with its ports, the meeting detector and
// the prompt, capture and upcoming-meeting coordinators.
//
// Every facility the desktop may lack (the keyring, the sound server, the session bus, the
// accessibility bus, the network) is optional: a missing one is logged and the rest runs on.
// Tests build the graph with their own stores and services through Options. Main thread only.
#include "app/lifecycle/ReminderRecording.h"
#include "transcription/ondevice/ModelLibrary.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

class QNetworkAccessManager;

namespace velto {
namespace platform::keychain {
class Keychain;
}
namespace platform::accessibility {
class AccessibilitySwitch;
}
namespace transcription {
class Glossary;
class GlossaryTermsSource;
}  // namespace transcription
namespace permissions {
class PermissionCenter;
}
namespace core {
class Preferences;
}
namespace transcription::cloud {
class TranscriptionGrants;
}
namespace diagnostics {
class DiagnosticsQueue;
namespace crash {
class LocalCrashReporter;
}
}  // namespace diagnostics
namespace accounts {
class AccountService;
class LinuxAccountPlatform;
class AccountStore;
class AssistSettings;
class ParkedAccountStore;
}  // namespace accounts
namespace api {
class DeviceKeyStore;
class TokenStore;
class VeltoClient;
}  // namespace api
namespace detection::calendar {
class MeetingReminder;
class UpcomingMeetings;
}  // namespace detection::calendar
namespace integrations {
class Integrations;
}
namespace folders {
class WorkspaceMeetings;
class FolderStore;
}
namespace notes {
namespace review {
class NoteReview;
}
namespace templates {
class TemplateStore;
}
}  // namespace notes
namespace exporting {
class MeetingExporter;
class MeetingSharing;
class ShareLinkService;
}
namespace platform::files {
class FileLocations;
}
namespace ui::meeting {
class MeetingExporterPort;
class MeetingSharingPort;
}
namespace detection {
class CallDetectionPreferences;
class MeetingDetector;
}  // namespace detection
namespace platform {
namespace system {
class PermissionProbes;
}
namespace audio {
class SoundServer;
}
namespace network {
class Connectivity;
}
namespace notifications {
class DesktopNotifications;
}
namespace speech {
class SpeechRecognition;
}
}  // namespace platform
namespace ask {
class AskDockStore;
namespace dictation {
class AskDictation;
}
}  // namespace ask
namespace detection::prompts {
class CaptureCoordinator;
class MeetingPromptCoordinator;
}  // namespace detection::prompts
namespace recorder {
class MeetingRecorder;
class TranscriptionEngines;
}
namespace ui::live {
class LivePanelLayout;
class MeetingWorkspaceModel;
}
namespace store {
class AppDatabase;
class MeetingLibrary;
}  // namespace store
namespace notes::writer {
class NoteWriter;
}
namespace notes::views {
class TagNoteWriter;
}
namespace platform::screen {
class ScreenGrabber;
class ShutterSound;
class OwnWindows;
struct PointerCaptureDevices;
}  // namespace platform::screen
namespace uploads {
class ParkedAccountUploads;
class RecordingLibrary;
}  // namespace uploads
}  // namespace velto

namespace velto::app::lifecycle {
class PushRegistration;
class AccountFollower;
}  // namespace velto::app::lifecycle

namespace velto::app::wiring {

class LibraryRecorderStore;
class DeviceTranscriptionEngines;
class ClientCalendarEvents;
class RecorderPortAdapter;
class CenterPermissionGate;
class CaptureNoteWriter;
class TagNoteWriterAdapter;
class GraphFollowerModels;

// The database could not be opened, even after the store's own recovery; what() is the message a
// person is shown ("Velto couldn't open its database: <reason>").
class DatabaseUnavailable : public std::runtime_error {
public:
    explicit DatabaseUnavailable(const std::string& reason);
};

class VeltoApp : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The service's root address; AppConfig's when empty.
        QUrl baseUrl;
        // The session tokens, the device key and the parked accounts; the keyring's when null.
        std::shared_ptr<api::TokenStore> tokens;
        std::shared_ptr<api::DeviceKeyStore> deviceKey;
        std::shared_ptr<accounts::ParkedAccountStore> parkedAccounts;
        // The database file; "velto.sqlite" in the application's folder when empty.
        QString databasePath;
        // The preference store; the process's shared one when null.
        core::Preferences* preferences = nullptr;
        // The sound server; connected here when null (a server that cannot be reached still
        // builds the graph: recordings then fail with the capture's message).
        std::shared_ptr<platform::audio::SoundServer> soundServer;
        // The desktop's permission probes; the process's when null.
        platform::system::PermissionProbes* permissionProbes = nullptr;
        // The speech models' folder and engines (tests give a small model and a slow factory).
        QString modelsRoot;
        transcription::ondevice::ModelLibrary::EngineFactory whisperFactory;  // whisper.cpp when empty and built
        std::shared_ptr<platform::speech::SpeechRecognition> speech;  // the system's when null
        // The recorder's transcription engines over the device's (a test puts a recogniser it can
        // pace in place of the built-in one); the device's when empty.
        std::function<std::shared_ptr<recorder::TranscriptionEngines>(recorder::TranscriptionEngines& device)> engines;
        // The desktop's notification service; the session bus's when null and `reminders`.
        std::shared_ptr<platform::notifications::DesktopNotifications> notifications;
        // Parts that watch the desktop; tests switch off what they do not exercise.
        bool detector = true;          // the meeting detector and the prompt coordinator
        bool upcomingMeetings = true;  // calendar events, reminders and their 300 s poll
        bool speakerMonitor = true;    // the call window's active-speaker monitor in meetings
        platform::accessibility::AccessibilitySwitch* accessibilitySwitch = nullptr;  // the session's (AT-SPI) when null
        bool followSystemSleep = true;
        bool uploadPasses = true;      // the library's passes on activation and every 300 s
        // Screenshots: the display grabber and the shutter sound (the desktop's when null) and
        // the folder the meetings' screenshot folders go in (Pictures/Velto when empty).
        std::shared_ptr<platform::screen::ScreenGrabber> screenGrabber;
        std::shared_ptr<platform::screen::ShutterSound> shutterSound;
        QString screenshotsFolder;
        // The crash reporter and the analytics client (each only when its setting is present).
        bool startReporting = false;
        // Opens a web address in the browser (connecting an integration); the desktop's when empty.
        // The integrations model hands it only http and https addresses.
        std::function<bool(const QUrl&)> openUrl;
        // Where calendar tokens of earlier versions are looked for at start-up; the keyring's when
        // null and `tokens` is null too (otherwise none).
        platform::keychain::Keychain* legacyKeychain = nullptr;
        // The save dialog and the file manager of exports and shared files; the desktop's when null.
        platform::files::FileLocations* fileLocations = nullptr;
    };

    explicit VeltoApp(Options options, QObject* parent = nullptr);
    ~VeltoApp() override;

    // Restores the account, arms the library's passes, preloads the on-device model and starts
    // the detector, the prompt coordinator and the upcoming meetings. Once.
    void start();
    // The application came to the front (a window or the tray): the library's upload passes run,
    // and the upcoming meetings look again (a connect the browser finished without coming back).
    void applicationBecameActive();
    // Stops a recording with the quitting bounds; returns when it has ended.
    QCoro::Task<void> quit();

    // The steps of the construction in the order they ran; "slot:<name>" marks the place of a
    // model that is not built yet.
    [[nodiscard]] const std::vector<QString>& constructionTrace() const { return trace_; }
    // The reminder's Record action: returns at once, the work runs on the main thread.
    void recordFromReminder(const QString& title, const std::optional<QString>& userId);
    [[nodiscard]] lifecycle::ReminderRecording reminderRecording();

    // The preference store the models read and write.
    [[nodiscard]] core::Preferences& preferences() const { return preferences_; }
    [[nodiscard]] api::VeltoClient& client() const { return *client_; }
    [[nodiscard]] const std::shared_ptr<api::VeltoClient>& sharedClient() const { return client_; }
    [[nodiscard]] store::AppDatabase& database() const { return *database_; }
    [[nodiscard]] store::MeetingLibrary& library() const { return *library_; }
    [[nodiscard]] uploads::RecordingLibrary& recordings() const { return *recordings_; }
    [[nodiscard]] uploads::ParkedAccountUploads& parkedUploads() const { return *parkedUploads_; }
    [[nodiscard]] accounts::AccountStore& accounts() const { return *accounts_; }
    [[nodiscard]] accounts::AssistSettings& assist() const { return *assist_; }
    [[nodiscard]] lifecycle::PushRegistration& push() const { return *push_; }
    [[nodiscard]] transcription::ondevice::ModelLibrary& models() const { return *models_; }
    [[nodiscard]] transcription::Glossary& glossary() const { return *glossary_; }
    [[nodiscard]] recorder::MeetingRecorder& recorder() const { return *recorder_; }
    // The one model every live view sees the running capture through.
    [[nodiscard]] ui::live::MeetingWorkspaceModel& workspace() const { return *workspace_; }
    // The floating live panel's settings and state, shared by the panel and its settings rows.
    [[nodiscard]] ui::live::LivePanelLayout& panelLayout() const { return *panelLayout_; }
    [[nodiscard]] permissions::PermissionCenter& permissions() const { return *permissions_; }
    [[nodiscard]] DeviceTranscriptionEngines& engines() const { return *engines_; }
    [[nodiscard]] LibraryRecorderStore& recorderStore() const { return *recorderStore_; }
    [[nodiscard]] detection::prompts::CaptureCoordinator& capture() const { return *capture_; }
    // The process's Ask conversations.
    [[nodiscard]] ask::AskDockStore& asks() const { return *asks_; }
    [[nodiscard]] ask::dictation::AskDictation& dictation() const { return *dictation_; }
    [[nodiscard]] folders::FolderStore& folderStore() const { return *folderStore_; }
    [[nodiscard]] notes::templates::TemplateStore& templates() const { return *templates_; }
    [[nodiscard]] notes::review::NoteReview& noteReview() const { return *noteReview_; }
    // The one exporter and the one sharing model, and the meeting page's ports over them.
    [[nodiscard]] exporting::MeetingExporter& exporter() const { return *exporter_; }
    [[nodiscard]] exporting::MeetingSharing& sharing() const { return *sharing_; }
    [[nodiscard]] ui::meeting::MeetingExporterPort& exporterPort() const { return *exporterPort_; }
    [[nodiscard]] ui::meeting::MeetingSharingPort& sharingPort() const { return *sharingPort_; }
    // The service's share links, which the share-links sheet calls itself.
    [[nodiscard]] const std::shared_ptr<exporting::ShareLinkService>& shareLinks() const { return shareLinks_; }
    [[nodiscard]] folders::WorkspaceMeetings& workspaceMeetings() const { return *workspaceMeetings_; }
    [[nodiscard]] detection::calendar::UpcomingMeetings* upcoming() const { return upcoming_.get(); }
    // The one integrations model: the catalogue, connecting through the browser, sending.
    [[nodiscard]] integrations::Integrations& integrations() const { return *integrations_; }
    // The application delegate's hand-off of the links that are neither settings links nor the
    // sign-in callback: the integrations model claims its callback; false once the graph is gone.
    [[nodiscard]] std::function<bool(const QUrl&)> integrationLinkHandler() const;
    [[nodiscard]] detection::MeetingDetector* detector() const { return detector_.get(); }
    [[nodiscard]] detection::CallDetectionPreferences* callDetection() const { return callPreferences_.get(); }
    [[nodiscard]] const std::shared_ptr<platform::audio::SoundServer>& soundServer() const { return soundServer_; }
    // The one note writer of the process, and the tags row's view of it.
    [[nodiscard]] notes::writer::NoteWriter& noteWriter() const { return *noteWriterModel_; }
    [[nodiscard]] velto::notes::views::TagNoteWriter& tagNoteWriter() const;
    // The image of the screen a question in the live panel takes along: the recorder's grabber and
    // window hiding, allowed while the permission centre has screen recording granted.
    [[nodiscard]] platform::screen::PointerCaptureDevices pointerCaptureDevices() const;

private:
    void followAccount();
    void buildLibrary();
    void buildRecorder();
    void buildDictation();
    static QCoro::Task<bool> microphoneAuthorized(QPointer<VeltoApp> self);
    void trace(const char* step);
    void slot(const char* step);

    Options options_;
    core::Preferences& preferences_;
    std::vector<QString> trace_;
    std::unique_ptr<diagnostics::crash::LocalCrashReporter> crashReporter_;
    platform::system::PermissionProbes* probes_ = nullptr;
    std::shared_ptr<api::TokenStore> tokens_;
    std::shared_ptr<api::DeviceKeyStore> deviceKey_;
    std::shared_ptr<accounts::ParkedAccountStore> parked_;
    std::shared_ptr<api::VeltoClient> client_;
    std::shared_ptr<store::AppDatabase> database_;
    std::unique_ptr<store::MeetingLibrary> library_;
    std::unique_ptr<diagnostics::DiagnosticsQueue> diagnostics_;
    std::unique_ptr<uploads::RecordingLibrary> recordings_;
    std::unique_ptr<accounts::AccountService> accountService_;
    std::unique_ptr<accounts::LinuxAccountPlatform> accountPlatform_;
    std::unique_ptr<lifecycle::PushRegistration> push_;
    std::unique_ptr<accounts::AccountStore> accounts_;
    std::unique_ptr<accounts::AssistSettings> assist_;
    std::unique_ptr<transcription::GlossaryTermsSource> glossarySource_;
    std::unique_ptr<transcription::Glossary> glossary_;
    std::shared_ptr<platform::speech::SpeechRecognition> speech_;
    std::unique_ptr<transcription::ondevice::ModelLibrary> models_;
    std::shared_ptr<transcription::cloud::TranscriptionGrants> grants_;
    std::shared_ptr<platform::audio::SoundServer> soundServer_;
    std::shared_ptr<LibraryRecorderStore> recorderStore_;
    std::shared_ptr<DeviceTranscriptionEngines> engines_;
    std::shared_ptr<platform::screen::ScreenGrabber> screenGrabber_;
    std::shared_ptr<platform::screen::OwnWindows> ownWindows_;
    std::unique_ptr<ui::live::MeetingWorkspaceModel> workspace_;
    std::unique_ptr<ui::live::LivePanelLayout> panelLayout_;
    std::unique_ptr<permissions::PermissionCenter> permissions_;
    std::unique_ptr<CenterPermissionGate> permissionGate_;
    std::unique_ptr<notes::writer::NoteWriter> noteWriterModel_;
    std::unique_ptr<CaptureNoteWriter> noteWriter_;  // the capture coordinator's view of the model
    std::unique_ptr<TagNoteWriterAdapter> tagNoteWriter_;
    std::unique_ptr<notes::templates::TemplateStore> templates_;
    std::unique_ptr<notes::review::NoteReview> noteReview_;
    std::unique_ptr<platform::files::FileLocations> ownFiles_;
    std::shared_ptr<exporting::ShareLinkService> shareLinks_;
    std::unique_ptr<exporting::MeetingExporter> exporter_;
    std::unique_ptr<exporting::MeetingSharing> sharing_;
    std::unique_ptr<ui::meeting::MeetingExporterPort> exporterPort_;
    std::unique_ptr<ui::meeting::MeetingSharingPort> sharingPort_;
    std::unique_ptr<folders::FolderStore> folderStore_;
    std::unique_ptr<folders::WorkspaceMeetings> workspaceMeetings_;
    std::shared_ptr<platform::notifications::DesktopNotifications> notifications_;
    std::unique_ptr<detection::calendar::MeetingReminder> reminder_;
    std::unique_ptr<ClientCalendarEvents> calendarEvents_;
    std::unique_ptr<integrations::Integrations> integrations_;
    // Carries the revocations of the launch's legacy token clean-up.
    std::unique_ptr<QNetworkAccessManager> legacyNetwork_;
    std::unique_ptr<ask::AskDockStore> asks_;
    std::shared_ptr<ask::dictation::AskDictation> dictation_;
    std::unique_ptr<detection::CallDetectionPreferences> callPreferences_;
    // Goes before the models above: its passes use the account store and the database.
    std::unique_ptr<uploads::ParkedAccountUploads> parkedUploads_;
    // The members go in reverse order of declaration, whatever order they were built in: the ones
    // below go before everything above, the follower first, then the coordinators, the recorder
    // last, each before what it observes.
    std::unique_ptr<recorder::MeetingRecorder> recorder_;
    std::unique_ptr<RecorderPortAdapter> recorderPort_;
    std::unique_ptr<detection::prompts::CaptureCoordinator> capture_;
    std::unique_ptr<detection::calendar::UpcomingMeetings> upcoming_;
    std::unique_ptr<detection::MeetingDetector> detector_;
    std::unique_ptr<detection::prompts::MeetingPromptCoordinator> prompt_;
    std::unique_ptr<lifecycle::AccountFollower> follower_;
    bool started_ = false;
    bool launchPassRun_ = false;
    friend class GraphFollowerModels;
};

// The web application's address for the build's environment ("VeltoAppEnv"): production, staging
// or the local development server; none for any other value.
std::optional<QString> webAppBaseURL();

}  // namespace velto::app::wiring
