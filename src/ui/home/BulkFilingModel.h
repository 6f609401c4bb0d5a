#pragma once
// Select mode of the home timeline and what follows from it: the bulk entry of each card (where
// its meeting lives, which folders hold it, whether the service lets it be filed), the check that
// fetches a service meeting's rights before it can be selected, the bulk bar with its folder menu,
// filing the selection into one folder (one service request for every service meeting, then the
// memberships on this computer), the result toast with its 6 s expiry and undo, and the row menu
// of a card outside select mode with the rename and delete it opens.
//
// The selection itself (select mode, the selected row keys) is the home model's; this model reads
// and writes it through its owner. Main thread only.
#include "api/FolderRecords.h"
#include "api/WorkspaceRecords.h"
#include "folders/FolderMemberships.h"
#include "folders/MeetingFolders.h"
#include "ui/meeting/DeleteMeetingModel.h"
#include "ui/meeting/HomeCard.h"
#include "ui/meeting/RenameMeetingModel.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto {
namespace store {
class MeetingLibrary;
}
namespace folders {
class FolderStore;
class WorkspaceMeetings;
}  // namespace folders
namespace api {
class VeltoClient;
}
}  // namespace velto

namespace velto::ui::home {

class HomeModel;
using ui::meeting::MeetingCard;

using BulkItem = folders::BulkFiling::Item<QString>;

// The toast at the bottom of the home page after a filing (or a failed one).
struct BulkDone {
    struct Undo {
        api::Folder folder;
        std::vector<QUuid> locals;     // memberships written on this computer
        std::vector<QString> remotes;  // service meetings the service reported as changed
        bool added = true;
    };
    QUuid id;
    QString message;
    std::optional<QString> refusal;
    std::optional<Undo> undo;
};

class BulkFilingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home page's model builds it")
    // Moves on with every change a card control, the bar or the menu reads.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(int barCount READ barCount NOTIFY changed)
    Q_PROPERTY(QString barText READ barText NOTIFY changed)
    Q_PROPERTY(bool barOffline READ barOffline NOTIFY changed)
    Q_PROPERTY(bool menuEnabled READ menuEnabled NOTIFY changed)
    // {kind: "empty", label} alone, or {kind: "folder", id, label, enabled, tooltip} per folder.
    Q_PROPERTY(QVariantList filingMenu READ filingMenuEntries NOTIFY changed)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY toastChanged)
    Q_PROPERTY(QString toastRefusal READ toastRefusal NOTIFY toastChanged)
    Q_PROPERTY(bool toastHasUndo READ toastHasUndo NOTIFY toastChanged)
    Q_PROPERTY(bool undoEnabled READ undoEnabled NOTIFY changed)
    // The row menu's dialogs: the card they were opened for.
    Q_PROPERTY(bool renaming READ renaming NOTIFY dialogsChanged)
    Q_PROPERTY(QString renameMeetingId READ renameMeetingId NOTIFY dialogsChanged)
    Q_PROPERTY(QString renameTitle READ renameTitle NOTIFY dialogsChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY dialogsChanged)
    Q_PROPERTY(QString deleteMeetingId READ deleteMeetingId NOTIFY dialogsChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY dialogsChanged)
    // The dialogs' own models, over the library: filled from the card each time one is opened.
    Q_PROPERTY(velto::ui::meeting::RenameMeetingModel* renameModel READ renameModel CONSTANT)
    Q_PROPERTY(velto::ui::meeting::DeleteMeetingModel* deleteModel READ deleteModel CONSTANT)

