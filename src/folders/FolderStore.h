#pragma once
// FolderStore: the application's one model of folders. It lists the signed-in user's folders with
// their counts, at once from the offline copy in the table "folders" and then from the service;
// the organisation's folders still to join; the details of opened folders; every change of a
// folder and its sharing; a folder's continuity; and the offer to follow a series with its undo.
//
// The offline copy and every guard are keyed by owner and organisation: a list asked for one user
// in one organisation never reaches the copy or the fields of another. Failures are texts in
// `problem`, never errors. Main thread only; operations interleave only where they wait.
#include "api/FolderRecords.h"
#include "detection/calendar/CalendarEvent.h"
#include "folders/FollowUndo.h"
#include "store/MeetingLibrary.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::platform::network {
class Connectivity;
}

namespace velto::folders {

using api::Folder;
using api::FolderDetail;

// What a folder's earlier meetings left open.
struct FolderContinuity {
    struct Meeting {
        QString id;
        std::optional<QString> title;
        QDateTime startedAt;
        std::optional<QUuid> localId;
        bool operator==(const Meeting&) const = default;
    };
    struct Item {
        QString id;
        store::model::MeetingNote::Kind kind = store::model::MeetingNote::Kind::actionItem;
        QString text;
        std::optional<QDateTime> dueAt;
        std::optional<QDateTime> completedAt;
        QString meetingTitle;
        QDateTime meetingStartedAt;
        std::optional<QUuid> localMeetingId;
        std::optional<QString> remoteMeetingId;
        std::optional<accounts::model::PolicyFeature> edit;  // none: the user's own row, no verdict
        bool operator==(const Item&) const = default;
        // Columns id, kind, text, due_at, completed_at, meeting_id, title, started_at, remote_id.
        static std::optional<Item> fromRow(const store::Row& row);
        static Item fromDetail(const FolderDetail::Item& item);
    };
    std::vector<Meeting> meetings;
    std::vector<Item> openActions;
    std::vector<Item> lastDecisions;
    bool operator==(const FolderContinuity&) const = default;
};

// The statements of the local continuity and the summaries.
namespace FolderQueries {
extern const char* const membership;
std::string recentMeetings();
std::string openActions();
std::string decisionsOfMeeting();
std::string summaryMeetings();
std::string summaryOpenItems();
}  // namespace FolderQueries

// Inside a read: the three local lists; `excluding` leaves one meeting out. Throws DatabaseError.
FolderContinuity loadFolderContinuity(store::Database& db, const QString& folderId, const QString& ownerId,
                                      const std::optional<QUuid>& excluding);

struct LocalFolderSummary {
    int64_t meetings = 0;
    int64_t syncedMeetings = 0;
    int64_t openItems = 0;
    int64_t syncedOpenItems = 0;
    std::optional<QDateTime> last;
};
LocalFolderSummary loadFolderSummary(store::Database& db, const QString& folderId, const QString& ownerId);
// The same counts for every folder at once, by folder id (a folder without local rows has no
// entry): the list's read-back uses it so that a long list costs two grouped statements, not two
// per folder.
std::map<QString, LocalFolderSummary> loadFolderSummaries(store::Database& db, const QString& ownerId);

class FolderStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the one store")
    Q_PROPERTY(int count READ count NOTIFY foldersChanged)
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY problemChanged)
    Q_PROPERTY(bool browseLoaded READ browseLoaded NOTIFY browseLoadedChanged)
    Q_PROPERTY(bool asksToFollow READ asksToFollow NOTIFY followQuestionChanged)
    Q_PROPERTY(QString followFolderName READ followFolderName NOTIFY followQuestionChanged)
    Q_PROPERTY(QString followMeetingTitle READ followMeetingTitle NOTIFY followQuestionChanged)
    Q_PROPERTY(velto::folders::FollowUndo* followUndo READ followUndoObject CONSTANT)

