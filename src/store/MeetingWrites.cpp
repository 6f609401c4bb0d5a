// MeetingLibrary: writes while a meeting records, unfinished meetings, deletion, folder memberships.
#include "core/Ids.h"
#include "core/Paths.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"
#include "store/ScreenshotFiles.h"
#include "store/StoreLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace velto::store {

using store::model::MeetingSpeaker;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;

namespace {

MeetingRecord insertionRecord(const StoredMeeting& m, const QString& owner, const QDateTime& now) {
    MeetingRecord r;
    r.id = core::ids::upper(m.id);
    r.ownerUserId = owner;
    r.title = m.title.value_or(QString());
    r.startedAt = m.startedAt;
    r.endedAt = m.endedAt;
    r.transcriberId = m.transcriberId;
    r.kind = rawText(m.kind);
    r.remoteId = m.remoteId;
    r.createdAt = now;
    r.updatedAt = now;
    r.seriesUid = m.seriesUid;
    return r;
}

void removeFolder(const QString& path) { QDir(path).removeRecursively(); }

}  // namespace

// Writes while a meeting records

void MeetingLibrary::insertMeeting(const StoredMeeting& meeting) {
    const QString owner = requireOwner();
    const QDateTime at = now();
    const auto organization = organizationId_;
    database_->queue().write([&](Database& db) {
        records::insert(db, insertionRecord(meeting, owner, at));
        db.execute("UPDATE meetings SET organization_id = ? WHERE id = ?", organization, core::ids::upper(meeting.id));
        insertFolderMemberships(db, meeting);
    });
}

QCoro::Task<> MeetingLibrary::completeMeeting(StoredMeeting meeting, std::vector<TranscriptSegment> segments,
                                              std::vector<MeetingSpeaker> speakers) {
    const QString owner = requireOwner();
    const QDateTime at = now();
    const auto organization = organizationId_;
    // The text the service client gives a 409 refusal without a message.
    const QString refusedText = core::strings::text("core.api.error.server");
    auto write = database_->queue().writeAsync([=](Database& db) {
        const QString key = core::ids::upper(meeting.id);
        const auto stored = records::fetchByKey<MeetingRecord>(db, key);
        MeetingRecord r = insertionRecord(meeting, owner, at);
        if (!meeting.title) r.title = stored && !stored->title.isEmpty() ? stored->title : QString();
        r.createdAt = stored ? stored->createdAt : at;
        r.completedAt = at;
        const auto refused = db.fetchOne<bool>("SELECT sync_refused_at IS NOT NULL FROM meetings WHERE id = ?", key);
        if (refused.value_or(false)) r.syncError = stored && stored->syncError ? *stored->syncError : refusedText;
        if (!records::update(db, r)) records::insert(db, r);
        insertFolderMemberships(db, meeting);
        db.execute("UPDATE meetings SET organization_id = COALESCE(organization_id, ?) WHERE id = ?", organization, key);
        replaceTranscript(db, meeting.id, segments, speakers);
    });
    co_await write;
}

void MeetingLibrary::markCloud(Database& db, const QUuid& id) {
    db.execute("UPDATE meetings SET mode = 'cloud' WHERE id = ?", core::ids::upper(id));
}

void MeetingLibrary::markLocal(Database& db, const QUuid& id) {
    db.execute("UPDATE meetings SET mode = 'local' WHERE id = ? AND remote_id IS NULL", core::ids::upper(id));
}

void MeetingLibrary::setRemoteId(Database& db, const QString& remoteId, const QUuid& id) {
    db.execute("UPDATE meetings SET remote_id = ? WHERE id = ?", remoteId, core::ids::upper(id));
}

void MeetingLibrary::setTranscriberId(Database& db, const QString& transcriberId, const QUuid& id) {
    db.execute("UPDATE meetings SET transcriber_id = ? WHERE id = ?", transcriberId, core::ids::upper(id));
}

void MeetingLibrary::appendSegments(Database& db, const QUuid& meetingId, const TranscriptSegment& segment,
                                    const QDateTime& now) {
    const QString key = core::ids::upper(meetingId);
    const auto completed = db.fetchAll<std::optional<QDateTime>>("SELECT completed_at FROM meetings WHERE id = ?", key);
    if (completed.empty() || completed.front()) return;
    records::upsert(db, segmentRecord(segment, key));
    db.execute("UPDATE meetings SET ended_at = MAX(ended_at, ?) WHERE id = ? AND completed_at IS NULL", now, key);
}

