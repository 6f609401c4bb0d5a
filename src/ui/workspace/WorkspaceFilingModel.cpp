#include "ui/workspace/WorkspaceFilingModel.h"

#include "api/APIError.h"
#include "core/AppStrings.h"
#include "core/Strings.h"
#include "folders/FolderStore.h"
#include "platform/network/Connectivity.h"
#include "ui/workspace/WorkspaceTaskSupport.h"

#include <QLoggingCategory>

namespace velto::ui::workspace {

Q_LOGGING_CATEGORY(lcWorkspaceFiling, "velto.workspace.filing")

WorkspaceFilingModel::WorkspaceFilingModel(std::shared_ptr<api::VeltoClient> client, folders::FolderStore* folders,
                                           QString meetingId, QString meetingTitle, std::optional<QString> seriesUid,
                                           platform::network::Connectivity* connectivity, QObject* parent)
    : QObject(parent), client_(std::move(client)), filing_(client_.get()), folders_(folders), meetingId_(std::move(meetingId)),
      meetingTitle_(std::move(meetingTitle)), seriesUid_(std::move(seriesUid)),
      connectivity_(connectivity ? connectivity : &platform::network::Connectivity::shared()) {
    connect(connectivity_, &platform::network::Connectivity::isOnlineChanged, this, &WorkspaceFilingModel::changed);
}

QString WorkspaceFilingModel::title() const { return core::AppStrings::workspaceDetailActionsFilingTitle(meetingTitle_); }

bool WorkspaceFilingModel::online() const { return connectivity_->isOnline(); }

const accounts::model::PolicyFeature& WorkspaceFilingModel::governing(const api::FolderFiling& row) {
    return row.contains ? row.remove : row.add;
}

bool WorkspaceFilingModel::isJoinRow(const api::FolderFiling& row) {
    return !row.contains && !row.add.available && row.add.isJoinAction();
}

QVariantList WorkspaceFilingModel::rowList() const {
    QVariantList out;
    if (!rows_) return out;
    const bool busy = working_.has_value();
    for (const auto& r : *rows_) {
        const auto& feature = governing(r);
        QString control = QStringLiteral("checkbox");
        bool enabled = feature.available && !busy && online();
        if (working_ == r.folderId) {
            control = QStringLiteral("progress");
        } else if (isJoinRow(r)) {
            control = QStringLiteral("join");
            enabled = !busy && online();
        }
        out.append(QVariantMap{
            {QStringLiteral("folderId"), r.folderId},
            {QStringLiteral("name"), r.displayName()},
            {QStringLiteral("audience"), r.audience.value_or(QString())},
            {QStringLiteral("message"), !feature.available ? feature.message.value_or(QString()) : QString()},
            {QStringLiteral("contains"), r.contains},
            {QStringLiteral("control"), control},
            {QStringLiteral("joinLabel"), r.add.action ? r.add.action->label : QString()},
            {QStringLiteral("enabled"), enabled},
        });
    }
    return out;
}

QString WorkspaceFilingModel::followBody() const {
    return follow_ ? core::AppStrings::foldersFollowBody(meetingTitle_, follow_->displayName()) : QString();
}

std::optional<api::FolderFiling> WorkspaceFilingModel::row(const QString& folderId) const {
    if (rows_)
        for (const auto& r : *rows_)
            if (r.folderId == folderId) return r;
    return std::nullopt;
}

void WorkspaceFilingModel::setWorking(std::optional<QString> folderId) {
    working_ = std::move(folderId);
    emit changed();
}

// ---- The sheet's lifetime

void WorkspaceFilingModel::appear() { detail::detached(loadFilings(sheet_.advance())); }

void WorkspaceFilingModel::disappear() {
    sheet_.advance();
    if (folders_) folders_->startRefresh();
}

// ---- Operations

QCoro::Task<void> WorkspaceFilingModel::loadFilings(std::optional<core::Generation::Token> sheet) {
    const QPointer<WorkspaceFilingModel> self(this);
    std::optional<std::vector<api::FolderFiling>> answer;
    try {
        auto request = filing_.foldersFor(meetingId_);
        answer = co_await request;
    } catch (const std::exception& error) {
        qCInfo(lcWorkspaceFiling) << "the folders for a meeting did not load:" << error.what();
    }
    if (!self || (sheet && !sheet_.isCurrent(*sheet))) co_return;
    if (answer) {
        rows_ = std::move(*answer);
    } else {
        rows_ = std::vector<api::FolderFiling>{};
        problem_ = core::strings::text("mac.workspace.detail.actions.filing_load_failed");
    }
    emit changed();
}

void WorkspaceFilingModel::toggleFiling(const QString& folderId) {
    if (auto r = row(folderId)) detail::detached(toggle(std::move(*r)));
}

QCoro::Task<void> WorkspaceFilingModel::toggle(api::FolderFiling row) {
    if (!governing(row).available || !online()) co_return;
    const QPointer<WorkspaceFilingModel> self(this);
    const bool filing = !row.contains;
    working_ = row.folderId;
    problem_.reset();
    emit changed();
    std::exception_ptr failure;
    try {
        auto request = filing_.setFiled(meetingId_, row.folderId, filing);
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        problem_ = detail::describe(failure);
    } else {
        co_await loadFilings();
        if (!self) co_return;
        // The service's follow feature decides whether the question comes, not the series.
        if (filing)
            if (auto reloaded = this->row(row.folderId); reloaded && reloaded->follow.available) follow_ = reloaded;
    }
    setWorking(std::nullopt);
}

void WorkspaceFilingModel::joinAndReload(const QString& folderId) {
    if (auto r = row(folderId)) detail::detached(join(std::move(*r)));
}

QCoro::Task<void> WorkspaceFilingModel::join(api::FolderFiling row) {
    const QPointer<WorkspaceFilingModel> self(this);
    working_ = row.folderId;
    problem_.reset();
    emit changed();
    std::exception_ptr failure;
    try {
        auto request = filing_.join(row.folderId);
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) problem_ = detail::describe(failure);
    else co_await loadFilings();
    if (!self) co_return;
    setWorking(std::nullopt);
}

void WorkspaceFilingModel::followSeries() {
    if (follow_) detail::detached(followSeries(*follow_));
}

void WorkspaceFilingModel::declineFollow() {
    if (!follow_) return;
    follow_.reset();
    emit changed();
}

QCoro::Task<void> WorkspaceFilingModel::followSeries(api::FolderFiling row) {
    const QPointer<WorkspaceFilingModel> self(this);
    follow_.reset();
    emit changed();
    std::optional<QString> uid = seriesUid_;
    if (!uid) {
        try {
            if (!filing_.connected()) co_return;
            auto request = filing_.meeting(meetingId_);
            const api::WorkspaceMeeting meeting = co_await request;
            uid = meeting.seriesUid;
        } catch (const std::exception& error) {
            qCInfo(lcWorkspaceFiling) << "the meeting's series did not load:" << error.what();
        }
        if (!self) co_return;
    }
    if (!uid || uid->isEmpty()) co_return;
    if (const QPointer<folders::FolderStore> store = folders_) {
        auto following = store->follow({row.folderId, row.displayName(), meetingTitle_, *uid});
        const bool followed = co_await following;
        if (!self) co_return;
        // The store keeps a failed follow in its own problem, which nothing shows while the sheet
        // covers the window: the sheet's line says it.
        if (!followed && store && store->problem()) {
            problem_ = store->problem();
            emit changed();
        }
    }
    co_await loadFilings();
}

}  // namespace velto::ui::workspace
