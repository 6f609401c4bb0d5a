#include "diagnostics/Analytics.h"

#include "api/AppLanguage.h"
#include "diagnostics/HttpAnalyticsClient.h"
#include "platform/system/SystemInfo.h"

#include <QtGlobal>
#include <cmath>

namespace velto::analytics {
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
    if (!e.system) e.system = &platform::SystemInfo::real();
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

json deviceSuperProperties(const platform::SystemInfo& system) {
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

double tenthsOfSeconds(double seconds) {
    if (!(seconds > 0)) return 0;  // negative, zero and not-a-number
    return std::round(seconds * 10) / 10;
}

int64_t wholeSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(seconds);
}

}  // namespace velto::analytics