void MeetingLibrary::saveSpeakers(Database& db, const QUuid& meetingId, const MeetingSpeaker& speaker) {
    const QString key = core::ids::upper(meetingId);
    const auto completed = db.fetchAll<std::optional<QDateTime>>("SELECT completed_at FROM meetings WHERE id = ?", key);
    if (!completed.empty() && completed.front()) return;
    records::upsert(db, speakerRecord(speaker, key));
}

void MeetingLibrary::deleteSegment(Database& db, const QUuid& segmentId) {
    db.execute("DELETE FROM transcript_segments WHERE id = ?", core::ids::upper(segmentId));
}

void MeetingLibrary::replaceTranscript(Database& db, const QUuid& meetingId,
                                       const std::vector<TranscriptSegment>& segments,
                                       const std::vector<MeetingSpeaker>& speakers, bool keepEdits) {
    const QString key = core::ids::upper(meetingId);
    db.execute("DELETE FROM transcript_segments WHERE meeting_id = ?", key);
    db.execute("DELETE FROM meeting_speakers WHERE meeting_id = ?", key);
    for (const auto& s : speakers) records::insert(db, speakerRecord(s, key));
    for (const auto& s : segments)
        records::insert(db, keepEdits ? segmentRecordKeepingEdits(s, key) : segmentRecord(s, key));
}

void MeetingLibrary::appendSegmentLater(const QUuid& meetingId, const TranscriptSegment& segment) {
    const QDateTime at = now();
    database_->queue().writeDetached(
        [meetingId, segment, at](Database& db) { appendSegments(db, meetingId, segment, at); },
        [meetingId](const std::exception& error) {
            qCWarning(lcStore).noquote() << "A line of meeting" << core::ids::upper(meetingId) << "was not stored:" << error.what();
        });
}

void MeetingLibrary::appendSegmentNow(const QUuid& meetingId, const TranscriptSegment& segment) {
    const QDateTime at = now();
    try {
        database_->queue().write([&](Database& db) { appendSegments(db, meetingId, segment, at); });
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << "A line of meeting" << core::ids::upper(meetingId) << "was not stored:" << error.what();
    }
}

void MeetingLibrary::keepForRecovery(const QUuid& meetingId, const std::vector<TranscriptSegment>& segments,
                                     const std::vector<MeetingSpeaker>& speakers) {
    const QDateTime at = now();
    database_->writeWithReserve([&](Database& db) {
        for (const auto& speaker : speakers) saveSpeakers(db, meetingId, speaker);
        for (const auto& segment : segments) appendSegments(db, meetingId, segment, at);
    });
}

void MeetingLibrary::saveSpeakerLater(const QUuid& meetingId, const MeetingSpeaker& speaker) {
    database_->queue().writeDetached(
        [meetingId, speaker](Database& db) { saveSpeakers(db, meetingId, speaker); },
        [meetingId](const std::exception& error) {
            qCWarning(lcStore).noquote() << "A speaker of meeting" << core::ids::upper(meetingId) << "was not stored:"
                                         << error.what();
        });
}

// Unfinished meetings

QString MeetingLibrary::recordingsFolder(const QUuid& id) {
    return QDir(core::paths::appSupportDirectory()).filePath(QStringLiteral("Recordings/") + core::ids::upper(id));
}

std::vector<QUuid> MeetingLibrary::recoverUnfinishedMeetings(const std::optional<QUuid>& leaveAlone) {
    if (!ownerId_) return {};
    const QString owner = *ownerId_;
    const QDateTime at = now();
    std::vector<QUuid> completed;
    try {
        completed = database_->queue().write([&](Database& db) {
            std::vector<QUuid> result;
            const auto rows = db.fetchAll<MeetingRecord>(records::selectSQL<MeetingRecord>() +
                                                             " WHERE owner_user_id = ? AND completed_at IS NULL",
                                                         owner);
            for (MeetingRecord row : rows) {
                if (leaveAlone && row.id == core::ids::upper(*leaveAlone)) continue;
                const auto lines =
                    *db.fetchOne<int64_t>("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ?", row.id);
                const bool kept = *db.fetchOne<bool>(
                    "SELECT EXISTS(SELECT 1 FROM meeting_notes WHERE meeting_id = ?)\nOR EXISTS(SELECT 1 FROM "
                    "meeting_annotations WHERE meeting_id = ? AND kind IN ('note', 'screenshot'))",
                    row.id, row.id);
                // Audio takes are worth keeping too: a crash before the first line must not lose the recording.
                const bool hasAudio =
                    *db.fetchOne<bool>("SELECT EXISTS(SELECT 1 FROM meeting_recordings WHERE meeting_id = ?)", row.id);
                if (lines == 0 && !kept && !hasAudio) {
                    db.execute("DELETE FROM meetings WHERE id = ?", row.id);
                    continue;
                }
                db.execute("UPDATE meeting_notes SET finalized = 1 WHERE meeting_id = ?", row.id);
                row.completedAt = row.endedAt;
                row.updatedAt = at;
                records::update(db, row);
                if (auto id = core::ids::parse(row.id)) result.push_back(*id);
            }
            return result;
        });
    } catch (const std::exception& e) {
        qWarning().noquote() << "Velto couldn't recover unfinished meetings:" << e.what();
        return {};
    }
    if (completed.empty()) return completed;
    qInfo().noquote() << QStringLiteral("Velto recovered %1 unfinished meeting(s)").arg(completed.size());
    for (const auto& id : completed) emit uploadRequested(id);
    return completed;
}

