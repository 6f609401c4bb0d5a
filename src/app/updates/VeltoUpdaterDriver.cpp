#include "app/updates/VeltoUpdaterDriver.h"

#include "core/AppStrings.h"
#include "core/Strings.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace velto::app::updates {

// ---- The prompt

UpdatePromptWindow::UpdatePromptWindow(WindowFactory factory, QObject* parent)
    : QObject(parent), factory_(std::move(factory)) {}

UpdatePromptWindow::~UpdatePromptWindow() {
    reply_ = nullptr;
    dropWindow();
}

QString UpdatePromptWindow::title() const { return core::AppStrings::updatePromptTitle(version_); }

QString UpdatePromptWindow::body() const {
    if (notes_ && !notes_->isEmpty()) return *notes_;
    return core::strings::text("mac.update.prompt.body");
}

void UpdatePromptWindow::dropWindow() {
    shown_ = false;
    // Closed now, deleted later: the window may be handling the very click that closes it. Its
    // close answers nothing, since no reply is pending any more.
    if (QWindow* window = window_.release()) {
        window->close();
        window->deleteLater();
    }
}

void UpdatePromptWindow::show(const QString& version, const std::optional<QString>& notes, bool userInitiated,
                              std::function<void(UserChoice)> reply) {
    close();
    reply_ = std::move(reply);
    version_ = version;
    notes_ = notes;
    emit contentChanged();
    shown_ = true;
    if (factory_) window_ = factory_(*this);
    if (!window_) return;
    if (QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window_->setPosition(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
    }
    window_->show();
    window_->raise();
    if (userInitiated || QGuiApplication::applicationState() == Qt::ApplicationActive) window_->requestActivate();
}

void UpdatePromptWindow::close() {
    reply_ = nullptr;
    dropWindow();
}

void UpdatePromptWindow::finish(UserChoice choice) {
    if (!reply_) return;
    auto reply = std::exchange(reply_, nullptr);
    dropWindow();
    reply(choice);
}

bool UpdatePromptWindow::bringToFront() {
    if (!window_) return false;
    window_->show();
    window_->raise();
    window_->requestActivate();
    return true;
}

// ---- The driver

VeltoUpdaterDriver::VeltoUpdaterDriver(std::unique_ptr<UserDriver> standard, std::unique_ptr<UpdatePromptWindow> prompt,
                                       QObject* parent)
    : QObject(parent), standard_(std::move(standard)), prompt_(std::move(prompt)) {}

VeltoUpdaterDriver::~VeltoUpdaterDriver() = default;

std::optional<QString> VeltoUpdaterDriver::releaseNotes(const std::optional<QString>& description) {
    if (!description) return std::nullopt;
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QString text = *description;
    text.remove(tags);
    return text.trimmed();
}

void VeltoUpdaterDriver::showUpdateFound(const UpdateItem& item, const UpdateState& state,
                                         std::function<void(UserChoice)> reply) {
    const NextCheck remembered = std::exchange(nextCheck, NextCheck::normal);
    if (state.stage != UpdateStage::notDownloaded || item.critical || item.informationOnly) {
        standard_->showUpdateFound(item, state, std::move(reply));
        return;
    }
    if (remembered == NextCheck::installNewest) {
        reply(UserChoice::install);
        return;
    }
    if (remembered == NextCheck::normal && state.userInitiated) standard_->dismissUpdateInstallation();
    const std::optional<QString> notes = releaseNotes(item.description);
    QPointer<VeltoUpdaterDriver> self(this);
    prompt_->show(item.displayVersion, notes, state.userInitiated, [self, reply = std::move(reply)](UserChoice choice) {
        if (choice == UserChoice::install) {
            if (self) self->recheckAfterDismiss = true;
            reply(UserChoice::dismiss);
            return;
        }
        reply(choice);
    });
}

void VeltoUpdaterDriver::showUpdateInFocus() {
    if (prompt_->bringToFront()) return;
    standard_->showUpdateInFocus();
}

void VeltoUpdaterDriver::dismissUpdateInstallation() {
    prompt_->close();
    standard_->dismissUpdateInstallation();
    const bool recheck = std::exchange(recheckAfterDismiss, false);
    nextCheck = recheck ? NextCheck::installNewest : NextCheck::normal;
    if (recheck && installNewest) installNewest();
}

void VeltoUpdaterDriver::showUserInitiatedUpdateCheck(std::function<void()> cancellation) {
    if (nextCheck != NextCheck::normal) return;
    standard_->showUserInitiatedUpdateCheck(std::move(cancellation));
}

void VeltoUpdaterDriver::showUpdateNotFound(const QString& error, std::function<void()> acknowledgement) {
    if (nextCheck == NextCheck::quiet) {
        acknowledgement();
        return;
    }
    QPointer<VeltoUpdaterDriver> self(this);
    QTimer::singleShot(0, this, [self, error, acknowledgement = std::move(acknowledgement)]() mutable {
        if (self) self->standard_->showUpdateNotFound(error, std::move(acknowledgement));
    });
}

void VeltoUpdaterDriver::showUpdaterError(const QString& error, std::function<void()> acknowledgement) {
    if (nextCheck == NextCheck::quiet) {
        acknowledgement();
        return;
    }
    QPointer<VeltoUpdaterDriver> self(this);
    QTimer::singleShot(0, this, [self, error, acknowledgement = std::move(acknowledgement)]() mutable {
        if (self) self->standard_->showUpdaterError(error, std::move(acknowledgement));
    });
}

void VeltoUpdaterDriver::showUpdateInstalledAndRelaunched(bool relaunched, std::function<void()> acknowledgement) {
    QPointer<VeltoUpdaterDriver> self(this);
    QTimer::singleShot(0, this, [self, relaunched, acknowledgement = std::move(acknowledgement)]() mutable {
        if (self) self->standard_->showUpdateInstalledAndRelaunched(relaunched, std::move(acknowledgement));
    });
}

void VeltoUpdaterDriver::showUpdatePermissionRequest(std::function<void(bool)> reply) {
    standard_->showUpdatePermissionRequest(std::move(reply));
}
void VeltoUpdaterDriver::showUpdateReleaseNotes(const QByteArray& data) { standard_->showUpdateReleaseNotes(data); }
void VeltoUpdaterDriver::showUpdateReleaseNotesFailedToDownload(const QString& error) {
    standard_->showUpdateReleaseNotesFailedToDownload(error);
}
void VeltoUpdaterDriver::showDownloadInitiated(std::function<void()> cancellation) {
    standard_->showDownloadInitiated(std::move(cancellation));
}
void VeltoUpdaterDriver::showDownloadDidReceiveExpectedContentLength(qint64 length) {
    standard_->showDownloadDidReceiveExpectedContentLength(length);
}
void VeltoUpdaterDriver::showDownloadDidReceiveData(qint64 length) { standard_->showDownloadDidReceiveData(length); }
void VeltoUpdaterDriver::showDownloadDidStartExtractingUpdate() { standard_->showDownloadDidStartExtractingUpdate(); }
void VeltoUpdaterDriver::showExtractionReceivedProgress(double fraction) { standard_->showExtractionReceivedProgress(fraction); }
void VeltoUpdaterDriver::showReadyToInstallAndRelaunch(std::function<void(UserChoice)> reply) {
    standard_->showReadyToInstallAndRelaunch(std::move(reply));
}
void VeltoUpdaterDriver::showInstallingUpdate(bool applicationTerminated, std::function<void()> retryTerminatingApplication) {
    standard_->showInstallingUpdate(applicationTerminated, std::move(retryTerminatingApplication));
}

}  // namespace velto::app::updates
