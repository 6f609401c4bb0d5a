#pragma once
// The ownership rows of the workspace settings page: the owner of a team workspace hands it to
// another member (the new-owner picker) or deletes it (the delete sheet), where the service grants
// the right. Both are refused while a meeting is in progress; a deletion also while meetings of the
// workspace still wait to upload. A failed transfer or deletion stays under the rows until the
// next attempt or a change of workspace. Main thread only.
#include "accounts/AccountStore.h"
#include "api/FolderRecords.h"
#include "core/Clock.h"
#include "core/Generation.h"
#include "ui/shell/SidebarPorts.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ui::workspace {

// How many of the user's meetings of a workspace still wait for the service: finished cloud
// meetings not yet uploaded and meetings whose recordings, screenshots, notes, notebook or
// diagnostics still wait in an upload queue, each meeting counted once.
class WaitingUploads {
public:
    virtual ~WaitingUploads() = default;
    [[nodiscard]] virtual int waitingMeetings(const QString& organizationId) const = 0;
};

class WorkspaceOwnershipModel;

class NewOwnerPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the ownership rows")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QVariantList candidates READ candidatesList NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kSearchQuiet{250};

    NewOwnerPickerModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder,
                        WorkspaceOwnershipModel* rows, QString workspaceId, QString workspace, core::Clock* clock,
                        QObject* parent = nullptr);

    [[nodiscard]] QString query() const { return query_; }
    void setQuery(const QString& text);
    [[nodiscard]] bool loaded() const { return people_.has_value(); }
    [[nodiscard]] std::vector<api::OrganizationMember> candidates() const;
    [[nodiscard]] QVariantList candidatesList() const;
    [[nodiscard]] const std::optional<QString>& loadFailure() const { return loadFailure_; }
    // The line in place of an empty list: the failure, else whom there is no one to list.
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] bool confirming() const { return newOwner_.has_value(); }
    [[nodiscard]] QString confirmTitle() const;
    [[nodiscard]] QString confirmMessage() const;

    // The sheet came on screen / left it: the search runs for the query, or stops.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // A candidate's button: asks to confirm that member.
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void cancelChoice();
    // The confirmation's button: the transfer to the member it presented.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

    QCoro::Task<void> transfer(api::OrganizationMember member);

signals:
    void changed();
    void dismissed();

private:
    void startSearch();
    static QCoro::Task<void> runSearch(QPointer<NewOwnerPickerModel> self, core::Generation::Token task);

    accounts::AccountStore& store_;
    QPointer<ui::shell::CaptureRecorder> recorder_;
    QPointer<WorkspaceOwnershipModel> rows_;
    QString workspaceId_, workspace_;
    core::Clock* clock_;
    QString query_;
    std::optional<std::vector<api::OrganizationMember>> people_;
    std::optional<QString> loadFailure_;
    std::optional<api::OrganizationMember> newOwner_;
    bool working_ = false;
    bool shown_ = false;
    core::Generation searchTask_;
};

class DeleteWorkspaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the ownership rows")
    Q_PROPERTY(QString workspace READ workspace CONSTANT)
    Q_PROPERTY(int waiting READ waiting CONSTANT)
    Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY changed)
    Q_PROPERTY(bool nameMatches READ nameMatches NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)

public:
    DeleteWorkspaceModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder,
                         const WaitingUploads* uploads, WorkspaceOwnershipModel* rows, QString workspaceId,
                         QString workspace, QObject* parent = nullptr);

    [[nodiscard]] QString workspace() const { return workspace_; }
    [[nodiscard]] int waiting() const { return waiting_; }
    [[nodiscard]] QString typed() const { return typed_; }
    void setTyped(const QString& text);
    // The typed text is the name exactly: case counts, blanks are not trimmed.
    [[nodiscard]] bool nameMatches() const { return !workspace_.isEmpty() && typed_ == workspace_; }
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] bool canDelete() const { return nameMatches() && waiting_ < 1 && !working_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString waitingText() const;

    Q_INVOKABLE void deleteWorkspace();
    Q_INVOKABLE void cancel();
    QCoro::Task<void> deleteNow();

signals:
    void changed();
    void dismissed();

private:
    accounts::AccountStore& store_;
    QPointer<ui::shell::CaptureRecorder> recorder_;
    const WaitingUploads* uploads_;
    QPointer<WorkspaceOwnershipModel> rows_;
    QString workspaceId_, workspace_;
    int waiting_ = 0;
    QString typed_;
    bool working_ = false;
};

class WorkspaceOwnershipModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool mayTransfer READ mayTransfer NOTIFY accountChanged)
    Q_PROPERTY(bool mayDelete READ mayDelete NOTIFY accountChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY recorderChanged)
    Q_PROPERTY(QString workspaceId READ workspaceId NOTIFY accountChanged)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY accountChanged)
    Q_PROPERTY(bool picking READ picking NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(QString failure READ failureText NOTIFY changed)
    Q_PROPERTY(velto::ui::workspace::NewOwnerPickerModel* picker READ picker NOTIFY changed)
    Q_PROPERTY(velto::ui::workspace::DeleteWorkspaceModel* deleteSheet READ deleteSheet NOTIFY changed)

public:
    WorkspaceOwnershipModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder,
                            const WaitingUploads* uploads, core::Clock* clock = nullptr, QObject* parent = nullptr);
    ~WorkspaceOwnershipModel() override;

    [[nodiscard]] bool mayTransfer() const { return store_.workspaceTransferAction(); }
    [[nodiscard]] bool mayDelete() const { return store_.workspaceDeleteAction(); }
    // A meeting is preparing, recording or finishing.
    [[nodiscard]] bool busy() const { return recorder_ && recorder_->isBusy(); }
    [[nodiscard]] QString workspaceId() const;
    [[nodiscard]] QString workspaceName() const;
    [[nodiscard]] bool picking() const { return picker_ != nullptr; }
    [[nodiscard]] bool deleting() const { return deleteSheet_ != nullptr; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    void setFailure(std::optional<QString> message);
    [[nodiscard]] NewOwnerPickerModel* picker() const { return picker_; }
    [[nodiscard]] DeleteWorkspaceModel* deleteSheet() const { return deleteSheet_; }
    [[nodiscard]] int waitingMeetings(const QString& organizationId) const;

    // The rows came on screen: a fresh state, and the workspace they watch.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void openPicker();
    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void openDelete();
    Q_INVOKABLE void closeDelete();

signals:
    void accountChanged();
    void recorderChanged();
    void changed();

private:
    void accountStateChanged();

    accounts::AccountStore& store_;
    QPointer<ui::shell::CaptureRecorder> recorder_;
    const WaitingUploads* uploads_;
    core::Clock* clock_;
    QString seenId_;
    std::optional<QString> failure_;
    QPointer<NewOwnerPickerModel> picker_;
    QPointer<DeleteWorkspaceModel> deleteSheet_;
};

}  // namespace velto::ui::workspace
