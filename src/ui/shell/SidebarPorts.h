#pragma once
// What the sidebar reads of the models around it, each as a small interface: the signed-in
// accounts with their workspaces, the recorder as the capture area watches it, and the meeting
// workspace (the in-window presentation of the capture in progress). The application adapts its
// models to them (SidebarStoreAccounts over the account store; the app's recorder workspace);
// the in-memory stand-ins of SidebarStandIns.h serve previews and tests. Main thread.
#include "accounts/AccountStore.h"
#include "recorder/RecorderTypes.h"

#include <QDateTime>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ui::shell {

using accounts::OtherAccount;
using api::WorkspaceSummary;

class SidebarAccounts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The active account while signed in, else none.
    [[nodiscard]] virtual std::optional<accounts::model::AccountState> state() const = 0;
    // Every capability is granted while nobody is signed in or the state has no capability map.
    [[nodiscard]] virtual bool can(const QString& capability) const = 0;
    [[nodiscard]] virtual std::vector<WorkspaceSummary> workspaces() const = 0;
    [[nodiscard]] virtual std::vector<OtherAccount> otherAccounts() const = 0;
    // Neither fails.
    virtual QCoro::Task<void> loadWorkspaces() = 0;
    virtual QCoro::Task<void> refreshOtherAccounts() = 0;
    // Both raise the service's error.
    virtual QCoro::Task<void> switchWorkspace(QString workspaceId) = 0;
    virtual QCoro::Task<void> switchTo(QString userId, QString workspaceId) = 0;
    virtual void startAddingAccount(std::optional<QString> email) = 0;
signals:
    void stateChanged();
    void workspacesChanged();
    void otherAccountsChanged();
};

// The recorder as the capture area and the switcher watch it.
class CaptureRecorder : public QObject {
    Q_OBJECT
public:
    using State = recorder::RecorderState::Kind;
    using Kind = recorder::RecordingKind;
    using QObject::QObject;
    [[nodiscard]] virtual State state() const = 0;
    // The kind of the current or last capture.
    [[nodiscard]] virtual Kind kind() const = 0;
    [[nodiscard]] virtual bool isPaused() const = 0;
    [[nodiscard]] virtual bool isPreparingTranscription() const = 0;
    [[nodiscard]] virtual double microphoneLevel() const = 0;
    // Preparing, recording or finishing.
    [[nodiscard]] bool isBusy() const {
        const State s = state();
        return s == State::preparing || s == State::recording || s == State::finishing;
    }
signals:
    // The state, the kind, the pause or the preparation changed.
    void changed();
    void microphoneLevelChanged();
};

// The in-window presentation of the capture in progress.
class MeetingWorkspaceModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual CaptureRecorder& recorder() const = 0;
    // The live meeting page opens on the transcript when it takes up the capture.
    [[nodiscard]] virtual bool opensOnTranscript() const = 0;
    virtual void setOpensOnTranscript(bool value) = 0;
    // Closes the presentation and collapses its transcript.
    virtual void dismiss() = 0;
    // Shows the presentation with its transcript collapsed.
    virtual void present() = 0;
    // Shows the presentation while the recorder is busy; nothing otherwise.
    virtual void presentIfCapturing() = 0;
    // The recording's start while recording, else the start of the meeting being finished, else now.
    [[nodiscard]] virtual QDateTime startedAt() const = 0;
};

}  // namespace velto::ui::shell
