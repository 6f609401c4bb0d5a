#pragma once
// What the prompt and capture coordinators need of the recorder, the permission centre, the note
// writer and the live panel: small interfaces that those subsystems' objects are adapted to.

#include "detection/calendar/CalendarEvent.h"
#include "recorder/RecorderTypes.h"
#include "store/model/CallApp.h"

#include <QObject>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::detection::prompts {

class RecorderPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual recorder::RecorderState::Kind stateKind() const = 0;
    [[nodiscard]] virtual recorder::RecordingKind kind() const = 0;
    [[nodiscard]] virtual std::optional<QUuid> meetingId() const = 0;
    // The meeting the last finished recording stored.
    [[nodiscard]] virtual std::optional<QUuid> lastFinished() const = 0;
    // The call application of the recorded meeting was recognised.
    virtual void noteCallApp(store::model::CallApp app) = 0;
    virtual QCoro::Task<> start(std::optional<QString> title, recorder::RecordingKind kind,
                                std::optional<QString> folderId, std::optional<QString> seriesId,
                                std::optional<store::model::CallApp> callApp) = 0;
    // `userStop`: the longer waits of a stop the user asked for (quitting passes false).
    virtual QCoro::Task<> stop(bool userStop) = 0;
    // Quitting: ends a start that is still preparing, which a stop leaves alone.
    virtual QCoro::Task<> endPreparation() { co_return; }

    // Preparing, recording or finishing.
    [[nodiscard]] bool isBusy() const {
        using K = recorder::RecorderState::Kind;
        const auto k = stateKind();
        return k == K::preparing || k == K::recording || k == K::finishing;
    }
    // Recording, and a meeting rather than a voice note.
    [[nodiscard]] bool isRecordingMeeting() const {
        return stateKind() == recorder::RecorderState::Kind::recording && kind() == recorder::RecordingKind::meeting;
    }

signals:
    void stateChanged();
};

class PermissionGate {
public:
    virtual ~PermissionGate() = default;
    virtual void refreshPermissions() = 0;
    // Microphone, system audio and accessibility are granted.
    [[nodiscard]] virtual bool essentialsGranted() const = 0;
    [[nodiscard]] virtual bool microphoneGranted() const = 0;
    // Asks the main window to show the permission review.
    virtual void setReviewRequested(bool requested) = 0;
};

class NoteWriterPort {
public:
    virtual ~NoteWriterPort() = default;
    virtual void meetingDidFinish(const std::optional<QUuid>& meetingId) = 0;
    virtual QCoro::Task<> writeAfterMeeting(QUuid meetingId) = 0;
    virtual void clearFinishing() = 0;
};

class LivePanelPort {
public:
    virtual ~LivePanelPort() = default;
    // Shows the panel collapsed; with `activate` the application comes forward and the panel takes
    // the focus, without it the panel only shows above the other windows.
    virtual void show(bool activate) = 0;
    virtual void showWithoutActivating() = 0;
    virtual void orderOut() = 0;
    [[nodiscard]] virtual bool isHiddenFromShare() const = 0;
    // Stores the setting ("livePanel.hiddenFromShare").
    virtual void setHiddenFromShare(bool hidden) = 0;
    // Keeps the window out of screen captures, or lets them see it.
    virtual void setExcludedFromCapture(bool excluded) = 0;
    virtual void registerPanelHotKeys() = 0;
};

}  // namespace velto::detection::prompts
