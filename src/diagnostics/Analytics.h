#pragma once
// Product analytics: named events with properties, device super properties, the signed-in user's
// identity and organisation, sent through an analytics client. Process-wide state on the main
// thread: analytics is configured once at start-up, and only when the project key setting is
// present; until then every event, identification and group call is dropped, never queued.
// Every event carries "platform" = "linux".

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace velto::platform::system {
class SystemInfo;
}

namespace velto::diagnostics::analytics {

// The client that carries events to the analytics service (HttpAnalyticsClient), or a test's recorder.
class AnalyticsClient {
public:
    struct Configuration {
        QString projectKey;
        QUrl host;
        bool capturesApplicationLifecycleEvents = false;
    };
    virtual ~AnalyticsClient() = default;
    virtual void setup(const Configuration& configuration) = 0;
    virtual void registerSuperProperties(const nlohmann::json& properties) = 0;
    virtual void identify(const QString& distinctId, const nlohmann::json& userProperties) = 0;
    virtual void group(const QString& groupType, const QString& groupKey) = 0;
    virtual void capture(const QString& event, const nlohmann::json& properties) = 0;
    virtual void reset() = 0;
};

// The names of the settings the application is configured with.
inline constexpr const char* kAnalyticsKeySetting = "VeltoAnalyticsKey";
inline constexpr const char* kAnalyticsHostSetting = "VeltoAnalyticsHost";
inline constexpr const char* kCrashReporterEndpointSetting = "VeltoCrashReporterEndpoint";
inline constexpr const char* kAppEnvironmentSetting = "VeltoAppEnv";
// The maker's analytics service, used when no host setting overrides it.
inline constexpr const char* kDefaultAnalyticsHost = "https://analytics.velto.app";
inline constexpr const char* kPlatform = "linux";

// What analytics reads of the application; each member has a default for the running application.
struct Environment {
    // The client; an HttpAnalyticsClient by default.
    std::shared_ptr<AnalyticsClient> client;
    // A configuration setting by name; by default the process environment variable of that name.
    std::function<std::optional<QString>(const char*)> setting;
    // The machine readings for the super properties.
    const platform::system::SystemInfo* system = nullptr;
    // The application's language tag.
    std::function<QString()> appLanguage;
};
// Replaces the process-wide environment and returns analytics to unconfigured (tests, start-up wiring).
void setEnvironment(Environment environment);

enum class Event {
    meetingStarted, meetingEnded, inPersonMeetingToggled, inPersonMeetingFinished, meetingSpeakerNamed,
    transcriptionReady, emailVerificationSubmitted, signInStarted, signInFailed, meetingPromptShown,
    meetingPromptAnswered, meetingOpened, askSent, meetingShared, notesExported, folderCreated, languageChanged,
};
QString eventName(Event event);

enum class SignInMethod { google, apple, passkey, password, sso, signUp, emailCode };
enum class SignInFailureReason { cancelled, error };
enum class MeetingOpenSource { list, folder, search, other };
enum class NotesExportDestination { googleDrive, notion, file, copy };
QString rawValue(SignInMethod value);
QString rawValue(SignInFailureReason value);
QString rawValue(MeetingOpenSource value);
QString rawValue(NotesExportDestination value);

[[nodiscard]] bool isConfigured();
[[nodiscard]] std::optional<QString> lastIdentifiedUser();

// Sets the client up, registers the device super properties and "app_lang", and marks analytics
// configured; does nothing when the project key setting is missing or empty, or when already configured.
void configureAnalytics();
// The user now signed in, or none; a different user resets the identity first.
void identifyAnalyticsUser(const std::optional<QString>& userId);
// Associates the user with their organisation ("organization" group); dropped while unconfigured.
void groupAnalyticsUser(const QString& groupType, const QString& groupKey);

// Sends an event with its properties plus "platform"; dropped while unconfigured.
void track(Event event, nlohmann::json properties = nlohmann::json::object());
void trackSignInStarted(SignInMethod method);
void trackSignInFailed(SignInMethod method, SignInFailureReason reason);
void trackMeetingOpened(MeetingOpenSource source);
void trackNotesExported(NotesExportDestination destination);
// Codes of the old and new language; none stands for the automatic choice ("automatic").
void trackLanguageChanged(const std::optional<QString>& from, const std::optional<QString>& to);
// "notion" for a provider name holding "notion", else googleDrive for one holding "google" (case-sensitive).
std::optional<NotesExportDestination> notesExportDestination(const std::optional<QString>& providerName);

// The typed events of the other subsystems, with their properties as the event table gives them.
enum class RecordingKind { meeting, voiceNote };
enum class RecordingMode { cloud, local };
enum class TranscriberKind { cloud, onDevice };
// builtIn is the built-in recogniser (PocketSphinx), sent as "apple".
enum class TranscriptionModel { cloud, whisper, builtIn };
enum class EmailVerificationOutcome { verified, timedOut, failed };
enum class PromptAnswer { transcribe, notNow, turnOff };
enum class NamingTiming { live, after };
enum class AskScope { meeting, folder, all };

void trackEmailVerificationSubmitted(EmailVerificationOutcome outcome, double secondsSinceSubmission);
void trackMeetingPromptShown(const QString& callApp);
void trackMeetingPromptAnswered(const QString& callApp, PromptAnswer answer);
void trackMeetingStarted(RecordingKind kind, RecordingMode mode, TranscriberKind transcriber, TranscriptionModel model,
                         double startSeconds, double captureSeconds);
// The wait since audio began to flow; none (sent as 0) when it has not.
void trackTranscriptionReady(RecordingKind kind, TranscriptionModel model, std::optional<double> waitSeconds);
// Seconds since the recording started; none (sent as 0) when not recording.
void trackInPersonMeetingToggled(bool enabled, std::optional<double> elapsedSeconds);
void trackMeetingSpeakerNamed(NamingTiming timing, bool isMe);
void trackInPersonMeetingFinished(int64_t durationSeconds, int64_t inPersonSeconds, int64_t speakers, int64_t namedSpeakers);
// The performance values come from the meeting's totals; none gives zeros.
struct MeetingPerformanceTotals {
    int64_t stalls = 0;
    double worstWaitMs = 0;
    double lagAverageSeconds = 0;
    double lagWorstSeconds = 0;
    double peakMemoryMb = 0;
};
void trackMeetingEnded(RecordingKind kind, RecordingMode mode, double durationSeconds, int64_t lineCount,
                       const std::optional<MeetingPerformanceTotals>& performance, double finishSeconds);
void trackAskSent(AskScope scope);
void trackMeetingShared();
void trackFolderCreated();
// A room speaker's label that is still the default "Speaker <positive whole number>".
bool isDefaultSpeakerLabel(const QString& label);

// Seconds for an event given to 0.1 s: raised to 0 when negative, rounded to one decimal place.
double tenthsOfSeconds(double seconds);
// Whole seconds for an event, never negative.
int64_t wholeSeconds(double seconds);

// "memory_gb": bytes / 2^30 rounded to the nearest whole number.
int64_t memoryGigabytes(uint64_t bytes);
// The device super properties: "mac_model" (the machine's model name, "unknown" when unreadable),
// "memory_gb", "cpu_cores", "low_power_mode".
nlohmann::json deviceSuperProperties(const platform::system::SystemInfo& system);

}  // namespace velto::diagnostics::analytics
