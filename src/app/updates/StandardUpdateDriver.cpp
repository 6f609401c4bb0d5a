#include "app/updates/StandardUpdateDriver.h"

#include "app/updates/VeltoUpdaterDriver.h"
#include "core/AppStrings.h"
#include "core/Strings.h"

namespace velto::app::updates {

namespace {
QString text(const char* key) { return core::strings::text(key); }
}  // namespace

StandardUpdateDriver::StandardUpdateDriver(WindowFactory factory, QObject* parent)
    : QObject(parent), factory_(std::move(factory)) {}

StandardUpdateDriver::~StandardUpdateDriver() {
    clearAnswers();
    if (window_) window_->close();
}

QString StandardUpdateDriver::phaseName() const {
    static const char* const names[] = {"none", "permission", "checking", "found", "downloading",
                                        "extracting", "ready", "installing", "message"};
    return QString::fromLatin1(names[int(phase_)]);
}

void StandardUpdateDriver::clearAnswers() {
    choice_ = nullptr;
    permission_ = nullptr;
    cancel_ = nullptr;
    acknowledge_ = nullptr;
}

void StandardUpdateDriver::enter(Phase phase, QString title, QString message, double progress) {
    phase_ = phase;
    title_ = std::move(title);
    message_ = std::move(message);
    progress_ = progress;
    emit changed();
}

void StandardUpdateDriver::present(bool activate) {
    if (!window_ && factory_) window_ = factory_(*this);
    if (!window_) return;
    window_->show();
    window_->raise();
    if (activate) window_->requestActivate();
}

void StandardUpdateDriver::accept() {
    if (auto reply = std::exchange(choice_, nullptr)) {
        reply(UserChoice::install);
    } else if (auto allow = std::exchange(permission_, nullptr)) {
        allow(true);
    } else if (auto ok = std::exchange(acknowledge_, nullptr)) {
        enter(Phase::none, {}, {});
        if (window_) window_->hide();
        ok();
    }
}

void StandardUpdateDriver::decline() {
    if (auto reply = std::exchange(choice_, nullptr)) {
        reply(UserChoice::dismiss);
    } else if (auto deny = std::exchange(permission_, nullptr)) {
        deny(false);
    } else if (auto cancel = std::exchange(cancel_, nullptr)) {
        cancel();
    } else if (auto ok = std::exchange(acknowledge_, nullptr)) {
        enter(Phase::none, {}, {});
        if (window_) window_->hide();
        ok();
    }
}

void StandardUpdateDriver::skip() {
    if (!canSkip_) return;
    if (auto reply = std::exchange(choice_, nullptr)) reply(UserChoice::skip);
}

void StandardUpdateDriver::showUpdateFound(const UpdateItem& item, const UpdateState& state,
                                           std::function<void(UserChoice)> reply) {
    clearAnswers();
    choice_ = std::move(reply);
    canSkip_ = !item.critical;
    QString body = VeltoUpdaterDriver::releaseNotes(item.description).value_or(QString());
    if (body.isEmpty()) body = text("mac.update.prompt.body");
    enter(Phase::found, core::AppStrings::updatePromptTitle(item.displayVersion), body);
    present(state.userInitiated);
}

void StandardUpdateDriver::showUpdateInFocus() {
    if (phase_ != Phase::none) present(true);
}

void StandardUpdateDriver::dismissUpdateInstallation() {
    clearAnswers();
    enter(Phase::none, {}, {});
    if (window_) window_->hide();
}

void StandardUpdateDriver::showUpdatePermissionRequest(std::function<void(bool)> reply) {
    clearAnswers();
    permission_ = std::move(reply);
    enter(Phase::permission, text("mac.update.standard.permission_title"), text("mac.update.standard.permission_body"));
    present(true);
}

void StandardUpdateDriver::showUserInitiatedUpdateCheck(std::function<void()> cancellation) {
    clearAnswers();
    cancel_ = std::move(cancellation);
    enter(Phase::checking, text("mac.update.standard.checking"), {});
    present(true);
}

void StandardUpdateDriver::showUpdateReleaseNotes(const QByteArray& data) {
    if (phase_ != Phase::found) return;
    message_ = VeltoUpdaterDriver::releaseNotes(QString::fromUtf8(data)).value_or(message_);
    emit changed();
}

void StandardUpdateDriver::showUpdateReleaseNotesFailedToDownload(const QString&) {}

void StandardUpdateDriver::showUpdateNotFound(const QString& error, std::function<void()> acknowledgement) {
    clearAnswers();
    acknowledge_ = std::move(acknowledgement);
    enter(Phase::message, text("mac.update.standard.up_to_date_title"), error);
    present(true);
}

void StandardUpdateDriver::showUpdaterError(const QString& error, std::function<void()> acknowledgement) {
    clearAnswers();
    acknowledge_ = std::move(acknowledgement);
    enter(Phase::message, text("mac.update.standard.error_title"), error);
    present(true);
}

void StandardUpdateDriver::showDownloadInitiated(std::function<void()> cancellation) {
    clearAnswers();
    cancel_ = std::move(cancellation);
    expected_ = 0;
    received_ = 0;
    enter(Phase::downloading, text("mac.update.standard.downloading"), {}, -1);
    present(false);
}

void StandardUpdateDriver::showDownloadDidReceiveExpectedContentLength(qint64 length) {
    expected_ = length;
    progress_ = expected_ > 0 ? 0 : -1;
    emit changed();
}

void StandardUpdateDriver::showDownloadDidReceiveData(qint64 length) {
    received_ += length;
    if (expected_ > 0) progress_ = std::min(1.0, double(received_) / double(expected_));
    emit changed();
}

void StandardUpdateDriver::showDownloadDidStartExtractingUpdate() {
    cancel_ = nullptr;
    enter(Phase::extracting, text("mac.update.standard.extracting"), {}, 0);
}

void StandardUpdateDriver::showExtractionReceivedProgress(double fraction) {
    progress_ = std::clamp(fraction, 0.0, 1.0);
    emit changed();
}

void StandardUpdateDriver::showReadyToInstallAndRelaunch(std::function<void(UserChoice)> reply) {
    clearAnswers();
    choice_ = std::move(reply);
    canSkip_ = false;
    enter(Phase::ready, text("mac.update.standard.ready_title"), text("mac.update.standard.ready_body"));
    present(true);
}

void StandardUpdateDriver::showInstallingUpdate(bool, std::function<void()>) {
    clearAnswers();
    enter(Phase::installing, text("mac.update.standard.installing"), {});
}

void StandardUpdateDriver::showUpdateInstalledAndRelaunched(bool, std::function<void()> acknowledgement) {
    clearAnswers();
    acknowledge_ = std::move(acknowledgement);
    enter(Phase::message, text("mac.update.standard.installed_title"), {});
    present(false);
}

}  // namespace velto::app::updates
