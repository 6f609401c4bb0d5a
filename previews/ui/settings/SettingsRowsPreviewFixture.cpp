#include "ui/settings/SettingsRowsPreviewFixture.h"

#include "accounts/AccountPreferences.h"
#include "accounts/MeetingSettingsRows.h"
#include "notes/templates/TemplateStore.h"
#include "notes/views/NotesEnvironment.h"
#include "ui/settings/SettingsEnvironment.h"
#include "api/VeltoClient.h"

#include <nlohmann/json.hpp>

namespace velto::ui::settings {

namespace {

using nlohmann::json;

const QString kOrganization = QStringLiteral("org_preview");

json available() { return {{"available", true}}; }

json unavailable(const char* message = nullptr) {
    json feature = {{"available", false}, {"reason", "local_only"}};
    if (message) feature["message"] = message;
    return feature;
}

// A policy as the service sends it, by the fixture's names; none for "unknown".
std::optional<json> namedPolicy(const QString& name) {
    json features = {{"ask", available()},         {"notes", available()},
                     {"live_assist", available()}, {"cloud_meetings", available()},
                     {"sending", available()},     {"cloud_transcription", available()}};
    if (name == QLatin1String("open")) {
        features["meeting_times_notice"] =
            "Your workspace sees when your meetings start and end, so it can show who is in a meeting.";
    } else if (name == QLatin1String("local")) {
        features["cloud_meetings"] = unavailable("Northwind Team keeps every meeting on the computer that recorded it.");
    } else if (name == QLatin1String("blocked")) {
        for (const char* key : {"cloud_meetings", "notes", "ask", "live_assist"}) features[key] = unavailable();
    } else {
        return std::nullopt;
    }
    return json{{"allowed_processing_modes", {"cloud_enhanced", "local_only"}},
                {"default_processing_mode", "cloud_enhanced"},
                {"sync_allowed", true},
                {"features", features}};
}

}  // namespace

SettingsRowsFixture*& SettingsRowsFixture::pictures() {
    static SettingsRowsFixture* fixture = nullptr;
    return fixture;
}

SettingsRowsFixture::SettingsRowsFixture(QObject* parent)
    : QObject(parent),
      updater_({[this] { return canCheck_; }, [this] { ++updateChecks_; }}) {
    loginItem_ = std::make_unique<LoginItem>(service_, defaults_, QStringLiteral("/usr/bin/velto"));
    // Port 9 on this computer: nothing answers, so a policy check fails at once.
    client_ = std::make_unique<api::VeltoClient>(QUrl(QStringLiteral("http://127.0.0.1:9/")),
                                                 std::make_shared<api::InMemoryTokenStore>(),
                                                 api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en"));
    assist_ = std::make_unique<accounts::AssistSettings>(*client_, &defaults_);
    probes_.screenCapture = true;
    permissions_ = std::make_unique<permissions::PermissionCenter>(probes_, defaults_, core::Clock::system());
    callDetection_ = std::make_unique<detection::CallDetectionPreferences>(defaults_);
    signIn(QStringLiteral("usr_preview"));
}

SettingsRowsFixture::~SettingsRowsFixture() {
    auto& env = SettingsRowsEnvironment::shared();
    auto& notes = velto::notes::views::NotesEnvironment::shared();
    if (notes.assistObject() == assist_.get()) notes.setAssist(nullptr);
    if (env.loginItem() == loginItem_.get()) {
        env.clear();
        if (pictures() && pictures() != this) pictures()->install();
    }
    if (pictures() == this) pictures() = nullptr;
}

void SettingsRowsFixture::install(bool withUpdater) {
    auto& env = SettingsRowsEnvironment::shared();
    env.setLoginItem(loginItem_.get());
    env.setLanguage(&language_);
    env.setUpdater(withUpdater ? &updater_ : nullptr);
    SettingsRowsEnvironment::MeetingSources sources;
    sources.assist = assist_.get();
    // The notes row the notes page places takes its assist settings from the notes views' environment.
    velto::notes::views::NotesEnvironment::shared().setAssist(assist_.get());
    sources.can = [this](const QString& capability) {
        return mayRecord_ || capability != QLatin1String("meetings.record");
    };
    sources.status = &status_;
    sources.integrations = &integrations_;
    sources.permissions = permissions_.get();
    sources.callDetection = callDetection_.get();
    sources.device = &defaults_;
    env.setMeetingSources(sources);
}

void SettingsRowsFixture::signIn(const QString& account) {
    account_ = account;
    const std::optional<QString> id = account.isEmpty() ? std::nullopt : std::optional<QString>(account);
    assist_->adoptAccount(id, id ? std::optional<QString>(kOrganization) : std::nullopt);
    callDetection_->reloadDetectionPreferences(id);
}

void SettingsRowsFixture::readAccountAgain() {
    const QString account = account_;
    assist_->adoptAccount(std::nullopt, std::nullopt);
    signIn(account);
}

void SettingsRowsFixture::usePolicy(const QString& name) {
    if (account_.isEmpty()) return;
    const accounts::AccountPreferences preferences(account_, defaults_);
    const auto policy = namedPolicy(name);
    preferences.setData(policy ? std::optional<QByteArray>(QByteArray::fromStdString(policy->dump())) : std::nullopt,
                        accounts::AssistSettings::policyCacheKey(kOrganization));
    readAccountAgain();
}

void SettingsRowsFixture::failPolicyCheck() { auto refreshing = assist_->refreshPolicy(); }

void SettingsRowsFixture::setPreferredMode(const QString& mode) { assist_->setPreferredModeName(mode); }

void SettingsRowsFixture::setNotesAfterMeeting(bool on) { assist_->setWritesNotesAfterMeeting(on); }

void SettingsRowsFixture::setUsesCloud(bool on) {
    SettingsFacts facts = status_.facts();
    facts.usesCloud = on;
    status_.setFacts(facts);
}

void SettingsRowsFixture::setCalendar(const QString& state) {
    integrations_.entries.clear();
    if (state == QLatin1String("working") || state == QLatin1String("reconnect")) {
        const QString status = state == QLatin1String("working") ? QStringLiteral("active") : QStringLiteral("needs_reconnect");
        integrations_.entries.push_back({QStringLiteral("google-calendar"), true, {status}});
    }
    if (auto* whatLeaves = SettingsRowsEnvironment::shared().whatLeaves()) whatLeaves->refresh();
}

void SettingsRowsFixture::setMayRecord(bool value) {
    mayRecord_ = value;
    if (auto* model = SettingsRowsEnvironment::shared().meetingMode()) model->accountChanged();
}

void SettingsRowsFixture::setScreenRecording(const QString& status, bool askable) {
    probes_.screenCaptureAskable = askable;
    // A grant in between forgets an earlier refusal.
    probes_.screenCapture = true;
    permissions_->refreshPermissions();
    probes_.screenCapture = status == QLatin1String("granted");
    probes_.screenCaptureAnswer = false;
    permissions_->refreshPermissions();
    // Only a refused request marks it denied.
    if (status == QLatin1String("denied")) {
        const int requests = probes_.screenCaptureRequests;
        permissions_->requestScreenRecording();
        probes_.screenCaptureRequests = requests;
    }
}

QVariant SettingsRowsFixture::stored(const QString& key) {
    if (account_.isEmpty()) return {};
    const auto value = accounts::AccountPreferences(account_, defaults_).value(key.toStdString());
    if (!value) return {};
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    if (value->is_array()) {
        QStringList list;
        for (const auto& item : *value)
            if (item.is_string()) list << QString::fromStdString(item.get<std::string>());
        return list;
    }
    return QString::fromStdString(value->dump());
}

QVariant SettingsRowsFixture::devicePreference(const QString& key) const {
    const auto value = defaults_.value(key.toStdString());
    if (!value) return {};
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

bool SettingsRowsFixture::recordsAudio() const {
    return defaults_.boolValue(accounts::kRecordAudioInEveryMeeting).value_or(false);
}

void SettingsRowsFixture::setRecordsAudio(bool on) { defaults_.setValue(accounts::kRecordAudioInEveryMeeting, on); }

void SettingsRowsFixture::setLocale(const QString& value) {
    language_.setLocale(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}

void SettingsRowsFixture::setLoginStatus(const QString& status) {
    using S = platform::loginitem::LoginItemStatus;
    service_.setStatus(status == QLatin1String("enabled")            ? S::enabled
                       : status == QLatin1String("requiresApproval") ? S::requiresApproval
                       : status == QLatin1String("notFound")         ? S::notFound
                                                                     : S::notRegistered);
}

void SettingsRowsFixture::failLoginChanges(const QString& message) {
    service_.failure = message.isEmpty() ? std::nullopt : std::optional<QString>(message);
}

void SettingsRowsFixture::setCanCheck(bool value) {
    canCheck_ = value;
    updater_.refresh();
}

}  // namespace velto::ui::settings
