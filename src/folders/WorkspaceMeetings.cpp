#include "folders/WorkspaceMeetings.h"
#include "api/WorkspaceClient.h"

#include "core/Logging.h"
#include "core/Strings.h"
#include "diagnostics/MeetingPerformance.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace velto::folders {

VELTO_LOGGING_CATEGORY(lcWorkspaceMeetings, "velto.folders")

WorkspaceMeetings::WorkspaceMeetings(std::shared_ptr<api::VeltoClient> client, std::shared_ptr<WorkspaceMeetingsCache> cache,
                                     QObject* parent)
    : QObject(parent), client_(std::move(client)), cache_(std::move(cache)) {}

QString WorkspaceMeetings::scopeKey(const QString& userId, const QString& organizationId) {
    if (userId.isEmpty()) return {};
    return userId + QLatin1Char('|') + organizationId;
}

WorkspaceMeetings::PageLoaded WorkspaceMeetings::performanceLog() {
    return [](double milliseconds, int count) {
        if (milliseconds < 50) return;
        qCInfo(lcPerf).noquote() << QStringLiteral("workspace meetings: first page of %1 in %2 ms")
                                        .arg(count)
                                        .arg(qRound64(milliseconds));
    };
}

void WorkspaceMeetings::setOnPageLoaded(PageLoaded reporter) {
    onPageLoaded_ = std::move(reporter);
    emit onPageLoadedChanged();
}

void WorkspaceMeetings::setMeetings(std::vector<WorkspaceMeeting> meetings) {
    if (meetings == meetings_) return;
    meetings_ = std::move(meetings);
    emit meetingsChanged();
}

void WorkspaceMeetings::setHasMore(bool value) {
    if (value == hasMore_) return;
    hasMore_ = value;
    emit hasMoreChanged();
}

void WorkspaceMeetings::setLoading(bool value) {
    if (value == loading_) return;
    loading_ = value;
    emit loadingChanged();
}

void WorkspaceMeetings::setShowingCache(bool value) {
    if (value == showingCache_) return;
    showingCache_ = value;
    emit showingCacheChanged();
}

void WorkspaceMeetings::setLoadFailure(const QString& text) {
    if (text == loadFailure_) return;
    if (!text.isEmpty() && loadFailure_.isEmpty())
        qCWarning(lcWorkspaceMeetings, "The meeting list did not load: %s", qPrintable(text));
    loadFailure_ = text;
    emit loadFailureChanged();
}

void WorkspaceMeetings::setScope(const QString& userId, const QString& organizationId) {
    const QString key = scopeKey(userId, organizationId);
    if (key == scope_) return;
    scope_ = key;
    emit scopeChanged();
    setLoadFailure({});
    setMeetings({});
    setHasMore(false);
    setShowingCache(false);
    // What another account reached must not stay findable under this one.
    if (!extra_.empty()) {
        extra_.clear();
        emit extraChanged();
    }
    if (key.isEmpty() || !cache_) return;
    if (auto page = cache_->cachedPage(key); page && !page->empty()) {
        setMeetings(std::move(*page));
        setShowingCache(true);
    }
}

void WorkspaceMeetings::finishRequest() {
    setLoading(false);
    if (refreshWaiting_) {
        refreshWaiting_ = false;
        startRefresh(true);
    }
}

void WorkspaceMeetings::startRefresh(bool allowed) { refresh(allowed); }

void WorkspaceMeetings::startLoadMore() { loadMore(); }

QCoro::Task<void> WorkspaceMeetings::refresh(bool allowed) {
    if (!allowed) {
        setLoadFailure({});
        setMeetings({});
        setHasMore(false);
        setShowingCache(false);
        if (!scope_.isEmpty() && cache_) cache_->clearPage(scope_);
        ++clearings_;
        refreshWaiting_ = false;
        co_return;
    }
    if (scope_.isEmpty()) co_return;
    if (loading_) {
        // A request of an earlier scope must not swallow this scope's first page.
        if (requestScope_ != scope_) refreshWaiting_ = true;
        co_return;
    }
    QPointer<WorkspaceMeetings> self(this);
    setLoading(true);
    const QString scope = scope_;
    requestScope_ = scope;
    const uint64_t clearings = clearings_;
    QElapsedTimer timer;
    timer.start();

    std::vector<WorkspaceMeeting> page;
    bool failed = false;
    bool forbidden = false;
    QString failure;
    try {
        auto request = api::areaOf<api::WorkspaceClient>(client_.get())->workspaceMeetingPage(pageSize, std::nullopt);
        page = co_await request;
    } catch (const api::APIError& error) {
        failed = true;
        forbidden = error.kind() == api::APIError::Kind::forbidden;
        failure = error.localizedDescription();
        if (failure.isEmpty()) failure = core::strings::text("core.api.error.server");
    } catch (const api::RequestCancelled&) {
        failed = true;  // the client is going: no failure of the list
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromUtf8(error.what());
        if (failure.isEmpty()) failure = core::strings::text("core.api.error.server");
    }
    if (!self) co_return;
    if (failed) {
        if (scope_ == scope && clearings == clearings_) {
            if (forbidden) {
                setMeetings({});
                setHasMore(false);
                setShowingCache(false);
                if (cache_) cache_->clearPage(scope);
            }
            else if (!failure.isEmpty()) setLoadFailure(failure);  // a refused list is empty, not failed
        }
        finishRequest();
        co_return;
    }
    if (onPageLoaded_) onPageLoaded_(double(timer.nsecsElapsed()) / 1e6, int(page.size()));
    // A new scope, or a refresh that was not allowed since this one started: the page is stale.
    if (scope_ != scope || clearings != clearings_) {
        finishRequest();
        co_return;
    }
    const bool full = int(page.size()) == pageSize;
    std::vector<WorkspaceMeeting> merged = page;
    bool keptOlder = false;
    if (full && !showingCache_ && !page.empty()) {
        const QDateTime last = page.back().startedAt;
        for (const WorkspaceMeeting& meeting : meetings_) {
            if (meeting.startedAt < last) {
                merged.push_back(meeting);
                keptOlder = true;
            }
        }
    }
    setLoadFailure({});
    setMeetings(std::move(merged));
    if (!full) setHasMore(false);
    else if (!keptOlder) setHasMore(true);
    setShowingCache(false);
    if (cache_) cache_->storePage(page, scope);
    finishRequest();
}