public:
    struct Summary {
        int64_t meetings = 0;
        int64_t openActions = 0;
        std::optional<QDateTime> lastMeetingAt;
        bool operator==(const Summary&) const = default;
    };
    struct FollowQuestion {
        QString folderId;
        QString folderName;
        QString meetingTitle;
        QString seriesUid;
        bool operator==(const FollowQuestion&) const = default;
        [[nodiscard]] QString id() const { return folderId + QLatin1Char('|') + seriesUid; }
    };

    // connectivity: the monitor of the series lookup (default: the shared one); wait: the sleep of
    // the undo offer (default: the monotonic timer).
    FolderStore(store::MeetingLibrary* library, std::shared_ptr<api::VeltoClient> client,
                platform::network::Connectivity* connectivity = nullptr, FollowUndo::Wait wait = FollowUndo::monotonicWait(),
                QObject* parent = nullptr);

    // ---- Fields ----
    [[nodiscard]] const std::vector<Folder>& folders() const { return folders_; }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] const std::map<QString, Summary>& summaries() const { return summaries_; }
    [[nodiscard]] const std::map<QString, Folder>& fetched() const { return fetched_; }
    [[nodiscard]] const std::map<QString, FolderDetail>& details() const { return details_; }
    [[nodiscard]] const std::vector<Folder>& browse() const { return browse_; }
    [[nodiscard]] bool browseLoaded() const { return browseLoaded_; }
    [[nodiscard]] const std::optional<FollowQuestion>& followQuestion() const { return followQuestion_; }
    [[nodiscard]] FollowUndo& followUndo() { return *followUndo_; }
    [[nodiscard]] const std::set<QString>& skippedOccurrences() const { return skippedOccurrences_; }
    [[nodiscard]] const std::optional<QDateTime>& serverListAt() const { return serverListAt_; }
    [[nodiscard]] int count() const { return int(folders_.size()); }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }
    [[nodiscard]] bool hasProblem() const { return problem_.has_value(); }
    [[nodiscard]] bool asksToFollow() const { return followQuestion_.has_value(); }
    [[nodiscard]] QString followFolderName() const { return followQuestion_ ? followQuestion_->folderName : QString(); }
    [[nodiscard]] QString followMeetingTitle() const { return followQuestion_ ? followQuestion_->meetingTitle : QString(); }
    [[nodiscard]] FollowUndo* followUndoObject() const { return followUndo_; }
    void setFollowQuestion(std::optional<FollowQuestion> question);
    // The service client the sharing views search the workspace's people through.
    [[nodiscard]] const std::shared_ptr<api::VeltoClient>& client() const { return client_; }
    // A view's own failure, shown where the store's problems are.
    void showProblem(const QString& text) { setProblem(text); }
    // Keeps a detail the caller already holds (a preview's sample data) as the folder's detail.
    void keepDetail(const QString& folderId, FolderDetail detail) { putDetail(folderId, std::move(detail)); }
    // Shows lists the caller already holds (a preview's sample data) as the service's last answer.
    void keepLists(std::vector<Folder> folders, std::vector<Folder> browse, std::map<QString, Summary> summaries);
    Q_INVOKABLE void declineFollow() { setFollowQuestion(std::nullopt); }

    // ---- The list ----
    // Forgets the previous account's state, lists the copy of the account now signed in, then
    // refreshes from the service.
    QCoro::Task<void> reset();
    QCoro::Task<void> refresh();
    Q_INVOKABLE void startRefresh() { refresh(); }
    void reloadCached();
    // Whether a comes before b: active before archived, then the latest meeting, then the name.
    [[nodiscard]] bool listOrder(const Folder& a, const Folder& b) const;
    [[nodiscard]] std::optional<Folder> folder(const std::optional<QString>& folderId) const;
    [[nodiscard]] std::vector<Folder> activeFolders() const;
    [[nodiscard]] std::optional<Folder> folderForSeries(const std::optional<QString>& seriesUid) const;
    [[nodiscard]] std::optional<Folder> localFolderForSeries(const std::optional<QString>& seriesUid) const;
    // True once the folder follows the series; a failure is in `problem`.
    QCoro::Task<bool> follow(FollowQuestion question);
    Q_INVOKABLE void acceptFollow() {
        if (followQuestion_) follow(*followQuestion_);
    }

    // ---- Folder operations ----
    QCoro::Task<std::optional<Folder>> createFolder(QString name, std::optional<QString> seriesUid,
                                                    api::FolderVisibility visibility);
    QCoro::Task<void> rename(Folder folder, QString newName);
    QCoro::Task<void> setArchived(Folder folder, bool archived);
    QCoro::Task<void> fileSeries(QString seriesUid, Folder folder);
    QCoro::Task<void> stopFilingSeries(QString seriesUid, Folder folder);
    // False when the folder no longer exists.
    QCoro::Task<bool> loadDetail(QString folderId);
    QCoro::Task<void> join(Folder folder);
    // False when the folder is out of the user's reach afterwards.
    QCoro::Task<bool> leave(Folder folder);
    QCoro::Task<void> undoFollow();
    QCoro::Task<void> unfollow(FollowUndo::Followed followed, std::shared_ptr<QString> folderName);
    QCoro::Task<void> setRecapDestination(Folder folder, QString connectionId, QString targetId, QString targetLabel);
    QCoro::Task<void> clearRecapDestination(Folder folder);
    // Whether the service deleted the folder.
    QCoro::Task<bool> deleteFolder(Folder folder);
    // False when the service refused, or when the local write failed.
    QCoro::Task<bool> setFiled(store::model::StoredMeeting meeting, QString folderId, bool filed);
    QCoro::Task<void> offerFollow(QString remoteId, QString folderId, std::optional<QString> title,
                                  std::optional<QString> seriesUid);
    void skipOccurrence(const detection::calendar::CalendarEvent& event, bool skip);
    std::optional<Folder> folderForEvent(const std::optional<detection::calendar::CalendarEvent>& event);
    [[nodiscard]] bool hasFetched(const QString& folderId) const { return fetched_.count(folderId) > 0; }

    // ---- Sharing ----
    QCoro::Task<void> setMember(Folder folder, QString userId, api::FolderRole role);
    QCoro::Task<void> removeMember(Folder folder, QString userId);
    QCoro::Task<void> setGroup(Folder folder, QString groupId, api::FolderRole role);
    QCoro::Task<void> removeGroup(Folder folder, QString groupId);
    QCoro::Task<void> setGeneralAccess(Folder folder, std::optional<api::FolderVisibility> visibility,
                                       std::optional<api::FolderRole> generalRole);
    QCoro::Task<void> stopLink(Folder folder);
    // Creates the folder's join link, or replaces the one it has: the same request either way.
    QCoro::Task<void> createLink(Folder folder, api::FolderRole role, std::optional<QDateTime> expiry,
                                 std::optional<int64_t> maxUses);
    QCoro::Task<void> transfer(Folder folder, QString userId);
    QCoro::Task<std::vector<api::OrganizationGroup>> organizationGroups();

    // ---- Continuity and summaries ----
    QCoro::Task<FolderContinuity> continuity(QString folderId, std::optional<QUuid> excluding, bool refresh);
    [[nodiscard]] FolderContinuity localContinuity(const QString& folderId, const QString& ownerId,
                                                   const std::optional<QUuid>& excluding) const;
    [[nodiscard]] FolderContinuity merge(FolderContinuity local, const FolderDetail& detail) const;
    // False when nothing was marked: the local write failed, or the service refused an item that
    // has no local row.
    QCoro::Task<bool> setActionDone(QString itemId, bool done, std::optional<QUuid> localMeetingId,
                                    std::optional<QString> remoteMeetingId);
    [[nodiscard]] Summary folderSummary(const Folder& folder, const QString& ownerId) const;
    // The local counts with the part of the service's counts that exists only on the service.
    static Summary combine(const Folder& folder, const LocalFolderSummary& local);