void MeetingLibrary::deleteUnfinishedMeeting(const QUuid& id) {
    bool deleted = false;
    try {
        deleted = database_->queue().write([&](Database& db) {
            db.execute("DELETE FROM meetings WHERE id = ? AND completed_at IS NULL AND remote_id IS NULL",
                       core::ids::upper(id));
            return db.changes() > 0;
        });
    } catch (const std::exception&) {
        return;
    }
    if (deleted) removeFolder(recordingsFolder(id));
}

QCoro::Task<> MeetingLibrary::discardAbandonedQuickThought(QUuid id) {
    const QString owner = requireOwner();
    auto write = database_->queue().writeAsync([id, owner](Database& db) {
        db.execute("DELETE FROM meetings WHERE id = ? AND owner_user_id = ? AND kind = 'quick_thought' AND "
                   "completed_at IS NULL AND remote_id IS NULL AND mode = 'local'",
                   core::ids::upper(id), owner);
        return db.changes() > 0;
    });
    const bool deleted = co_await write;
    if (deleted) removeFolder(recordingsFolder(id));
}

// Deletion

namespace {
// Screenshot files of a meeting in the order of their position; only paths inside the
// screenshots folder (others are refused and logged, and so never deleted).
std::vector<QString> screenshotFiles(Database& db, const QString& meetingId) {
    std::vector<QString> files;
    for (const auto& stored : db.fetchAll<std::optional<QString>>(
             "SELECT file_path FROM meeting_annotations WHERE meeting_id = ? AND kind = 'screenshot' ORDER BY "
             "at_seconds",
             meetingId)) {
        if (!stored) continue;
        if (auto file = screenshotfiles::confined(*stored)) files.push_back(*file);
    }
    return files;
}
}  // namespace

MeetingLibrary::DeletionSummary MeetingLibrary::deletionSummary(const QUuid& id) const {
    DeletionSummary summary;
    const QString key = core::ids::upper(id);
    auto& queue = database_->queue();
    try {
        summary.hasServerCopy = queue.read([&](Database& db) {
            auto rows = db.fetchAll<std::optional<QString>>("SELECT remote_id FROM meetings WHERE id = ?", key);
            return !rows.empty() && rows.front().has_value();
        });
    } catch (const std::exception&) {
    }
    std::vector<QString> screenshots;
    try {
        screenshots = queue.read([&](Database& db) { return screenshotFiles(db, key); });
    } catch (const std::exception&) {
    }
    summary.isCloud = isCloudMeeting(id);
    summary.screenshotCount = int(screenshots.size());
    if (!screenshots.empty()) summary.screenshotFolder = QFileInfo(QFileInfo(screenshots.front()).absolutePath()).fileName();
    try {
        summary.hasRecording = queue.read([&](Database& db) {
            return db.fetchAll<QString>("SELECT id FROM meeting_recordings WHERE meeting_id = ? ORDER BY start_seconds", key)
                       .size() > 0;
        });
    } catch (const std::exception&) {
    }
    return summary;
}

