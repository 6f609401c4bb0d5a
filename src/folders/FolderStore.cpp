#include "folders/FolderStore.h"
#include "api/FolderClient.h"
#include "api/NoteClient.h"
#include "api/WorkspaceClient.h"

#include "api/APIError.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "folders/FolderRecord.h"
#include "folders/MeetingFolders.h"
#include "platform/network/Connectivity.h"

#include <QCollator>
#include <QPointer>
#include <algorithm>

namespace velto::folders {

using store::model::StoredMeeting;
using store::model::normalizedMeetingTitle;
using store::model::noteKindFromText;

namespace {

std::optional<api::APIError::Kind> apiKind(const std::exception& error) {
    if (const auto* api = dynamic_cast<const api::APIError*>(&error)) return api->kind();
    return std::nullopt;
}

QString untitledText() { return core::strings::text("mac.folders.detail.untitled"); }

QString upperId(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> parseUuid(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull()) return std::nullopt;
    return id;
}

const QCollator& nameCollator() {
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

}  // namespace

// ---- Statements ----

namespace FolderQueries {
const char* const membership =
    "EXISTS (SELECT 1 FROM folder_memberships fm WHERE fm.meeting_id = m.id AND fm.folder_id = ?)";

std::string recentMeetings() {
    return std::string("SELECT m.id, m.title, m.started_at, m.remote_id, n.meeting_id IS NOT NULL AS has_note\n"
                       "FROM meetings m LEFT JOIN notes n ON n.meeting_id = m.id\nWHERE ") +
           membership + " AND m.owner_user_id = ? AND m.completed_at IS NOT NULL AND m.id != ?\nORDER BY m.started_at DESC";
}
std::string openActions() {
    return std::string("SELECT i.id, i.kind, i.text, i.due_at, i.completed_at, m.id AS meeting_id, m.title, "
                       "m.started_at, m.remote_id\nFROM note_items i JOIN meetings m ON m.id = i.meeting_id") +
           " WHERE " + membership +
           " AND m.owner_user_id = ? AND m.id != ? AND i.kind = ? AND i.completed_at IS NULL\n"
           "ORDER BY m.started_at ASC, i.position ASC";
}
std::string decisionsOfMeeting() {
    return "SELECT i.id, i.kind, i.text, i.due_at, i.completed_at, m.id AS meeting_id, m.title, m.started_at, "
           "m.remote_id\nFROM note_items i JOIN meetings m ON m.id = i.meeting_id WHERE m.id = ? AND i.kind = ? "
           "ORDER BY i.position ASC";
}
std::string summaryMeetings() {
    return std::string("SELECT COUNT(*) AS meetings,\n"
                       "       SUM(CASE WHEN remote_id IS NOT NULL AND mode = 'cloud' THEN 1 ELSE 0 END) AS synced,\n"
                       "       MAX(started_at) AS last\nFROM meetings m WHERE ") +
           membership + " AND owner_user_id = ? AND completed_at IS NOT NULL";
}
std::string summaryOpenItems() {
    return std::string("SELECT COUNT(*) AS open,\n"
                       "       SUM(CASE WHEN m.remote_id IS NOT NULL AND m.mode = 'cloud' THEN 1 ELSE 0 END) AS synced\n"
                       "FROM note_items i JOIN meetings m ON m.id = i.meeting_id\nWHERE ") +
           membership + " AND m.owner_user_id = ? AND i.kind = ? AND i.completed_at IS NULL";
}
}  // namespace FolderQueries

// ---- Continuity rows ----

std::optional<FolderContinuity::Item> FolderContinuity::Item::fromRow(const store::Row& row) {
    const auto id = row.get<std::optional<QString>>("id");
    const auto kindText = row.get<std::optional<QString>>("kind");
    const auto meetingId = row.get<std::optional<QString>>("meeting_id");
    if (!id || !kindText || !meetingId) return std::nullopt;
    const auto kind = noteKindFromText(*kindText);
    if (!kind) return std::nullopt;
    Item item;
    item.id = *id;
    item.kind = *kind;
    item.text = row.get<std::optional<QString>>("text").value_or(QString());
    item.dueAt = row.get<std::optional<QDateTime>>("due_at");
    item.completedAt = row.get<std::optional<QDateTime>>("completed_at");
    item.meetingTitle = normalizedMeetingTitle(row.get<std::optional<QString>>("title").value_or(QString()))
                            .value_or(untitledText());
    item.meetingStartedAt = row.get<QDateTime>("started_at");
    item.localMeetingId = parseUuid(meetingId);
    item.remoteMeetingId = row.get<std::optional<QString>>("remote_id");
    return item;
}

FolderContinuity::Item FolderContinuity::Item::fromDetail(const FolderDetail::Item& detail) {
    Item item;
    item.id = detail.id;
    item.kind = detail.kind;
    item.text = detail.text;
    item.dueAt = detail.dueAt;
    item.completedAt = detail.completedAt;
    item.meetingTitle = detail.meetingUntitled ? untitledText() : detail.meetingTitle;
    item.meetingStartedAt = detail.meetingStartedAt;
    item.remoteMeetingId = detail.meetingId;
    item.edit = detail.edit;
    return item;
}

FolderContinuity loadFolderContinuity(store::Database& db, const QString& folderId, const QString& ownerId,
                                      const std::optional<QUuid>& excluding) {
    const QString excluded = excluding ? upperId(*excluding) : QString();
    FolderContinuity out;
    std::optional<QString> decisionsOf;
    bool decided = false;
    {
        store::Statement& s = db.cached(FolderQueries::recentMeetings()).bind(folderId, ownerId, excluded);
        try {
            while (s.step()) {
                const store::Row row = s.row();
                const auto id = row.get<std::optional<QString>>("id");
                const bool hasNote = row.get<std::optional<bool>>("has_note").value_or(false);
                if (!decided && hasNote) {
                    decided = true;
                    decisionsOf = id;
                }
                const auto localId = parseUuid(id);
                if (!localId) continue;
                out.meetings.push_back({*id, normalizedMeetingTitle(row.get<QString>("title")),
                                        row.get<QDateTime>("started_at"), localId});
            }
        } catch (...) {
            s.reset();
            throw;
        }
        s.reset();
    }
    auto items = [&](store::Statement& s) {
        std::vector<FolderContinuity::Item> list;
        try {
            while (s.step())
                if (auto item = FolderContinuity::Item::fromRow(s.row())) list.push_back(std::move(*item));
        } catch (...) {
            s.reset();
            throw;
        }
        s.reset();
        return list;
    };
    out.openActions = items(db.cached(FolderQueries::openActions()).bind(folderId, ownerId, excluded, QStringLiteral("action_item")));
    if (decisionsOf)
        out.lastDecisions = items(db.cached(FolderQueries::decisionsOfMeeting()).bind(*decisionsOf, QStringLiteral("decision")));
    return out;
}

LocalFolderSummary loadFolderSummary(store::Database& db, const QString& folderId, const QString& ownerId) {
    LocalFolderSummary out;
    {
        store::Statement& s = db.cached(FolderQueries::summaryMeetings()).bind(folderId, ownerId);
        if (s.step()) {
            const store::Row row = s.row();
            out.meetings = row.get<std::optional<int64_t>>(0).value_or(0);
            out.syncedMeetings = row.get<std::optional<int64_t>>(1).value_or(0);
            out.last = row.get<std::optional<QDateTime>>(2);
        }
        s.reset();
    }
    store::Statement& s = db.cached(FolderQueries::summaryOpenItems()).bind(folderId, ownerId, QStringLiteral("action_item"));
    if (s.step()) {
        const store::Row row = s.row();
        out.openItems = row.get<std::optional<int64_t>>(0).value_or(0);
        out.syncedOpenItems = row.get<std::optional<int64_t>>(1).value_or(0);
    }
    s.reset();
    return out;
}

std::map<QString, LocalFolderSummary> loadFolderSummaries(store::Database& db, const QString& ownerId) {
    // A meeting is filed in a folder at most once, so joining the memberships counts exactly what
    // the per-folder statements count.
    std::map<QString, LocalFolderSummary> out;
    {
        store::Statement& s = db.cached(
            "SELECT fm.folder_id, COUNT(*),\n"
            "       SUM(CASE WHEN m.remote_id IS NOT NULL AND m.mode = 'cloud' THEN 1 ELSE 0 END),\n"
            "       MAX(m.started_at)\nFROM folder_memberships fm JOIN meetings m ON m.id = fm.meeting_id\n"
            "WHERE m.owner_user_id = ? AND m.completed_at IS NOT NULL GROUP BY fm.folder_id").bind(ownerId);
        try {
            while (s.step()) {
                const store::Row row = s.row();
                auto& entry = out[row.get<QString>(0)];
                entry.meetings = row.get<std::optional<int64_t>>(1).value_or(0);
                entry.syncedMeetings = row.get<std::optional<int64_t>>(2).value_or(0);
                entry.last = row.get<std::optional<QDateTime>>(3);
            }
        } catch (...) {
            s.reset();
            throw;
        }
        s.reset();
    }
    store::Statement& s = db.cached(
        "SELECT fm.folder_id, COUNT(*),\n"
        "       SUM(CASE WHEN m.remote_id IS NOT NULL AND m.mode = 'cloud' THEN 1 ELSE 0 END)\n"
        "FROM note_items i JOIN meetings m ON m.id = i.meeting_id JOIN folder_memberships fm ON fm.meeting_id = m.id\n"
        "WHERE m.owner_user_id = ? AND i.kind = ? AND i.completed_at IS NULL GROUP BY fm.folder_id")
                               .bind(ownerId, QStringLiteral("action_item"));
    try {
        while (s.step()) {
            const store::Row row = s.row();
            auto& entry = out[row.get<QString>(0)];
            entry.openItems = row.get<std::optional<int64_t>>(1).value_or(0);
            entry.syncedOpenItems = row.get<std::optional<int64_t>>(2).value_or(0);
        }
    } catch (...) {
        s.reset();
        throw;
    }
    s.reset();
    return out;
}

// ---- The store ----

FolderStore::FolderStore(store::MeetingLibrary* library, std::shared_ptr<api::VeltoClient> client,
                         platform::network::Connectivity* connectivity, FollowUndo::Wait wait, QObject* parent)
    : QObject(parent), library_(library), client_(std::move(client)), connectivity_(connectivity),
      followUndo_(new FollowUndo(std::move(wait), this)) {}

std::optional<FolderStore::Scope> FolderStore::scope() const {
    const auto& owner = library_->ownerId();
    if (!owner) return std::nullopt;
    return Scope{*owner, library_->organizationId().value_or(QString())};
}

void FolderStore::setFolders(std::vector<Folder> value) {
    if (folders_ == value) return;
    folders_ = std::move(value);
    emit foldersChanged();
}
void FolderStore::setProblem(std::optional<QString> value) {
    if (problem_ == value) return;
    problem_ = std::move(value);
    emit problemChanged();
}
void FolderStore::setSummaries(std::map<QString, Summary> value) {
    if (summaries_ == value) return;
    summaries_ = std::move(value);
    emit summariesChanged();
}
void FolderStore::setFetched(std::map<QString, Folder> value) {
    if (fetched_ == value) return;
    fetched_ = std::move(value);
    emit fetchedChanged();
}
void FolderStore::putDetail(const QString& folderId, FolderDetail detail) {
    details_[folderId] = std::move(detail);
    emit detailsChanged();
}
void FolderStore::removeDetail(const QString& folderId) {
    details_.erase(folderId);
    emit detailsChanged();
}
void FolderStore::setBrowse(std::vector<Folder> value) {
    if (browse_ == value) return;
    browse_ = std::move(value);
    emit browseChanged();
}
void FolderStore::setBrowseLoaded(bool value) {
    if (browseLoaded_ == value) return;
    browseLoaded_ = value;
    emit browseLoadedChanged();
}
void FolderStore::setServerListAt(std::optional<QDateTime> value) {
    if (serverListAt_ == value) return;
    serverListAt_ = std::move(value);
    emit serverListAtChanged();
}
void FolderStore::setFollowQuestion(std::optional<FollowQuestion> question) {
    if (followQuestion_ == question) return;
    followQuestion_ = std::move(question);
    emit followQuestionChanged();
}

QCoro::Task<void> FolderStore::reset() {
    setFetched({});
    details_.clear();
    emit detailsChanged();  // every assignment of the details notifies
    setBrowse({});
    setBrowseLoaded(false);
    setFollowQuestion(std::nullopt);
    followUndo_->dismiss();
    if (!skippedOccurrences_.empty()) {
        skippedOccurrences_.clear();
        emit skippedOccurrencesChanged();
    }
    setServerListAt(std::nullopt);
    reloadCached();
    co_await refresh();
}

QCoro::Task<void> FolderStore::refresh() {
    const QPointer<FolderStore> self(this);
    const auto started = scope();
    if (!started) {
        setFolders({});
        co_return;
    }
    auto cancelled = std::make_shared<bool>(false);
    auto browse = loadBrowse(*started, cancelled);
    bool dropped = false;
    std::optional<std::vector<Folder>> answer;
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->folders(api::FolderListScope::joined, true);
        answer = co_await request;
        if (!self) co_return;
    } catch (const std::exception& error) {
        if (!self) co_return;
        if (scope() == started)
            setProblem(core::strings::format("mac.folders.error.refresh", {api::describeError(error)}));
        else
            dropped = true;
    }
    if (answer && scope() != started) {
        dropped = true;
        answer.reset();
    }
    if (answer) {
        std::vector<std::pair<QString, Folder>> ordered;
        std::map<QString, Folder> byId;
        for (Folder& f : *answer)
            if (byId.emplace(f.id, f).second) ordered.emplace_back(f.id, std::move(f));
        std::optional<QString> writeError;
        try {
            auto write = library_->database().queue().writeAsync(
                [owner = started->owner, organization = started->organization, ordered](store::Database& db) {
                    replaceCachedFolders(db, owner, organization, ordered);
                });
            co_await write;
            if (!self) co_return;
        } catch (const std::exception& error) {
            if (!self) co_return;
            writeError = api::describeError(error);
        }
        if (scope() != started) {
            dropped = true;
        } else if (writeError) {
            setProblem(core::strings::format("mac.folders.error.refresh", {*writeError}));
        } else {
            setFetched(std::move(byId));
            setProblem(std::nullopt);
            setServerListAt(QDateTime::currentDateTimeUtc());
            reloadCached();
        }
    }
    if (dropped) *cancelled = true;
    co_await browse;
}

QCoro::Task<void> FolderStore::loadBrowse(Scope started, std::shared_ptr<bool> cancelled) {
    const QPointer<FolderStore> self(this);
    std::vector<Folder> answer;
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->folders(api::FolderListScope::browse, false);
        answer = co_await request;
        if (!self) co_return;
    } catch (const std::exception&) {
        if (!self) co_return;
        co_return;
    }
    if (*cancelled || scope() != started) co_return;
    std::set<QString> listed;
    for (const Folder& f : folders_) listed.insert(f.id);
    std::vector<Folder> kept;
    for (Folder& f : answer)
        if (!f.archivedAt && !f.joined && !listed.count(f.id)) kept.push_back(std::move(f));
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Folder& a, const Folder& b) { return nameCollator().compare(a.name, b.name) < 0; });
    setBrowse(std::move(kept));
    setBrowseLoaded(true);
}

