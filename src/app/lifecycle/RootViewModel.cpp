#include "app/lifecycle/RootViewModel.h"

#include "core/Preferences.h"
#include "core/Strings.h"
#include "permissions/PermissionCenter.h"

namespace velto::app::lifecycle {

RootViewModel::RootViewModel(Ports ports, permissions::PermissionCenter& permissions, core::Preferences& preferences, QObject* parent)
    : QObject(parent), ports_(std::move(ports)), permissions_(permissions), preferences_(preferences) {
    connect(&permissions_, &permissions::PermissionCenter::reviewRequestedChanged, this, [this] {
        if (permissions_.reviewRequested()) showPermissions_ = true;
        refresh();
    });
    connect(&permissions_, &permissions::PermissionCenter::hasCompletedReviewChanged, this, &RootViewModel::refresh);
    connect(&permissions_, &permissions::PermissionCenter::essentialsGrantedChanged, this, &RootViewModel::refresh);
    if (const QString setAside = ports_.databaseSetAside ? ports_.databaseSetAside() : QString(); !setAside.isEmpty())
        databaseNotice_ = core::strings::format("mac.database.set_aside.message", {setAside});
    refresh();
}

RootViewModel::Screen RootViewModel::decide() const {
    const AccountStatus status = ports_.status ? ports_.status() : AccountStatus::signedOut;
    if (status == AccountStatus::loading) return Screen::progress;
    if (status == AccountStatus::signedOut) return Screen::signIn;
    bool due = false;
    if (showPermissions_) due = *showPermissions_;
    else due = !permissions_.hasCompletedReview() && !permissions_.essentialsGranted();
    if (due) return Screen::permissions;
    return preferences_.boolValue(kReadinessReviewedKey).value_or(false) ? Screen::shell : Screen::readiness;
}

bool RootViewModel::singleSignOnSheet() const { return sheet_; }

QString RootViewModel::singleSignOnMessage() const {
    return ports_.singleSignOnMessage ? ports_.singleSignOnMessage().value_or(QString()) : QString();
}

void RootViewModel::refresh() {
    const Screen next = decide();
    // Once on screen, the review stays until the user continues, even when the permissions are
    // granted in the meantime.
    if (next == Screen::permissions) showPermissions_ = true;
    if (next != screen_) {
        screen_ = next;
        emit screenChanged();
    }
    const bool signedIn = ports_.status && ports_.status() == AccountStatus::signedIn;
    const bool sheet = signedIn && ports_.singleSignOnMessage && ports_.singleSignOnMessage().has_value();
    if (sheet != sheet_) {
        sheet_ = sheet;
        emit singleSignOnChanged();
    }
}

void RootViewModel::appeared() {
    if (ports_.installOpenMainWindow) ports_.installOpenMainWindow(ports_.openMainWindow);
}

void RootViewModel::continueFromPermissions() {
    showPermissions_ = false;
    permissions_.completeReview();
    refresh();
}

void RootViewModel::continueFromReadiness() {
    preferences_.setValue(kReadinessReviewedKey, true);
    refresh();
}

void RootViewModel::closeSingleSignOnSheet() {
    if (ports_.dismissSingleSignOn) ports_.dismissSingleSignOn();
    refresh();
}

void RootViewModel::dismissDatabaseNotice() {
    if (databaseNotice_.isEmpty()) return;
    databaseNotice_.clear();
    emit databaseNoticeChanged();
}

void RootViewModel::showLinkNotice(const QString& notice) {
    if (linkNotice_ == notice) return;
    linkNotice_ = notice;
    emit linkNoticeChanged();
}

void RootViewModel::dismissLinkNotice() {
    if (linkNotice_.isEmpty()) return;
    linkNotice_.clear();
    emit linkNoticeChanged();
}

void RootViewModel::becameActive() {
    if (ports_.status && ports_.status() == AccountStatus::signedIn && ports_.refreshSignedIn) ports_.refreshSignedIn();
    if (ports_.refreshPermissions) ports_.refreshPermissions();
}

}  // namespace velto::app::lifecycle
