#include "ui/settings/WhatLeaves.h"

#include "accounts/MeetingSettingsRows.h"
#include "core/Strings.h"
#include "detection/calendar/UpcomingMeetings.h"

#include <QVariantMap>

namespace velto::ui::settings {

namespace {

using Feature = accounts::model::OrganizationPolicy::Feature;

QString key(const std::string& name) { return core::strings::text("mac.settings.what_leaves." + name); }

FactRow row(const char* icon, const std::string& name, const char* badge, bool localOrOff) {
    return {QString::fromLatin1(icon), key(name + "_title"), key(name + "_detail"), key(badge), localOrOff};
}

}  // namespace

bool meetingsGoToCloud(const WhatLeavesInputs& in) {
    return in.preferredMode == accounts::MeetingMode::cloud && !in.policy.blocksCloudMeetings();
}

std::vector<FactRow> whatLeavesFacts(const WhatLeavesInputs& in) {
    const bool cloudMeetings = meetingsGoToCloud(in);
    const bool askBlocked = in.policy.blocks(Feature::ask);

    // Transcripts: synced with cloud meetings; else they leave only to have notes written.
    FactRow transcripts = cloudMeetings                          ? row("doc.text", "transcripts", "status_synced", false)
                          : in.policy.blocks(Feature::notes)     ? row("doc.text", "transcripts", "status_local", true)
                          : in.writesNotesAfterMeeting           ? row("doc.text", "transcripts", "status_ephemeral", false)
                                                                 : row("doc.text", "transcripts", "status_local", true);
    return {
        row("waveform", "audio", in.usesCloud ? "status_online" : "status_local", !in.usesCloud),
        std::move(transcripts),
        row("photo", "screenshots", cloudMeetings ? "status_cloud_only" : "status_local", !cloudMeetings),
        row("sparkles", "questions", askBlocked ? "status_local" : "status_when_asking", askBlocked),
        row("link", "recaps", "status_when_shared", true),
        row("calendar", "calendars", in.hasWorkingCalendar ? "status_connected" : "status_not_connected",
            !in.hasWorkingCalendar),
    };
}

std::optional<QString> onDeviceNotice(const accounts::AssistSettings& assist) {
    if (!assist.policy().blocksCloudMeetings()) return std::nullopt;
    return assist.blockedMessage(Feature::cloudMeetings).value_or(key("workspace_local"));
}

std::optional<QString> meetingTimesNotice(const accounts::model::PolicyState& policy) {
    if (!policy.isKnown() || !policy.policy()) return std::nullopt;
    return policy.policy()->meetingTimesNotice();
}

WhatLeavesModel::WhatLeavesModel(Sources sources, QObject* parent)
    : QObject(parent),
      assist_(sources.assist),
      status_(sources.status),
      upcoming_(sources.upcoming),
      integrations_(sources.upcoming ? &sources.upcoming->integrations() : sources.integrations) {
    if (auto* assist = sources.assist) {
        using A = accounts::AssistSettings;
        for (auto signal : {&A::policyChanged, &A::preferredModeChanged, &A::writesNotesAfterMeetingChanged,
                            &A::preferencesChanged})
            connect(assist, signal, this, &WhatLeavesModel::changed);
    }
    if (sources.status) connect(sources.status, &SettingsStatus::changed, this, &WhatLeavesModel::changed);
    if (auto* upcoming = sources.upcoming) {
        // The catalogue is read again at each refresh of the upcoming meetings, and emptied when
        // they are cleared.
        using U = detection::calendar::UpcomingMeetings;
        for (auto signal : {&U::isLoadingChanged, &U::eventsChanged, &U::failedConnectionIdsChanged})
            connect(upcoming, signal, this, &WhatLeavesModel::changed);
    }
}

WhatLeavesInputs WhatLeavesModel::inputs() const {
    WhatLeavesInputs in;
    if (assist_) {
        in.policy = assist_->policy();
        in.preferredMode = assist_->preferredMode();
        in.writesNotesAfterMeeting = assist_->writesNotesAfterMeeting();
    }
    if (status_) in.usesCloud = status_->facts().usesCloud;
    const detection::calendar::CalendarIntegrations* integrations = upcoming_ ? &upcoming_->integrations() : integrations_;
    in.hasWorkingCalendar = integrations && integrations->hasWorkingCalendar();
    return in;
}

QVariantList WhatLeavesModel::factList() const {
    QVariantList list;
    for (const FactRow& fact : facts()) {
        list.push_back(QVariantMap{{QStringLiteral("icon"), fact.icon},
                                   {QStringLiteral("title"), fact.title},
                                   {QStringLiteral("detail"), fact.detail},
                                   {QStringLiteral("badge"), fact.badge},
                                   {QStringLiteral("isLocalOrOff"), fact.isLocalOrOff}});
    }
    return list;
}

std::optional<QString> WhatLeavesModel::localNotice() const {
    return assist_ ? onDeviceNotice(*assist_) : std::nullopt;
}

QString WhatLeavesModel::meetingTimesNoticeText() const {
    return assist_ ? meetingTimesNotice(assist_->policy()).value_or(QString()) : QString();
}

bool WhatLeavesModel::showsMeetingTimesNotice() const {
    return assist_ && meetingTimesNotice(assist_->policy()).has_value();
}

AudioRetention::AudioRetention(core::Preferences& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    connect(&defaults_, &core::Preferences::changed, this, [this](const QString& changedKey) {
        if (changedKey == QLatin1String(accounts::kRecordAudioInEveryMeeting)) emit statementChanged();
    });
}

QString AudioRetention::statement() const { return accounts::recordingAudioStatement(&defaults_); }

}  // namespace velto::ui::settings
