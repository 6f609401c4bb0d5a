#include "ui/settings/OtherAccountsModel.h"

#include "core/Strings.h"
#include "ui/settings/AccountSettingsModel.h"

namespace velto::ui::settings {

namespace {
QString emailLine(const std::optional<QString>& email, const QString& name) {
    if (!email || email->isEmpty() || *email == name) return {};
    return *email;
}

QString kindName(OtherAccountsModel::Kind kind) {
    switch (kind) {
    case OtherAccountsModel::Kind::current: return QStringLiteral("current");
    case OtherAccountsModel::Kind::parked: return QStringLiteral("parked");
    case OtherAccountsModel::Kind::add: return QStringLiteral("add");
    case OtherAccountsModel::Kind::signOutAll: return QStringLiteral("signOutAll");
    }
    return {};
}
}  // namespace

OtherAccountsModel::OtherAccountsModel(AccountSettingsPort& port, ui::shell::CaptureRecorder* recorder, QObject* parent)
    : QAbstractListModel(parent), port_(port), recorder_(recorder) {
    connect(&port_, &AccountSettingsPort::userChanged, this, &OtherAccountsModel::rebuild);
    connect(&port_, &AccountSettingsPort::otherAccountsChanged, this, &OtherAccountsModel::rebuild);
    if (recorder_) connect(recorder_, &ui::shell::CaptureRecorder::changed, this, &OtherAccountsModel::enabledChanged);
    rebuild();
}

void OtherAccountsModel::rebuild() {
    std::vector<Row> next;
    if (const auto user = port_.user()) {
        const QString name = user->displayName();
        next.push_back({Kind::current, name, emailLine(user->email, name), false, user->id, user->email});
        const auto others = port_.otherAccounts();
        for (const auto& other : others)
            next.push_back({Kind::parked, other.displayName, emailLine(other.email, other.displayName), other.needsSignIn,
                            other.userId, other.email});
        next.push_back({Kind::add, {}, {}, false, {}, std::nullopt});
        if (!others.empty()) next.push_back({Kind::signOutAll, {}, {}, false, {}, std::nullopt});
    }
    if (next == rows_) return;
    beginResetModel();
    rows_ = std::move(next);
    endResetModel();
    emit rowsChanged();
}

int OtherAccountsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant OtherAccountsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= int(rows_.size())) return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case KindRole: return kindName(row.kind);
    case NameRole: return row.name;
    case EmailRole: return row.email;
    case InitialRole: return AccountMonogramAvatar::firstCharacter(row.name);
    case NeedsSignInRole: return row.needsSignIn;
    case UserIdRole: return row.userId;
    default: return {};
    }
}

QHash<int, QByteArray> OtherAccountsModel::roleNames() const {
    return {{KindRole, "kind"},       {NameRole, "name"},         {EmailRole, "email"},
            {InitialRole, "initial"}, {NeedsSignInRole, "needsSignIn"}, {UserIdRole, "userId"}};
}

void OtherAccountsModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit enabledChanged();
}

QString OtherAccountsModel::signOutAllText() const {
    return core::strings::text(signingOutAll_ ? "mac.settings.account.signing_out" : "mac.settings.accounts.sign_out_all");
}

void OtherAccountsModel::shown() {
    QPointer<AccountSettingsPort> port(&port_);
    [](QPointer<AccountSettingsPort> guarded) -> QCoro::Task<void> {
        if (!guarded) co_return;
        auto task = guarded->checkOtherAccounts();
        co_await task;
    }(port);
}

void OtherAccountsModel::add() {
    if (addEnabled()) port_.startAddingAccount(std::nullopt);
}

void OtherAccountsModel::signInAgain(const QString& userId) {
    if (!signInAgainEnabled()) return;
    for (const Row& row : rows_) {
        if (row.kind != Kind::parked || row.userId != userId || !row.needsSignIn) continue;
        port_.startAddingAccount(row.signInEmail);
        return;
    }
}

void OtherAccountsModel::signOutOf(const QString& userId) {
    if (!signOutEnabled()) return;
    QPointer<AccountSettingsPort> port(&port_);
    [](QPointer<AccountSettingsPort> guarded, QString id) -> QCoro::Task<void> {
        if (!guarded) co_return;
        auto task = guarded->removeOtherAccount(std::move(id));
        co_await task;
    }(port, userId);
}

void OtherAccountsModel::signOutAll() {
    if (!signOutAllEnabled() || rows_.empty()) return;
    signingOutAll_ = true;
    emit enabledChanged();
    runSignOutAll(QPointer<OtherAccountsModel>(this), &port_);
}

QCoro::Task<void> OtherAccountsModel::runSignOutAll(QPointer<OtherAccountsModel> self, AccountSettingsPort* port) {
    QPointer<AccountSettingsPort> guarded(port);
    auto task = guarded->signOutAll();
    co_await task;
    if (!self) co_return;
    self->signingOutAll_ = false;
    emit self->enabledChanged();
}

}  // namespace velto::ui::settings
