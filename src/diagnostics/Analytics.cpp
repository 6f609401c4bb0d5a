#include "diagnostics/Analytics.h"

#include "api/AppLanguage.h"
#include "diagnostics/HttpAnalyticsClient.h"
#include "platform/system/SystemInfo.h"

#include <QtGlobal>
#include <cmath>

namespace velto::diagnostics::analytics {
namespace {

using nlohmann::json;

struct State {
    Environment environment;
    bool configured = false;
    std::optional<QString> lastUser;
};

std::optional<QString> environmentSetting(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qEnvironmentVariable(name);
}

Environment completed(Environment e) {
    if (!e.client) e.client = std::make_shared<HttpAnalyticsClient>();
    if (!e.setting) e.setting = environmentSetting;
    if (!e.system) e.system = &platform::system::SystemInfo::real();
    if (!e.appLanguage) e.appLanguage = [] { return api::AppLanguage::current(); };
    return e;
}

// Confined to the main thread, as every caller is.
State& state() {
    static State s{completed({}), false, std::nullopt};
    return s;
}

}  // namespace

void setEnvironment(Environment environment) {
    State& s = state();
    s.environment = completed(std::move(environment));
    s.configured = false;
    s.lastUser.reset();
}

QString eventName(Event event) {
    switch (event) {
    case Event::meetingStarted: return QStringLiteral("meeting_started");
    case Event::meetingEnded: return QStringLiteral("meeting_ended");
    case Event::inPersonMeetingToggled: return QStringLiteral("in_person_meeting_toggled");
    case Event::inPersonMeetingFinished: return QStringLiteral("in_person_meeting_finished");
    case Event::meetingSpeakerNamed: return QStringLiteral("meeting_speaker_named");
    case Event::transcriptionReady: return QStringLiteral("transcription_ready");
    case Event::emailVerificationSubmitted: return QStringLiteral("email_verification_submitted");
    case Event::signInStarted: return QStringLiteral("sign_in_started");
    case Event::signInFailed: return QStringLiteral("sign_in_failed");
    case Event::meetingPromptShown: return QStringLiteral("meeting_prompt_shown");
    case Event::meetingPromptAnswered: return QStringLiteral("meeting_prompt_answered");
    case Event::meetingOpened: return QStringLiteral("meeting_opened");
    case Event::askSent: return QStringLiteral("ask_sent");
    case Event::meetingShared: return QStringLiteral("meeting_shared");
    case Event::notesExported: return QStringLiteral("notes_exported");
    case Event::folderCreated: return QStringLiteral("folder_created");
    case Event::languageChanged: return QStringLiteral("language_changed");
    }
    return {};
}

QString rawValue(SignInMethod value) {
    switch (value) {
    case SignInMethod::google: return QStringLiteral("google");
    case SignInMethod::apple: return QStringLiteral("apple");
    case SignInMethod::passkey: return QStringLiteral("passkey");
    case SignInMethod::password: return QStringLiteral("password");
    case SignInMethod::sso: return QStringLiteral("sso");
    case SignInMethod::signUp: return QStringLiteral("sign_up");
    case SignInMethod::emailCode: return QStringLiteral("email_code");
    }
    return {};
}

QString rawValue(SignInFailureReason value) {
    return value == SignInFailureReason::cancelled ? QStringLiteral("cancelled") : QStringLiteral("error");
}

QString rawValue(MeetingOpenSource value) {
    switch (value) {
    case MeetingOpenSource::list: return QStringLiteral("list");
    case MeetingOpenSource::folder: return QStringLiteral("folder");
    case MeetingOpenSource::search: return QStringLiteral("search");
    case MeetingOpenSource::other: return QStringLiteral("other");
    }
    return {};
}

QString rawValue(NotesExportDestination value) {
    switch (value) {
    case NotesExportDestination::googleDrive: return QStringLiteral("google_drive");
    case NotesExportDestination::notion: return QStringLiteral("notion");
    case NotesExportDestination::file: return QStringLiteral("file");
    case NotesExportDestination::copy: return QStringLiteral("copy");
    }
    return {};
}

bool isConfigured() { return state().configured; }
std::optional<QString> lastIdentifiedUser() { return state().lastUser; }

int64_t memoryGigabytes(uint64_t bytes) {
    return static_cast<int64_t>(std::llround(static_cast<double>(bytes) / static_cast<double>(uint64_t(1) << 30)));
}

json deviceSuperProperties(const platform::system::SystemInfo& system) {
    json p = json::object();
    p["mac_model"] = system.machineModel().value_or("unknown");
    p["memory_gb"] = memoryGigabytes(system.physicalMemoryBytes().value_or(0));
    p["cpu_cores"] = system.activeProcessors();
    p["low_power_mode"] = system.lowPowerMode();
    return p;
}

void configureAnalytics() {
    State& s = state();
    if (s.configured) return;
    const auto key = s.environment.setting(kAnalyticsKeySetting);
    if (!key || key->isEmpty()) return;
    const auto hostSetting = s.environment.setting(kAnalyticsHostSetting);
    const QUrl host(hostSetting && !hostSetting->isEmpty() ? *hostSetting : QString::fromLatin1(kDefaultAnalyticsHost));

    auto& client = *s.environment.client;
    client.setup({*key, host, /*capturesApplicationLifecycleEvents=*/true});
    client.registerSuperProperties(deviceSuperProperties(*s.environment.system));
    client.registerSuperProperties(json{{"app_lang", s.environment.appLanguage().toStdString()}});
    s.configured = true;
}

void identifyAnalyticsUser(const std::optional<QString>& userId) {
    State& s = state();
    if (!s.configured) return;
    auto& client = *s.environment.client;
    if (!userId) {
        client.reset();
    } else {
        if (s.lastUser && *s.lastUser != *userId) client.reset();
        client.identify(*userId, json{{"app_lang", s.environment.appLanguage().toStdString()}});
    }
    s.lastUser = userId;
}

void groupAnalyticsUser(const QString& groupType, const QString& groupKey) {
    State& s = state();
    if (!s.configured) return;
    s.environment.client->group(groupType, groupKey);
}

void track(Event event, json properties) {
    State& s = state();
    if (!s.configured) return;
    if (!properties.is_object()) properties = json::object();
    properties["platform"] = kPlatform;
    s.environment.client->capture(eventName(event), properties);
}

void trackSignInStarted(SignInMethod method) { track(Event::signInStarted, {{"method", rawValue(method).toStdString()}}); }

void trackSignInFailed(SignInMethod method, SignInFailureReason reason) {
    track(Event::signInFailed, {{"method", rawValue(method).toStdString()}, {"reason", rawValue(reason).toStdString()}});
}

void trackMeetingOpened(MeetingOpenSource source) {
    track(Event::meetingOpened, {{"source", rawValue(source).toStdString()}});
}

void trackNotesExported(NotesExportDestination destination) {
    track(Event::notesExported, {{"destination", rawValue(destination).toStdString()}});
}

void trackLanguageChanged(const std::optional<QString>& from, const std::optional<QString>& to) {
    const auto code = [](const std::optional<QString>& c) { return c ? c->toStdString() : std::string("automatic"); };
    track(Event::languageChanged, {{"from", code(from)}, {"to", code(to)}});
}

std::optional<NotesExportDestination> notesExportDestination(const std::optional<QString>& providerName) {
    if (!providerName) return std::nullopt;
    if (providerName->contains(QLatin1String("notion"), Qt::CaseSensitive)) return NotesExportDestination::notion;
    if (providerName->contains(QLatin1String("google"), Qt::CaseSensitive)) return NotesExportDestination::googleDrive;
    return std::nullopt;
}

namespace {
std::string text(RecordingKind kind) { return kind == RecordingKind::meeting ? "meeting" : "voice_note"; }
std::string text(RecordingMode mode) { return mode == RecordingMode::cloud ? "cloud" : "local"; }
std::string text(TranscriberKind kind) { return kind == TranscriberKind::cloud ? "cloud" : "on_device"; }
std::string text(TranscriptionModel model) {
    switch (model) {
    case TranscriptionModel::cloud: return "cloud";
    case TranscriptionModel::whisper: return "whisper";
    case TranscriptionModel::builtIn: return "apple";
    }
    return "cloud";
}
int64_t rounded(double value) { return std::isfinite(value) ? static_cast<int64_t>(std::llround(value)) : 0; }
}  // namespace

void trackEmailVerificationSubmitted(EmailVerificationOutcome outcome, double secondsSinceSubmission) {
    const char* value = outcome == EmailVerificationOutcome::verified   ? "verified"
                        : outcome == EmailVerificationOutcome::timedOut ? "timed_out"
                                                                         : "failed";
    track(Event::emailVerificationSubmitted, {{"outcome", value}, {"seconds", tenthsOfSeconds(secondsSinceSubmission)}});
}

void trackMeetingPromptShown(const QString& callApp) { track(Event::meetingPromptShown, {{"call_app", callApp.toStdString()}}); }

void trackMeetingPromptAnswered(const QString& callApp, PromptAnswer answer) {
    const char* value = answer == PromptAnswer::transcribe ? "transcribe" : answer == PromptAnswer::notNow ? "not_now" : "turn_off";
    track(Event::meetingPromptAnswered, {{"call_app", callApp.toStdString()}, {"answer", value}});
}

void trackMeetingStarted(RecordingKind kind, RecordingMode mode, TranscriberKind transcriber, TranscriptionModel model,
                         double startSeconds, double captureSeconds) {
    track(Event::meetingStarted, {{"kind", text(kind)},
                                  {"mode", text(mode)},
                                  {"transcriber", text(transcriber)},
                                  {"model", text(model)},
                                  {"start_seconds", tenthsOfSeconds(startSeconds)},
                                  {"capture_seconds", tenthsOfSeconds(captureSeconds)}});
}

void trackTranscriptionReady(RecordingKind kind, TranscriptionModel model, std::optional<double> waitSeconds) {
    track(Event::transcriptionReady,
          {{"kind", text(kind)}, {"model", text(model)}, {"wait_seconds", tenthsOfSeconds(waitSeconds.value_or(0))}});
}

void trackInPersonMeetingToggled(bool enabled, std::optional<double> elapsedSeconds) {
    track(Event::inPersonMeetingToggled, {{"enabled", enabled}, {"elapsed_seconds", wholeSeconds(elapsedSeconds.value_or(0))}});
}

void trackMeetingSpeakerNamed(NamingTiming timing, bool isMe) {
    track(Event::meetingSpeakerNamed, {{"timing", timing == NamingTiming::live ? "live" : "after"}, {"is_me", isMe}});
}

void trackInPersonMeetingFinished(int64_t durationSeconds, int64_t inPersonSeconds, int64_t speakers, int64_t namedSpeakers) {
    track(Event::inPersonMeetingFinished, {{"duration_seconds", durationSeconds},
                                           {"in_person_seconds", inPersonSeconds},
                                           {"speakers", speakers},
                                           {"named_speakers", namedSpeakers}});
}

void trackMeetingEnded(RecordingKind kind, RecordingMode mode, double durationSeconds, int64_t lineCount,
                       const std::optional<MeetingPerformanceTotals>& performance, double finishSeconds) {
    const MeetingPerformanceTotals p = performance.value_or(MeetingPerformanceTotals{});
    track(Event::meetingEnded, {{"kind", text(kind)},
                                {"mode", text(mode)},
                                {"duration_seconds", wholeSeconds(durationSeconds)},
                                {"line_count", lineCount},
                                {"stalls", p.stalls},
                                {"worst_wait_ms", rounded(p.worstWaitMs)},
                                {"lag_average_seconds", tenthsOfSeconds(p.lagAverageSeconds)},
                                {"lag_worst_seconds", tenthsOfSeconds(p.lagWorstSeconds)},
                                {"peak_memory_mb", rounded(p.peakMemoryMb)},
                                {"finish_seconds", tenthsOfSeconds(finishSeconds)}});
}

void trackAskSent(AskScope scope) {
    track(Event::askSent, {{"scope", scope == AskScope::meeting ? "meeting" : scope == AskScope::folder ? "folder" : "all"}});
}

void trackMeetingShared() { track(Event::meetingShared, {{"how", "link"}}); }
void trackFolderCreated() { track(Event::folderCreated); }

bool isDefaultSpeakerLabel(const QString& label) {
    static const QString prefix = QStringLiteral("Speaker ");
    if (!label.startsWith(prefix)) return false;
    const QStringView digits = QStringView(label).mid(prefix.size());
    if (digits.isEmpty()) return false;
    bool positive = false;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        if (c != QLatin1Char('0')) positive = true;
    }
    return positive;
}

double tenthsOfSeconds(double seconds) {
    if (!(seconds > 0)) return 0;  // negative, zero and not-a-number
    return std::round(seconds * 10) / 10;
}

int64_t wholeSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(seconds);
}

}  // namespace velto::diagnostics::analytics