void FolderStore::keepLists(std::vector<Folder> folders, std::vector<Folder> browse, std::map<QString, Summary> summaries) {
    std::map<QString, Folder> fetched;
    for (const Folder& f : folders) fetched.emplace(f.id, f);
    setFetched(std::move(fetched));
    setFolders(std::move(folders));
    setBrowse(std::move(browse));
    setBrowseLoaded(true);
    setSummaries(std::move(summaries));
}

void FolderStore::reloadCached() {
    const auto current = scope();
    if (!current) {
        setFolders({});
        return;
    }
    std::vector<Folder> list;
    std::map<QString, Summary> sums;
    try {
        library_->database().queue().read([&](store::Database& db) {
            for (const FolderRecord& row : FolderRecord::forOwner(db, current->owner, current->organization)) {
                const auto it = fetched_.find(row.id);
                list.push_back(it != fetched_.end() ? it->second : row.toFolder());
            }
        });
    } catch (const std::exception&) {
        list.clear();
    }
    std::map<QString, LocalFolderSummary> local;
    if (!list.empty()) {
        try {
            local = library_->database().queue().read(
                [&](store::Database& db) { return loadFolderSummaries(db, current->owner); });
        } catch (const std::exception&) {
            local.clear();  // the service's counts alone
        }
    }
    for (const Folder& f : list) {
        const auto it = local.find(f.id);
        sums.emplace(f.id, combine(f, it != local.end() ? it->second : LocalFolderSummary{}));
    }
    setSummaries(std::move(sums));
    std::stable_sort(list.begin(), list.end(), [this](const Folder& a, const Folder& b) { return listOrder(a, b); });
    setFolders(std::move(list));
}

