#pragma once
// The application's one updater, made meeting-aware: it starts when the build names an update
// feed, mirrors whether a check is possible (for the command and the settings page), runs a
// silent information check whenever the main window's content is shown, and through its delegate
// never checks in the background while a meeting records, nor relaunches before it has ended.
//
// Log category "velto.updates". Main thread only.
#include "app/updates/UpdaterFramework.h"
#include "app/updates/VeltoUpdaterDriver.h"
#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::app::updates {

class MeetingAwareUpdaterDelegate : public QObject, public UpdaterDelegate {
    Q_OBJECT
public:
    // The refusal of a background check while a meeting is busy.
    struct RecordingInProgress : std::exception {
        const char* what() const noexcept override { return "a meeting is being recorded"; }
    };

    // `meetingBusy` answers, each time it is asked, whether a recorder is preparing, recording
    // or finishing.
    MeetingAwareUpdaterDelegate(std::function<bool()> meetingBusy, core::Clock& clock, QObject* parent = nullptr);

    std::function<void()> probeFoundUpdate;
    bool foundUpdate = false;

    void didFindValidUpdate(const UpdateItem& item) override;
    void didFinishUpdateCycle(CheckKind kind, std::exception_ptr error) override;
    bool mayPerformUpdateCheck(CheckKind kind, std::exception_ptr& refusal) override;
    bool shouldPostponeRelaunch(std::function<void()> resume) override;

private:
    static QCoro::Task<> resumeWhenRecordingEnds(QPointer<MeetingAwareUpdaterDelegate> self, std::function<void()> resume);

    std::function<bool()> meetingBusy_;
    core::Clock& clock_;
};

class AppUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool hasUpdater READ hasUpdater CONSTANT)
public:
    struct Environment {
        // The feed's address as configured ("VeltoUpdateFeedURL"); none or empty: no updater.
        std::optional<QString> feedUrl;
        std::function<bool()> meetingBusy;
        core::Clock* clock = nullptr;  // the system's when none
        // Makes the driver (the standard driver and the prompt inside it).
        std::function<std::unique_ptr<VeltoUpdaterDriver>()> makeDriver;
        // Makes the framework's updater over the feed, the driver and the delegate.
        std::function<std::unique_ptr<Updater>(const QString& feed, UserDriver&, UpdaterDelegate&)> makeUpdater;
    };

    explicit AppUpdater(Environment environment, QObject* parent = nullptr);
    ~AppUpdater() override;

    [[nodiscard]] bool canCheck() const { return canCheck_; }
    [[nodiscard]] bool hasUpdater() const { return updater_ != nullptr; }
    [[nodiscard]] Updater* updater() const { return updater_.get(); }
    [[nodiscard]] VeltoUpdaterDriver* userDriver() const { return driver_.get(); }
    [[nodiscard]] MeetingAwareUpdaterDelegate& delegate() const { return *delegate_; }

    // Called each time the main window's content is shown: an information check unless a
    // meeting is busy.
    Q_INVOKABLE void probeForUpdate();
    // The check-for-updates command and the settings page: the updater's own check with progress.
    Q_INVOKABLE void checkForUpdates();

    // Waits, 0.1 s at a time and at most 30 times, while an update is in progress; then runs
    // `action` whether or not it has ended.
    static QCoro::Task<> waitForIdleSession(QPointer<AppUpdater> self, std::function<void()> action);

signals:
    void canCheckChanged();

private:
    void setCanCheck(bool value);
    bool busy() const { return environment_.meetingBusy && environment_.meetingBusy(); }

    Environment environment_;
    core::Clock& clock_;
    bool canCheck_ = false;
    std::unique_ptr<MeetingAwareUpdaterDelegate> delegate_;
    std::unique_ptr<VeltoUpdaterDriver> driver_;
    std::unique_ptr<Updater> updater_;
};

}  // namespace velto::app::updates
