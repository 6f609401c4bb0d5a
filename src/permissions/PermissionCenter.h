#pragma once
// The state of the four system capabilities recording depends on (microphone, system audio,
// accessibility, screen recording), re-read from the desktop rather than trusted from requests;
// their requests, the settings panes, the one-second poll while the permission review is on screen,
// the review flags and the accessibility guide. One per process, on the main thread. Every
// observed property notifies only when its value really changes, however often it is re-read.

#include "core/Clock.h"
#include "permissions/AccessibilityGuide.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto::core {
class Preferences;
}
namespace velto::platform::system {
class PermissionProbes;
}

namespace velto::permissions {

class PermissionCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status microphone READ microphone NOTIFY microphoneChanged)
    Q_PROPERTY(Status systemAudio READ systemAudio NOTIFY systemAudioChanged)
    Q_PROPERTY(Status accessibility READ accessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(Status screenRecording READ screenRecording NOTIFY screenRecordingChanged)
    Q_PROPERTY(bool essentialsGranted READ essentialsGranted NOTIFY essentialsGrantedChanged)
    Q_PROPERTY(bool hasCompletedReview READ hasCompletedReview WRITE setHasCompletedReview NOTIFY hasCompletedReviewChanged)
    Q_PROPERTY(bool reviewRequested READ reviewRequested WRITE setReviewRequested NOTIFY reviewRequestedChanged)
    Q_PROPERTY(bool requestingMicrophone READ requestingMicrophone NOTIFY requestingMicrophoneChanged)
    Q_PROPERTY(bool requestingSystemAudio READ requestingSystemAudio NOTIFY requestingSystemAudioChanged)
    Q_PROPERTY(bool polling READ isPolling NOTIFY pollerChanged)
    Q_PROPERTY(velto::permissions::AccessibilityGuide* accessibilityGuide READ accessibilityGuidePointer CONSTANT)

public:
    enum class Status { notAsked, granted, denied };
    Q_ENUM(Status)

    static constexpr const char* completedReviewKey = "permissions.hasCompletedReview";

    // A running poll; cancelling it ends the loop at its next check.
    class PollTask {
    public:
        void cancel() { cancelled_ = true; }
        [[nodiscard]] bool isCancelled() const { return cancelled_; }

    private:
        bool cancelled_ = false;
    };

    // The process's probes, the shared preferences and the system clock.
    explicit PermissionCenter(QObject* parent = nullptr);
    PermissionCenter(platform::system::PermissionProbes& probes, core::Preferences& defaults, core::Clock& clock, QObject* parent = nullptr);
    ~PermissionCenter() override;

    [[nodiscard]] Status microphone() const { return microphone_; }
    [[nodiscard]] Status systemAudio() const { return systemAudio_; }
    [[nodiscard]] Status accessibility() const { return accessibility_; }
    [[nodiscard]] Status screenRecording() const { return screenRecording_; }
    // Microphone, system audio and accessibility granted; screen recording is optional.
    [[nodiscard]] bool essentialsGranted() const;
    [[nodiscard]] bool hasCompletedReview() const { return hasCompletedReview_; }
    // Changes the observed value only; completeReview() is what persists it.
    void setHasCompletedReview(bool value);
    [[nodiscard]] bool reviewRequested() const { return reviewRequested_; }
    void setReviewRequested(bool value);
    [[nodiscard]] bool requestingMicrophone() const { return requestingMicrophone_; }
    [[nodiscard]] bool requestingSystemAudio() const { return requestingSystemAudio_; }
    [[nodiscard]] AccessibilityGuide& accessibilityGuide() { return *guide_; }

    // Re-reads all four statuses; writes only those that changed.
    Q_INVOKABLE void refreshPermissions();
    void completeReview();
    // One request at a time each: a second call while one runs returns at once.
    QCoro::Task<> requestMicrophone();
    QCoro::Task<> requestSystemAudio();
    void requestScreenRecording();
    // The accessibility flow of the screens that offer it: opens the settings pane and shows the
    // guide when the permission is missing, then refreshes.
    void requestAccessibility();
    // Opens one settings pane of the desktop (see openPrivacySettings below); whether the desktop
    // has that pane at all.
    bool openPrivacySettingsPane(const QString& pane);
    [[nodiscard]] bool canOpenPrivacySettingsPane(const QString& pane) const;
    // Whether requestScreenRecording can ask the user before a capture (a desktop that asks at
    // each capture, or needs no asking, cannot).
    [[nodiscard]] bool canRequestScreenRecording() const;
    // The clock the polls sleep on.
    [[nodiscard]] core::Clock& clock() const { return clock_; }

    // Starts the one-second refresh, cancelling a poll already running.
    void startPolling();
    [[nodiscard]] std::shared_ptr<PollTask> poller() const { return poller_; }
    void setPoller(std::shared_ptr<PollTask> poller);
    // Cancels the running poll and clears it.
    void stopPolling();
    [[nodiscard]] bool isPolling() const { return poller_ != nullptr; }

signals:
    void microphoneChanged();
    void systemAudioChanged();
    void accessibilityChanged();
    void screenRecordingChanged();
    void essentialsGrantedChanged();
    void hasCompletedReviewChanged();
    void reviewRequestedChanged();
    void requestingMicrophoneChanged();
    void requestingSystemAudioChanged();
    void pollerChanged();

private:
    AccessibilityGuide* accessibilityGuidePointer() const { return guide_; }
    void setStatus(Status PermissionCenter::*field, Status value, void (PermissionCenter::*changed)());
    void setFlag(bool PermissionCenter::*field, bool value, void (PermissionCenter::*changed)());
    static QCoro::Task<> poll(QPointer<PermissionCenter> center, core::Clock* clock, std::shared_ptr<PollTask> task);

    platform::system::PermissionProbes& probes_;
    core::Preferences& defaults_;
    core::Clock& clock_;
    Status microphone_ = Status::notAsked;
    Status systemAudio_ = Status::notAsked;
    Status accessibility_ = Status::notAsked;
    Status screenRecording_ = Status::notAsked;
    bool hasCompletedReview_ = false;
    bool reviewRequested_ = false;
    bool requestingMicrophone_ = false;
    bool requestingSystemAudio_ = false;
    std::shared_ptr<PollTask> poller_;
    AccessibilityGuide* guide_;
};

// The system-audio status as the desktop reports it; callable from any thread.
PermissionCenter::Status preflightSystemAudioAccess();
PermissionCenter::Status preflightSystemAudioAccess(platform::system::PermissionProbes& probes);
// Asks for system audio; returns when the desktop has answered.
QCoro::Task<> requestSystemAudioAccess(platform::system::PermissionProbes& probes);
// Opens one settings pane ("Privacy_Microphone", "Privacy_AudioCapture", "Privacy_Accessibility",
// "Privacy_ScreenCapture") where the desktop has one; false when nothing opened.
bool openPrivacySettings(const QString& pane);

}  // namespace velto::permissions
