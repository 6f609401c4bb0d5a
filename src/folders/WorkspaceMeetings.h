#pragma once
// WorkspaceMeetings: the meetings the service lists for the signed-in user's workspace, loaded 50 at
// a time, newest first, plus `extra`, single meetings reached some other way (a search hit, a
// folder page, a meeting opened by its id) so that every lookup by id finds them.
//
// It belongs to one scope at a time, "<user>|<organisation>" (empty when signed out); a new scope
// empties the pages and `extra`. `loading` guards the page requests: while one runs, further
// refreshes and load-mores of the same scope return at once. A refresh asked while a request of an
// earlier scope still runs is kept and run when that request ends; an answer that arrives after a
// refresh that was not allowed is dropped. Main thread only.
#include "api/WorkspaceRecords.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::folders {

using api::WorkspaceMeeting;

// The first page of each scope, kept elsewhere; synchronous, main thread.
class WorkspaceMeetingsCache {
public:
    virtual ~WorkspaceMeetingsCache() = default;
    virtual std::optional<std::vector<WorkspaceMeeting>> cachedPage(const QString& scope) = 0;
    virtual void storePage(const std::vector<WorkspaceMeeting>& page, const QString& scope) = 0;
    virtual void clearPage(const QString& scope) = 0;
};

class WorkspaceMeetings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the one store")
    Q_PROPERTY(int count READ count NOTIFY meetingsChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY meetingsChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString scope READ scope NOTIFY scopeChanged)
    Q_PROPERTY(bool showingCache READ showingCache NOTIFY showingCacheChanged)
    // Why the last refresh of the first page failed (the failure's text); empty once one succeeds,
    // and after a new scope or a refresh that was not allowed.
    Q_PROPERTY(QString loadFailure READ loadFailure NOTIFY loadFailureChanged)

public:
    static constexpr int pageSize = 50;
    // Told after each first page the service delivered: milliseconds taken and meetings in it.
    using PageLoaded = std::function<void(double milliseconds, int count)>;

    explicit WorkspaceMeetings(std::shared_ptr<api::VeltoClient> client, std::shared_ptr<WorkspaceMeetingsCache> cache = nullptr,
                               QObject* parent = nullptr);

    // Empty for an empty user; else "<user>|<organisation>".
    static QString scopeKey(const QString& userId, const QString& organizationId);
    // The reporter the application installs: first pages of 50 ms or more go to the performance log.
    static PageLoaded performanceLog();

    [[nodiscard]] const std::vector<WorkspaceMeeting>& meetings() const { return meetings_; }
    [[nodiscard]] const std::map<QString, WorkspaceMeeting>& extra() const { return extra_; }
    [[nodiscard]] int count() const { return int(meetings_.size()); }
    [[nodiscard]] bool isEmpty() const { return meetings_.empty(); }
    [[nodiscard]] bool hasMore() const { return hasMore_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] const QString& scope() const { return scope_; }
    [[nodiscard]] bool showingCache() const { return showingCache_; }
    [[nodiscard]] const QString& loadFailure() const { return loadFailure_; }
    void setOnPageLoaded(PageLoaded reporter);

    Q_INVOKABLE void setScope(const QString& userId, const QString& organizationId);
    // Loads the first page again; when not allowed, empties the list (and the scope's cached page).
    QCoro::Task<void> refresh(bool allowed);
    // Appends the page before the oldest listed meeting.
    QCoro::Task<void> loadMore();
    // The same two for views, which do not wait.
    Q_INVOKABLE void startRefresh(bool allowed);
    Q_INVOKABLE void startLoadMore();

    // The listed meeting with that id, else extra's, else none.
    [[nodiscard]] std::optional<WorkspaceMeeting> meeting(const QString& meetingId) const;
    // Replaces the listed copy, else extra's; never adds.
    void update(const WorkspaceMeeting& meeting);
    void setFolderIds(std::vector<QString> folderIds, const QString& meetingId);
    // From extra, then the pages (which win); meetings without folder ids have no entry.
    [[nodiscard]] std::map<QString, std::vector<QString>> folderIdsByMeeting() const;
    // Removes every listed copy (and from the cached page); extra keeps its own.
    Q_INVOKABLE void remove(const QString& meetingId);
    // Keeps in extra each meeting the pages do not list.
    void remember(const std::vector<WorkspaceMeeting>& meetings);
    // The held copy, else the service's (remembered); none when that fails.
    QCoro::Task<std::optional<WorkspaceMeeting>> refreshMeeting(QString meetingId);

signals:
    void meetingsChanged();
    void hasMoreChanged();
    void loadingChanged();
    void scopeChanged();
    void showingCacheChanged();
    void extraChanged();
    void onPageLoadedChanged();
    void loadFailureChanged();

private:
    void setMeetings(std::vector<WorkspaceMeeting> meetings);
    void setHasMore(bool value);
    void setLoading(bool value);
    void setShowingCache(bool value);
    // Logged once when a failure starts; a repeat of the same failure is not logged again.
    void setLoadFailure(const QString& text);
    // Ends the running page request; runs a refresh that waited for it.
    void finishRequest();

    std::shared_ptr<api::VeltoClient> client_;
    std::shared_ptr<WorkspaceMeetingsCache> cache_;
    std::vector<WorkspaceMeeting> meetings_;
    bool hasMore_ = false;
    bool loading_ = false;
    QString scope_;
    bool showingCache_ = false;
    QString loadFailure_;
    PageLoaded onPageLoaded_;
    std::map<QString, WorkspaceMeeting> extra_;
    QString requestScope_;           // the scope of the page request under way
    bool refreshWaiting_ = false;    // a refresh of a newer scope asked while it ran
    uint64_t clearings_ = 0;         // refreshes that were not allowed, so far
};

}  // namespace velto::folders