bool FolderStore::listOrder(const Folder& a, const Folder& b) const {
    if (a.isArchived() != b.isArchived()) return !a.isArchived();
    auto last = [this](const Folder& f) -> qint64 {
        const auto it = summaries_.find(f.id);
        if (it == summaries_.end() || !it->second.lastMeetingAt) return std::numeric_limits<qint64>::min();
        return it->second.lastMeetingAt->toMSecsSinceEpoch();
    };
    const qint64 da = last(a), db = last(b);
    if (da == db) return nameCollator().compare(a.name, b.name) < 0;
    return da > db;
}

std::optional<Folder> FolderStore::folder(const std::optional<QString>& folderId) const {
    if (!folderId) return std::nullopt;
    for (const Folder& f : folders_)
        if (f.id == *folderId) return f;
    for (const Folder& f : browse_)
        if (f.id == *folderId) return f;
    if (const auto it = details_.find(*folderId); it != details_.end()) return it->second.folder;
    return std::nullopt;
}

std::vector<Folder> FolderStore::activeFolders() const {
    std::vector<Folder> out;
    for (const Folder& f : folders_)
        if (!f.isArchived()) out.push_back(f);
    return out;
}

std::optional<Folder> FolderStore::folderForSeries(const std::optional<QString>& seriesUid) const {
    if (!serverListAt_) return localFolderForSeries(seriesUid);
    const bool online = connectivity_ ? connectivity_->isOnline() : platform::network::Connectivity::shared().isOnline();
    if (!online) return localFolderForSeries(seriesUid);
    return MeetingFolders::foldersForSeries(seriesUid, folders_);
}

