#include "accounts/AssistSettings.h"

#include "accounts/PolicyEndpoints.h"
#include "api/APIError.h"
#include "core/Logging.h"

#include <qcoro/qcorosignal.h>

namespace velto::accounts {

VELTO_LOGGING_CATEGORY(lcAssist, "velto.assist")

namespace {
const std::string kDefaultModeKey = "meetings.defaultMode";
const std::string kNotesKey = "notes.afterEachMeeting";
const std::string kSendScreenKey = "assist.sendScreen";
const std::set<std::string> kAdopting{kDefaultModeKey, kNotesKey, kSendScreenKey};
constexpr std::chrono::seconds kFirstRetry{30};
constexpr std::chrono::seconds kLongestRetry{300};
}  // namespace

QString rawValue(MeetingMode mode) {
    return mode == MeetingMode::local ? QStringLiteral("local") : QStringLiteral("cloud");
}

std::optional<MeetingMode> meetingModeFromRaw(const QString& raw) {
    if (raw == QLatin1String("local")) return MeetingMode::local;
    if (raw == QLatin1String("cloud")) return MeetingMode::cloud;
    return std::nullopt;
}

AssistSettings::AssistSettings(api::VeltoClient& client, core::Preferences* defaults, core::Clock* clock, QObject* parent)
    : QObject(parent),
      client_(client),
      defaults_(defaults ? *defaults : core::Preferences::shared()),
      clock_(clock ? *clock : core::Clock::system()) {}

AssistSettings::~AssistSettings() { cancelRetry(); }

std::string AssistSettings::policyCacheKey(const std::optional<QString>& organizationId) {
    return "policy.lastKnown." + (organizationId ? organizationId->toStdString() : std::string("none"));
}

std::optional<QString> AssistSettings::account() const {
    if (!preferences_) return std::nullopt;
    return preferences_->account();
}

// ---- Observed assignments: the value is stored always, observers hear only of a change.

void AssistSettings::setPolicy(model::PolicyState state) {
    const bool changed = !(state == policy_);
    const MeetingMode before = effectiveMode();
    policy_ = std::move(state);
    if (changed) emit policyChanged();
    if (effectiveMode() != before) emit effectiveModeChanged();
}

void AssistSettings::setCouldNotCheckPolicy(bool value) {
    const bool changed = value != couldNotCheckPolicy_;
    couldNotCheckPolicy_ = value;
    if (changed) emit couldNotCheckPolicyChanged();
}

void AssistSettings::setLoading(bool value) {
    const bool changed = value != loading_;
    loading_ = value;
    if (changed) emit loadingChanged();
}

void AssistSettings::assignPreferredMode(MeetingMode mode) {
    const bool changed = mode != preferredMode_;
    const MeetingMode before = effectiveMode();
    preferredMode_ = mode;
    if (changed) emit preferredModeChanged();
    if (effectiveMode() != before) emit effectiveModeChanged();
}

void AssistSettings::assignWritesNotes(bool on) {
    const bool changed = on != writesNotesAfterMeeting_;
    writesNotesAfterMeeting_ = on;
    if (changed) emit writesNotesAfterMeetingChanged();
}

void AssistSettings::assignIncludesScreen(bool on) {
    const bool changed = on != includesScreenWithQuestion_;
    includesScreenWithQuestion_ = on;
    if (changed) emit includesScreenWithQuestionChanged();
}

void AssistSettings::persist(const nlohmann::json& value, const std::string& key) {
    if (loading_ || !preferences_) return;
    preferences_->set(value, key);
}

void AssistSettings::setPreferredMode(MeetingMode mode) {
    assignPreferredMode(mode);
    persist(rawValue(mode).toStdString(), kDefaultModeKey);
}

void AssistSettings::setPreferredModeName(const QString& raw) {
    setPreferredMode(meetingModeFromRaw(raw).value_or(MeetingMode::cloud));
}

void AssistSettings::setWritesNotesAfterMeeting(bool on) {
    assignWritesNotes(on);
    persist(on, kNotesKey);
}

void AssistSettings::setIncludesScreenWithQuestion(bool on) {
    assignIncludesScreen(on);
    persist(on, kSendScreenKey);
}

// ---- Adoption

void AssistSettings::adoptAccount(const std::optional<QString>& accountId, const std::optional<QString>& organizationId) {
    if (accountId == account() && organizationId == organizationId_) return;
    cancelRetry();
    if (accountId) {
        preferences_.emplace(*accountId, defaults_, kAdopting);
    } else {
        preferences_.reset();
    }
    emit preferencesChanged();
    organizationId_ = organizationId;

    setLoading(true);
    const auto mode = preferences_ ? preferences_->string(kDefaultModeKey) : std::nullopt;
    assignPreferredMode(mode == QStringLiteral("local") ? MeetingMode::local : MeetingMode::cloud);
    assignWritesNotes(preferences_ ? preferences_->boolean(kNotesKey).value_or(true) : true);
    assignIncludesScreen(preferences_ ? preferences_->boolean(kSendScreenKey).value_or(true) : true);
    setLoading(false);

    model::PolicyState cached;
    if (preferences_) {
        if (auto data = preferences_->data(policyCacheKey(organizationId_))) {
            const auto value = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
            try {
                if (!value.is_discarded()) cached = model::PolicyState::stale(model::OrganizationPolicy::fromJson(value));
            } catch (const model::RecordError&) {
                // An unreadable cache counts as none; the next successful fetch overwrites it.
            }
        }
    }
    setPolicy(std::move(cached));
    setCouldNotCheckPolicy(false);
}

// ---- Fetching

QCoro::Task<void> AssistSettings::refreshPolicy() {
    if (auto flight = inFlight_) {
        if (!flight->finished) {
            auto done = qCoro(flight.get(), &PolicyFetch::done);
            co_await done;
        }
        co_return;
    }
    auto flight = std::make_shared<PolicyFetch>();
    inFlight_ = flight;
    QPointer<AssistSettings> self(this);
    auto fetch = runFetch();
    co_await fetch;
    flight->finished = true;
    if (self && inFlight_ == flight) inFlight_.reset();
    emit flight->done();
}

QCoro::Task<void> AssistSettings::runFetch() {
    QPointer<AssistSettings> self(this);
    const auto capturedAccount = account();
    const auto capturedOrganization = organizationId_;
    api::VeltoClient& client = client_;

    std::optional<model::OrganizationPolicy> result;
    bool forbidden = false;
    try {
        auto policyTask = organizationPolicy(client);
        model::OrganizationPolicy policy = co_await policyTask;
        // The client is owned with this object: once it is gone, the client may be too.
        if (!self) co_return;
        std::optional<model::PolicyFeature> inPerson;
        try {
            auto featuresTask = policyFeatures(client);
            model::PolicyFeatures features = co_await featuresTask;
            inPerson = features.inPersonMeetings;
        } catch (const std::exception&) {
            // Only the in-person feature is lost; its fixed default applies.
        }
        result = policy.replacingInPersonMeetings(inPerson);
    } catch (const api::APIError& error) {
        forbidden = error.kind() == api::APIError::Kind::forbidden;
        if (!forbidden) qCInfo(lcAssist, "policy fetch failed: %s", error.what());
    } catch (const std::exception& error) {
        qCInfo(lcAssist, "policy fetch failed: %s", error.what());
    }
    if (!self) co_return;
    if (forbidden) {
        try {
            auto featuresTask = policyFeatures(client);
            model::PolicyFeatures features = co_await featuresTask;
            result = model::OrganizationPolicy::limitedTo(std::move(features));
        } catch (const std::exception& error) {
            qCInfo(lcAssist, "policy features fetch failed: %s", error.what());
        }
    }
    if (!self) co_return;
    applyOutcome(capturedAccount, capturedOrganization, std::move(result));
}

void AssistSettings::applyOutcome(const std::optional<QString>& capturedAccount,
                                  const std::optional<QString>& capturedOrganization,
                                  std::optional<model::OrganizationPolicy> policy) {
    if (capturedAccount != account() || capturedOrganization != organizationId_) return;
    if (policy) {
        setPolicy(model::PolicyState::current(*policy, clock_.now()));
        setCouldNotCheckPolicy(false);
        cancelRetry();
        if (preferences_) {
            preferences_->setData(QByteArray::fromStdString(policy->toJson().dump()), policyCacheKey(organizationId_));
        }
        return;
    }
    if (!preferences_) return;
    setPolicy(policy_.markedStale());
    setCouldNotCheckPolicy(true);
    scheduleRetry();
}

QCoro::Task<bool> AssistSettings::refreshPolicyIfStale(Feature feature) {
    if (policy_.isCurrent(kFreshPolicySeconds, clock_.now())) co_return policy_.policy()->feature(feature).available;
    QPointer<AssistSettings> self(this);
    auto refresh = refreshPolicy();
    co_await refresh;
    if (!self) co_return false;
    co_return policy_.allows(feature);
}

std::optional<QString> AssistSettings::blockedMessage(Feature feature) const { return policy_.message(feature); }

MeetingMode AssistSettings::effectiveMode() const {
    if (!policy_.isKnown() || policy_.blocksCloudMeetings()) return MeetingMode::local;
    return preferredMode_;
}

// ---- Retrying

void AssistSettings::cancelRetry() {
    if (retry_) retry_->cancelled = true;
    retry_.reset();
}

void AssistSettings::scheduleRetry() {
    if (retry_) return;
    retry_ = std::make_shared<RetryLoop>();
    retryLoop(QPointer<AssistSettings>(this), retry_, &clock_);
}

QCoro::Task<void> AssistSettings::retryLoop(QPointer<AssistSettings> self, std::shared_ptr<RetryLoop> loop,
                                            core::Clock* clock) {
    std::chrono::seconds delay = kFirstRetry;
    while (!loop->cancelled) {
        auto sleep = clock->sleepCountingSuspend(delay);
        co_await sleep;
        if (loop->cancelled || !self) co_return;
        auto refresh = self->refreshPolicy();
        co_await refresh;
        if (loop->cancelled || !self) co_return;
        if (self->policy_.kind() == model::PolicyState::Kind::current) co_return;
        delay = std::min(delay * 2, kLongestRetry);
    }
}

}  // namespace velto::accounts
