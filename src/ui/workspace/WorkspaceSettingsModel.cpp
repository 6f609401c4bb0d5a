#include "ui/workspace/WorkspaceSettingsModel.h"

#include "api/APIError.h"
#include "ui/workspace/WorkspaceTaskSupport.h"
#include "workspace/WorkspaceDirectory.h"
#include "core/Strings.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QTextBoundaryFinder>
#include <set>

namespace velto::ui::workspace {

Q_LOGGING_CATEGORY(lcWorkspaceSettings, "velto.workspace.settings")

WorkspaceSettingsModel::WorkspaceSettingsModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder,
                                               WaitingCounts waiting, core::Clock* clock, QObject* parent)
    : QObject(parent), store_(store), recorder_(recorder), waitingCounts_(std::move(waiting)),
      clock_(clock ? clock : &core::Clock::system()) {
    seenState_ = store_.state();
    connect(&store_, &accounts::AccountStore::statusChanged, this, &WorkspaceSettingsModel::accountStateChanged);
    connect(&store_, &accounts::AccountStore::workspacesChanged, this, &WorkspaceSettingsModel::changed);
    if (recorder_)
        connect(recorder_, &ui::shell::CaptureRecorder::changed, this, &WorkspaceSettingsModel::recorderChanged);
}

QString WorkspaceSettingsModel::initialOf(const QString& name) {
    if (name.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

std::optional<accounts::model::AccountState::Organization> WorkspaceSettingsModel::organization() const {
    const auto state = store_.state();
    return state ? state->organization : std::nullopt;
}

std::optional<QString> WorkspaceSettingsModel::currentId() const {
    const auto org = organization();
    return org ? std::optional<QString>(org->id) : std::nullopt;
}

QString WorkspaceSettingsModel::organizationId() const { return currentId().value_or(QString()); }

QString WorkspaceSettingsModel::organizationName() const {
    const auto org = organization();
    return org ? org->name : QString();
}

bool WorkspaceSettingsModel::isPersonal() const {
    const auto org = organization();
    return org && org->kind == QStringLiteral("personal");
}

bool WorkspaceSettingsModel::isTeam() const {
    const auto org = organization();
    return org && org->kind == QStringLiteral("team");
}

bool WorkspaceSettingsModel::canInvite() const {
    return isTeam() && canViewMembers() && store_.can(QStringLiteral("members.invite"));
}

std::vector<api::WorkspaceSummary> WorkspaceSettingsModel::otherWorkspaces() const {
    const auto current = currentId();
    std::vector<api::WorkspaceSummary> others;
    for (const auto& w : workspaceList_)
        if (!current || w.id != *current) others.push_back(w);
    return others;
}

QVariantList WorkspaceSettingsModel::otherWorkspacesList() const {
    QVariantList rows;
    for (const auto& w : otherWorkspaces()) {
        const auto found = waiting_.find(w.id);
        const int count = found == waiting_.end() ? 0 : found->second;
        rows.append(QVariantMap{{QStringLiteral("id"), w.id},
                                {QStringLiteral("name"), w.name},
                                {QStringLiteral("isPersonal"), w.isPersonal()},
                                {QStringLiteral("switchA11y"), core::strings::format("mac.settings.workspace.switch_a11y", {w.name})},
                                {QStringLiteral("waiting"), count > 0 ? core::strings::format("mac.settings.workspace.waiting", count)
                                                                      : QString()}});
    }
    return rows;
}

QVariantList WorkspaceSettingsModel::visibleMembersList() const {
    QVariantList rows;
    const size_t shown = std::min(members_.size(), size_t(std::max(visibleMemberCount_, 0)));
    for (size_t i = 0; i < shown; ++i) {
        const auto& m = members_[i];
        const QString name = m.displayName();
        rows.append(QVariantMap{{QStringLiteral("id"), m.id},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("email"), m.user.email},
                                {QStringLiteral("initial"), initialOf(name)},
                                {QStringLiteral("roles"), m.roleNames()}});
    }
    return rows;
}

bool WorkspaceSettingsModel::showsMoreButton() const {
    return loadedMemberQuery_ && *loadedMemberQuery_ == query_ && loadedMemberWorkspaceId_ == currentId() &&
           (size_t(visibleMemberCount_) < members_.size() || canLoadMore_);
}

void WorkspaceSettingsModel::setQuery(const QString& text) {
    if (text == query_) return;
    query_ = text;
    if (shown_ && hasOrganization()) {
        resetMembers();
        startMemberTask();
    }
    emit changed();
}

void WorkspaceSettingsModel::setRenaming(bool value) {
    if (value == renaming_) return;
    renaming_ = value;
    if (renameSheet_) renameSheet_->deleteLater();
    renameSheet_ = nullptr;
    if (value) {
        auto* sheet = new WorkspaceRenameModel(store_, organizationId(), organizationName(), this);
        connect(sheet, &WorkspaceRenameModel::dismissed, this, [this, sheet] {
            if (renameSheet_ == sheet) setRenaming(false);
        });
        renameSheet_ = sheet;
    }
    emit changed();
}

void WorkspaceSettingsModel::setInviting(bool value) {
    if (value == inviting_) return;
    inviting_ = value;
    if (inviteSheet_) inviteSheet_->deleteLater();
    inviteSheet_ = nullptr;
    if (value) {
        QPointer<WorkspaceSettingsModel> self(this);
        auto* sheet = new WorkspaceInviteModel(store_, organizationId(), organizationName(), [self](const QString& address) {
            if (self) self->noteInvitationSent(address);
        }, this);
        connect(sheet, &WorkspaceInviteModel::dismissed, this, [this, sheet] {
            if (inviteSheet_ == sheet) setInviting(false);
        });
        inviteSheet_ = sheet;
    }
    emit changed();
}

QString WorkspaceSettingsModel::invitationNotice() const {
    return invitationSent_ ? core::strings::format("mac.settings.workspace.invite_sent", {*invitationSent_}) : QString();
}

void WorkspaceSettingsModel::noteInvitationSent(const QString& address) {
    invitationSent_ = address;
    emit changed();
}

void WorkspaceSettingsModel::appear() {
    if (shown_) return;
    shown_ = true;
    seenState_ = store_.state();
    if (!hasOrganization()) return;
    startWorkspaceTask();
    startRoleTask();
    startMemberTask();
}

void WorkspaceSettingsModel::disappear() {
    shown_ = false;
    workspaceTask_.advance();
    roleTask_.advance();
    memberTask_.advance();
}

void WorkspaceSettingsModel::accountStateChanged() {
    const auto state = store_.state();
    const auto before = std::move(seenState_);
    seenState_ = state;
    emit accountChanged();
    if (!shown_) return;
    const auto orgOf = [](const std::optional<accounts::model::AccountState>& s) {
        return s && s->organization ? std::optional<QString>(s->organization->id) : std::nullopt;
    };
    const auto oldId = orgOf(before), newId = orgOf(state);
    if (!newId) {
        // Nothing is shown without an organisation: the keyed loads stop.
        workspaceTask_.advance();
        roleTask_.advance();
        memberTask_.advance();
        emit changed();
        return;
    }
    const bool idChanged = oldId != newId;
    if (idChanged) {
        setRenaming(false);
        setInviting(false);
        resetMembers();
        startWorkspaceTask();
        startMemberTask();
    }
    if (before != state) startRoleTask();
    const auto capsOf = [](const std::optional<accounts::model::AccountState>& s) {
        return s ? s->capabilities : std::nullopt;
    };
    if (!idChanged && capsOf(before) != capsOf(state) && isTeam() && canViewMembers())
        runDetached(loadMembers(false));
    emit changed();
}

QCoro::Task<void> WorkspaceSettingsModel::runDetached(QCoro::Task<void> task) { co_await std::move(task); }

void WorkspaceSettingsModel::startWorkspaceTask() { runWorkspaceTask(this, workspaceTask_.advance()); }

QCoro::Task<void> WorkspaceSettingsModel::runWorkspaceTask(QPointer<WorkspaceSettingsModel> self, core::Generation::Token task) {
    self->myRole_.reset();
    self->invitationSent_.reset();
    self->query_.clear();
    self->members_.clear();
    self->loadedMemberQuery_.reset();
    self->loadedMemberWorkspaceId_.reset();
    self->memberPage_ = 1;
    self->canLoadMore_ = false;
    self->visibleMemberCount_ = kStep;
    self->membersFailure_.reset();
    emit self->changed();
    co_await self->loadWorkspaceList(task);
}

void WorkspaceSettingsModel::retryWorkspaceList() { runDetached(loadWorkspaceList()); }

QCoro::Task<void> WorkspaceSettingsModel::loadWorkspaceList(std::optional<core::Generation::Token> task) {
    QPointer<WorkspaceSettingsModel> self(this);
    const auto noted = currentId();
    workspaceList_ = store_.workspaces();
    loadingWorkspaces_ = true;
    workspaceListFailure_.reset();
    waiting_ = waitingCounts_ ? waitingCounts_() : std::map<QString, int>{};
    emit changed();
    std::optional<std::vector<api::WorkspaceSummary>> answer;
    std::exception_ptr failure;
    try {
        const velto::workspace::WorkspaceDirectory directory(store_);
        auto request = directory.workspaces();
        answer = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->currentId() != noted) co_return;
    const bool live = !task || workspaceTask_.isCurrent(*task);
    if (live) {
        if (answer) workspaceList_ = std::move(*answer);
        else {
            workspaceListFailure_ = detail::describe(failure);
            qCInfo(lcWorkspaceSettings, "The workspace list did not load: %s", qPrintable(*workspaceListFailure_));
        }
    }
    loadingWorkspaces_ = false;
    emit changed();
}

void WorkspaceSettingsModel::switchTo(const QString& workspaceId) {
    for (const auto& w : workspaceList_)
        if (w.id == workspaceId) {
            runDetached(switchToWorkspace(w));
            return;
        }
}

QCoro::Task<void> WorkspaceSettingsModel::switchToWorkspace(api::WorkspaceSummary workspace) {
    if (meetingInProgress() || switching_ || currentId() == workspace.id) co_return;
    QPointer<WorkspaceSettingsModel> self(this);
    switching_ = workspace.id;
    switchFailure_.reset();
    emit changed();
    std::exception_ptr failure;
    try {
        co_await store_.switchWorkspace(workspace.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        switchFailure_ = core::strings::format("mac.settings.workspace.switch_failed", {detail::describe(failure)});
        qCInfo(lcWorkspaceSettings, "The switch of workspace failed");
    }
    switching_.reset();
    emit changed();
}

void WorkspaceSettingsModel::resetMembers() {
    memberRequestId_ = QUuid::createUuid();
    members_.clear();
    membersFailure_.reset();
    memberPage_ = 1;
    canLoadMore_ = false;
    visibleMemberCount_ = kStep;
    loadedMemberQuery_.reset();
    loadedMemberWorkspaceId_.reset();
    loadingMembers_ = false;
    emit changed();
}

void WorkspaceSettingsModel::startMemberTask() { runMemberTask(this, memberTask_.advance()); }

QCoro::Task<void> WorkspaceSettingsModel::runMemberTask(QPointer<WorkspaceSettingsModel> self, core::Generation::Token task) {
    if (!self->isTeam() || !self->canViewMembers()) co_return;
    if (!self->query_.isEmpty()) {
        co_await self->clock_->sleep(kSearchQuiet);
        if (!self || !self->memberTask_.isCurrent(task)) co_return;
    }
    co_await self->loadMembers(false, task);
}

void WorkspaceSettingsModel::retryMembers() { runDetached(loadMembers(false)); }

void WorkspaceSettingsModel::showMoreMembers() {
    if (size_t(visibleMemberCount_) < members_.size()) {
        visibleMemberCount_ += kStep;
        emit changed();
        return;
    }
    runDetached(loadMembers(true));
}

QCoro::Task<void> WorkspaceSettingsModel::loadMembers(bool more, std::optional<core::Generation::Token> task) {
    if (!canViewMembers() || !isTeam()) co_return;
    QPointer<WorkspaceSettingsModel> self(this);
    const auto workspaceId = currentId();
    const QString query = query_;
    int page = 1;
    if (more) {
        if (loadingMembers_ || !canLoadMore_ || loadedMemberQuery_ != query || loadedMemberWorkspaceId_ != workspaceId)
            co_return;
        page = memberPage_ + 1;
    }
    const QUuid request = QUuid::createUuid();
    memberRequestId_ = request;
    loadingMembers_ = true;
    membersFailure_.reset();
    if (!more) {
        if (!(loadedMemberQuery_ == query && loadedMemberWorkspaceId_ == workspaceId)) members_.clear();
        visibleMemberCount_ = kStep;
        memberPage_ = 1;
        canLoadMore_ = false;
        loadedMemberQuery_.reset();
        loadedMemberWorkspaceId_.reset();
    }
    emit changed();
    std::optional<std::vector<api::WorkspaceSettingsMember>> answer;
    std::exception_ptr failure;
    try {
        const velto::workspace::WorkspaceDirectory directory(store_);
        auto request = directory.members(page, query);
        answer = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    const bool counts = currentId() == workspaceId && query_ == query && memberRequestId_ == request &&
                        (!task || memberTask_.isCurrent(*task));
    if (counts) {
        if (answer) {
            const bool full = answer->size() == size_t(kPageSize);
            if (more) {
                std::set<QString> known;
                for (const auto& m : members_) known.insert(m.id);
                for (auto& m : *answer)
                    if (!known.count(m.id)) members_.push_back(std::move(m));
                visibleMemberCount_ += kStep;
            } else {
                members_ = std::move(*answer);
            }
            memberPage_ = page;
            loadedMemberQuery_ = query;
            loadedMemberWorkspaceId_ = workspaceId;
            canLoadMore_ = full;
        } else {
            membersFailure_ = detail::describe(failure);
        }
    }
    finishMemberRequest(workspaceId, query, request);
    emit changed();
}

void WorkspaceSettingsModel::finishMemberRequest(const std::optional<QString>& workspaceId, const QString& query,
                                                 const QUuid& request) {
    if (currentId() == workspaceId && query_ == query && memberRequestId_ == request) loadingMembers_ = false;
}

void WorkspaceSettingsModel::startRoleTask() { runDetached(loadMyRole(roleTask_.advance())); }

QCoro::Task<void> WorkspaceSettingsModel::loadMyRole(core::Generation::Token task) {
    if (!canViewMembers()) co_return;
    const auto state = store_.state();
    if (!state || !state->user.email) co_return;
    QPointer<WorkspaceSettingsModel> self(this);
    const auto user = state->user;
    const auto workspaceId = currentId();
    const QUuid request = QUuid::createUuid();
    roleRequestId_ = request;
    std::optional<std::vector<api::WorkspaceSettingsMember>> answer;
    try {
        const velto::workspace::WorkspaceDirectory directory(store_);
        if (!directory.connected()) co_return;
        auto request = directory.members(1, *user.email);
        answer = co_await request;
    } catch (...) {
        co_return;
    }
    if (!self || currentId() != workspaceId || roleRequestId_ != request || !roleTask_.isCurrent(task)) co_return;
    myRole_.reset();
    for (const auto& m : *answer)
        if (m.user.id == user.id) {
            myRole_ = m.roleNames();
            break;
        }
    emit changed();
}

WorkspaceSettingsEnvironment* WorkspaceSettingsEnvironment::create(QQmlEngine*, QJSEngine*) {
    auto* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

WorkspaceSettingsEnvironment& WorkspaceSettingsEnvironment::shared() {
    static auto* env = new WorkspaceSettingsEnvironment;
    return *env;
}

void WorkspaceSettingsEnvironment::setOwnership(WorkspaceOwnershipModel* ownership) {
    if (ownership == ownership_) return;
    ownership_ = ownership;
    emit pageChanged();
}

void WorkspaceSettingsEnvironment::setPage(WorkspaceSettingsModel* page) {
    if (page == page_) return;
    page_ = page;
    emit pageChanged();
}

}  // namespace velto::ui::workspace
