#include "ui/workspace/WorkspaceSheets.h"

#include "api/APIError.h"
#include "ui/workspace/WorkspaceTaskSupport.h"
#include "workspace/WorkspaceDirectory.h"
#include "core/Strings.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTextBoundaryFinder>

namespace velto::ui::workspace {

Q_LOGGING_CATEGORY(lcWorkspaceSheets, "velto.workspace.sheets")

namespace {

std::optional<QString> currentOrganizationId(const accounts::AccountStore& store) {
    const auto state = store.state();
    return state && state->organization ? std::optional<QString>(state->organization->id) : std::nullopt;
}

}  // namespace

int graphemeCount(const QString& text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

// ---- Invitation

WorkspaceInviteModel::WorkspaceInviteModel(accounts::AccountStore& store, QString workspaceId, QString workspaceName,
                                           Sent onSent, QObject* parent)
    : QObject(parent), store_(store), workspaceId_(std::move(workspaceId)), workspaceName_(std::move(workspaceName)),
      onSent_(std::move(onSent)) {}

void WorkspaceInviteModel::setFirstName(const QString& text) {
    if (sending_ || text == firstName_) return;
    firstName_ = text;
    emit changed();
}

void WorkspaceInviteModel::setLastName(const QString& text) {
    if (sending_ || text == lastName_) return;
    lastName_ = text;
    emit changed();
}

void WorkspaceInviteModel::setEmail(const QString& text) {
    if (sending_ || text == email_) return;
    email_ = text;
    emit changed();
}

void WorkspaceInviteModel::setRoleId(const QString& id) {
    if (sending_ || id == roleId_) return;
    roleId_ = id;
    emit changed();
}

QVariantList WorkspaceInviteModel::rolesList() const {
    QVariantList rows;
    for (const auto& r : roles_)
        rows.append(QVariantMap{{QStringLiteral("id"), r.id}, {QStringLiteral("name"), r.name},
                                {QStringLiteral("chosen"), r.id == roleId_}});
    return rows;
}

QString WorkspaceInviteModel::roleLabel() const {
    for (const auto& r : roles_)
        if (r.id == roleId_) return r.name;
    return core::strings::text("mac.settings.workspace.choose_role");
}

bool WorkspaceInviteModel::canSend() const {
    if (firstName_.trimmed().isEmpty() || lastName_.trimmed().isEmpty()) return false;
    if (graphemeCount(firstName_) > kMaxName || graphemeCount(lastName_) > kMaxName) return false;
    if (!email_.contains(QLatin1Char('@'))) return false;
    return !roleId_.isEmpty() && !sending_ && !loading_;
}

QString WorkspaceInviteModel::sendText() const {
    return core::strings::text(sending_ ? "mac.settings.workspace.sending_invite" : "mac.settings.workspace.send_invite");
}

bool WorkspaceInviteModel::mayInvite(bool needsTeam) const {
    const auto state = store_.state();
    if (!state || !state->organization || state->organization->id != workspaceId_) return false;
    if (needsTeam && state->organization->kind != QStringLiteral("team")) return false;
    return store_.can(QStringLiteral("members.view")) && store_.can(QStringLiteral("members.invite"));
}

void WorkspaceInviteModel::appear() { detail::detached(loadRoles(sheetTask_.advance())); }

void WorkspaceInviteModel::disappear() { sheetTask_.advance(); }

void WorkspaceInviteModel::retryRoles() { detail::detached(loadRoles()); }

QCoro::Task<void> WorkspaceInviteModel::loadRoles(std::optional<core::Generation::Token> task) {
    if (!mayInvite(false)) {
        emit dismissed();
        co_return;
    }
    QPointer<WorkspaceInviteModel> self(this);
    loading_ = true;
    failure_.reset();
    emit changed();
    std::optional<std::vector<api::WorkspaceSettingsRole>> answer;
    std::exception_ptr failure;
    try {
        const velto::workspace::WorkspaceDirectory directory(store_);
        auto request = directory.roles();
        answer = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!answer) {
        failure_ = detail::describe(failure);
        loading_ = false;
        emit changed();
        co_return;
    }
    if (currentOrganizationId(store_) != workspaceId_ || (task && !sheetTask_.isCurrent(*task))) {
        loading_ = false;
        emit changed();
        co_return;
    }
    roles_.clear();
    for (auto& r : *answer)
        if (r.grantable.value_or(false)) roles_.push_back(std::move(r));
    roleId_.clear();
    for (const auto& r : roles_)
        if (r.slug == QStringLiteral("member")) {
            roleId_ = r.id;
            break;
        }
    if (roles_.empty()) failure_ = core::strings::text("mac.settings.workspace.no_grantable_roles");
    loading_ = false;
    emit changed();
}

void WorkspaceInviteModel::send() { detail::detached(sendNow()); }

void WorkspaceInviteModel::cancel() {
    if (!sending_) emit dismissed();
}

QCoro::Task<void> WorkspaceInviteModel::sendNow() {
    if (!canSend() || !mayInvite(true)) co_return;
    QPointer<WorkspaceInviteModel> self(this);
    sending_ = true;
    failure_.reset();
    emit changed();
    const QString email = email_.trimmed(), first = firstName_.trimmed(), last = lastName_.trimmed();
    std::exception_ptr failure;
    try {
        const velto::workspace::WorkspaceDirectory directory(store_);
        auto request = directory.invite(email, first, last, roleId_);
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        failure_ = detail::describe(failure);
        qCInfo(lcWorkspaceSheets, "The invitation was not sent");
        sending_ = false;
        emit changed();
        co_return;
    }
    if (currentOrganizationId(store_) == workspaceId_ && onSent_) onSent_(email);
    if (!self) co_return;
    emit dismissed();
    if (!self) co_return;
    sending_ = false;
    emit changed();
}

// ---- Rename

WorkspaceRenameModel::WorkspaceRenameModel(accounts::AccountStore& store, QString workspaceId, QString name, QObject* parent)
    : QObject(parent), store_(store), workspaceId_(std::move(workspaceId)), name_(std::move(name)) {}

void WorkspaceRenameModel::setName(const QString& text) {
    if (saving_ || text == name_) return;
    name_ = text;
    emit changed();
}

bool WorkspaceRenameModel::canSave() const {
    if (saving_) return false;
    const QString trimmed = name_.trimmed();
    return !trimmed.isEmpty() && graphemeCount(trimmed) <= kMaxName;
}

QString WorkspaceRenameModel::saveText() const {
    return core::strings::text(saving_ ? "mac.settings.account.saving_name" : "common.save");
}

void WorkspaceRenameModel::save() { detail::detached(saveNow()); }

void WorkspaceRenameModel::cancel() {
    if (!saving_) emit dismissed();
}

QCoro::Task<void> WorkspaceRenameModel::saveNow() {
    if (!canSave()) co_return;
    if (currentOrganizationId(store_) != workspaceId_ || !store_.can(QStringLiteral("organization.update"))) {
        emit dismissed();
        co_return;
    }
    QPointer<WorkspaceRenameModel> self(this);
    saving_ = true;
    failure_.reset();
    emit changed();
    std::exception_ptr failure;
    try {
        const velto::workspace::WorkspaceDirectory directory(store_);
        auto request = directory.rename(name_.trimmed());
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        failure_ = detail::describe(failure);
        qCInfo(lcWorkspaceSheets, "The workspace was not renamed");
        saving_ = false;
        emit changed();
        co_return;
    }
    if (store_.isSignedIn() && currentOrganizationId(store_) == workspaceId_) {
        co_await store_.reload();
        if (!self) co_return;
        co_await store_.loadWorkspaces();
        if (!self) co_return;
    }
    emit dismissed();
    if (!self) co_return;
    saving_ = false;
    emit changed();
}

}  // namespace velto::ui::workspace
