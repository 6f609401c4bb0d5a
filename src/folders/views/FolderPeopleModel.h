#pragma once
// The sharing section of one folder: who has access (owner, people, groups with their roles), the
// user's own standing, the general access and the join link, and for a manager every sharing
// change. It holds the folder its page passes and reads the store's detail of it; every change
// goes through a store operation that is started and not awaited, and shows once the store has
// the service's answer. Its own state: which picker or link sheet is open, the group awaiting
// removal and the copied mark.
#include "folders/views/FolderLinkSheetModel.h"
#include "folders/views/FolderPeoplePickerModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FolderPeopleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes the section's model")
    Q_PROPERTY(QString folderName READ folderName NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(bool manageable READ manageable NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool isSubfolder READ isSubfolder NOTIFY changed)
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY changed)
    Q_PROPERTY(QVariantList members READ memberRows NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groupRows NOTIFY changed)
    Q_PROPERTY(QStringList roleChoices READ roleChoicesList CONSTANT)
    Q_PROPERTY(bool showsEmptyNote READ showsEmptyNote NOTIFY changed)
    Q_PROPERTY(QString groupNote READ groupNote NOTIFY changed)
    Q_PROPERTY(QString standingLine READ standingLine NOTIFY changed)
    Q_PROPERTY(QString accessViaLine READ accessViaLine NOTIFY changed)
    // Who may do what.
    Q_PROPERTY(bool showsAdd READ showsAdd NOTIFY changed)
    Q_PROPERTY(bool showsTransfer READ showsTransfer NOTIFY changed)
    Q_PROPERTY(bool memberControls READ memberControls NOTIFY changed)
    Q_PROPERTY(bool groupRoleMenus READ groupRoleMenus NOTIFY changed)
    Q_PROPERTY(bool groupRemoval READ groupRemoval NOTIFY changed)
    Q_PROPERTY(bool showsAccessControls READ showsAccessControls NOTIFY changed)
    Q_PROPERTY(bool showsGeneralRole READ showsGeneralRole NOTIFY changed)
    Q_PROPERTY(bool showsLinkBox READ showsLinkBox NOTIFY changed)
    Q_PROPERTY(bool showsCopy READ showsCopy NOTIFY changed)
    Q_PROPERTY(bool changesEnabled READ online NOTIFY changed)
    // The access block.
    Q_PROPERTY(int visibility READ visibility NOTIFY changed)
    Q_PROPERTY(int generalRole READ generalRole NOTIFY changed)
    Q_PROPERTY(QString accessLine READ accessLine NOTIFY changed)
    Q_PROPERTY(QString linkUrl READ linkUrl NOTIFY changed)
    Q_PROPERTY(QString linkSummary READ linkSummary NOTIFY changed)
    Q_PROPERTY(QString linkStatusText READ linkStatusText NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    // The subfolder note.
    Q_PROPERTY(QString subfolderNote READ subfolderNote NOTIFY changed)
    Q_PROPERTY(QString audience READ audience NOTIFY changed)
    Q_PROPERTY(QString openParentLabel READ openParentLabel NOTIFY changed)
    // The open sheets and the confirmation.
    Q_PROPERTY(velto::folders::views::FolderPeoplePickerModel* picker READ picker NOTIFY sheetsChanged)
    Q_PROPERTY(velto::folders::views::FolderLinkSheetModel* linkSheet READ linkSheet NOTIFY sheetsChanged)
    Q_PROPERTY(bool confirmingGroupRemoval READ confirmingGroupRemoval NOTIFY changed)
    Q_PROPERTY(QString groupRemovalTitle READ groupRemovalTitle NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds copiedFor{2000};

    FolderPeopleModel(FolderViewServices services, api::Folder folder, QObject* parent = nullptr);

    // The page's refreshed copy of the folder.
    void setFolder(api::Folder folder);
    [[nodiscard]] const api::Folder& folder() const { return folder_; }
    [[nodiscard]] std::optional<api::FolderDetail> detail() const;
    [[nodiscard]] api::FolderGroupControls groupControls() const;
    [[nodiscard]] bool membersView() const { return services_.grants(QStringLiteral("members.view")); }
    [[nodiscard]] bool groupsView() const { return services_.grants(QStringLiteral("groups.view")); }

    [[nodiscard]] QString folderName() const { return folder_.name; }
    [[nodiscard]] bool online() const { return services_.online(); }
    [[nodiscard]] bool hasDetail() const { return detail().has_value(); }
    [[nodiscard]] bool manageable() const { return folder_.canManage && !folder_.parentId; }
    [[nodiscard]] bool canManage() const { return folder_.canManage; }
    [[nodiscard]] bool isSubfolder() const { return folder_.parentId.has_value(); }
    [[nodiscard]] QString ownerName() const;
    [[nodiscard]] QVariantList memberRows() const;
    [[nodiscard]] QVariantList groupRows() const;
    [[nodiscard]] QStringList roleChoicesList() const { return roleChoices(); }
    [[nodiscard]] bool showsEmptyNote() const;
    [[nodiscard]] QString groupNote() const { return groupControls().message.value_or(QString()); }
    [[nodiscard]] QString standingLine() const;
    [[nodiscard]] QString accessViaLine() const;
    [[nodiscard]] bool showsAdd() const;
    [[nodiscard]] bool showsTransfer() const { return manageable() && membersView(); }
    [[nodiscard]] bool memberControls() const { return canManage(); }
    [[nodiscard]] bool groupRoleMenus() const { return groupControls().canChangeRole; }
    [[nodiscard]] bool groupRemoval() const { return groupControls().canRemove; }
    [[nodiscard]] bool showsAccessControls() const { return manageable(); }
    [[nodiscard]] bool showsGeneralRole() const {
        return manageable() && folder_.visibility == api::FolderVisibility::organization;
    }
    [[nodiscard]] bool showsLinkBox() const { return manageable() && folder_.visibility == api::FolderVisibility::link; }
    [[nodiscard]] bool showsCopy() const { return showsLinkBox() && shareableLink(); }
    [[nodiscard]] int visibility() const { return int(folder_.visibility); }
    [[nodiscard]] int generalRole() const { return int(folder_.generalRole); }
    [[nodiscard]] QString accessLine() const;
    [[nodiscard]] QString linkUrl() const;
    [[nodiscard]] QString linkSummary() const;
    [[nodiscard]] QString linkStatusText() const;
    [[nodiscard]] bool copied() const { return copied_; }
    [[nodiscard]] QString subfolderNote() const;
    [[nodiscard]] QString audience() const { return folder_.audience.value_or(QString()); }
    [[nodiscard]] QString openParentLabel() const;
    [[nodiscard]] FolderPeoplePickerModel* picker() const { return picker_; }
    [[nodiscard]] FolderLinkSheetModel* linkSheet() const { return linkSheet_; }
    [[nodiscard]] bool confirmingGroupRemoval() const { return removingGroup_.has_value(); }
    [[nodiscard]] QString groupRemovalTitle() const;

    static QString groupSummary(const api::FolderGroup& group);
    static QString linkSummary(const api::FolderLink& link);
    static QString linkStatusText(const std::optional<api::FolderLink>& link);

    // The controls.
    Q_INVOKABLE void setMemberRole(const QString& userId, int role);
    Q_INVOKABLE void removeMember(const QString& userId);
    Q_INVOKABLE void setGroupRole(const QString& groupId, int role);
    // A group's remove button only asks; confirming removes.
    Q_INVOKABLE void askToRemoveGroup(const QString& groupId);
    Q_INVOKABLE void confirmGroupRemoval();
    Q_INVOKABLE void dismissGroupRemoval();
    Q_INVOKABLE void chooseVisibility(int visibility);
    Q_INVOKABLE void chooseGeneralRole(int role);
    Q_INVOKABLE void stopLink();
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void openParent();
    Q_INVOKABLE void openPicker(bool transfer);
    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void openLinkSheet(bool reset);
    Q_INVOKABLE void closeLinkSheet();
    // The account changed (permissions or who is signed in).
    Q_INVOKABLE void accountChanged() { emit changed(); }

signals:
    void changed();
    void sheetsChanged();

private:
    [[nodiscard]] bool shareableLink() const;
    [[nodiscard]] QString youWrapped(const QString& name, const std::optional<QString>& userId) const;
    QCoro::Task<void> clearCopiedLater();

    FolderViewServices services_;
    api::Folder folder_;
    QPointer<FolderPeoplePickerModel> picker_;
    QPointer<FolderLinkSheetModel> linkSheet_;
    std::optional<api::FolderGroup> removingGroup_;
    bool copied_ = false;
};

}  // namespace velto::folders::views
