#include "export/views/ShareLinksSheetModel.h"

#include "api/APIError.h"
#include "core/Clock.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "export/ShareLinkService.h"
#include "export/views/ExportEnvironment.h"
#include "ui/kit/DateFormats.h"
#include "ui/meeting/ShareServices.h"

#include <QLocale>
#include <QVariantMap>

namespace velto::exporting::views {

namespace {
constexpr auto kCopiedFor = std::chrono::milliseconds(2000);
}

ShareLinksSheetModel::ShareLinksSheetModel(QObject* parent)
    : ShareLinksSheetModel(ExportEnvironment::shared().links(), ExportEnvironment::shared().clipboard(),
                           ExportEnvironment::shared().clock(), parent) {}

ShareLinksSheetModel::ShareLinksSheetModel(std::shared_ptr<ShareLinkService> service, ui::kit::TextClipboard* clipboard,
                                           core::Clock* clock, QObject* parent)
    : QObject(parent),
      service_(std::move(service)),
      clipboard_(clipboard ? clipboard : &ui::kit::SystemClipboard::shared()),
      clock_(clock ? clock : &core::Clock::system()) {}

ShareLinksSheetModel::~ShareLinksSheetModel() = default;

void ShareLinksSheetModel::setMeetingId(const QString& id) {
    if (id == meetingId_ || !meetingId_.isEmpty()) return;
    meetingId_ = id;
    emit meetingIdChanged();
    if (!id.isEmpty()) loadLinks();
}

std::vector<api::MeetingShareLink> ShareLinksSheetModel::activeLinks() const {
    std::vector<api::MeetingShareLink> out;
    for (const auto& link : links_)
        if (link.status == QStringLiteral("active")) out.push_back(link);
    return out;
}

const api::MeetingShareLink* ShareLinksSheetModel::find(const QString& id) const {
    for (const auto& link : links_)
        if (link.id == id) return &link;
    return nullptr;
}

QString ShareLinksSheetModel::scopeName(api::MeetingShareLink::Scope scope) {
    switch (scope) {
    case api::MeetingShareLink::Scope::note: return core::strings::appText("mac.share.link.copy_notes");
    case api::MeetingShareLink::Scope::transcript: return core::strings::appText("mac.share.link.copy_transcript");
    case api::MeetingShareLink::Scope::noteAndTranscript: return core::strings::appText("mac.share.link.copy_both");
    }
    return {};
}

QString ShareLinksSheetModel::copyLabel(const QString& linkId) const {
    return core::strings::appText(copied_ == linkId ? "mac.share.links.copied" : "mac.share.links.copy");
}

QVariantList ShareLinksSheetModel::rows() const {
    QVariantList out;
    for (const auto& link : activeLinks()) {
        QVariantMap row;
        row[QStringLiteral("id")] = link.id;
        row[QStringLiteral("scopeName")] = scopeName(link.scope);
        row[QStringLiteral("created")] = ui::kit::formats::abbreviatedDate(link.createdAt);
        row[QStringLiteral("canCopy")] = link.url.has_value() && !revoking_;
        row[QStringLiteral("copyLabel")] = copyLabel(link.id);
        out << row;
    }
    return out;
}

QCoro::Task<> ShareLinksSheetModel::loadLinks() {
    QPointer<ShareLinksSheetModel> self(this);
    loading_ = true;
    emit changed();
    if (!service_) {
        loading_ = false;
        failure_ = api::describeError(api::APIError::network(QStringLiteral("no service")));
        emit changed();
        co_return;
    }
    std::shared_ptr<ShareLinkService> service = service_;
    std::vector<api::MeetingShareLink> fetched;
    std::optional<QString> failure;
    try {
        auto fetching = service->shareLinks(meetingId_);
        fetched = co_await fetching;
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return;
    if (failure) {
        failure_ = failure;
    } else {
        links_ = std::move(fetched);
        failure_.reset();
    }
    loading_ = false;
    emit changed();
}

void ShareLinksSheetModel::copyURL(const QString& linkId) {
    const api::MeetingShareLink* link = find(linkId);
    if (!link || !link->url || revoking_) return;
    clipboard_->clear();
    if (!clipboard_->putText(link->url->toString(QUrl::FullyEncoded))) return;
    diagnostics::analytics::trackMeetingShared();
    copied_ = linkId;
    emit changed();
    clearCopiedLater(copyReset_.advance());
}

QCoro::Task<> ShareLinksSheetModel::clearCopiedLater(core::Generation::Token token) {
    QPointer<ShareLinksSheetModel> self(this);
    auto sleeping = clock_->sleep(kCopiedFor);
    co_await sleeping;
    if (!self || !self->copyReset_.isCurrent(token)) co_return;
    self->copied_.reset();
    emit self->changed();
}

void ShareLinksSheetModel::askTurnOff(const QString& linkId) {
    if (revoking_ || !find(linkId)) return;
    pending_ = linkId;
    emit changed();
}

void ShareLinksSheetModel::cancelTurnOff() {
    if (!pending_) return;
    pending_.reset();
    emit changed();
}

void ShareLinksSheetModel::confirmTurnOff() {
    if (!pending_) return;
    const QString id = *pending_;
    pending_.reset();
    emit changed();
    turnOff(id);
}

QCoro::Task<> ShareLinksSheetModel::turnOff(QString linkId) {
    if (revoking_ || !service_) co_return;
    QPointer<ShareLinksSheetModel> self(this);
    revoking_ = linkId;
    emit changed();
    // The call holds the service: a turn-off the user confirmed completes even if the sheet closes.
    std::shared_ptr<ShareLinkService> service = service_;
    std::optional<api::MeetingShareLink> returned;
    std::optional<QString> failure;
    try {
        auto deleting = service->deleteShareLink(linkId);
        returned = co_await deleting;
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return;
    if (returned) {
        for (auto& link : links_)
            if (link.id == returned->id) link = *returned;
        failure_.reset();
    } else {
        failure_ = failure;
    }
    revoking_.reset();
    emit changed();
}

}  // namespace velto::exporting::views
