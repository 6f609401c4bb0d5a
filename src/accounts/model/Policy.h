#pragma once
// The organisation's policy as the service sends it (GET "policy", GET "policy/features"), the
// rules that answer a feature when the service sent less than everything, and PolicyState: what
// the application knows of the current organisation's policy (fetched this run, cached from an
// earlier one, or nothing).
#include "accounts/model/Decode.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace velto::accounts::model {

// What the user can do about a refused feature ("join" a folder, for example).
struct PolicyFeatureAction {
    QString kind;   // "kind"
    QString label;  // "label"
    bool operator==(const PolicyFeatureAction&) const = default;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static PolicyFeatureAction fromJson(const nlohmann::json& value);
};

// The availability of one capability.
struct PolicyFeature {
    bool available = false;                     // "available"
    std::optional<QString> reason;              // "reason": "local_only", "unsupported", "offline", …
    std::optional<QString> message;             // "message": the text to show
    std::optional<PolicyFeatureAction> action;  // "action"

    bool operator==(const PolicyFeature&) const = default;
    // True when the action's kind is exactly "join".
    [[nodiscard]] bool isJoinAction() const;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static PolicyFeature fromJson(const nlohmann::json& value);

    static PolicyFeature availableFeature() { return {true, std::nullopt, std::nullopt, std::nullopt}; }
};

// The features block.
struct PolicyFeatures {
    PolicyFeature ask;
    PolicyFeature notes;
    PolicyFeature liveAssist;
    PolicyFeature cloudMeetings;
    PolicyFeature sending;
    std::optional<PolicyFeature> cloudTranscription;
    std::optional<PolicyFeature> inPersonMeetings;
    std::optional<PolicyFeature> recording;
    std::optional<QString> meetingTimesNotice;

    bool operator==(const PolicyFeatures&) const = default;
    [[nodiscard]] PolicyFeatures replacingInPersonMeetings(std::optional<PolicyFeature> feature) const;
    // Keys in the order "ask", "notes", "sending", "recording", "live_assist", "cloud_meetings",
    // "cloud_transcription", "in_person_meetings", "meeting_times_notice"; absent members are left out.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static PolicyFeatures fromJson(const nlohmann::json& value);
};

// The processing modes a policy names, by their raw values.
enum class ProcessingMode { privateHybrid, cloudEnhanced, localOnly };
QString rawValue(ProcessingMode mode);
std::optional<ProcessingMode> processingModeFromRaw(const QString& raw);
inline bool isCloudEnhanced(ProcessingMode mode) { return mode == ProcessingMode::cloudEnhanced; }
inline bool isNotLocalOnly(ProcessingMode mode) { return mode != ProcessingMode::localOnly; }

struct OrganizationPolicy {
    // The capabilities callers ask about; they never appear on the wire.
    enum class Feature { ask, notes, liveAssist, cloudMeetings, sending, cloudTranscription, inPersonMeetings, recording };
    static constexpr std::array<Feature, 8> allFeatures{Feature::ask,           Feature::notes,
                                                        Feature::liveAssist,    Feature::cloudMeetings,
                                                        Feature::sending,       Feature::cloudTranscription,
                                                        Feature::inPersonMeetings, Feature::recording};

    std::vector<QString> allowedProcessingModes;  // "allowed_processing_modes"
    QString defaultProcessingMode;                // "default_processing_mode"
    bool syncAllowed = false;                     // "sync_allowed"
    std::optional<PolicyFeatures> features;       // "features"

    bool operator==(const OrganizationPolicy&) const = default;

    // From the features block when there is one (absent optional members take their fixed
    // defaults), else the fallback.
    [[nodiscard]] PolicyFeature feature(Feature f) const;
    // For a policy without features block: the fixed defaults of cloud transcription, in-person
    // meetings and recording; the other five are available only when sync is allowed and a mode
    // other than "local_only" is.
    [[nodiscard]] PolicyFeature fallbackFeature(Feature f) const;
    [[nodiscard]] bool allows(Feature f) const { return feature(f).available; }
    [[nodiscard]] bool allowsCloudMeetings() const { return allows(Feature::cloudMeetings); }
    [[nodiscard]] std::optional<QString> meetingTimesNotice() const;
    // A copy whose features block has in-person meetings replaced; without a block, unchanged.
    [[nodiscard]] OrganizationPolicy replacingInPersonMeetings(std::optional<PolicyFeature> feature) const;

    // What a workspace that may not use the policy endpoint gets: no modes, "local_only", no sync,
    // and the features the service sent.
    static OrganizationPolicy limitedTo(PolicyFeatures features);

    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static OrganizationPolicy fromJson(const nlohmann::json& value);
};

// The fixed defaults, built once per process with the texts of that moment.
const PolicyFeature& cloudTranscriptionDefault();
const PolicyFeature& inPersonMeetingsDefault();

// What is known of the organisation's policy.
class PolicyState {
public:
    enum class Kind { current, stale, unknown };
    using Feature = OrganizationPolicy::Feature;

    PolicyState() = default;  // unknown
    static PolicyState current(OrganizationPolicy policy, QDateTime fetchedAt);
    static PolicyState stale(OrganizationPolicy policy);
    static PolicyState unknown() { return {}; }

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] bool isKnown() const { return kind_ != Kind::unknown; }
    // The policy of a current or stale state.
    [[nodiscard]] const std::optional<OrganizationPolicy>& policy() const { return policy_; }
    // current only.
    [[nodiscard]] const std::optional<QDateTime>& fetchedAt() const { return fetchedAt_; }

    // A known policy (current or stale) makes the feature unavailable, with or without a message.
    [[nodiscard]] bool blocks(Feature f) const;
    [[nodiscard]] bool blocksCloudMeetings() const { return blocks(Feature::cloudMeetings); }
    // Only a current policy permits.
    [[nodiscard]] bool allows(Feature f) const;
    [[nodiscard]] bool allowsCloudMeetings() const { return allows(Feature::cloudMeetings); }
    // The explanation when a known policy forbids the feature (may be none).
    [[nodiscard]] std::optional<QString> message(Feature f) const;
    // Current and fetched at most maxAgeSeconds before `now` (a fetch time after `now` counts too).
    [[nodiscard]] bool isCurrent(double maxAgeSeconds, const QDateTime& now) const;
    [[nodiscard]] PolicyState markedStale() const;

    bool operator==(const PolicyState&) const = default;

private:
    Kind kind_ = Kind::unknown;
    std::optional<OrganizationPolicy> policy_;
    std::optional<QDateTime> fetchedAt_;
};

}  // namespace velto::accounts::model
