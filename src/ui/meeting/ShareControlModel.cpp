#include "ui/meeting/ShareControlModel.h"

#include "core/Strings.h"


namespace velto::ui::meeting {

using store::model::StoredMeeting;

QString exportFormatTitle(ExportFormat format) {
    switch (format) {
    case ExportFormat::markdown: return core::strings::appText("mac.export.format.markdown");
    case ExportFormat::plainText: return core::strings::appText("mac.export.format.plain_text");
    case ExportFormat::pdf: return core::strings::appText("mac.export.format.pdf");
    }
    return {};
}

ShareControlModel::ShareControlModel(QObject* parent) : QObject(parent) {}

void ShareControlModel::setSharing(MeetingSharingPort* sharing) {
    if (sharing == sharing_) return;
    disconnect(sharingConnection_);
    sharing_ = sharing;
    if (sharing) sharingConnection_ = connect(sharing, &MeetingSharingPort::stateChanged, this, &ShareControlModel::notify);
    notify();
}

void ShareControlModel::setPostingTargets(const PostingTargets* targets) {
    targets_ = targets;
    notify();
}

void ShareControlModel::setMeeting(const StoredMeeting& meeting) {
    if (meeting == meeting_) return;
    meeting_ = meeting;
    notify();
}

void ShareControlModel::setAccess(const accounts::MeetingAccess& access) {
    if (access == access_) return;
    access_ = access;
    notify();
}

void ShareControlModel::setHasNote(bool hasNote) {
    if (hasNote == hasNote_) return;
    hasNote_ = hasNote;
    notify();
}

void ShareControlModel::notify() { emit changed(); }

bool ShareControlModel::isCloud() const { return sharing_ && sharing_->isCloudMeeting(meeting_); }

bool ShareControlModel::usesLinkDropdown() const { return isCloud() && sharingAllowed(); }

QString ShareControlModel::linkLabel() const {
    if (sharing_ && sharing_->copied()) return core::strings::appText("mac.share.links.copied");
    if (sharing_ && sharing_->busy()) return core::strings::appText("mac.share.links.copying");
    return core::strings::appText("mac.share.menu");
}

QString ShareControlModel::linkSymbol() const {
    return sharing_ && sharing_->copied() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("link");
}

bool ShareControlModel::linkEnabled() const { return isPublished() && !(sharing_ && sharing_->busy()); }

QString ShareControlModel::linkHelp() const {
    return core::strings::appText(isPublished() ? "mac.share.link.help" : "mac.share.pending_help");
}

QString ShareControlModel::fileHelp() const {
    if (access_.kind() == accounts::MeetingAccess::Kind::cloud) {
        const auto found = access_.actions().find(QStringLiteral("share"));
        if (found != access_.actions().end() && !found->second.available && found->second.message &&
            !found->second.message->isEmpty()) {
            return *found->second.message;
        }
    }
    return core::strings::appText("mac.share.file.help");
}

int ShareControlModel::activeLinkCount() const {
    if (!sharing_) return 0;
    int count = 0;
    for (const auto& link : sharing_->links(meeting_.id)) {
        if (link.isActive()) ++count;
    }
    return count;
}

bool ShareControlModel::showsSendRecap() const {
    return hasNote_ && targets_ && targets_->hasPostingTargets() && sendRecapAllowed();
}

QString ShareControlModel::failure() const {
    return sharing_ ? sharing_->failure().value_or(QString()) : QString();
}

bool ShareControlModel::hasFailure() const { return sharing_ && sharing_->failure().has_value(); }

QCoro::Task<> ShareControlModel::reloadLinks() {
    if (!sharing_) co_return;
    QPointer<MeetingSharingPort> sharing = sharing_;
    auto loading = sharing->loadLinks(meeting_);
    co_await loading;
}

void ShareControlModel::dropdownShown() { reloadLinks(); }

void ShareControlModel::copyLink(int scope) {
    if (!sharing_ || scope < 0 || scope > 2) return;
    sharing_->copyLink(meeting_, static_cast<ShareScope>(scope));
}

void ShareControlModel::manageLinks() {
    if (managingLinks_) return;
    managingLinks_ = true;
    notify();
}

void ShareControlModel::linksSheetClosed() {
    if (managingLinks_) {
        managingLinks_ = false;
        notify();
    }
    reloadLinks();
}

void ShareControlModel::sendRecap() {
    if (sendingRecap_) return;
    sendingRecap_ = true;
    notify();
}

void ShareControlModel::recapSheetClosed() {
    if (!sendingRecap_) return;
    sendingRecap_ = false;
    notify();
}

void ShareControlModel::shareFile() {
    if (sharing_) sharing_->shareFile(meeting_);
}

void ShareControlModel::dismissFailure() {
    if (sharing_) sharing_->clearFailure();
}

QString ShareControlModel::writtenFile() const {
    return sharing_ ? sharing_->writtenFile().value_or(QString()) : QString();
}

bool ShareControlModel::hasWrittenFile() const { return sharing_ && sharing_->writtenFile().has_value(); }

bool ShareControlModel::copyWrittenPath() {
    const QString path = writtenFile();
    return !path.isEmpty() && clipboard_ && kit::copyPlainText(*clipboard_, path);
}

void ShareControlModel::dismissWrittenFile() {
    if (sharing_) sharing_->clearWrittenFile();
}

}  // namespace velto::ui::meeting