QCoro::Task<> MeetingLibrary::deleteMeeting(QUuid id) {
    const QString owner = requireOwner();
    const QString key = core::ids::upper(id);
    QPointer<MeetingLibrary> self(this);
    // Once the service has deleted its copy the local one goes too, even if the library is gone by then.
    const auto database = database_;
    const auto service = service_;
    auto read = database->queue().readAsync([key, owner](Database& db) {
        return db.fetchAll<std::optional<QString>>("SELECT remote_id FROM meetings WHERE id = ? AND owner_user_id = ?",
                                                   key, owner);
    });
    const auto rows = co_await read;
    if (rows.empty() || !self) co_return;  // no meeting of this owner, or the app is closing
    if (const auto& remoteId = rows.front()) {
        if (!service) throw DeleteError(DeleteError::Kind::offline);
        auto call = service->deleteMeeting(*remoteId);
        const auto outcome = co_await call;
        if (outcome == MeetingService::DeleteOutcome::offline) throw DeleteError(DeleteError::Kind::offline);
    }
    std::vector<QString> screenshots;
    if (self && self->isCloudMeeting(id)) {
        try {
            screenshots = database->queue().read([&](Database& db) { return screenshotFiles(db, key); });
        } catch (const std::exception&) {
        }
    }
    auto write = database->queue().writeAsync(
        [key, owner](Database& db) { db.execute("DELETE FROM meetings WHERE id = ? AND owner_user_id = ?", key, owner); });
    co_await write;
    removeFolder(recordingsFolder(id));
    for (const auto& file : screenshots) QFile::remove(file);
    if (!screenshots.empty()) {
        const QDir folder = QFileInfo(screenshots.front()).absoluteDir();
        if (folder.exists() && folder.isEmpty()) folder.rmdir(folder.absolutePath());
    }
}

// Folder memberships

void MeetingLibrary::insertFolderMemberships(Database& db, const StoredMeeting& meeting) {
    for (const auto& folder : meeting.folderIds)
        db.execute("INSERT OR IGNORE INTO folder_memberships (meeting_id, folder_id) VALUES (?, ?)", core::ids::upper(meeting.id),
                   folder);
}

void MeetingLibrary::setFolderMembership(Database& db, bool filed, const QUuid& meetingId, const QString& folderId) {
    if (filed)
        db.execute("INSERT OR IGNORE INTO folder_memberships (meeting_id, folder_id) VALUES (?, ?)",
                   core::ids::upper(meetingId), folderId);
    else
        db.execute("DELETE FROM folder_memberships WHERE meeting_id = ? AND folder_id = ?", core::ids::upper(meetingId),
                   folderId);
}

std::vector<QString> MeetingLibrary::folderIds(Database& db, const QUuid& meetingId) {
    return db.fetchAll<QString>("SELECT folder_id FROM folder_memberships WHERE meeting_id = ? ORDER BY folder_id",
                                core::ids::upper(meetingId));
}

std::optional<std::vector<QString>> MeetingLibrary::changedFolderIds(const std::vector<QString>& stored,
                                                                     const std::vector<QString>& service) {
    const std::set<QString> a(stored.begin(), stored.end());
    const std::set<QString> b(service.begin(), service.end());
    if (a == b) return std::nullopt;
    return std::vector<QString>(b.begin(), b.end());
}

void MeetingLibrary::syncFolderMemberships(const std::map<QString, std::vector<QString>>& folderIdsByRemoteId,
                                           const std::optional<QUuid>& leaveAlone) {
    if (folderIdsByRemoteId.empty() || !ownerId_) return;
    const std::set<QString> uploading = uploadingMeetingIds();
    const QString owner = *ownerId_;
    const QString skip = leaveAlone ? core::ids::upper(*leaveAlone) : QString();
    try {
        database_->queue().write([&](Database& db) {
            struct Row {
                std::optional<QString> id;
                QString remoteId;
                static Row decode(const store::Row& r) { return {r.get<std::optional<QString>>(0), r.get<QString>(1)}; }
            };
            for (const auto& row : db.fetchAll<Row>(
                     "SELECT id, remote_id FROM meetings WHERE owner_user_id = ? AND mode = 'cloud' AND remote_id IS "
                     "NOT NULL",
                     owner)) {
                if (!row.id || *row.id == skip || uploading.count(*row.id)) continue;
                auto entry = folderIdsByRemoteId.find(row.remoteId);
                if (entry == folderIdsByRemoteId.end()) continue;
                const auto current =
                    db.fetchAll<QString>("SELECT folder_id FROM folder_memberships WHERE meeting_id = ?", *row.id);
                const auto changed = changedFolderIds(current, entry->second);
                if (!changed) continue;
                db.execute("DELETE FROM folder_memberships WHERE meeting_id = ?", *row.id);
                for (const auto& folder : *changed)
                    db.execute("INSERT OR IGNORE INTO folder_memberships (meeting_id, folder_id) VALUES (?, ?)", *row.id,
                               folder);
            }
        });
    } catch (const std::exception&) {
    }
}

}  // namespace velto::store
