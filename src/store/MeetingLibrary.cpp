// MeetingLibrary: scope, owner and workspace changes, the list and the reads of one meeting.
#include "store/MeetingLibrary.h"

#include "core/Ids.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "store/StoreLogging.h"

#include <algorithm>

namespace velto::store {

VELTO_LOGGING_CATEGORY(lcStore, "velto.store")

LibraryError::LibraryError(Kind kind) : std::runtime_error("signed out"), kind_(kind) {}
QString LibraryError::localizedDescription() const { return strings::text("mac.meeting.library.signed_out"); }

DeleteError::DeleteError(Kind kind) : std::runtime_error("offline"), kind_(kind) {}
QString DeleteError::localizedDescription() const { return strings::text("mac.meeting.delete.offline"); }

MeetingLibrary::MeetingLibrary(std::shared_ptr<AppDatabase> database, std::shared_ptr<MeetingService> service,
                               Preferences* preferences, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      service_(std::move(service)),
      preferences_(preferences ? preferences : &Preferences::shared()) {
    // Each meeting that recovery completes is uploaded, after recovery has returned.
    connect(this, &MeetingLibrary::uploadRequested, this, [this](const QUuid& id) { uploadMeeting(id); },
            Qt::QueuedConnection);
}

MeetingLibrary::~MeetingLibrary() {
    if (observation_) observation_->cancel();
}

std::set<QString>& MeetingLibrary::uploadingMeetingIds() {
    static std::set<QString> ids;
    return ids;
}

QDateTime MeetingLibrary::now() const { return clock_->now(); }

QString MeetingLibrary::requireOwner() const {
    if (!ownerId_) throw LibraryError(LibraryError::Kind::signedOut);
    return *ownerId_;
}

// Owner, workspace, flags

void MeetingLibrary::setOwnerId(std::optional<QString> ownerId) {
    if (ownerId == ownerId_) return;
    ownerId_ = std::move(ownerId);
    emit ownerIdChanged();
    ownerOrOrganizationChanged(true);
}

void MeetingLibrary::setOrganizationId(std::optional<QString> organizationId) {
    if (organizationId == organizationId_) return;
    organizationId_ = std::move(organizationId);
    emit organizationIdChanged();
    ownerOrOrganizationChanged(false);
}

void MeetingLibrary::ownerOrOrganizationChanged(bool ownerChanged) {
    setGeneratedTitleChanges({});
    if (ownerChanged && ownerId_) importLegacyMeetings(*ownerId_);
    claimUnownedMeetings();
    restartObservation();
}

void MeetingLibrary::setSyncEnabled(bool enabled) {
    if (enabled == syncEnabled_) return;
    syncEnabled_ = enabled;
    emit syncEnabledChanged();
}

void MeetingLibrary::setReportsMeetingTimes(bool reports) {
    if (reports == reportsMeetingTimes_) return;
    reportsMeetingTimes_ = reports;
    emit reportsMeetingTimesChanged();
    if (reports) reportMeetingTimes();  // runs on; the task frees itself when done
}

void MeetingLibrary::setRecordedBy(std::optional<RecordedBy> recordedBy) {
    if (recordedBy == recordedBy_) return;
    recordedBy_ = std::move(recordedBy);
    emit recordedByChanged();
}

void MeetingLibrary::setGeneratedTitleChanges(std::map<QUuid, GeneratedTitleChange> changes) {
    if (changes == generatedTitleChanges_) return;
    generatedTitleChanges_ = std::move(changes);
    emit generatedTitleChangesChanged();
}

void MeetingLibrary::claimUnownedMeetings() {
    if (!ownerId_ || !organizationId_) return;
    const std::string key = "meetings.workspaceClaimed." + ownerId_->toStdString();
    if (preferences_->boolValue(key).value_or(false)) return;
    try {
        database_->queue().write([&](Database& db) {
            db.execute("UPDATE meetings SET organization_id = ? WHERE organization_id IS NULL AND owner_user_id = ?",
                       *organizationId_, *ownerId_);
        });
        preferences_->setValue(key, true);
    } catch (const std::exception&) {
        // Tried again at the next change of owner or workspace.
    }
}

MeetingLibrary::Scope MeetingLibrary::scopeClause(const QString& column) const {
    Scope scope;
    if (!organizationId_) {
        scope.condition = QStringLiteral("1");
        return scope;
    }
    scope.condition = QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(column);
    scope.arguments.emplace_back(*organizationId_);
    scope.argumentTexts.push_back(*organizationId_);
    return scope;
}

bool MeetingLibrary::organizationIdOfMeeting(const QUuid& meetingId) const {
    if (!organizationId_) return true;
    try {
        auto stored = database_->queue().read([&](Database& db) {
            return db.fetchAll<std::optional<QString>>("SELECT organization_id FROM meetings WHERE id = ?",
                                                       ids::upper(meetingId));
        });
        if (stored.empty() || !stored.front()) return true;
        return *stored.front() == *organizationId_;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "Could not read the workspace of a meeting:" << e.what();
        return false;
    }
}

// The list

StoredMeeting MeetingLibrary::storedMeetingFromRecord(const MeetingRecord& r, std::vector<QString> folderIds) {
    StoredMeeting m;
    auto id = ids::parse(r.id);
    m.id = id ? *id : ids::newUuid();
    m.title = normalizedMeetingTitle(r.title);
    m.startedAt = r.startedAt;
    m.endedAt = r.endedAt;
    m.transcriberId = r.transcriberId;
    m.kind = r.kind == u"quick_thought" ? MeetingKind::voiceNote : MeetingKind::meeting;
    if (r.syncedAt && *r.syncedAt >= r.updatedAt)
        m.uploadState = StoredMeeting::UploadState::uploaded;
    else if (r.syncError)
        m.uploadState = StoredMeeting::UploadState::failed;
    else
        m.uploadState = StoredMeeting::UploadState::pending;
    m.remoteId = r.remoteId;
    m.seriesUid = r.seriesUid;
    m.folderIds = std::move(folderIds);
    return m;
}

std::vector<QString> MeetingLibrary::participantNames(const std::vector<SpeakerRecord>& speakers) {
    std::set<QString> seen{QStringLiteral("you"), QStringLiteral("me"), QStringLiteral("others")};
    std::vector<QString> names;
    for (const auto& s : speakers) {
        if (s.clientId == u"me" || s.clientId == u"others") continue;
        const QString trimmed = s.name.trimmed();
        if (trimmed.isEmpty()) continue;
        if (!seen.insert(trimmed.toLower()).second) continue;
        names.push_back(trimmed);
    }
    return names;
}

MeetingLibrary::ListSnapshot MeetingLibrary::loadList(Database& db, const QString& ownerId, const Scope& scope) {
    ListSnapshot snapshot;
    Arguments args{Argument(ownerId)};
    args.insert(args.end(), scope.arguments.begin(), scope.arguments.end());
    const std::string where = " WHERE owner_user_id = ? AND completed_at IS NOT NULL AND " +
                              scope.condition.toStdString();
    snapshot.records = db.fetchAllArguments<MeetingRecord>(records::selectSQL<MeetingRecord>() + where +
                                                               " ORDER BY started_at DESC",
                                                           args);
    struct Membership {
        QString meetingId, folderId;
        static Membership decode(const Row& r) { return {r.get<QString>(0), r.get<QString>(1)}; }
    };
    for (auto& m : db.fetchAll<Membership>("SELECT meeting_id, folder_id FROM folder_memberships ORDER BY folder_id"))
        snapshot.folderIds[m.meetingId].push_back(std::move(m.folderId));

    // Previews and speakers of the listed meetings, in the same read.
    const std::string listed = "SELECT id FROM meetings" + where;
    struct PreviewRow {
        QString id;
        std::optional<QString> firstLine, firstNote;
        static PreviewRow decode(const Row& r) {
            return {r.get<QString>(0), r.get<std::optional<QString>>(1), r.get<std::optional<QString>>(2)};
        }
    };
    const auto previews = db.fetchAllArguments<PreviewRow>(
        "SELECT id, (SELECT text FROM transcript_segments WHERE meeting_id = meetings.id ORDER BY start_seconds "
        "LIMIT 1) AS first_line, (SELECT text FROM meeting_annotations WHERE meeting_id = meetings.id AND kind = "
        "'note' AND text IS NOT NULL ORDER BY at_seconds, created_at LIMIT 1) AS first_note FROM meetings WHERE id "
        "IN (" + listed + ")",
        args);
    std::map<QString, std::vector<SpeakerRecord>> speakers;
    for (auto& s : db.fetchAllArguments<SpeakerRecord>(records::selectSQL<SpeakerRecord>() + " WHERE meeting_id IN (" +
                                                           listed + ") ORDER BY client_id",
                                                       args))
        speakers[s.meetingId].push_back(std::move(s));
    for (const auto& p : previews) {
        auto id = ids::parse(p.id);
        if (!id) continue;
        auto group = speakers.find(p.id);
        snapshot.previews[*id] = ListPreview{
            p.firstLine, p.firstNote,
            group == speakers.end() ? std::vector<QString>{} : participantNames(group->second)};
    }
    return snapshot;
}

void MeetingLibrary::restartObservation() {
    if (observation_) {
        observation_->cancel();
        observation_.reset();
        ++observationGeneration_;
        emit observationChanged();
    }
    if (!ownerId_) {
        if (!meetings_.empty()) {
            meetings_.clear();
            emit meetingsChanged();
        }
        if (!listPreviews_.empty()) {
            listPreviews_.clear();
            emit listPreviewsChanged();
        }
        return;
    }
    const QString owner = *ownerId_;
    const Scope scope = scopeClause(QStringLiteral("organization_id"));
    const uint64_t generation = ++observationGeneration_;
    QPointer<MeetingLibrary> self(this);
    observation_ = database_->queue().observe<ListSnapshot>(
        {"meetings", "folder_memberships", "transcript_segments", "meeting_annotations", "meeting_speakers"},
        [owner, scope](Database& db) { return loadList(db, owner, scope); }, this,
        [self, generation](ListSnapshot snapshot) {
            if (!self || self->observationGeneration_ != generation) return;  // an older observation
            self->applySnapshot(std::move(snapshot));
        },
        [self](const std::exception_ptr& error) {
            // The list keeps its last value; the next change loads it again.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                qCWarning(lcStore) << "Could not load the meeting list:" << e.what();
            } catch (...) {
            }
        });
    emit observationChanged();
}

void MeetingLibrary::applySnapshot(ListSnapshot snapshot) {
    if (snapshot.previews != listPreviews_) {
        listPreviews_ = std::move(snapshot.previews);
        emit listPreviewsChanged();
    }
    std::vector<StoredMeeting> list;
    list.reserve(snapshot.records.size());
    for (const auto& record : snapshot.records) {
        auto folders = snapshot.folderIds.find(record.id);
        list.push_back(storedMeetingFromRecord(
            record, folders == snapshot.folderIds.end() ? std::vector<QString>{} : folders->second));
    }
    if (list != meetings_) {
        meetings_ = std::move(list);
        emit meetingsChanged();
    }
}

// One meeting

std::optional<StoredMeeting> MeetingLibrary::storedMeeting(const QUuid& id) const {
    if (!ownerId_) return std::nullopt;
    try {
        return database_->queue().read([&](Database& db) -> std::optional<StoredMeeting> {
            auto record = db.fetchOne<MeetingRecord>(
                records::selectSQL<MeetingRecord>() + " WHERE id = ? AND owner_user_id = ?", ids::upper(id), *ownerId_);
            if (!record) return std::nullopt;
            return storedMeetingFromRecord(*record, folderIds(db, id));
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool MeetingLibrary::isCloudMeeting(const QUuid& id) const {
    try {
        auto mode = database_->queue().read(
            [&](Database& db) { return db.fetchOne<QString>("SELECT mode FROM meetings WHERE id = ?", ids::upper(id)); });
        return mode && *mode == u"cloud";
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<QString> MeetingLibrary::participants(const QUuid& id) const {
    std::vector<SpeakerRecord> speakers;
    try {
        speakers = database_->queue().read([&](Database& db) {
            return db.fetchAll<SpeakerRecord>(records::selectSQL<SpeakerRecord>() +
                                                  " WHERE meeting_id = ? ORDER BY client_id",
                                              ids::upper(id));
        });
    } catch (const std::exception&) {
    }
    auto names = participantNames(speakers);
    if (names.empty()) return {};
    names.insert(names.begin(), strings::text("mac.meeting.participants.you"));
    return names;
}

std::optional<QString> MeetingLibrary::firstTranscriptLine(Database& db, const QUuid& id) {
    return db.fetchOne<QString>("SELECT text FROM transcript_segments WHERE meeting_id = ? ORDER BY start_seconds LIMIT 1",
                                ids::upper(id));
}

MeetingTranscript MeetingLibrary::transcript(const QUuid& id) const {
    if (!ownerId_) return {};
    try {
        return database_->queue().read([&](Database& db) {
            MeetingTranscript t;
            const QString key = ids::upper(id);
            if (!db.fetchOne<int64_t>("SELECT 1 FROM meetings WHERE id = ? AND owner_user_id = ?", key, *ownerId_))
                return t;
            for (const auto& s :
                 db.fetchAll<SpeakerRecord>(records::selectSQL<SpeakerRecord>() + " WHERE meeting_id = ?", key))
                t.speakers.push_back(meetingSpeaker(s));
            for (const auto& s : db.fetchAll<SegmentRecord>(
                     records::selectSQL<SegmentRecord>() + " WHERE meeting_id = ? ORDER BY start_seconds", key))
                t.segments.push_back(transcriptSegment(s));
            return t;
        });
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace velto::store