std::optional<Folder> FolderStore::localFolderForSeries(const std::optional<QString>& seriesUid) const {
    if (!seriesUid || seriesUid->isEmpty()) return std::nullopt;
    const Folder* first = nullptr;
    for (const Folder& f : folders_) {
        if (f.isArchived()) continue;
        if (std::find(f.calendarUids.begin(), f.calendarUids.end(), *seriesUid) == f.calendarUids.end()) continue;
        if (f.isOwner) return f;
        if (!first) first = &f;
    }
    if (first) return *first;
    return std::nullopt;
}

QCoro::Task<bool> FolderStore::follow(FollowQuestion question) {
    const QPointer<FolderStore> self(this);
    setFollowQuestion(std::nullopt);
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->followFolderSeries(question.folderId, question.seriesUid);
        FolderDetail detail = co_await request;
        if (!self) co_return false;
        putDetail(question.folderId, std::move(detail));
    } catch (const std::exception& error) {
        if (!self) co_return false;
        setProblem(core::strings::format("mac.folders.error.change", {question.folderName, api::describeError(error)}));
        co_return false;
    }
    followUndo_->show({question.folderId, question.folderName, question.meetingTitle, question.seriesUid,
                       QUuid::createUuid()});
    co_await refresh();
    co_return true;
}

