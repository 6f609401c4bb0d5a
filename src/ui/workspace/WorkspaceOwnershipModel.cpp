#include "ui/workspace/WorkspaceOwnershipModel.h"

#include "api/APIError.h"
#include "ui/workspace/WorkspaceTaskSupport.h"
#include "workspace/WorkspaceDirectory.h"
#include "core/Strings.h"

#include <QLoggingCategory>

namespace velto::ui::workspace {

Q_LOGGING_CATEGORY(lcOwnership, "velto.workspace.ownership")

namespace {

QString currentWorkspaceId(const accounts::AccountStore& store) {
    const auto state = store.state();
    return state && state->organization ? state->organization->id : QString();
}

}  // namespace

// ---- New owner picker

NewOwnerPickerModel::NewOwnerPickerModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder,
                                         WorkspaceOwnershipModel* rows, QString workspaceId, QString workspace,
                                         core::Clock* clock, QObject* parent)
    : QObject(parent), store_(store), recorder_(recorder), rows_(rows), workspaceId_(std::move(workspaceId)),
      workspace_(std::move(workspace)), clock_(clock ? clock : &core::Clock::system()) {}

void NewOwnerPickerModel::setQuery(const QString& text) {
    if (text == query_) return;
    query_ = text;
    emit changed();
    if (shown_) startSearch();
}

std::vector<api::OrganizationMember> NewOwnerPickerModel::candidates() const {
    std::vector<api::OrganizationMember> out;
    if (!people_) return out;
    const auto state = store_.state();
    const QString me = state ? state->user.id : QString();
    for (const auto& p : *people_)
        if (p.userId != me && p.membershipId) out.push_back(p);
    return out;
}

QVariantList NewOwnerPickerModel::candidatesList() const {
    QVariantList rows;
    int index = 0;
    for (const auto& p : candidates()) {
        const QString name = p.displayName();
        const QString email = p.email.value_or(QString());
        rows.append(QVariantMap{{QStringLiteral("index"), index++},
                                {QStringLiteral("id"), *p.membershipId},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("email"), !email.isEmpty() && email != name ? email : QString()}});
    }
    return rows;
}

QString NewOwnerPickerModel::emptyText() const {
    if (loadFailure_) return *loadFailure_;
    return core::strings::text(query_.isEmpty() ? "mac.settings.ownership.no_one" : "mac.folders.people.no_matches");
}

QString NewOwnerPickerModel::confirmTitle() const {
    return core::strings::format("mac.settings.ownership.confirm_title",
                           {newOwner_ ? newOwner_->displayName() : QString(), workspace_});
}

QString NewOwnerPickerModel::confirmMessage() const {
    return core::strings::format("mac.settings.ownership.confirm_message", {newOwner_ ? newOwner_->displayName() : QString()});
}

void NewOwnerPickerModel::appear() {
    if (shown_) return;
    shown_ = true;
    startSearch();
}

void NewOwnerPickerModel::disappear() {
    shown_ = false;
    searchTask_.advance();
}

void NewOwnerPickerModel::startSearch() { runSearch(this, searchTask_.advance()); }

QCoro::Task<void> NewOwnerPickerModel::runSearch(QPointer<NewOwnerPickerModel> self, core::Generation::Token task) {
    const QString query = self->query_;
    if (!query.isEmpty()) {
        co_await self->clock_->sleep(kSearchQuiet);
        if (!self || !self->searchTask_.isCurrent(task)) co_return;
    }
    std::optional<std::vector<api::OrganizationMember>> answer;
    std::exception_ptr failure;
    try {
        const velto::workspace::WorkspaceDirectory directory(self->store_);
        auto request = directory.searchMembers(query);
        answer = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->searchTask_.isCurrent(task) || currentWorkspaceId(self->store_) != self->workspaceId_) co_return;
    if (answer) {
        self->people_ = std::move(*answer);
        self->loadFailure_.reset();
    } else {
        self->people_ = std::vector<api::OrganizationMember>{};
        self->loadFailure_ = detail::describe(failure);
    }
    emit self->changed();
}

void NewOwnerPickerModel::choose(int index) {
    const auto list = candidates();
    if (working_ || index < 0 || size_t(index) >= list.size()) return;
    newOwner_ = list[size_t(index)];
    emit changed();
}

void NewOwnerPickerModel::cancelChoice() {
    if (!newOwner_) return;
    newOwner_.reset();
    emit changed();
}

void NewOwnerPickerModel::confirm() {
    if (!newOwner_) return;
    auto member = *newOwner_;
    newOwner_.reset();
    emit changed();
    detail::detached(transfer(std::move(member)));
}

void NewOwnerPickerModel::cancel() { emit dismissed(); }

QCoro::Task<void> NewOwnerPickerModel::transfer(api::OrganizationMember member) {
    if (!member.membershipId) co_return;
    if ((recorder_ && recorder_->isBusy()) || currentWorkspaceId(store_) != workspaceId_ || workspaceId_.isEmpty() ||
        !store_.workspaceTransferAction()) {
        emit dismissed();
        co_return;
    }
    QPointer<NewOwnerPickerModel> self(this);
    // The rows outlive a picker closed while the transfer runs; they still hear of its failure.
    QPointer<WorkspaceOwnershipModel> rows = rows_;
    working_ = true;
    if (rows) rows->setFailure(std::nullopt);
    emit changed();
    std::optional<QString> failure;
    try {
        co_await store_.transferWorkspace(*member.membershipId);
    } catch (...) {
        failure = detail::describe(std::current_exception());
        qCInfo(lcOwnership, "The workspace was not handed over");
    }
    if (failure && rows) rows->setFailure(failure);
    if (!self) co_return;
    working_ = false;
    emit changed();
    emit dismissed();
}

