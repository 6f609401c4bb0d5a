#pragma once
// The standard driver: one small window that follows the update cycle (checking with Cancel,
// a found update with Install, Skip and Later, download and unpacking progress, ready to install,
// installing, and a message with OK for "up to date", errors and a finished update). The window is
// bound to this model's properties and invokables; a closed window answers as Cancel, Later or OK.
#include "app/updates/UpdaterFramework.h"

#include <QObject>
#include <QWindow>
#include <functional>
#include <memory>

namespace velto::app::updates {

class StandardUpdateDriver : public QObject, public UserDriver {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phaseName NOTIFY changed)  // "none", "checking", "found", …
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)  // 0…1, or -1 when not known
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY changed)
public:
    enum class Phase { none, permission, checking, found, downloading, extracting, ready, installing, message };

    using WindowFactory = std::function<std::unique_ptr<QWindow>(StandardUpdateDriver&)>;
    explicit StandardUpdateDriver(WindowFactory factory = {}, QObject* parent = nullptr);
    ~StandardUpdateDriver() override;

    [[nodiscard]] Phase phase() const { return phase_; }
    [[nodiscard]] QString phaseName() const;
    [[nodiscard]] QString title() const { return title_; }
    [[nodiscard]] QString message() const { return message_; }
    [[nodiscard]] double progress() const { return progress_; }
    [[nodiscard]] bool canSkip() const { return canSkip_; }
    [[nodiscard]] QWindow* window() const { return window_.get(); }

    // The window's buttons: the main one (Install, Allow, OK, Install and Relaunch), the other
    // (Later, Don't Allow, Cancel), Skip This Version, and the close button.
    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void windowClosing() { decline(); }

    void showUpdateFound(const UpdateItem& item, const UpdateState& state, std::function<void(UserChoice)> reply) override;
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;
    void showUpdatePermissionRequest(std::function<void(bool)> reply) override;
    void showUserInitiatedUpdateCheck(std::function<void()> cancellation) override;
    void showUpdateReleaseNotes(const QByteArray& data) override;
    void showUpdateReleaseNotesFailedToDownload(const QString& error) override;
    void showUpdateNotFound(const QString& error, std::function<void()> acknowledgement) override;
    void showUpdaterError(const QString& error, std::function<void()> acknowledgement) override;
    void showDownloadInitiated(std::function<void()> cancellation) override;
    void showDownloadDidReceiveExpectedContentLength(qint64 length) override;
    void showDownloadDidReceiveData(qint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double fraction) override;
    void showReadyToInstallAndRelaunch(std::function<void(UserChoice)> reply) override;
    void showInstallingUpdate(bool applicationTerminated, std::function<void()> retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched, std::function<void()> acknowledgement) override;

signals:
    void changed();

private:
    void enter(Phase phase, QString title, QString message, double progress = -1);
    void clearAnswers();
    void present(bool activate);

    WindowFactory factory_;
    std::unique_ptr<QWindow> window_;
    Phase phase_ = Phase::none;
    QString title_;
    QString message_;
    double progress_ = -1;
    bool canSkip_ = false;
    qint64 expected_ = 0;
    qint64 received_ = 0;
    std::function<void(UserChoice)> choice_;
    std::function<void(bool)> permission_;
    std::function<void()> cancel_;
    std::function<void()> acknowledge_;
};

}  // namespace velto::app::updates
