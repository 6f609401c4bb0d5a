#pragma once
// The sidebar's capture area: the two buttons that start a meeting or a voice note, or, while
// the recorder is busy, the cell that shows the running capture (its kind, its status, the
// elapsed time) and opens it. Starts go through the capture coordinator only. The elapsed time
// ticks each second while the cell shows and the sidebar is expanded. Main thread only.
#include "ui/kit/Marks.h"
#include "ui/shell/SidebarPorts.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

namespace velto::core {
class Clock;
}
namespace velto::detection::prompts {
class CaptureCoordinator;
}

namespace velto::ui::shell {

class ShellController;

class CaptureAreaModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sidebar")
    // The recorder is busy: the cell shows in place of the buttons.
    Q_PROPERTY(bool showsCell READ showsCell NOTIFY recorderChanged)
    // "meeting" or "voiceNote": the kind of the current or last capture.
    Q_PROPERTY(QString kind READ kindRaw NOTIFY recorderChanged)
    Q_PROPERTY(QString title READ title NOTIFY recorderChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY recorderChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY recorderChanged)
    // The activity mark shows in place of the listening line.
    Q_PROPERTY(bool processing READ processing NOTIFY recorderChanged)
    // The listening line and the glow are live: not paused.
    Q_PROPERTY(bool listening READ listening NOTIFY recorderChanged)
    Q_PROPERTY(double microphoneLevel READ microphoneLevel NOTIFY microphoneLevelChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY collapsedChanged)
    // The view shows the area (the timer runs only then).
    Q_PROPERTY(bool viewVisible READ viewVisible WRITE setViewVisible NOTIFY tickingChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
    // "m:ss" since the capture started.
    Q_PROPERTY(QString elapsed READ elapsed NOTIFY elapsedChanged)

public:
    struct Models {
        ShellController* shell = nullptr;
        MeetingWorkspaceModel* workspace = nullptr;
        detection::prompts::CaptureCoordinator* capture = nullptr;
        core::Clock* clock = nullptr;
    };
    explicit CaptureAreaModel(Models models, QObject* parent = nullptr);

    // Whole minutes (never rolled into hours) and two-digit seconds of now − start, counted from
    // 0 when the start lies ahead.
    static QString elapsedText(const QDateTime& start, const QDateTime& now);

    [[nodiscard]] bool showsCell() const;
    [[nodiscard]] bool isVoiceNote() const;
    [[nodiscard]] QString kindRaw() const { return isVoiceNote() ? QStringLiteral("voiceNote") : QStringLiteral("meeting"); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString accessibleLabel() const;
    [[nodiscard]] bool processing() const;
    [[nodiscard]] bool listening() const;
    [[nodiscard]] double microphoneLevel() const;
    [[nodiscard]] bool reduceMotion() const;
    [[nodiscard]] bool collapsed() const;
    [[nodiscard]] bool viewVisible() const { return viewVisible_; }
    void setViewVisible(bool visible);
    [[nodiscard]] bool ticking() const { return timer_.isActive(); }
    [[nodiscard]] QString elapsed() const { return elapsed_; }

    // The first button: asks the coordinator for a meeting, then shows the live meeting page.
    Q_INVOKABLE void startMeeting();
    // The second button; while something is already captured it only presents that.
    Q_INVOKABLE void startVoiceNote();
    // The cell's action, for the kind the cell showed ("meeting" or "voiceNote"); a meeting's live
    // page takes the floating panel's place.
    Q_INVOKABLE void openCapture(const QString& kind);
    // Recomputes the elapsed time now (the timer's tick).
    Q_INVOKABLE void tick();

signals:
    void recorderChanged();
    void microphoneLevelChanged();
    void reduceMotionChanged();
    void collapsedChanged();
    void tickingChanged();
    void elapsedChanged();

private:
    void updateTicking();
    [[nodiscard]] CaptureRecorder* recorder() const;

    Models m_;
    QDateTime startedAt() const;
    QDateTime tickedStart_;  // the start the shown time counts from
    ui::kit::SecondBeat timer_;  // with the live page's seconds and the marks' frames
    bool viewVisible_ = true;
    QString elapsed_;
};

}  // namespace velto::ui::shell
