#pragma once
// What the voice note card over the main window shows and does: its status line, which of its
// buttons may be used, the keep-audio box (an audio take of the note) and the actions of its
// buttons. Everything is read from the workspace model and its recorder. Main thread only.

#include "ui/live/MeetingWorkspaceModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::live {

class VoiceNoteModalModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY workspaceChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool canDiscard READ canDiscard NOTIFY changed)
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY changed)
    Q_PROPERTY(bool canPause READ canPause NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed)
    Q_PROPERTY(bool keepsAudio READ keepsAudio NOTIFY changed)
    Q_PROPERTY(bool canToggleKeepAudio READ canToggleKeepAudio NOTIFY changed)
    Q_PROPERTY(bool showsTimer READ showsTimer NOTIFY changed)
    Q_PROPERTY(bool listeningLineActive READ listeningLineActive NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)

public:
    explicit VoiceNoteModalModel(QObject* parent = nullptr);

    [[nodiscard]] MeetingWorkspaceModel* workspace() const { return workspace_; }
    void setWorkspace(MeetingWorkspaceModel* workspace);

    // Discarding, saving, preparing, paused, else transcribing: the first that applies.
    [[nodiscard]] QString statusText() const;
    // Discard and finish: while recording or after a failure.
    [[nodiscard]] bool canDiscard() const;
    [[nodiscard]] bool canFinish() const { return canDiscard(); }
    [[nodiscard]] bool canPause() const;
    [[nodiscard]] bool isPaused() const;
    [[nodiscard]] bool keepsAudio() const;
    [[nodiscard]] bool canToggleKeepAudio() const;
    // The timer runs while recording or saving.
    [[nodiscard]] bool showsTimer() const;
    [[nodiscard]] bool listeningLineActive() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] QString failureMessage() const;

    // The keep-audio box turned to `keep`: acts only on a real change that may be made.
    Q_INVOKABLE void setKeepAudio(bool keep);
    // Throws the voice note away (the cancel key too), only while discarding is allowed.
    Q_INVOKABLE void discard();
    // Stores the voice note; after a failure only leaves the card.
    Q_INVOKABLE void finish();
    Q_INVOKABLE void togglePause();

signals:
    void workspaceChanged();
    void changed();

private:
    [[nodiscard]] recorder::MeetingRecorder* recorder() const;
    QPointer<MeetingWorkspaceModel> workspace_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace velto::ui::live
