#include "accounts/model/Policy.h"

#include "core/Strings.h"

namespace velto::accounts::model {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace record;

// ---- PolicyFeatureAction, PolicyFeature

ordered_json PolicyFeatureAction::toJson() const {
    ordered_json out;
    out["kind"] = text(kind);
    out["label"] = text(label);
    return out;
}

PolicyFeatureAction PolicyFeatureAction::fromJson(const json& value) {
    requireObject(value, "action");
    return {requiredString(value, "kind"), requiredString(value, "label")};
}

bool PolicyFeature::isJoinAction() const { return action && action->kind == QLatin1String("join"); }

ordered_json PolicyFeature::toJson() const {
    ordered_json out;
    out["available"] = available;
    if (reason) out["reason"] = text(*reason);
    if (message) out["message"] = text(*message);
    if (action) out["action"] = action->toJson();
    return out;
}

PolicyFeature PolicyFeature::fromJson(const json& value) {
    requireObject(value, "feature");
    PolicyFeature out;
    out.available = requiredBool(value, "available");
    out.reason = optionalString(value, "reason");
    out.message = optionalString(value, "message");
    const json& action = member(value, "action");
    if (!action.is_null()) out.action = PolicyFeatureAction::fromJson(action);
    return out;
}

// ---- PolicyFeatures

namespace {
PolicyFeature requiredFeature(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (value.is_null()) throw RecordError(std::string(key) + ": missing");
    try {
        return PolicyFeature::fromJson(value);
    } catch (const RecordError& error) {
        throw RecordError(std::string(key) + "." + error.what());
    }
}

std::optional<PolicyFeature> optionalFeature(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (value.is_null()) return std::nullopt;
    try {
        return PolicyFeature::fromJson(value);
    } catch (const RecordError& error) {
        throw RecordError(std::string(key) + "." + error.what());
    }
}
}  // namespace

PolicyFeatures PolicyFeatures::replacingInPersonMeetings(std::optional<PolicyFeature> feature) const {
    PolicyFeatures copy = *this;
    copy.inPersonMeetings = std::move(feature);
    return copy;
}

ordered_json PolicyFeatures::toJson() const {
    ordered_json out;
    out["ask"] = ask.toJson();
    out["notes"] = notes.toJson();
    out["sending"] = sending.toJson();
    if (recording) out["recording"] = recording->toJson();
    out["live_assist"] = liveAssist.toJson();
    out["cloud_meetings"] = cloudMeetings.toJson();
    if (cloudTranscription) out["cloud_transcription"] = cloudTranscription->toJson();
    if (inPersonMeetings) out["in_person_meetings"] = inPersonMeetings->toJson();
    if (meetingTimesNotice) out["meeting_times_notice"] = text(*meetingTimesNotice);
    return out;
}

PolicyFeatures PolicyFeatures::fromJson(const json& value) {
    requireObject(value, "features");
    PolicyFeatures out;
    out.ask = requiredFeature(value, "ask");
    out.notes = requiredFeature(value, "notes");
    out.sending = requiredFeature(value, "sending");
    out.recording = optionalFeature(value, "recording");
    out.liveAssist = requiredFeature(value, "live_assist");
    out.cloudMeetings = requiredFeature(value, "cloud_meetings");
    out.cloudTranscription = optionalFeature(value, "cloud_transcription");
    out.inPersonMeetings = optionalFeature(value, "in_person_meetings");
    out.meetingTimesNotice = optionalString(value, "meeting_times_notice");
    return out;
}

// ---- ProcessingMode

QString rawValue(ProcessingMode mode) {
    switch (mode) {
    case ProcessingMode::privateHybrid: return QStringLiteral("private_hybrid");
    case ProcessingMode::cloudEnhanced: return QStringLiteral("cloud_enhanced");
    case ProcessingMode::localOnly: return QStringLiteral("local_only");
    }
    return {};
}

std::optional<ProcessingMode> processingModeFromRaw(const QString& raw) {
    for (auto mode : {ProcessingMode::privateHybrid, ProcessingMode::cloudEnhanced, ProcessingMode::localOnly}) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

// ---- OrganizationPolicy

const PolicyFeature& cloudTranscriptionDefault() {
    static const PolicyFeature value{false, QStringLiteral("unsupported"),
                                     core::strings::text("core.policy.cloud_transcription_unavailable"), std::nullopt};
    return value;
}

const PolicyFeature& inPersonMeetingsDefault() {
    static const PolicyFeature value{false, QStringLiteral("unsupported"),
                                     core::strings::text("core.policy.in_person_unavailable"), std::nullopt};
    return value;
}

PolicyFeature OrganizationPolicy::feature(Feature f) const {
    if (!features) return fallbackFeature(f);
    const PolicyFeatures& block = *features;
    switch (f) {
    case Feature::ask: return block.ask;
    case Feature::notes: return block.notes;
    case Feature::liveAssist: return block.liveAssist;
    case Feature::cloudMeetings: return block.cloudMeetings;
    case Feature::sending: return block.sending;
    case Feature::cloudTranscription: return block.cloudTranscription.value_or(cloudTranscriptionDefault());
    case Feature::inPersonMeetings: return block.inPersonMeetings.value_or(inPersonMeetingsDefault());
    case Feature::recording: return block.recording.value_or(PolicyFeature::availableFeature());
    }
    return fallbackFeature(f);
}

PolicyFeature OrganizationPolicy::fallbackFeature(Feature f) const {
    switch (f) {
    case Feature::cloudTranscription: return cloudTranscriptionDefault();
    case Feature::inPersonMeetings: return inPersonMeetingsDefault();
    case Feature::recording: return PolicyFeature::availableFeature();
    default: break;
    }
    bool beyondLocal = false;
    for (const QString& mode : allowedProcessingModes) {
        if (mode != QLatin1String("local_only")) beyondLocal = true;
    }
    if (syncAllowed && beyondLocal) return PolicyFeature::availableFeature();
    return {false, QStringLiteral("local_only"), core::strings::text("core.policy.local_only"), std::nullopt};
}

std::optional<QString> OrganizationPolicy::meetingTimesNotice() const {
    return features ? features->meetingTimesNotice : std::nullopt;
}

OrganizationPolicy OrganizationPolicy::replacingInPersonMeetings(std::optional<PolicyFeature> feature) const {
    if (!features) return *this;
    OrganizationPolicy copy = *this;
    copy.features = features->replacingInPersonMeetings(std::move(feature));
    return copy;
}

OrganizationPolicy OrganizationPolicy::limitedTo(PolicyFeatures block) {
    return {{}, QStringLiteral("local_only"), false, std::move(block)};
}

ordered_json OrganizationPolicy::toJson() const {
    ordered_json out;
    ordered_json modes = ordered_json::array();
    for (const QString& mode : allowedProcessingModes) modes.push_back(text(mode));
    out["allowed_processing_modes"] = std::move(modes);
    out["default_processing_mode"] = text(defaultProcessingMode);
    out["sync_allowed"] = syncAllowed;
    if (features) out["features"] = features->toJson();
    return out;
}

OrganizationPolicy OrganizationPolicy::fromJson(const json& value) {
    requireObject(value, "policy");
    OrganizationPolicy out;
    const json& modes = member(value, "allowed_processing_modes");
    if (!modes.is_array()) throw RecordError("allowed_processing_modes: expected an array");
    for (const json& mode : modes) {
        if (!mode.is_string()) throw RecordError("allowed_processing_modes: expected texts");
        out.allowedProcessingModes.push_back(QString::fromStdString(mode.get_ref<const std::string&>()));
    }
    out.defaultProcessingMode = requiredString(value, "default_processing_mode");
    out.syncAllowed = requiredBool(value, "sync_allowed");
    const json& block = member(value, "features");
    if (!block.is_null()) {
        try {
            out.features = PolicyFeatures::fromJson(block);
        } catch (const RecordError& error) {
            throw RecordError(std::string("features.") + error.what());
        }
    }
    return out;
}

// ---- PolicyState

PolicyState PolicyState::current(OrganizationPolicy policy, QDateTime fetchedAt) {
    PolicyState state;
    state.kind_ = Kind::current;
    state.policy_ = std::move(policy);
    state.fetchedAt_ = std::move(fetchedAt);
    return state;
}

PolicyState PolicyState::stale(OrganizationPolicy policy) {
    PolicyState state;
    state.kind_ = Kind::stale;
    state.policy_ = std::move(policy);
    return state;
}

bool PolicyState::blocks(Feature f) const { return policy_ && !policy_->feature(f).available; }

bool PolicyState::allows(Feature f) const { return kind_ == Kind::current && policy_ && policy_->feature(f).available; }

std::optional<QString> PolicyState::message(Feature f) const {
    if (!policy_) return std::nullopt;
    PolicyFeature resolved = policy_->feature(f);
    if (resolved.available) return std::nullopt;
    return resolved.message;
}

bool PolicyState::isCurrent(double maxAgeSeconds, const QDateTime& now) const {
    if (kind_ != Kind::current || !fetchedAt_) return false;
    const double age = double(fetchedAt_->msecsTo(now)) / 1000.0;
    return age <= maxAgeSeconds;
}

PolicyState PolicyState::markedStale() const {
    if (kind_ != Kind::current || !policy_) return *this;
    return stale(*policy_);
}

}  // namespace velto::accounts::model
