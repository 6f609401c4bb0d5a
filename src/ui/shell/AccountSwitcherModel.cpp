#include "ui/shell/AccountSwitcherModel.h"

#include "api/APIError.h"
#include "api/FailureText.h"
#include "core/Logging.h"
#include "core/Strings.h"

#include <algorithm>

VELTO_LOGGING_CATEGORY(lcSwitcher, "velto.shell")

namespace velto::ui::shell {

namespace {

QString switchErrorDescription(const std::exception_ptr& error) { return api::failureText(error, core::strings::text("core.api.error.server")); }

}  // namespace

AccountSwitcherModel::AccountSwitcherModel(SidebarAccounts& accounts, CaptureRecorder* recorder, QObject* parent)
    : QAbstractListModel(parent), accounts_(accounts), recorder_(recorder) {
    connect(&accounts_, &SidebarAccounts::stateChanged, this, &AccountSwitcherModel::rebuild);
    connect(&accounts_, &SidebarAccounts::workspacesChanged, this, &AccountSwitcherModel::rebuild);
    connect(&accounts_, &SidebarAccounts::otherAccountsChanged, this, &AccountSwitcherModel::rebuild);
    if (recorder_) connect(recorder_, &CaptureRecorder::changed, this, &AccountSwitcherModel::rebuild);
    rebuild();
}

void AccountSwitcherModel::rebuild() {
    std::vector<Row> rows;
    const auto state = accounts_.state();
    const auto own = accounts_.workspaces();
    // Without the active account's workspaces the group (other accounts included) is not shown.
    if (!own.empty()) {
        const auto others = accounts_.otherAccounts();
        const std::optional<QString> currentId =
            state && state->organization ? std::optional(state->organization->id) : std::nullopt;
        for (const auto& workspace : own) {
            Row row;
            row.key = {std::nullopt, workspace.id};
            row.name = workspace.name;
            row.current = currentId == workspace.id;
            if (!others.empty()) row.secondLine = state ? state->user.email.value_or(QString()) : QString();
            else row.secondLine = core::strings::text(workspace.isPersonal() ? "mac.settings.workspace.personal" : "mac.settings.workspace.team");
            rows.push_back(std::move(row));
        }
        for (const auto& other : others) {
            std::vector<WorkspaceSummary> listed = other.workspaces;
            if (listed.empty() && other.lastWorkspace) listed.push_back(*other.lastWorkspace);
            for (const auto& workspace : listed) {
                Row row;
                row.key = {other.userId, workspace.id};
                row.name = workspace.name;
                row.needsSignIn = other.needsSignIn;
                row.email = other.email;
                row.warning = other.needsSignIn;
                row.secondLine = other.needsSignIn ? core::strings::text("mac.settings.accounts.sign_in_again")
                                                   : other.email.value_or(other.displayName);
                rows.push_back(std::move(row));
            }
        }
    }
    const bool sameRows = rows.size() == rows_.size() &&
                          std::equal(rows.begin(), rows.end(), rows_.begin(), [](const Row& a, const Row& b) { return a.key == b.key; });
    if (sameRows) {
        rows_ = std::move(rows);
        if (!rows_.empty()) emit dataChanged(index(0), index(int(rows_.size()) - 1));
    } else {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    emit rowsChanged();
}

int AccountSwitcherModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

bool AccountSwitcherModel::rowEnabled(int row) const {
    if (row < 0 || row >= int(rows_.size())) return false;
    if (rows_[size_t(row)].current) return true;
    return !busy() && !switching();
}

QVariant AccountSwitcherModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& row = rows_[size_t(index.row())];
    const bool progress = switching_ == row.key;
    switch (role) {
    case KeyRole: return row.key.userId ? *row.key.userId + QLatin1Char('/') + row.key.workspaceId : row.key.workspaceId;
    case Qt::DisplayRole:
    case NameRole: return row.name;
    case SecondLineRole: return row.secondLine;
    case WarningRole: return row.warning;
    case CurrentRole: return row.current;
    case OwnAccountRole: return !row.key.userId.has_value();
    case ShowsProgressRole: return progress;
    case ShowsCheckRole: return !progress && row.current;
    case EnabledRole: return rowEnabled(index.row());
    case UserIdRole: return row.key.userId.value_or(QString());
    case WorkspaceIdRole: return row.key.workspaceId;
    default: return {};
    }
}

QHash<int, QByteArray> AccountSwitcherModel::roleNames() const {
    return {{KeyRole, "key"},           {NameRole, "name"},           {SecondLineRole, "secondLine"},
            {WarningRole, "warning"},   {CurrentRole, "current"},     {OwnAccountRole, "ownAccount"},
            {ShowsProgressRole, "showsProgress"}, {ShowsCheckRole, "showsCheck"}, {EnabledRole, "rowEnabled"},
            {UserIdRole, "userId"},     {WorkspaceIdRole, "workspaceId"}};
}

void AccountSwitcherModel::setSwitching(std::optional<RowKey> key) {
    if (key == switching_) return;
    switching_ = std::move(key);
    if (!rows_.empty()) emit dataChanged(index(0), index(int(rows_.size()) - 1));
    emit switchingChanged();
    emit rowsChanged();
}

void AccountSwitcherModel::setFailure(std::optional<QString> message) {
    if (message == failure_) return;
    failure_ = std::move(message);
    emit switchFailureChanged();
}

void AccountSwitcherModel::callOpen(const QString& category) {
    if (open) open(category);
}

void AccountSwitcherModel::callDismiss() {
    if (dismiss) dismiss();
}

void AccountSwitcherModel::shown() {
    ++presentation_;
    setSwitching(std::nullopt);
    setFailure(std::nullopt);
    runRefresh(QPointer<AccountSwitcherModel>(this), accounts_.workspaces().empty());
}

void AccountSwitcherModel::closed() {
    ++presentation_;
    setSwitching(std::nullopt);
    setFailure(std::nullopt);
}

QCoro::Task<void> AccountSwitcherModel::runRefresh(QPointer<AccountSwitcherModel> self, bool loadWorkspaces) {
    // Both run side by side; what they learn reaches the menu through the store.
    QPointer<SidebarAccounts> accounts(&self->accounts_);
    auto refreshing = accounts->refreshOtherAccounts();
    if (loadWorkspaces) {
        auto loading = accounts->loadWorkspaces();
        co_await loading;
    }
    co_await refreshing;
}

void AccountSwitcherModel::choose(int index) {
    if (index < 0 || index >= int(rows_.size())) return;
    const Row row = rows_[size_t(index)];
    if (row.current) {
        callOpen(QStringLiteral("workspace"));
        return;
    }
    if (busy() || switching()) return;
    if (row.key.userId && row.needsSignIn) {
        callDismiss();
        accounts_.startAddingAccount(row.email);
        return;
    }
    qCInfo(lcSwitcher, "Switching to %s", row.key.userId ? "a workspace of another account" : "another workspace");
    setSwitching(row.key);
    setFailure(std::nullopt);
    runSwitch(QPointer<AccountSwitcherModel>(this), row.key, presentation_);
}

QCoro::Task<void> AccountSwitcherModel::runSwitch(QPointer<AccountSwitcherModel> self, RowKey key, int presentation) {
    std::exception_ptr failure;
    try {
        if (key.userId) {
            auto switching = self->accounts_.switchTo(*key.userId, key.workspaceId);
            co_await switching;
        } else {
            auto switching = self->accounts_.switchWorkspace(key.workspaceId);
            co_await switching;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->presentation_ != presentation) co_return;
    if (!failure) {
        self->callDismiss();
        if (self) self->setSwitching(std::nullopt);
        co_return;
    }
    const QString description = switchErrorDescription(failure);
    qCInfo(lcSwitcher, "The switch failed: %s", qPrintable(description));
    // The menu stays open with the message, and the rows can be chosen again.
    self->setFailure(core::strings::format("mac.settings.accounts.switch_failed", {description}));
    self->setSwitching(std::nullopt);
}

void AccountSwitcherModel::addAccount() {
    if (!addAccountEnabled()) return;
    callDismiss();
    accounts_.startAddingAccount(std::nullopt);
}

void AccountSwitcherModel::openWorkspaceSettings() { callOpen(QStringLiteral("workspace")); }

void AccountSwitcherModel::openAccountSettings() { callOpen(QStringLiteral("account")); }

}  // namespace velto::ui::shell
