#include "ui/shell/SidebarStandIns.h"

#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace velto::ui::shell {

bool MemorySidebarAccounts::can(const QString& capability) const {
    // As the account store.
    return state_ ? state_->can(capability) : accounts::model::grantedWithoutMap(capability);
}

QCoro::Task<void> MemorySidebarAccounts::loadWorkspaces() {
    ++loads;
    if (!loadable.empty()) setWorkspaces(loadable);
    co_return;
}

QCoro::Task<void> MemorySidebarAccounts::refreshOtherAccounts() {
    ++refreshes;
    co_return;
}

QCoro::Task<void> MemorySidebarAccounts::finishSwitch() {
    QPointer<MemorySidebarAccounts> self(this);
    if (hold) {
        auto released = qCoro(this, &MemorySidebarAccounts::released);
        co_await released;
    }
    if (self && self->failWith) throw std::runtime_error(self->failWith->toStdString());
}

QCoro::Task<void> MemorySidebarAccounts::switchWorkspace(QString workspaceId) {
    QPointer<MemorySidebarAccounts> self(this);
    switches.push_back(workspaceId);
    auto finishing = finishSwitch();
    co_await finishing;
    if (self && state_ && state_->organization) {
        for (const auto& w : workspaces_)
            if (w.id == workspaceId) state_->organization = accounts::model::AccountState::Organization{w.id, w.name, w.kind.value_or(QStringLiteral("team"))};
        emit stateChanged();
    }
}

QCoro::Task<void> MemorySidebarAccounts::switchTo(QString userId, QString workspaceId) {
    switches.push_back(userId + QLatin1Char('/') + workspaceId);
    auto finishing = finishSwitch();
    co_await finishing;
}

}  // namespace velto::ui::shell
