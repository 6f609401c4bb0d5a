#pragma once
// The models behind the meeting-mode and recording settings rows.
//
// MeetingModeSettingsModel: the two cards (local, cloud) that set the default meeting mode, and
// the note under them. The cloud card is disabled when the known policy blocks cloud meetings or
// the account's role may not record; the local card then shows as selected while the stored
// preference stays as it was. When the policy could not be checked, the note is the failure note
// with a try-again action instead.
//
// recordingAudioStatement: the sentence describing the device-wide Boolean
// "recording.audioInEveryMeeting" (false when absent), which the settings' record-audio switch sets.
#include "accounts/AssistSettings.h"

#include <QObject>
#include <QString>
#include <functional>

namespace velto::accounts {

class MeetingModeSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool mayRecord READ mayRecord NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(bool localSelected READ localSelected NOTIFY changed)
    Q_PROPERTY(bool cloudSelected READ cloudSelected NOTIFY changed)
    Q_PROPERTY(bool cloudEnabled READ cloudEnabled NOTIFY changed)
    Q_PROPERTY(bool showsPolicyCheckFailed READ showsPolicyCheckFailed NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    // The account store's capability test (true when signed out or without a capability map).
    using Capability = std::function<bool(const QString&)>;

    MeetingModeSettingsModel(AssistSettings& assist, Capability can, QObject* parent = nullptr);

    [[nodiscard]] bool mayRecord() const;
    [[nodiscard]] bool blocked() const;
    [[nodiscard]] bool cloudSelected() const;
    [[nodiscard]] bool localSelected() const { return !cloudSelected(); }
    [[nodiscard]] bool cloudEnabled() const { return !blocked() && mayRecord(); }
    [[nodiscard]] bool showsPolicyCheckFailed() const { return assist_.couldNotCheckPolicy(); }
    // The note's text; empty while the failure note shows (its text is
    // "mac.meeting.policy.could_not_check", with the try-again button).
    [[nodiscard]] QString note() const;
    [[nodiscard]] bool checking() const { return checking_; }

    Q_INVOKABLE void chooseLocal();
    Q_INVOKABLE void chooseCloud();
    // The failure note's try-again: one refresh at a time, `checking` while it runs.
    Q_INVOKABLE void retryPolicyCheck();

    // Tells the model the account (and so the capability answer) changed.
    Q_INVOKABLE void accountChanged() { emit changed(); }

signals:
    void changed();
    void checkingChanged();

private:
    QCoro::Task<void> runRetry();

    AssistSettings& assist_;
    Capability can_;
    bool checking_ = false;
};

// Whether every meeting records its audio; a device preference, not the account's.
inline constexpr const char* kRecordAudioInEveryMeeting = "recording.audioInEveryMeeting";

// "mac.settings.audio.statement_every" when audio is recorded in every meeting, else
// "mac.settings.audio.statement_pressed".
QString recordingAudioStatement(core::Preferences* defaults = nullptr);

}  // namespace velto::accounts
