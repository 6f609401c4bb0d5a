// The title row's actions of a workspace meeting's page: the share menu with its link copies and
// the link sheet, the more menu with the filing sheet and the deletion after its confirmation.
#include "ui/workspace/WorkspaceMeetingPageModel.h"

#include "api/APIError.h"
#include "core/AppStrings.h"
#include "core/Clock.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "folders/WorkspaceMeetings.h"
#include "ui/kit/TextClipboard.h"
#include "ui/shell/AppRouter.h"
#include "ui/workspace/WorkspaceFilingModel.h"
#include "ui/workspace/WorkspaceTaskSupport.h"

#include <QLoggingCategory>
#include <algorithm>

namespace velto::ui::workspace {

Q_LOGGING_CATEGORY(lcWorkspaceActions, "velto.workspace.actions")

namespace {
using Scope = api::MeetingShareLink::Scope;
constexpr std::chrono::milliseconds kCopiedMark{3000};
}  // namespace

// ---- What the menus show

QString WorkspaceMeetingPageModel::shareMenuLabel() const {
    if (linkCopied_) return core::strings::text("mac.share.links.copied");
    if (copyingLink_) return core::strings::text("mac.share.links.copying");
    return core::strings::text("mac.share.menu");
}

QString WorkspaceMeetingPageModel::shareMenuSymbol() const {
    return linkCopied_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("link");
}

int WorkspaceMeetingPageModel::activeLinkCount() const {
    return int(std::count_if(shareLinks_.begin(), shareLinks_.end(), [](const auto& l) { return l.isActive(); }));
}

QString WorkspaceMeetingPageModel::deleteTitle() const {
    return core::AppStrings::workspaceDetailActionsDeleteTitle(displayedTitle());
}

ui::kit::TextClipboard& WorkspaceMeetingPageModel::clipboard() const {
    return services_.clipboard ? *services_.clipboard : ui::kit::SystemClipboard::shared();
}

// ---- The sheets and the dialog

void WorkspaceMeetingPageModel::setManagingLinks(bool value) {
    if (value == managingLinks_) return;
    managingLinks_ = value;
    emit presentationChanged();
    // The sheet may have turned links off or copied them: the menu reads them again.
    if (!value) detail::detached(loadShareLinks());
}

void WorkspaceMeetingPageModel::setFiling(bool value) {
    if (value == filing_) return;
    filing_ = value;
    // A sheet whose change still runs finishes it on its own; it goes with the page.
    if (filingSheet_ && !filingSheet_->working()) filingSheet_->deleteLater();
    filingSheet_ = nullptr;
    if (value) {
        auto* sheet = new WorkspaceFilingModel(services_.client, services_.folders, meetingId_, displayedTitle(),
                                               meeting_.seriesUid, services_.connectivity, this);
        connect(sheet, &WorkspaceFilingModel::dismissed, this, [this, sheet] {
            if (filingSheet_ == sheet) setFiling(false);
        });
        filingSheet_ = sheet;
    }
    emit presentationChanged();
}

void WorkspaceMeetingPageModel::setConfirmsDelete(bool value) {
    if (value == confirmsDelete_) return;
    confirmsDelete_ = value;
    emit presentationChanged();
}

// ---- Share links

void WorkspaceMeetingPageModel::copyShareLink(int scope) {
    if (scope < 0 || scope > 2) return;
    detail::detached(copyLink(static_cast<Scope>(scope)));
}

QCoro::Task<void> WorkspaceMeetingPageModel::loadShareLinks(std::optional<core::Generation::Token> showing) {
    if (!allows(QStringLiteral("share")) || !service_.connected()) co_return;
    const QPointer<WorkspaceMeetingPageModel> self(this);
    const auto service = service_;
    try {
        auto request = service.shareLinks(meetingId_, loadsStop_->follower());
        auto links = co_await request;
        if (!self || !stillShowing(showing)) co_return;
        shareLinks_ = std::move(links);
        emit shareChanged();
    } catch (const api::RequestCancelled&) {
        // The page went.
    } catch (const std::exception& error) {
        qCInfo(lcWorkspaceActions) << "the meeting's share links did not load:" << error.what();
    }
}

QCoro::Task<void> WorkspaceMeetingPageModel::copyLink(Scope scope) {
    if (copyingLink_) co_return;
    const QPointer<WorkspaceMeetingPageModel> self(this);
    const auto service = service_;
    copyingLink_ = true;
    emit shareChanged();
    const auto stop = [this](std::optional<QString> notice) {
        if (notice) setNotice(std::move(notice));
        copyingLink_ = false;
        emit shareChanged();
    };
    std::vector<api::MeetingShareLink> fresh;
    try {
        auto request = service.shareLinks(meetingId_);
        fresh = co_await request;
    } catch (...) {
        const auto failure = std::current_exception();
        if (self) stop(detail::describe(failure));
        co_return;
    }
    if (!self) co_return;
    std::optional<api::MeetingShareLink> taken = velto::workspace::WorkspaceMeetingService::reusableLink(fresh, scope);
    if (!taken) {
        try {
            auto request = service.createLink(meetingId_, scope);
            taken = co_await request;
        } catch (...) {
            const auto failure = std::current_exception();
            if (self) stop(detail::describe(failure));
            co_return;
        }
        if (!self) co_return;
    }
    if (!taken->url) {
        stop(core::strings::text("mac.export.share.no_web_address"));
        co_return;
    }
    auto& board = clipboard();
    board.clear();
    if (!board.putText(taken->url->toString(QUrl::FullyEncoded))) {
        stop(std::nullopt);
        co_return;
    }
    diagnostics::analytics::trackMeetingShared();
    std::erase_if(fresh, [&](const auto& link) { return link.id == taken->id; });
    fresh.push_back(*taken);
    shareLinks_ = std::move(fresh);
    linkCopied_ = true;
    setNotice(std::nullopt);
    detail::detached(resetLinkCopied(copiedReset_.advance()));
    stop(std::nullopt);
}

QCoro::Task<void> WorkspaceMeetingPageModel::resetLinkCopied(core::Generation::Token reset) {
    const QPointer<WorkspaceMeetingPageModel> self(this);
    co_await clock().sleep(kCopiedMark);
    if (!self || !copiedReset_.isCurrent(reset)) co_return;
    linkCopied_ = false;
    emit shareChanged();
}

// ---- Deletion

void WorkspaceMeetingPageModel::confirmDelete() {
    setConfirmsDelete(false);
    detail::detached(deleteMeeting());
}

QCoro::Task<void> WorkspaceMeetingPageModel::deleteMeeting() {
    const QPointer<WorkspaceMeetingPageModel> self(this);
    const QString id = meetingId_;
    const QPointer<folders::WorkspaceMeetings> meetings = services_.meetings;
    const QPointer<ui::shell::AppRouter> router = services_.router;
    try {
        const auto service = service_;
        auto request = service.deleteMeeting(id);
        co_await request;
    } catch (...) {
        const auto failure = std::current_exception();
        if (self) setNotice(detail::describe(failure));
        co_return;
    }
    if (meetings) meetings->remove(id);
    if (router) router->goBack();
}

}  // namespace velto::ui::workspace