// ---- Delete sheet

DeleteWorkspaceModel::DeleteWorkspaceModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder,
                                           const WaitingUploads* uploads, WorkspaceOwnershipModel* rows,
                                           QString workspaceId, QString workspace, QObject* parent)
    : QObject(parent), store_(store), recorder_(recorder), uploads_(uploads), rows_(rows),
      workspaceId_(std::move(workspaceId)), workspace_(std::move(workspace)) {
    waiting_ = rows ? rows->waitingMeetings(workspaceId_) : 0;
}

void DeleteWorkspaceModel::setTyped(const QString& text) {
    if (working_ || text == typed_) return;
    typed_ = text;
    emit changed();
}

QString DeleteWorkspaceModel::title() const { return core::strings::format("mac.settings.ownership.delete_title", {workspace_}); }

QString DeleteWorkspaceModel::label() const { return core::strings::format("mac.settings.ownership.delete_label", {workspace_}); }

QString DeleteWorkspaceModel::waitingText() const {
    return waiting_ > 0 ? core::strings::format("mac.settings.ownership.delete_uploading", waiting_) : QString();
}

void DeleteWorkspaceModel::deleteWorkspace() { detail::detached(deleteNow()); }

void DeleteWorkspaceModel::cancel() {
    if (!working_) emit dismissed();
}

QCoro::Task<void> DeleteWorkspaceModel::deleteNow() {
    if (working_) co_return;
    const bool busy = recorder_ && recorder_->isBusy();
    const bool fresh = rows_ && rows_->waitingMeetings(workspaceId_) == 0;
    if (busy || workspaceId_.isEmpty() || currentWorkspaceId(store_) != workspaceId_ || !store_.workspaceDeleteAction() || !fresh ||
        !nameMatches()) {
        emit dismissed();
        co_return;
    }
    QPointer<DeleteWorkspaceModel> self(this);
    QPointer<WorkspaceOwnershipModel> rows = rows_;
    working_ = true;
    if (rows) rows->setFailure(std::nullopt);
    emit changed();
    std::optional<QString> failure;
    try {
        co_await store_.deleteWorkspace(typed_);
    } catch (...) {
        failure = detail::describe(std::current_exception());
        qCInfo(lcOwnership, "The workspace was not deleted");
    }
    if (failure && rows) rows->setFailure(failure);
    if (!self) co_return;
    working_ = false;
    emit changed();
    emit dismissed();
}

// ---- The rows

WorkspaceOwnershipModel::WorkspaceOwnershipModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder,
                                                 const WaitingUploads* uploads, core::Clock* clock, QObject* parent)
    : QObject(parent), store_(store), recorder_(recorder), uploads_(uploads), clock_(clock), seenId_(currentWorkspaceId(store)) {
    connect(&store_, &accounts::AccountStore::statusChanged, this, &WorkspaceOwnershipModel::accountStateChanged);
    if (recorder_)
        connect(recorder_, &ui::shell::CaptureRecorder::changed, this, &WorkspaceOwnershipModel::recorderChanged);
}

WorkspaceOwnershipModel::~WorkspaceOwnershipModel() = default;

QString WorkspaceOwnershipModel::workspaceId() const { return currentWorkspaceId(store_); }

QString WorkspaceOwnershipModel::workspaceName() const {
    const auto state = store_.state();
    return state && state->organization ? state->organization->name : QString();
}

void WorkspaceOwnershipModel::setFailure(std::optional<QString> message) {
    if (message == failure_) return;
    failure_ = std::move(message);
    emit changed();
}

int WorkspaceOwnershipModel::waitingMeetings(const QString& organizationId) const {
    return uploads_ ? uploads_->waitingMeetings(organizationId) : 0;
}

void WorkspaceOwnershipModel::appear() {
    seenId_ = currentWorkspaceId(store_);
    closePicker();
    closeDelete();
    setFailure(std::nullopt);
}

void WorkspaceOwnershipModel::openPicker() {
    if (picker_) return;
    auto* picker = new NewOwnerPickerModel(store_, recorder_, this, workspaceId(), workspaceName(), clock_, this);
    picker_ = picker;
    connect(picker, &NewOwnerPickerModel::dismissed, this, [this, picker] {
        if (picker_ == picker) closePicker();
    });
    emit changed();
}

void WorkspaceOwnershipModel::closePicker() {
    if (!picker_) return;
    auto* picker = picker_.data();
    picker_ = nullptr;
    picker->disappear();
    // A transfer under way keeps its own hold on the rows; the picker goes once it is drawn off.
    picker->deleteLater();
    emit changed();
}

void WorkspaceOwnershipModel::openDelete() {
    if (deleteSheet_) return;
    auto* sheet = new DeleteWorkspaceModel(store_, recorder_, uploads_, this, workspaceId(), workspaceName(), this);
    deleteSheet_ = sheet;
    connect(sheet, &DeleteWorkspaceModel::dismissed, this, [this, sheet] {
        if (deleteSheet_ == sheet) closeDelete();
    });
    emit changed();
}

void WorkspaceOwnershipModel::closeDelete() {
    if (!deleteSheet_) return;
    auto* sheet = deleteSheet_.data();
    deleteSheet_ = nullptr;
    sheet->deleteLater();
    emit changed();
}

void WorkspaceOwnershipModel::accountStateChanged() {
    const QString id = currentWorkspaceId(store_);
    emit accountChanged();
    if (id == seenId_) return;
    seenId_ = id;
    closePicker();
    closeDelete();
    setFailure(std::nullopt);
}

}  // namespace velto::ui::workspace
