#pragma once
// What leaves this computer: six plain statements on the privacy page, each telling whether one
// kind of data stays here or goes to the service, judged at every read from the account's
// meeting preferences, the organisation policy, whether cloud transcription is in use and whether
// a calendar is connected. Above them the organisation's on-device notice, below them its notice
// about meeting times. Keeps nothing of its own: it tells its views to read again whenever one
// of its sources changes. Also the sentence under the record-audio switch. Main thread.
#include "accounts/AssistSettings.h"
#include "core/Preferences.h"
#include "ui/settings/SettingsPorts.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace velto::detection::calendar {
class CalendarIntegrations;
class UpcomingMeetings;
}  // namespace velto::detection::calendar

namespace velto::ui::settings {

// One statement, every text localized.
struct FactRow {
    QString icon;    // the symbol of the row's icon
    QString title;
    QString detail;
    QString badge;   // the status
    // The data stays here or the feature is off: the quiet badge.
    bool isLocalOrOff = false;
    bool operator==(const FactRow&) const = default;
};

// What the statements are judged from.
struct WhatLeavesInputs {
    accounts::model::PolicyState policy;
    accounts::MeetingMode preferredMode = accounts::MeetingMode::cloud;
    bool writesNotesAfterMeeting = true;
    // Cloud transcription is preferred and the policy does not block it.
    bool usesCloud = false;
    // Some calendar integration has a connection that does not need reconnecting.
    bool hasWorkingCalendar = false;
};

// The preferred mode is cloud and the policy does not block cloud meetings.
bool meetingsGoToCloud(const WhatLeavesInputs& in);
// The six statements, always in the same order: audio, transcripts, screenshots, questions,
// recaps, calendars.
std::vector<FactRow> whatLeavesFacts(const WhatLeavesInputs& in);
// The on-device notice: only while a known policy blocks cloud meetings; its message, else the
// fallback text.
std::optional<QString> onDeviceNotice(const accounts::AssistSettings& assist);
// The service's notice about meeting times, only from a known policy's features.
std::optional<QString> meetingTimesNotice(const accounts::model::PolicyState& policy);

class WhatLeavesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application over its models")
    // Each {icon, title, detail, badge, isLocalOrOff}.
    Q_PROPERTY(QVariantList facts READ factList NOTIFY changed)
    Q_PROPERTY(QString localNotice READ localNoticeText NOTIFY changed)
    Q_PROPERTY(bool showsLocalNotice READ showsLocalNotice NOTIFY changed)
    Q_PROPERTY(QString meetingTimesNotice READ meetingTimesNoticeText NOTIFY changed)
    Q_PROPERTY(bool showsMeetingTimesNotice READ showsMeetingTimesNotice NOTIFY changed)

public:
    // The calendar is read from the upcoming meetings' integrations (observed through the
    // upcoming meetings), or from `integrations` where there are no upcoming meetings.
    struct Sources {
        accounts::AssistSettings* assist = nullptr;
        SettingsStatus* status = nullptr;
        detection::calendar::UpcomingMeetings* upcoming = nullptr;
        detection::calendar::CalendarIntegrations* integrations = nullptr;
    };
    explicit WhatLeavesModel(Sources sources, QObject* parent = nullptr);

    [[nodiscard]] WhatLeavesInputs inputs() const;
    [[nodiscard]] std::vector<FactRow> facts() const { return whatLeavesFacts(inputs()); }
    [[nodiscard]] QVariantList factList() const;
    [[nodiscard]] std::optional<QString> localNotice() const;
    [[nodiscard]] QString localNoticeText() const { return localNotice().value_or(QString()); }
    [[nodiscard]] bool showsLocalNotice() const { return localNotice().has_value(); }
    [[nodiscard]] QString meetingTimesNoticeText() const;
    [[nodiscard]] bool showsMeetingTimesNotice() const;

    // Tells the views to read again (the integrations catalogue has no signal of its own).
    Q_INVOKABLE void refresh() { emit changed(); }

signals:
    void changed();

private:
    QPointer<accounts::AssistSettings> assist_;
    QPointer<SettingsStatus> status_;
    QPointer<detection::calendar::UpcomingMeetings> upcoming_;
    detection::calendar::CalendarIntegrations* integrations_ = nullptr;
};

// The sentence under the record-audio switch, following "recording.audioInEveryMeeting" at once.
class AudioRetention : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application over its preferences")
    Q_PROPERTY(QString statement READ statement NOTIFY statementChanged)
public:
    explicit AudioRetention(core::Preferences& defaults, QObject* parent = nullptr);
    [[nodiscard]] QString statement() const;
signals:
    void statementChanged();

private:
    core::Preferences& defaults_;
};

}  // namespace velto::ui::settings
