#include "recorder/RecorderServices.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "platform/system/PermissionProbes.h"

namespace velto::recorder {

bool ProbedMicrophonePermission::isAuthorized() { return probes_.microphone() == platform::system::ProbeStatus::granted; }

bool AccountRecordingPolicy::canRecordMeetings() {
    // The store answers yes while signed out (nothing to ask); a recording needs an account.
    return account_.isSignedIn() && account_.can(QStringLiteral("meetings.record"));
}

std::optional<QString> AccountRecordingPolicy::accountName() {
    const auto state = account_.state();
    if (!account_.isSignedIn() || !state) return std::nullopt;
    return state->user.displayName();
}

std::optional<QString> AccountRecordingPolicy::blockedMessage(PolicyFeatureKind feature) {
    return assist_.blockedMessage(feature);
}

RecordingPolicy::Mode AccountRecordingPolicy::effectiveMode() {
    return assist_.effectiveMode() == accounts::MeetingMode::cloud ? Mode::cloud : Mode::local;
}

QCoro::Task<void> AccountRecordingPolicy::refreshPolicy() {
    auto refresh = assist_.refreshPolicy();
    co_await refresh;
}

QCoro::Task<bool> AccountRecordingPolicy::refreshPolicyIfStale(PolicyFeatureKind feature) {
    auto refresh = assist_.refreshPolicyIfStale(feature);
    const bool allowed = co_await refresh;
    co_return allowed;
}

bool AccountRecordingPolicy::couldNotCheckPolicy() { return assist_.couldNotCheckPolicy(); }

bool AccountRecordingPolicy::allowsCloudTranscription() {
    const auto& policy = assist_.policy();
    return policy.kind() == accounts::model::PolicyState::Kind::current && policy.allows(PolicyFeatureKind::cloudTranscription);
}

bool AccountRecordingPolicy::blocks(PolicyFeatureKind feature) { return assist_.policy().blocks(feature); }

}  // namespace velto::recorder