signals:
    void foldersChanged();
    void problemChanged();
    void summariesChanged();
    void fetchedChanged();
    void detailsChanged();
    void browseChanged();
    void browseLoadedChanged();
    void followQuestionChanged();
    void skippedOccurrencesChanged();
    void serverListAtChanged();

private:
    struct Scope {
        QString owner;
        QString organization;
        bool operator==(const Scope&) const = default;
    };
    // The signed-in account now: none when nobody is signed in.
    [[nodiscard]] std::optional<Scope> scope() const;

    void setFolders(std::vector<Folder> value);
    void setProblem(std::optional<QString> value);
    void setSummaries(std::map<QString, Summary> value);
    void setFetched(std::map<QString, Folder> value);
    void putDetail(const QString& folderId, FolderDetail detail);
    void removeDetail(const QString& folderId);
    void setBrowse(std::vector<Folder> value);
    void setBrowseLoaded(bool value);
    void setServerListAt(std::optional<QDateTime> value);

    QCoro::Task<void> loadBrowse(Scope scope, std::shared_ptr<bool> cancelled);
    // Sends the change; keeps the answered detail and refreshes, or sets the change problem.
    QCoro::Task<void> change(Folder folder, QCoro::Task<FolderDetail> request);

    store::MeetingLibrary* library_;
    std::shared_ptr<api::VeltoClient> client_;
    platform::network::Connectivity* connectivity_;

    std::vector<Folder> folders_;
    std::optional<QString> problem_;
    std::map<QString, Summary> summaries_;
    std::map<QString, Folder> fetched_;
    std::map<QString, FolderDetail> details_;
    std::vector<Folder> browse_;
    bool browseLoaded_ = false;
    std::optional<FollowQuestion> followQuestion_;
    FollowUndo* followUndo_;
    std::set<QString> skippedOccurrences_;
    std::optional<QDateTime> serverListAt_;
};

}  // namespace velto::folders