// ---- Folder operations ----

QCoro::Task<void> FolderStore::change(Folder folder, QCoro::Task<FolderDetail> request) {
    const QPointer<FolderStore> self(this);
    try {
        FolderDetail detail = co_await request;
        if (!self) co_return;
        putDetail(folder.id, std::move(detail));
    } catch (const std::exception& error) {
        if (!self) co_return;
        setProblem(core::strings::format("mac.folders.error.change", {folder.name, api::describeError(error)}));
        co_return;
    }
    co_await refresh();
}

QCoro::Task<std::optional<Folder>> FolderStore::createFolder(QString name, std::optional<QString> seriesUid,
                                                             api::FolderVisibility visibility) {
    const QPointer<FolderStore> self(this);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    std::vector<QString> uids;
    if (seriesUid) uids.push_back(*seriesUid);
    Folder created;
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->createFolder(trimmed, uids, visibility, std::nullopt, std::nullopt);
        created = co_await request;
        if (!self) co_return std::nullopt;
    } catch (const std::exception& error) {
        if (!self) co_return std::nullopt;
        setProblem(core::strings::format("mac.folders.error.create", {api::describeError(error)}));
        co_return std::nullopt;
    }
    diagnostics::analytics::trackFolderCreated();
    co_await refresh();
    if (!self) co_return std::nullopt;
    if (auto known = folder(created.id)) co_return known;
    co_return created;
}

QCoro::Task<void> FolderStore::rename(Folder folder, QString newName) {
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || trimmed == folder.name) co_return;
    api::UpdateFolderBody body;
    body.name = trimmed;
    auto request = api::areaOf<api::FolderClient>(client_.get())->updateFolder(folder.id, std::move(body));
    co_await change(std::move(folder), std::move(request));
}

QCoro::Task<void> FolderStore::setArchived(Folder folder, bool archived) {
    api::UpdateFolderBody body;
    body.archived = archived;
    auto request = api::areaOf<api::FolderClient>(client_.get())->updateFolder(folder.id, std::move(body));
    co_await change(std::move(folder), std::move(request));
}

QCoro::Task<void> FolderStore::fileSeries(QString seriesUid, Folder folder) {
    if (std::find(folder.calendarUids.begin(), folder.calendarUids.end(), seriesUid) != folder.calendarUids.end()) co_return;
    std::vector<QString> uids = folder.calendarUids;
    uids.push_back(seriesUid);
    api::UpdateFolderBody body;
    body.calendarUids = uids;
    auto request = api::areaOf<api::FolderClient>(client_.get())->updateFolder(folder.id, std::move(body));
    co_await change(std::move(folder), std::move(request));
}

QCoro::Task<void> FolderStore::stopFilingSeries(QString seriesUid, Folder folder) {
    std::vector<QString> uids;
    for (const QString& uid : folder.calendarUids)
        if (uid != seriesUid) uids.push_back(uid);
    api::UpdateFolderBody body;
    body.calendarUids = uids;
    auto request = api::areaOf<api::FolderClient>(client_.get())->updateFolder(folder.id, std::move(body));
    co_await change(std::move(folder), std::move(request));
}

QCoro::Task<bool> FolderStore::loadDetail(QString folderId) {
    const QPointer<FolderStore> self(this);
    bool missing = false;
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->folderDetail(folderId);
        FolderDetail detail = co_await request;
        if (!self) co_return false;
        putDetail(folderId, std::move(detail));
        co_return true;
    } catch (const std::exception& error) {
        if (!self) co_return false;
        if (apiKind(error) == api::APIError::Kind::notFound)
            missing = true;
        else
            setProblem(core::strings::format("mac.folders.people.load_failed", {api::describeError(error)}));
    }
    if (!missing) co_return true;
    removeDetail(folderId);
    co_await refresh();
    co_return false;
}

QCoro::Task<void> FolderStore::join(Folder folder) {
    const QPointer<FolderStore> self(this);
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->joinFolder(folder.id);
        FolderDetail detail = co_await request;
        if (!self) co_return;
        putDetail(folder.id, std::move(detail));
    } catch (const std::exception& error) {
        if (!self) co_return;
        setProblem(core::strings::format("mac.folders.join.failed", {folder.name, api::describeError(error)}));
        co_return;
    }
    setProblem(std::nullopt);
    co_await refresh();
}