public:
    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds toastLifetime{6000};

    struct Sources {
        store::MeetingLibrary* library = nullptr;
        folders::WorkspaceMeetings* workspaceMeetings = nullptr;
        folders::FolderStore* folders = nullptr;
        api::VeltoClient* client = nullptr;
        std::function<bool()> isOnline;  // default: the process's connectivity monitor
        Wait wait;                       // default: a monotonic timer
        QLocale locale;
    };

    BulkFilingModel(HomeModel& home, Sources sources, QObject* parent = nullptr);

    // ---- Entries ----
    [[nodiscard]] std::optional<BulkItem> bulkItem(const meeting::MeetingCard& card) const;
    [[nodiscard]] std::vector<BulkItem> selectedItems() const;
    [[nodiscard]] const std::map<QString, api::WorkspaceMeeting>& checkedRows() const { return checkedRows_; }
    [[nodiscard]] const QSet<QString>& checking() const { return checking_; }
    [[nodiscard]] bool isChecking(const QString& rowKey) const { return checking_.contains(rowKey); }

    // ---- Card control ----
    // {selected, checking, checkable, available, enabled, opacity, tooltip, accessibleName,
    // accessibleValue} of the card with that row key.
    Q_INVOKABLE QVariantMap cardState(const QString& rowKey) const;
    // The card's action: opens it, or in select mode unselects, checks or selects it; nothing
    // while its control is disabled.
    Q_INVOKABLE void toggleCard(const QString& rowKey);
    void toggleCard(const meeting::MeetingCard& card, bool selected, const std::optional<BulkItem>& item);
    QCoro::Task<void> checkCard(meeting::MeetingCard card, QString remoteId);
    // Previews: the card shows as if its check were running.
    void showCheckingForPreview(const QString& rowKey) {
        checking_.insert(rowKey);
        touch();
    }

    // ---- Bar and menu ----
    [[nodiscard]] int revision() const { return revision_; }
    [[nodiscard]] bool online() const;
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] int barCount() const { return int(selectedItems().size()); }
    [[nodiscard]] QString barText() const;
    [[nodiscard]] bool barOffline() const;
    [[nodiscard]] bool menuEnabled() const;
    struct MenuEntry {
        api::Folder folder;
        QString label;
        accounts::model::PolicyFeature right;
    };
    // The active folders by qualified name (case-insensitive, locale-aware, stable); empty when none.
    [[nodiscard]] std::vector<MenuEntry> filingMenu(const std::vector<BulkItem>& items) const;
    [[nodiscard]] QVariantList filingMenuEntries() const;
    // Files the bar's entries into the active folder with that id.
    Q_INVOKABLE void fileInto(const QString& folderId);

    // ---- Filing ----
    QCoro::Task<void> fileSelection(std::vector<BulkItem> items, api::Folder folder);
    // Writes the memberships and updates the held service meetings; returns the local meetings
    // whose membership was written (a failed write is logged and left out).
    QCoro::Task<std::vector<QUuid>> bulkFileStep(std::vector<QUuid> locals, std::vector<QString> remotes,
                                                 QString folderId, bool add);
    QCoro::Task<void> reloadTopic();
    void expireBulkDone();
    QCoro::Task<void> undoBulkFiling();
    Q_INVOKABLE void undo() { undoBulkFiling(); }

    // ---- Toast ----
    [[nodiscard]] const std::optional<BulkDone>& bulkDone() const { return bulkDone_; }
    [[nodiscard]] bool hasToast() const { return bulkDone_.has_value(); }
    [[nodiscard]] QString toastMessage() const { return bulkDone_ ? bulkDone_->message : QString(); }
    [[nodiscard]] QString toastRefusal() const { return bulkDone_ ? bulkDone_->refusal.value_or(QString()) : QString(); }
    [[nodiscard]] bool toastHasUndo() const { return bulkDone_ && bulkDone_->undo; }
    [[nodiscard]] bool undoEnabled() const { return online() && !working_; }

    // ---- Row menu and its dialogs ----
    // {action: "rename" | "delete", label, destructive} for the card with that row key.
    Q_INVOKABLE QVariantList rowMenu(const QString& rowKey) const;
    Q_INVOKABLE void renameCard(const QString& rowKey);
    Q_INVOKABLE void deleteCard(const QString& rowKey);
    Q_INVOKABLE void dismissRename() { setMeetingToRename(std::nullopt); }
    Q_INVOKABLE void dismissDelete() { setMeetingToDelete(std::nullopt); }
    [[nodiscard]] const std::optional<meeting::MeetingCard>& meetingToRename() const { return meetingToRename_; }
    [[nodiscard]] const std::optional<meeting::MeetingCard>& meetingToDelete() const { return meetingToDelete_; }
    [[nodiscard]] bool renaming() const { return meetingToRename_.has_value(); }
    [[nodiscard]] QString renameMeetingId() const;
    [[nodiscard]] QString renameTitle() const;
    [[nodiscard]] bool deleting() const { return meetingToDelete_.has_value(); }
    [[nodiscard]] QString deleteMeetingId() const;
    [[nodiscard]] QString deleteTitle() const;
    [[nodiscard]] ui::meeting::RenameMeetingModel* renameModel() const { return rename_; }
    [[nodiscard]] ui::meeting::DeleteMeetingModel* deleteModel() const { return delete_; }

    // The owner's select mode began or ended through the timeline header.
    void selectModeEntered();
    void selectModeLeft();

signals:
    void changed();
    void toastChanged();
    void dialogsChanged();

private:
    void touch();
    void setWorking(bool working);
    void setBulkDone(std::optional<BulkDone> done);
    void setMeetingToRename(std::optional<meeting::MeetingCard> card);
    void setMeetingToDelete(std::optional<meeting::MeetingCard> card);
    [[nodiscard]] BulkDone failureToast(const api::Folder& folder, const std::exception& error) const;
    [[nodiscard]] std::optional<api::WorkspaceMeeting> serviceMeeting(const QString& remoteId) const;
    [[nodiscard]] const store::model::StoredMeeting* storedMeeting(const QUuid& id) const;
    [[nodiscard]] bool isCloudMeeting(const QUuid& id) const;
    // The folders, then the selected topic's lists, after a filing or its undo.
    QCoro::Task<void> reloadAfterFiling();
    void updateFolderIds(const QString& remoteId, const QString& folderId, bool add);

    HomeModel& home_;
    Sources sources_;
    int revision_ = 0;
    QSet<QString> checking_;
    std::map<QString, api::WorkspaceMeeting> checkedRows_;
    bool working_ = false;
    std::optional<BulkDone> bulkDone_;
    std::optional<meeting::MeetingCard> meetingToRename_;
    std::optional<meeting::MeetingCard> meetingToDelete_;
    ui::meeting::RenameMeetingModel* rename_;
    ui::meeting::DeleteMeetingModel* delete_;
    std::unique_ptr<ui::meeting::WorkspaceMeetingRemoval> removal_;
    // The library's meetings by id and whether each is stored as a cloud meeting, rebuilt after a
    // change of the list.
    mutable std::optional<QHash<QUuid, const store::model::StoredMeeting*>> byId_;
    mutable QHash<QUuid, bool> cloud_;
};

// Adds (appended, duplicates removed, sorted) or removes (others keep their order) a folder id.
using folders::changedFolderIds;

}  // namespace velto::ui::home
