#pragma once
// What Velto relies on of a software-update framework. The desktop has none, so this is the seam:
// an updater made with a user driver (which shows every step) and a delegate (which may refuse a
// check or postpone the relaunch), started once, asked for background, information or
// user-initiated checks, and observable for whether it can check now and whether an update is under
// way. FeedUpdater is the real one; tests script their own.
#include <QObject>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace velto::app::updates {

// The kinds of check: scheduled by the updater, finding out only (shows nothing), or asked for by
// the user (shows progress).
enum class CheckKind { background, information, userInitiated };
// The user's answer to a found update.
enum class UserChoice { skip, install, dismiss };
// How far a found update has come.
enum class UpdateStage { notDownloaded, downloaded, installing };

struct UpdateItem {
    QString displayVersion;             // "2.4.0"
    QString build;                      // "512": compared as a number with the running build
    std::optional<QString> description; // release notes, outside text
    bool critical = false;
    bool informationOnly = false;       // nothing to install: only a page to read
    QUrl infoUrl;                       // that page, for an information-only item
    QUrl artefact;                      // the .tar.gz to install
    qint64 size = 0;                    // its length in bytes
    QByteArray sha256;                  // its SHA-256, raw bytes
    QByteArray signature;               // the Ed25519 signature of its bytes, raw
};

struct UpdateState {
    UpdateStage stage = UpdateStage::notDownloaded;
    bool userInitiated = false;
};

class UpdaterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Steps of an update cycle, shown or answered. Replies are to be called once.
class UserDriver {
public:
    virtual ~UserDriver() = default;
    virtual void showUpdateFound(const UpdateItem& item, const UpdateState& state, std::function<void(UserChoice)> reply) = 0;
    virtual void showUpdateInFocus() = 0;
    virtual void dismissUpdateInstallation() = 0;
    virtual void showUpdatePermissionRequest(std::function<void(bool automaticChecks)> reply) = 0;
    virtual void showUserInitiatedUpdateCheck(std::function<void()> cancellation) = 0;
    virtual void showUpdateReleaseNotes(const QByteArray& data) = 0;
    virtual void showUpdateReleaseNotesFailedToDownload(const QString& error) = 0;
    virtual void showUpdateNotFound(const QString& error, std::function<void()> acknowledgement) = 0;
    virtual void showUpdaterError(const QString& error, std::function<void()> acknowledgement) = 0;
    virtual void showDownloadInitiated(std::function<void()> cancellation) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(qint64 length) = 0;
    virtual void showDownloadDidReceiveData(qint64 length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double fraction) = 0;
    virtual void showReadyToInstallAndRelaunch(std::function<void(UserChoice)> reply) = 0;
    virtual void showInstallingUpdate(bool applicationTerminated, std::function<void()> retryTerminatingApplication) = 0;
    virtual void showUpdateInstalledAndRelaunched(bool relaunched, std::function<void()> acknowledgement) = 0;
};

class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    virtual void didFindValidUpdate(const UpdateItem& item) = 0;
    virtual void didFinishUpdateCycle(CheckKind kind, std::exception_ptr error) = 0;
    // May the updater check now? A refusal answers false and may set `refusal`.
    virtual bool mayPerformUpdateCheck(CheckKind kind, std::exception_ptr& refusal) = 0;
    // Postpone the relaunch? When true, `resume` is kept and called once to go on.
    virtual bool shouldPostponeRelaunch(std::function<void()> resume) = 0;
};

class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool sessionInProgress READ sessionInProgress NOTIFY sessionInProgressChanged)
public:
    using QObject::QObject;
    // Throws UpdaterError when the updater cannot run.
    virtual void start() = 0;
    virtual void checkForUpdatesInBackground() = 0;
    virtual void checkForUpdateInformation() = 0;
    virtual void checkForUpdates() = 0;  // user-initiated
    [[nodiscard]] virtual bool canCheckForUpdates() const = 0;
    [[nodiscard]] virtual bool sessionInProgress() const = 0;

signals:
    void canCheckForUpdatesChanged();
    void sessionInProgressChanged();
};

}  // namespace velto::app::updates