QCoro::Task<bool> FolderStore::leave(Folder folder) {
    const QPointer<FolderStore> self(this);
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->leaveFolder(folder.id);
        co_await request;
        if (!self) co_return false;
    } catch (const std::exception& error) {
        if (!self) co_return false;
        setProblem(core::strings::format("mac.folders.leave.failed", {folder.name, api::describeError(error)}));
        co_return true;
    }
    setProblem(std::nullopt);
    removeDetail(folder.id);
    co_await refresh();
    if (!self) co_return false;
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->folderDetail(folder.id);
        FolderDetail detail = co_await request;
        if (!self) co_return false;
        putDetail(folder.id, std::move(detail));
    } catch (const std::exception& error) {
        if (!self) co_return false;
        // Only an answer that the folder is gone or closed to the user sends the page away; an
        // offline user keeps a folder that is still theirs.
        const auto kind = apiKind(error);
        co_return !(kind == api::APIError::Kind::notFound || kind == api::APIError::Kind::forbidden);
    }
    co_return true;
}

QCoro::Task<void> FolderStore::unfollow(FollowUndo::Followed followed, std::shared_ptr<QString> folderName) {
    const QPointer<FolderStore> self(this);
    *folderName = followed.folderName;
    auto request = api::areaOf<api::FolderClient>(client_.get())->unfollowFolderSeries(followed.folderId, followed.seriesUid);
    FolderDetail detail = co_await request;
    if (!self) co_return;
    putDetail(followed.folderId, std::move(detail));
}

QCoro::Task<void> FolderStore::undoFollow() {
    const QPointer<FolderStore> self(this);
    auto folderName = std::make_shared<QString>();
    try {
        auto taken = followUndo_->take([this, folderName](FollowUndo::Followed followed) { return unfollow(followed, folderName); });
        co_await taken;
        if (!self) co_return;
    } catch (const std::exception& error) {
        if (!self) co_return;
        setProblem(core::strings::format("mac.folders.error.change", {*folderName, api::describeError(error)}));
        co_return;
    }
    co_await refresh();
}

QCoro::Task<void> FolderStore::setRecapDestination(Folder folder, QString connectionId, QString targetId, QString targetLabel) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->setFolderRecapDestination(folder.id, connectionId, targetId, targetLabel);
    co_await change(std::move(folder), std::move(request));
}

QCoro::Task<void> FolderStore::clearRecapDestination(Folder folder) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->clearFolderRecapDestination(folder.id);
    co_await change(std::move(folder), std::move(request));
}

QCoro::Task<bool> FolderStore::deleteFolder(Folder folder) {
    const QPointer<FolderStore> self(this);
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->deleteFolder(folder.id);
        co_await request;
        if (!self) co_return false;
    } catch (const std::exception& error) {
        if (!self) co_return false;
        setProblem(core::strings::format("mac.folders.error.delete", {api::describeError(error)}));
        co_return false;
    }
    try {
        library_->database().queue().write([&](store::Database& db) {
            db.execute("DELETE FROM folder_memberships WHERE folder_id = ?", folder.id);
        });
    } catch (const std::exception& error) {
        if (!self) co_return false;
        setProblem(core::strings::format("mac.folders.error.delete", {api::describeError(error)}));
        co_return true;  // gone on the service; only its local rows stay
    }
    co_await refresh();
    if (!self) co_return false;
    co_return true;
}

QCoro::Task<bool> FolderStore::setFiled(StoredMeeting meeting, QString folderId, bool filed) {
    const QPointer<FolderStore> self(this);
    const bool onService = library_->isCloudMeeting(meeting.id) && meeting.remoteId.has_value();
    if (onService) {
        try {
            auto request = filed ? api::areaOf<api::FolderClient>(client_.get())->fileMeeting(*meeting.remoteId, folderId)
                                 : api::areaOf<api::FolderClient>(client_.get())->unfileMeeting(*meeting.remoteId, folderId);
            co_await request;
            if (!self) co_return false;
        } catch (const std::exception& error) {
            if (!self) co_return false;
            const auto known = folder(folderId);
            setProblem(core::strings::format("mac.folders.error.change", {known ? known->name : QString(), api::describeError(error)}));
            co_return false;
        }
    }
    bool written = true;
    try {
        library_->database().queue().write([&](store::Database& db) {
            store::MeetingLibrary::setFolderMembership(db, filed, meeting.id, folderId);
        });
    } catch (const std::exception& error) {
        if (!self) co_return false;
        setProblem(QString::fromUtf8(error.what()));
        written = false;
    }
    reloadCached();
    if (onService) {
        co_await refresh();
        if (!self) co_return false;
        if (filed && written) co_await offerFollow(*meeting.remoteId, folderId, meeting.title, meeting.seriesUid);
        if (!self) co_return false;
    }
    co_return written;
}

