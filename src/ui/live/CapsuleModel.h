#pragma once
// CapsuleModel: the live panel capsule's controls. For the recorder's state it gives each
// control's enabled state, icon, tooltip and accessibility texts and the assistant icon's figure;
// it runs the capsule's actions (audio take, pause or resume, finish, screenshot) and keeps the
// screenshot toast: the outcome of the last attempt, shown until 3 s after it on the monotonic
// clock (a newer attempt restarts the wait). The pure part, `capsuleControls`, decides the table
// from plain inputs. Main thread only.

#include "core/Clock.h"
#include "recorder/RecorderTypes.h"
#include "ui/kit/AssistantIconMotion.h"
#include "ui/live/LivePanelLayout.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

namespace velto::ui::live {

struct CapsuleInputs {
    recorder::RecorderState::Kind state = recorder::RecorderState::Kind::idle;
    bool isVoiceNote = false;
    bool isPaused = false;
    bool isPreparingTranscription = false;
    double microphoneLevel = 0;
    bool isTakingScreenshot = false;
    bool isRecordingAudio = false;
    // The workspace model's rule: recording, and not paused unless a take runs.
    bool canToggleAudioTake = false;
};

// One control: whether it acts, its icon (the kit's icon name) and its texts by key.
struct CapsuleControl {
    bool enabled = false;
    QString icon;
    QString tooltipKey;
    QString accessibilityKey;
    bool operator==(const CapsuleControl&) const = default;
};

struct CapsuleControls {
    CapsuleControl ask;
    CapsuleControl transcript;
    CapsuleControl note;
    CapsuleControl recordAudio;
    CapsuleControl screenshot;
    CapsuleControl pause;
    CapsuleControl finish;
    kit::AssistantIconState transcriptIcon = kit::AssistantIconState::notListening;
    // The microphone level × 100, truncated toward zero.
    int microphonePercent = 0;
    bool operator==(const CapsuleControls&) const = default;
};

// A meeting (not a voice note) that prepares, records or finishes.
[[nodiscard]] bool hasLiveMeeting(recorder::RecorderState::Kind state, bool isVoiceNote);
[[nodiscard]] CapsuleControls capsuleControls(const CapsuleInputs& inputs);

class CapsuleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY workspaceChanged)
    Q_PROPERTY(velto::ui::live::LivePanelLayout* layout READ layout WRITE setLayout NOTIFY layoutChanged)
    // Each control as a map: enabled, icon, tooltip, accessibleName (localized texts).
    Q_PROPERTY(QVariantMap ask READ ask NOTIFY controlsChanged)
    Q_PROPERTY(QVariantMap transcript READ transcript NOTIFY controlsChanged)
    Q_PROPERTY(QVariantMap note READ note NOTIFY controlsChanged)
    Q_PROPERTY(QVariantMap recordAudio READ recordAudio NOTIFY controlsChanged)
    Q_PROPERTY(QVariantMap screenshot READ screenshot NOTIFY controlsChanged)
    Q_PROPERTY(QVariantMap pause READ pause NOTIFY controlsChanged)
    Q_PROPERTY(QVariantMap finish READ finish NOTIFY controlsChanged)
    // The assistant icon's figure (VeltoAssistantIcon.State) and level.
    Q_PROPERTY(int transcriptIconState READ transcriptIconState NOTIFY controlsChanged)
    Q_PROPERTY(double microphoneLevel READ microphoneLevel NOTIFY controlsChanged)
    // The transcript control's accessibility value ("Microphone level 50").
    Q_PROPERTY(QString transcriptAccessibleValue READ transcriptAccessibleValue NOTIFY controlsChanged)
    Q_PROPERTY(bool isRecordingAudio READ isRecordingAudio NOTIFY controlsChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY controlsChanged)
    // The toast: -1 none, 0 saved, 1 failed; the last screenshot's file (empty for none).
    Q_PROPERTY(int screenshotFeedback READ screenshotFeedbackValue NOTIFY screenshotFeedbackChanged)
    Q_PROPERTY(QString screenshotThumbnail READ screenshotThumbnail NOTIFY screenshotFeedbackChanged)
    Q_PROPERTY(int screenshotSequence READ screenshotSequence NOTIFY screenshotFeedbackChanged)
    Q_PROPERTY(bool shutterClosed READ shutterClosed NOTIFY shutterClosedChanged)