QCoro::Task<void> WorkspaceMeetings::loadMore() {
    if (!hasMore_ || loading_ || meetings_.empty()) co_return;
    QPointer<WorkspaceMeetings> self(this);
    const QDateTime before = meetings_.back().startedAt;
    setLoading(true);
    const QString scope = scope_;
    requestScope_ = scope;
    const uint64_t clearings = clearings_;

    std::vector<WorkspaceMeeting> page;
    bool failed = false;
    try {
        auto request = api::areaOf<api::WorkspaceClient>(client_.get())->workspaceMeetingPage(pageSize, before);
        page = co_await request;
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    if (failed || scope_ != scope || clearings != clearings_) {
        finishRequest();
        co_return;
    }
    QSet<QString> listed;
    for (const WorkspaceMeeting& meeting : meetings_) listed.insert(meeting.id);
    int appended = 0;
    for (const WorkspaceMeeting& meeting : page) {
        if (listed.contains(meeting.id)) continue;
        meetings_.push_back(meeting);
        ++appended;
    }
    if (appended > 0) emit meetingsChanged();
    // A page that adds nothing would hand out the same cursor again: paging ends there.
    setHasMore(int(page.size()) == pageSize && appended > 0);
    finishRequest();
}

std::optional<WorkspaceMeeting> WorkspaceMeetings::meeting(const QString& meetingId) const {
    for (const WorkspaceMeeting& m : meetings_)
        if (m.id == meetingId) return m;
    if (auto it = extra_.find(meetingId); it != extra_.end()) return it->second;
    return std::nullopt;
}

void WorkspaceMeetings::update(const WorkspaceMeeting& meeting) {
    for (WorkspaceMeeting& m : meetings_) {
        if (m.id == meeting.id) {
            m = meeting;
            emit meetingsChanged();
            return;
        }
    }
    if (auto it = extra_.find(meeting.id); it != extra_.end()) {
        it->second = meeting;
        emit extraChanged();
    }
}

void WorkspaceMeetings::setFolderIds(std::vector<QString> folderIds, const QString& meetingId) {
    if (auto found = meeting(meetingId)) update(found->withFolderIds(std::move(folderIds)));
}

std::map<QString, std::vector<QString>> WorkspaceMeetings::folderIdsByMeeting() const {
    std::map<QString, std::vector<QString>> out;
    for (const auto& [id, m] : extra_)
        if (m.folderIds) out[id] = *m.folderIds;
    for (const WorkspaceMeeting& m : meetings_)
        if (m.folderIds) out[m.id] = *m.folderIds;
    return out;
}

void WorkspaceMeetings::remove(const QString& meetingId) {
    const auto before = meetings_.size();
    std::erase_if(meetings_, [&](const WorkspaceMeeting& m) { return m.id == meetingId; });
    if (meetings_.size() != before) emit meetingsChanged();
    if (scope_.isEmpty() || !cache_) return;
    auto page = cache_->cachedPage(scope_);
    if (!page) return;
    const auto cached = page->size();
    std::erase_if(*page, [&](const WorkspaceMeeting& m) { return m.id == meetingId; });
    if (page->size() != cached) cache_->storePage(*page, scope_);
}

void WorkspaceMeetings::remember(const std::vector<WorkspaceMeeting>& meetings) {
    bool stored = false;
    for (const WorkspaceMeeting& m : meetings) {
        const bool listed = std::any_of(meetings_.begin(), meetings_.end(), [&](const WorkspaceMeeting& l) { return l.id == m.id; });
        if (listed) continue;
        extra_[m.id] = m;
        stored = true;
    }
    if (stored) emit extraChanged();
}

QCoro::Task<std::optional<WorkspaceMeeting>> WorkspaceMeetings::refreshMeeting(QString meetingId) {
    if (auto held = meeting(meetingId)) co_return held;
    QPointer<WorkspaceMeetings> self(this);
    std::optional<WorkspaceMeeting> fetched;
    try {
        auto request = api::areaOf<api::WorkspaceClient>(client_.get())->workspaceMeeting(meetingId);
        fetched = co_await request;
    } catch (...) {
        co_return std::nullopt;
    }
    if (self) remember({*fetched});
    co_return fetched;
}

}  // namespace velto::folders