QCoro::Task<void> FolderStore::offerFollow(QString remoteId, QString folderId, std::optional<QString> title,
                                           std::optional<QString> seriesUid) {
    const QPointer<FolderStore> self(this);
    std::vector<api::FolderFiling> filings;
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->folderFilings(remoteId);
        filings = co_await request;
        if (!self) co_return;
    } catch (const std::exception&) {
        if (!self) co_return;
        co_return;
    }
    const auto it = std::find_if(filings.begin(), filings.end(), [&](const auto& f) { return f.folderId == folderId; });
    if (it == filings.end() || !it->follow.available) co_return;
    const QString name = it->displayName();
    const bool hasTitle = title && !title->isEmpty();
    if (hasTitle && seriesUid) {
        setFollowQuestion(FollowQuestion{folderId, name, *title, *seriesUid});
        co_return;
    }
    std::optional<api::WorkspaceMeeting> meeting;
    try {
        auto request = api::areaOf<api::WorkspaceClient>(client_.get())->workspaceMeeting(remoteId);
        meeting = co_await request;
        if (!self) co_return;
    } catch (const std::exception&) {
        if (!self) co_return;
    }
    if (meeting) {
        const std::optional<QString> series = seriesUid ? seriesUid : meeting->seriesUid;
        if (!series) co_return;
        const QString shown = hasTitle ? *title : meeting->isUntitled ? untitledText() : meeting->title;
        setFollowQuestion(FollowQuestion{folderId, name, shown, *series});
    } else if (seriesUid) {
        setFollowQuestion(FollowQuestion{folderId, name, QString(), *seriesUid});
    }
}

void FolderStore::skipOccurrence(const detection::calendar::CalendarEvent& event, bool skip) {
    const auto key = occurrenceKey(event);
    if (!key) return;
    if (skip)
        skippedOccurrences_.insert(*key);
    else
        skippedOccurrences_.erase(*key);
    emit skippedOccurrencesChanged();
}

std::optional<Folder> FolderStore::folderForEvent(const std::optional<detection::calendar::CalendarEvent>& event) {
    if (!event) return std::nullopt;
    auto found = folderForSeries(event->iCalUID);
    if (!found) return std::nullopt;
    if (const auto key = occurrenceKey(*event)) {
        const bool skipped = skippedOccurrences_.erase(*key) > 0;
        emit skippedOccurrencesChanged();
        if (skipped) return std::nullopt;
    }
    return found;
}

// ---- Sharing ----

