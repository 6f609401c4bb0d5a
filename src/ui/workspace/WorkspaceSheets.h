#pragma once
// The two sheets of the workspace settings page: the invitation of a person into the team, and the
// rename of the workspace. Each is made fresh for one showing, for the workspace that was current
// then; its actions read the account again when they run and go on only while that workspace is
// still the current one. A sheet closes itself through dismissed(). Main thread only.
#include "accounts/AccountStore.h"
#include "api/OrganizationRecords.h"
#include "core/Generation.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ui::workspace {

// User-perceived characters (grapheme clusters) of the text.
int graphemeCount(const QString& text);

class WorkspaceInviteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workspace settings page")
    Q_PROPERTY(QString workspaceName READ workspaceName CONSTANT)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString roleId READ roleId WRITE setRoleId NOTIFY changed)
    Q_PROPERTY(QVariantList roles READ rolesList NOTIFY changed)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString failure READ failureText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString sendText READ sendText NOTIFY changed)

public:
    static constexpr int kMaxName = 100;
    using Sent = std::function<void(const QString& address)>;

    WorkspaceInviteModel(accounts::AccountStore& store, QString workspaceId, QString workspaceName, Sent onSent,
                         QObject* parent = nullptr);

    [[nodiscard]] QString workspaceName() const { return workspaceName_; }
    [[nodiscard]] QString firstName() const { return firstName_; }
    void setFirstName(const QString& text);
    [[nodiscard]] QString lastName() const { return lastName_; }
    void setLastName(const QString& text);
    [[nodiscard]] QString email() const { return email_; }
    void setEmail(const QString& text);
    [[nodiscard]] QString roleId() const { return roleId_; }
    void setRoleId(const QString& id);
    [[nodiscard]] const std::vector<api::WorkspaceSettingsRole>& roles() const { return roles_; }
    [[nodiscard]] QVariantList rolesList() const;
    // The chosen role's name, else the invitation to choose one.
    [[nodiscard]] QString roleLabel() const;
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool sending() const { return sending_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] QString sendText() const;

    // The sheet came on screen / left it: the role load starts, or its answer is dropped.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void retryRoles();
    Q_INVOKABLE void send();
    Q_INVOKABLE void cancel();

    QCoro::Task<void> loadRoles(std::optional<core::Generation::Token> task = std::nullopt);
    QCoro::Task<void> sendNow();

signals:
    void changed();
    void dismissed();

private:
    [[nodiscard]] bool mayInvite(bool needsTeam) const;

    accounts::AccountStore& store_;
    QString workspaceId_, workspaceName_;
    Sent onSent_;
    QString firstName_, lastName_, email_, roleId_;
    std::vector<api::WorkspaceSettingsRole> roles_;
    bool loading_ = false, sending_ = false;
    std::optional<QString> failure_;
    core::Generation sheetTask_;
};

class WorkspaceRenameModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workspace settings page")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString failure READ failureText NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString saveText READ saveText NOTIFY changed)

public:
    static constexpr int kMaxName = 200;

    WorkspaceRenameModel(accounts::AccountStore& store, QString workspaceId, QString name, QObject* parent = nullptr);

    [[nodiscard]] QString name() const { return name_; }
    void setName(const QString& text);
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString saveText() const;

    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();
    QCoro::Task<void> saveNow();

signals:
    void changed();
    void dismissed();

private:
    accounts::AccountStore& store_;
    QString workspaceId_, name_;
    bool saving_ = false;
    std::optional<QString> failure_;
};

}  // namespace velto::ui::workspace
