#pragma once
// Velto's user driver: hands most steps to the standard driver (its own small windows), but shows
// an update found before any download in Velto's prompt with Later and Install, and runs the
// checks that Velto itself starts (the quiet check after a probe, the install after the prompt's
// Install) without a checking window.
#include "app/updates/UpdaterFramework.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

namespace velto::app::updates {

// The prompt: one at a time, answering its reply once.
class UpdatePromptWindow : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString body READ body NOTIFY contentChanged)
public:
    // Makes the window showing this prompt (bound to its properties and invokables); none in
    // tests without a display.
    using WindowFactory = std::function<std::unique_ptr<QWindow>(UpdatePromptWindow&)>;
    explicit UpdatePromptWindow(WindowFactory factory = {}, QObject* parent = nullptr);
    ~UpdatePromptWindow() override;

    void show(const QString& version, const std::optional<QString>& notes, bool userInitiated,
              std::function<void(UserChoice)> reply);
    // Drops the pending reply unanswered and closes the window.
    void close();
    // Answers the pending reply once, closing the window first.
    void finish(UserChoice choice);
    // Raises and activates the window; false when there is none.
    bool bringToFront();
    [[nodiscard]] bool isShown() const { return shown_; }
    [[nodiscard]] QWindow* window() const { return window_.get(); }

    [[nodiscard]] QString version() const { return version_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString body() const;

    // The view's buttons and the window's close button.
    Q_INVOKABLE void later() { finish(UserChoice::dismiss); }
    Q_INVOKABLE void install() { finish(UserChoice::install); }
    Q_INVOKABLE void windowClosing() { finish(UserChoice::dismiss); }

signals:
    void contentChanged();

private:
    void dropWindow();

    WindowFactory factory_;
    std::unique_ptr<QWindow> window_;
    bool shown_ = false;
    QString version_;
    std::optional<QString> notes_;
    std::function<void(UserChoice)> reply_;
};

class VeltoUpdaterDriver : public QObject, public UserDriver {
    Q_OBJECT
public:
    enum class NextCheck { normal, quiet, installNewest };

    VeltoUpdaterDriver(std::unique_ptr<UserDriver> standard, std::unique_ptr<UpdatePromptWindow> prompt,
                       QObject* parent = nullptr);
    ~VeltoUpdaterDriver() override;

    // Set by the application's updater once it has started.
    std::function<void()> installNewest;
    NextCheck nextCheck = NextCheck::normal;
    bool recheckAfterDismiss = false;

    [[nodiscard]] UserDriver& standard() const { return *standard_; }
    [[nodiscard]] UpdatePromptWindow& prompt() const { return *prompt_; }

    // Release notes as shown: every tag removed, trimmed; none when nothing is left.
    static std::optional<QString> releaseNotes(const std::optional<QString>& description);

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

private:
    std::unique_ptr<UserDriver> standard_;
    std::unique_ptr<UpdatePromptWindow> prompt_;
};

}  // namespace velto::app::updates
