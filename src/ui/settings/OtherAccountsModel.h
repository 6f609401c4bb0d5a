#pragma once
// The group of the accounts signed in on this computer: the current account's row, one row per
// parked account in the store's order, the add row, and the sign-out-all row while any account is
// parked. Adding an account, signing in again to a parked one and signing out of every account are
// held back while the recorder is busy; signing out of one parked account is not. Every button is
// held back while the page signs out of the current account or deletes it (`busy`). Main thread.
#include "ui/settings/AccountSettingsPorts.h"
#include "ui/shell/SidebarPorts.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::settings {

class OtherAccountsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the account settings model")
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY enabledChanged)
    Q_PROPERTY(bool signingOutAll READ signingOutAll NOTIFY enabledChanged)
    Q_PROPERTY(bool addEnabled READ addEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool signInAgainEnabled READ signInAgainEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool signOutEnabled READ signOutEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool signOutAllEnabled READ signOutAllEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString signOutAllText READ signOutAllText NOTIFY enabledChanged)

public:
    enum class Kind { current, parked, add, signOutAll };
    enum Role { KindRole = Qt::UserRole + 1, NameRole, EmailRole, InitialRole, NeedsSignInRole, UserIdRole };
    struct Row {
        Kind kind;
        QString name;
        // The e-mail line: empty when absent or equal to the name.
        QString email;
        bool needsSignIn = false;
        QString userId;
        std::optional<QString> signInEmail;
        bool operator==(const Row&) const = default;
    };

    OtherAccountsModel(AccountSettingsPort& port, ui::shell::CaptureRecorder* recorder, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }
    [[nodiscard]] int count() const { return int(rows_.size()); }

    [[nodiscard]] bool busy() const { return busy_; }
    // The page signs out of the current account or deletes it.
    void setBusy(bool busy);
    [[nodiscard]] bool signingOutAll() const { return signingOutAll_; }
    [[nodiscard]] bool recorderBusy() const { return recorder_ && recorder_->isBusy(); }
    [[nodiscard]] bool addEnabled() const { return !busy_ && !recorderBusy(); }
    [[nodiscard]] bool signInAgainEnabled() const { return !busy_ && !recorderBusy(); }
    [[nodiscard]] bool signOutEnabled() const { return !busy_; }
    [[nodiscard]] bool signOutAllEnabled() const { return !busy_ && !signingOutAll_ && !recorderBusy(); }
    [[nodiscard]] QString signOutAllText() const;

    // The group came on screen: the parked accounts' sessions and workspaces are brought up to date.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void add();
    // The parked account's sign-in again, with its e-mail (or none).
    Q_INVOKABLE void signInAgain(const QString& userId);
    Q_INVOKABLE void signOutOf(const QString& userId);
    Q_INVOKABLE void signOutAll();

signals:
    void rowsChanged();
    void enabledChanged();

private:
    void rebuild();
    static QCoro::Task<void> runSignOutAll(QPointer<OtherAccountsModel> self, AccountSettingsPort* port);

    AccountSettingsPort& port_;
    QPointer<ui::shell::CaptureRecorder> recorder_;
    std::vector<Row> rows_;
    bool busy_ = false;
    bool signingOutAll_ = false;
};

}  // namespace velto::ui::settings
