#pragma once
// The rows of the account and workspace switcher and what choosing them does: the active
// account's workspaces, then for each other signed-in account its workspaces (else its last
// workspace, else nothing), the add-account row and the two settings rows. Nothing that leaves
// the current account runs while the recorder is busy or a switch is running. The menu's owner
// gives the two callbacks: `open` (the settings at a category) and `dismiss` (closes the menu).
// Main thread only.
#include "ui/shell/SidebarPorts.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>
#include <functional>

namespace velto::ui::shell {

class AccountSwitcherModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sidebar")
    // The active account's workspaces are known: the workspace group shows.
    Q_PROPERTY(bool showsWorkspaces READ showsWorkspaces NOTIFY rowsChanged)
    // The workspace of the row whose switch runs; empty while none runs.
    Q_PROPERTY(QString switchingWorkspaceID READ switchingWorkspaceID NOTIFY switchingChanged)
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
    // The message of the last failed switch; empty when none.
    Q_PROPERTY(QString switchFailure READ switchFailure NOTIFY switchFailureChanged)
    Q_PROPERTY(bool addAccountEnabled READ addAccountEnabled NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        NameRole,
        SecondLineRole,
        // The second line is the sign-in-again notice (warning ink).
        WarningRole,
        // The active workspace: selected, semibold, its icon and check in the selection colour.
        CurrentRole,
        OwnAccountRole,
        ShowsProgressRole,
        ShowsCheckRole,
        EnabledRole,
        UserIdRole,
        WorkspaceIdRole,
    };

    // Another account's row is keyed by its user and workspace; the active account's by its
    // workspace alone.
    struct RowKey {
        std::optional<QString> userId;
        QString workspaceId;
        bool operator==(const RowKey&) const = default;
    };
    struct Row {
        RowKey key;
        QString name;
        QString secondLine;
        bool warning = false;
        bool current = false;
        bool needsSignIn = false;
        std::optional<QString> email;
        bool operator==(const Row&) const = default;
    };

    AccountSwitcherModel(SidebarAccounts& accounts, CaptureRecorder* recorder, QObject* parent = nullptr);

    std::function<void(const QString& category)> open;
    std::function<void()> dismiss;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }
    [[nodiscard]] int count() const { return int(rows_.size()); }
    [[nodiscard]] bool showsWorkspaces() const { return !rows_.empty(); }
    [[nodiscard]] const std::optional<RowKey>& switchingKey() const { return switching_; }
    [[nodiscard]] QString switchingWorkspaceID() const { return switching_ ? switching_->workspaceId : QString(); }
    [[nodiscard]] bool switching() const { return switching_.has_value(); }
    [[nodiscard]] QString switchFailure() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool busy() const { return recorder_ && recorder_->isBusy(); }
    [[nodiscard]] bool rowEnabled(int row) const;
    [[nodiscard]] bool addAccountEnabled() const { return !busy() && !switching(); }

    // The menu came up: its state starts empty, the other accounts are refreshed and, while the
    // active account's workspaces are unknown, they are loaded.
    Q_INVOKABLE void shown();
    // The menu went away: answers that come later change only the account store.
    Q_INVOKABLE void closed();
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void addAccount();
    Q_INVOKABLE void openWorkspaceSettings();
    Q_INVOKABLE void openAccountSettings();

signals:
    void rowsChanged();
    void switchingChanged();
    void switchFailureChanged();

private:
    void rebuild();
    void setSwitching(std::optional<RowKey> key);
    void setFailure(std::optional<QString> message);
    void callOpen(const QString& category);
    void callDismiss();
    static QCoro::Task<void> runRefresh(QPointer<AccountSwitcherModel> self, bool loadWorkspaces);
    static QCoro::Task<void> runSwitch(QPointer<AccountSwitcherModel> self, RowKey key, int presentation);

    SidebarAccounts& accounts_;
    QPointer<CaptureRecorder> recorder_;
    std::vector<Row> rows_;
    std::optional<RowKey> switching_;
    std::optional<QString> failure_;
    // Counts the menu's presentations; a task answers only the presentation that started it.
    int presentation_ = 0;
};

}  // namespace velto::ui::shell