QCoro::Task<void> FolderStore::setMember(Folder folder, QString userId, api::FolderRole role) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->setFolderMember(folder.id, userId, role);
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<void> FolderStore::removeMember(Folder folder, QString userId) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->removeFolderMember(folder.id, userId);
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<void> FolderStore::setGroup(Folder folder, QString groupId, api::FolderRole role) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->setFolderGroup(folder.id, groupId, role);
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<void> FolderStore::removeGroup(Folder folder, QString groupId) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->removeFolderGroup(folder.id, groupId);
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<void> FolderStore::setGeneralAccess(Folder folder, std::optional<api::FolderVisibility> visibility,
                                                std::optional<api::FolderRole> generalRole) {
    if (visibility == folder.visibility) visibility.reset();
    if (generalRole == folder.generalRole) generalRole.reset();
    if (!visibility && !generalRole) co_return;
    api::UpdateFolderBody body;
    body.visibility = visibility;
    body.generalRole = generalRole;
    auto request = api::areaOf<api::FolderClient>(client_.get())->updateFolder(folder.id, std::move(body));
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<void> FolderStore::stopLink(Folder folder) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->deleteFolderLink(folder.id);
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<void> FolderStore::createLink(Folder folder, api::FolderRole role, std::optional<QDateTime> expiry,
                                          std::optional<int64_t> maxUses) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->createFolderLink(folder.id, role, std::move(expiry), maxUses);
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<void> FolderStore::transfer(Folder folder, QString userId) {
    auto request = api::areaOf<api::FolderClient>(client_.get())->transferFolder(folder.id, userId);
    co_await change(std::move(folder), std::move(request));
}
QCoro::Task<std::vector<api::OrganizationGroup>> FolderStore::organizationGroups() {
    const QPointer<FolderStore> self(this);
    std::vector<api::OrganizationGroup> groups;
    try {
        auto request = api::areaOf<api::FolderClient>(client_.get())->organizationGroups();
        groups = co_await request;
        if (!self) co_return {};
    } catch (const std::exception& error) {
        if (!self) co_return {};
        if (apiKind(error) != api::APIError::Kind::forbidden)
            setProblem(core::strings::format("mac.folders.people.load_failed", {api::describeError(error)}));
    }
    co_return groups;
}

// ---- Continuity and summaries ----

FolderContinuity FolderStore::localContinuity(const QString& folderId, const QString& ownerId,
                                              const std::optional<QUuid>& excluding) const {
    try {
        return library_->database().queue().read(
            [&](store::Database& db) { return loadFolderContinuity(db, folderId, ownerId, excluding); });
    } catch (const std::exception&) {
        return {};
    }
}

FolderContinuity FolderStore::merge(FolderContinuity local, const FolderDetail& detail) const {
    std::set<QString> known;
    for (const auto& m : local.meetings) {
        if (!m.localId) continue;
        const auto stored = library_->storedMeeting(*m.localId);
        if (stored && stored->remoteId) known.insert(*stored->remoteId);
    }
    std::set<QString> serviceOnly;
    FolderContinuity out;
    out.meetings = std::move(local.meetings);
    for (const auto& m : detail.meetings) {
        if (known.count(m.id)) continue;
        serviceOnly.insert(m.id);
        out.meetings.push_back({m.id, m.isUntitled ? std::nullopt : std::optional<QString>(m.title), m.startedAt, std::nullopt});
    }
    std::stable_sort(out.meetings.begin(), out.meetings.end(),
                     [](const auto& a, const auto& b) { return a.startedAt > b.startedAt; });
    out.openActions = std::move(local.openActions);
    for (const auto& item : detail.openActions)
        if (serviceOnly.count(item.meetingId)) out.openActions.push_back(FolderContinuity::Item::fromDetail(item));
    std::stable_sort(out.openActions.begin(), out.openActions.end(),
                     [](const auto& a, const auto& b) { return a.meetingStartedAt < b.meetingStartedAt; });
    const bool serviceNewer = [&] {
        if (detail.lastDecisions.empty()) return false;
        const auto& first = detail.lastDecisions.front();
        if (!serviceOnly.count(first.meetingId)) return false;
        if (local.lastDecisions.empty()) return true;
        return first.meetingStartedAt > local.lastDecisions.front().meetingStartedAt;
    }();
    if (serviceNewer)
        for (const auto& item : detail.lastDecisions) out.lastDecisions.push_back(FolderContinuity::Item::fromDetail(item));
    else
        out.lastDecisions = std::move(local.lastDecisions);
    return out;
}

QCoro::Task<FolderContinuity> FolderStore::continuity(QString folderId, std::optional<QUuid> excluding, bool refresh) {
    const QPointer<FolderStore> self(this);
    const auto owner = library_->ownerId();
    if (!owner) co_return FolderContinuity{};
    FolderContinuity local = localContinuity(folderId, *owner, excluding);
    std::optional<FolderDetail> detail;
    if (refresh) {
        try {
            auto request = api::areaOf<api::FolderClient>(client_.get())->folderDetail(folderId);
            detail = co_await request;
            if (!self) co_return FolderContinuity{};
            putDetail(folderId, *detail);
        } catch (const std::exception&) {
            if (!self) co_return FolderContinuity{};
            detail.reset();
        }
    } else if (const auto it = details_.find(folderId); it != details_.end()) {
        detail = it->second;
    }
    if (!detail) co_return local;
    co_return merge(std::move(local), *detail);
}

QCoro::Task<bool> FolderStore::setActionDone(QString itemId, bool done, std::optional<QUuid> localMeetingId,
                                             std::optional<QString> remoteMeetingId) {
    const QPointer<FolderStore> self(this);
    setProblem(std::nullopt);
    if (localMeetingId) {
        try {
            library_->setNoteItemCompleted(itemId, done ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt);
        } catch (const std::exception& error) {
            setProblem(api::describeError(error));
            co_return false;
        }
    }
    if (!remoteMeetingId || (localMeetingId && !library_->isCloudMeeting(*localMeetingId))) co_return true;
    try {
        auto request = api::areaOf<api::NoteClient>(client_.get())->completeNoteItem(*remoteMeetingId, itemId, done);
        co_await request;
        if (!self) co_return false;
    } catch (const std::exception& error) {
        if (!self) co_return false;
        if (localMeetingId) {
            setProblem(core::strings::format("mac.folders.error.saved_not_synced", {api::describeError(error)}));
            co_return true;  // the local row stays marked
        }
        setProblem(core::strings::format("mac.folders.error.save", {api::describeError(error)}));
        co_return false;
    }
    co_return true;
}

FolderStore::Summary FolderStore::folderSummary(const Folder& folder, const QString& ownerId) const {
    LocalFolderSummary local;
    try {
        local = library_->database().queue().read(
            [&](store::Database& db) { return loadFolderSummary(db, folder.id, ownerId); });
    } catch (const std::exception&) {
        local = {};
    }
    return combine(folder, local);
}

FolderStore::Summary FolderStore::combine(const Folder& folder, const LocalFolderSummary& local) {
    Summary s;
    s.meetings = local.meetings + std::max<int64_t>(0, folder.meetingCount - local.syncedMeetings);
    s.openActions = local.openItems + std::max<int64_t>(0, folder.openActionCount - local.syncedOpenItems);
    if (local.last && folder.lastMeetingAt)
        s.lastMeetingAt = std::max(*local.last, *folder.lastMeetingAt);
    else
        s.lastMeetingAt = local.last ? local.last : folder.lastMeetingAt;
    return s;
}

}  // namespace velto::folders