public:
    enum class Feedback { none = -1, saved = 0, failed = 1 };
    static constexpr std::chrono::milliseconds shutterWait{110};
    static constexpr std::chrono::milliseconds toastLife{3000};

    explicit CapsuleModel(QObject* parent = nullptr);
    ~CapsuleModel() override;

    [[nodiscard]] MeetingWorkspaceModel* workspace() const { return workspace_; }
    void setWorkspace(MeetingWorkspaceModel* workspace);
    [[nodiscard]] LivePanelLayout* layout() const { return layout_; }
    void setLayout(LivePanelLayout* layout);
    // The clock of the shutter and the toast (the system's by default).
    void setClock(core::Clock& clock) { clock_ = &clock; }

    [[nodiscard]] CapsuleInputs inputs() const;
    [[nodiscard]] const CapsuleControls& controls() const { return controls_; }
    [[nodiscard]] QVariantMap ask() const { return map(controls_.ask); }
    [[nodiscard]] QVariantMap transcript() const { return map(controls_.transcript); }
    [[nodiscard]] QVariantMap note() const { return map(controls_.note); }
    [[nodiscard]] QVariantMap recordAudio() const { return map(controls_.recordAudio); }
    [[nodiscard]] QVariantMap screenshot() const { return map(controls_.screenshot); }
    [[nodiscard]] QVariantMap pause() const { return map(controls_.pause); }
    [[nodiscard]] QVariantMap finish() const { return map(controls_.finish); }
    [[nodiscard]] int transcriptIconState() const;
    [[nodiscard]] double microphoneLevel() const { return inputs_.microphoneLevel; }
    [[nodiscard]] QString transcriptAccessibleValue() const;
    [[nodiscard]] bool isRecordingAudio() const { return inputs_.isRecordingAudio; }
    [[nodiscard]] bool isPaused() const { return inputs_.isPaused; }

    [[nodiscard]] Feedback screenshotFeedback() const { return feedback_; }
    [[nodiscard]] int screenshotFeedbackValue() const { return int(feedback_); }
    [[nodiscard]] QString screenshotThumbnail() const { return thumbnail_; }
    [[nodiscard]] int screenshotSequence() const { return sequence_; }
    [[nodiscard]] bool shutterClosed() const { return shutterClosed_; }

    // The actions; each does nothing while its control is disabled.
    Q_INVOKABLE void toggleAudioTake();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void finishMeeting();
    // Closes the open surface, plays the shutter, takes the screenshot and shows the toast.
    Q_INVOKABLE void captureScreenshot();
    QCoro::Task<void> capturingScreenshot();

signals:
    void workspaceChanged();
    void layoutChanged();
    void controlsChanged();
    void screenshotFeedbackChanged();
    void shutterClosedChanged();

private:
    [[nodiscard]] static QVariantMap map(const CapsuleControl& control);
    void refresh();
    void setShutterClosed(bool closed);
    static QCoro::Task<void> expireFeedback(QPointer<CapsuleModel> self, int sequence);

    QPointer<MeetingWorkspaceModel> workspace_;
    QPointer<LivePanelLayout> layout_;
    core::Clock* clock_ = &core::Clock::system();
    CapsuleInputs inputs_;
    CapsuleControls controls_;
    Feedback feedback_ = Feedback::none;
    QString thumbnail_;
    int sequence_ = 0;
    bool shutterClosed_ = false;
};

}  // namespace velto::ui::live
