#include "accounts/MeetingSettingsRows.h"

#include "core/Strings.h"

#include <QPointer>

namespace velto::accounts {

MeetingModeSettingsModel::MeetingModeSettingsModel(AssistSettings& assist, Capability can, QObject* parent)
    : QObject(parent), assist_(assist), can_(std::move(can)) {
    for (auto signal : {&AssistSettings::policyChanged, &AssistSettings::preferredModeChanged,
                        &AssistSettings::couldNotCheckPolicyChanged, &AssistSettings::preferencesChanged}) {
        connect(&assist_, signal, this, &MeetingModeSettingsModel::changed);
    }
}

bool MeetingModeSettingsModel::mayRecord() const { return !can_ || can_(QStringLiteral("meetings.record")); }

bool MeetingModeSettingsModel::blocked() const { return assist_.policy().blocksCloudMeetings(); }

bool MeetingModeSettingsModel::cloudSelected() const {
    return mayRecord() && !blocked() && assist_.preferredMode() == MeetingMode::cloud;
}

QString MeetingModeSettingsModel::note() const {
    if (assist_.couldNotCheckPolicy()) return {};
    if (blocked()) {
        return assist_.blockedMessage(model::OrganizationPolicy::Feature::cloudMeetings)
            .value_or(core::strings::text("mac.settings.meeting_mode.workspace_local"));
    }
    if (mayRecord()) return core::strings::text("mac.settings.meeting_mode.live_assist_note");
    return core::strings::text("mac.settings.meeting_mode.role_local");
}

void MeetingModeSettingsModel::chooseLocal() { assist_.setPreferredMode(MeetingMode::local); }

void MeetingModeSettingsModel::chooseCloud() {
    if (!cloudEnabled()) return;
    assist_.setPreferredMode(MeetingMode::cloud);
}

void MeetingModeSettingsModel::retryPolicyCheck() {
    if (checking_) return;
    runRetry();
}

QCoro::Task<void> MeetingModeSettingsModel::runRetry() {
    QPointer<MeetingModeSettingsModel> self(this);
    checking_ = true;
    emit checkingChanged();
    auto refresh = assist_.refreshPolicy();
    co_await refresh;
    if (!self) co_return;
    checking_ = false;
    emit checkingChanged();
}

QString recordingAudioStatement(core::Preferences* defaults) {
    core::Preferences& store = defaults ? *defaults : core::Preferences::shared();
    return core::strings::text(store.boolValue(kRecordAudioInEveryMeeting).value_or(false) ? "mac.settings.audio.statement_every"
                                                                                    : "mac.settings.audio.statement_pressed");
}

}  // namespace velto::accounts
