#pragma once
// In-memory accounts, recorder and meeting workspace behind the sidebar's interfaces, for
// previews and tests; the account store's adapter (SidebarStoreAccounts) serves the application.
#include "ui/shell/SidebarPorts.h"

#include <map>

namespace velto::ui::shell {

class MemorySidebarAccounts : public SidebarAccounts {
    Q_OBJECT
public:
    using SidebarAccounts::SidebarAccounts;
    std::optional<accounts::model::AccountState> state() const override { return state_; }
    bool can(const QString& capability) const override;
    std::vector<WorkspaceSummary> workspaces() const override { return workspaces_; }
    std::vector<OtherAccount> otherAccounts() const override { return others_; }
    QCoro::Task<void> loadWorkspaces() override;
    QCoro::Task<void> refreshOtherAccounts() override;
    QCoro::Task<void> switchWorkspace(QString workspaceId) override;
    QCoro::Task<void> switchTo(QString userId, QString workspaceId) override;
    void startAddingAccount(std::optional<QString> email) override { added.push_back(email.value_or(QString())); }

    void setState(std::optional<accounts::model::AccountState> state) {
        state_ = std::move(state);
        emit stateChanged();
    }
    void setWorkspaces(std::vector<WorkspaceSummary> list) {
        workspaces_ = std::move(list);
        emit workspacesChanged();
    }
    void setOtherAccounts(std::vector<OtherAccount> list) {
        others_ = std::move(list);
        emit otherAccountsChanged();
    }
    // What loadWorkspaces fills in.
    std::vector<WorkspaceSummary> loadable;
    // A switch waits for release() while held, and fails with this text when set.
    bool hold = false;
    std::optional<QString> failWith;
    void release() { emit released(); }
    int loads = 0, refreshes = 0;
    std::vector<QString> switches;
    std::vector<QString> added;

signals:
    void released();

private:
    QCoro::Task<void> finishSwitch();
    std::optional<accounts::model::AccountState> state_;
    std::vector<WorkspaceSummary> workspaces_;
    std::vector<OtherAccount> others_;
};

class MemoryCaptureRecorder : public CaptureRecorder {
    Q_OBJECT
public:
    using CaptureRecorder::CaptureRecorder;
    State state() const override { return state_; }
    Kind kind() const override { return kind_; }
    bool isPaused() const override { return paused_; }
    bool isPreparingTranscription() const override { return preparing_; }
    double microphoneLevel() const override { return level_; }
    void set(State state, Kind kind = Kind::meeting, bool paused = false, bool preparing = false) {
        state_ = state;
        kind_ = kind;
        paused_ = paused;
        preparing_ = preparing;
        emit changed();
    }
    void setLevel(double level) {
        level_ = level;
        emit microphoneLevelChanged();
    }

private:
    State state_ = State::idle;
    Kind kind_ = Kind::meeting;
    bool paused_ = false, preparing_ = false;
    double level_ = 0;
};

class MemoryMeetingWorkspaceModel : public MeetingWorkspaceModel {
    Q_OBJECT
public:
    explicit MemoryMeetingWorkspaceModel(CaptureRecorder& recorder, QObject* parent = nullptr)
        : MeetingWorkspaceModel(parent), recorder_(recorder) {}
    CaptureRecorder& recorder() const override { return recorder_; }
    bool opensOnTranscript() const override { return opensOnTranscript_; }
    void setOpensOnTranscript(bool value) override { opensOnTranscript_ = value; }
    void dismiss() override {
        wantsPresented = false;
        transcriptExpanded = false;
        ++dismissals;
    }
    void present() override {
        transcriptExpanded = false;
        wantsPresented = true;
        ++presentations;
    }
    void presentIfCapturing() override {
        if (recorder_.isBusy()) wantsPresented = true;
        ++presentIfCapturingCalls;
    }
    QDateTime startedAt() const override { return started; }

    QDateTime started;
    bool wantsPresented = false, transcriptExpanded = true;
    int dismissals = 0, presentations = 0, presentIfCapturingCalls = 0;

private:
    CaptureRecorder& recorder_;
    bool opensOnTranscript_ = false;
};

}  // namespace velto::ui::shell
