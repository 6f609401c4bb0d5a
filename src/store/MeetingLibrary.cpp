// MeetingLibrary: scope, owner and workspace changes, the list and the reads of one meeting.
#include "store/MeetingLibrary.h"

#include "core/Ids.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "store/StoreLogging.h"

#include <algorithm>

namespace velto::store {

using store::model::MeetingKind;
using store::model::MeetingTranscript;
using store::model::RecordedBy;
using store::model::StoredMeeting;
using store::model::normalizedMeetingTitle;

VELTO_LOGGING_CATEGORY(lcStore, "velto.store")

LibraryError::LibraryError(Kind kind) : std::runtime_error("signed out"), kind_(kind) {}
QString LibraryError::localizedDescription() const { return core::strings::text("mac.meeting.library.signed_out"); }

DeleteError::DeleteError(Kind kind) : std::runtime_error("offline"), kind_(kind) {}
QString DeleteError::localizedDescription() const { return core::strings::text("mac.meeting.delete.offline"); }

MeetingLibrary::MeetingLibrary(std::shared_ptr<AppDatabase> database, std::shared_ptr<MeetingService> service,
                               core::Preferences* preferences, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      service_(std::move(service)),
      preferences_(preferences ? preferences : &core::Preferences::shared()) {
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
                                                       core::ids::upper(meetingId));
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
    auto id = core::ids::parse(r.id);
    m.id = id ? *id : core::ids::newUuid();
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

namespace {

// The tables the list reads, each with the column that names a row's meeting.
struct ListSourceTable {
    const char* name;
    const char* meetingColumn;
};
constexpr ListSourceTable kListSourceTables[] = {{"meetings", "id"},
                                                 {"folder_memberships", "meeting_id"},
                                                 {"transcript_segments", "meeting_id"},
                                                 {"meeting_annotations", "meeting_id"},
                                                 {"meeting_speakers", "meeting_id"}};
// More meetings than this in one change are read again with the whole list.
constexpr size_t kListMeetingsReadOneByOne = 32;

constexpr const char* kListPreviewSelect =
    "SELECT id, (SELECT text FROM transcript_segments WHERE meeting_id = meetings.id ORDER BY start_seconds "
    "LIMIT 1) AS first_line, (SELECT text FROM meeting_annotations WHERE meeting_id = meetings.id AND kind = "
    "'note' AND text IS NOT NULL ORDER BY at_seconds, created_at LIMIT 1) AS first_note FROM meetings";

struct ListPreviewRow {
    QString id;
    std::optional<QString> firstLine, firstNote;
    static ListPreviewRow decode(const Row& r) {
        return {r.get<QString>(0), r.get<std::optional<QString>>(1), r.get<std::optional<QString>>(2)};
    }
};

std::string listCondition(const MeetingLibrary::Scope& scope) {
    return " WHERE owner_user_id = ? AND completed_at IS NOT NULL AND " + scope.condition.toStdString();
}

Arguments listArguments(const QString& ownerId, const MeetingLibrary::Scope& scope) {
    Arguments args{Argument(ownerId)};
    args.insert(args.end(), scope.arguments.begin(), scope.arguments.end());
    return args;
}

}  // namespace

MeetingLibrary::ListSnapshot MeetingLibrary::loadList(Database& db, const QString& ownerId, const Scope& scope) {
    ListSnapshot snapshot;
    const Arguments args = listArguments(ownerId, scope);
    const std::string where = listCondition(scope);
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
    const auto previews =
        db.fetchAllArguments<ListPreviewRow>(std::string(kListPreviewSelect) + " WHERE id IN (" + listed + ")", args);
    std::map<QString, std::vector<SpeakerRecord>> speakers;
    for (auto& s : db.fetchAllArguments<SpeakerRecord>(records::selectSQL<SpeakerRecord>() + " WHERE meeting_id IN (" +
                                                           listed + ") ORDER BY client_id",
                                                       args))
        speakers[s.meetingId].push_back(std::move(s));
    for (const auto& p : previews) {
        auto id = core::ids::parse(p.id);
        if (!id) continue;
        auto group = speakers.find(p.id);
        snapshot.previews[*id] = ListPreview{
            p.firstLine, p.firstNote,
            group == speakers.end() ? std::vector<QString>{} : participantNames(group->second)};
    }
    return snapshot;
}

void MeetingLibrary::trackListChanges(Database& db) {
    for (const auto& table : kListSourceTables) db.trackRowKeys(table.name, table.meetingColumn);
}

bool MeetingLibrary::updateList(Database& db, const QString& ownerId, const Scope& scope, ListSnapshot& snapshot,
                                const ChangeSet& changes) {
    // The meetings whose rows changed; the whole list when they are not known or too many.
    std::set<QString> touched;
    bool reload = false;
    for (const auto& table : kListSourceTables) {
        if (!changes.tables.contains(table.name)) continue;
        auto keys = changes.rowKeys.find(table.name);
        if (keys == changes.rowKeys.end() || !keys->second) {
            reload = true;
            break;
        }
        touched.insert(keys->second->begin(), keys->second->end());
    }
    if (reload || touched.size() > kListMeetingsReadOneByOne) {
        snapshot = loadList(db, ownerId, scope);
        return true;
    }

    const std::string recordSQL = records::selectSQL<MeetingRecord>() + listCondition(scope) + " AND id = ?";
    const std::string previewSQL = std::string(kListPreviewSelect) + " WHERE id = ?";
    const std::string speakersSQL = records::selectSQL<SpeakerRecord>() + " WHERE meeting_id = ? ORDER BY client_id";
    Arguments args = listArguments(ownerId, scope);
    args.emplace_back(QString());
    auto& list = snapshot.records;
    bool changed = false;
    for (const QString& id : touched) {
        auto folders = db.fetchAll<QString>(
            "SELECT folder_id FROM folder_memberships WHERE meeting_id = ? ORDER BY folder_id", id);
        if (auto known = snapshot.folderIds.find(id); folders.empty()) {
            if (known != snapshot.folderIds.end()) {
                snapshot.folderIds.erase(known);
                changed = true;
            }
        } else if (known == snapshot.folderIds.end() || known->second != folders) {
            snapshot.folderIds[id] = std::move(folders);
            changed = true;
        }

        args.back() = Argument(id);
        auto record = db.fetchOneArguments<MeetingRecord>(recordSQL, args);
        auto listed = std::find_if(list.begin(), list.end(), [&](const MeetingRecord& r) { return r.id == id; });
        const auto uuid = core::ids::parse(id);
        if (!record) {
            if (listed != list.end()) {
                list.erase(listed);
                changed = true;
            }
            if (uuid && snapshot.previews.erase(*uuid)) changed = true;
            continue;
        }
        if (listed == list.end() || !(*listed == *record)) {
            changed = true;
            if (listed != list.end() && listed->startedAt == record->startedAt) {
                *listed = std::move(*record);
            } else {
                // Newest first: after the meetings that start later or at the same time.
                if (listed != list.end()) list.erase(listed);
                auto at = std::upper_bound(list.begin(), list.end(), record->startedAt,
                                           [](const QDateTime& start, const MeetingRecord& r) { return start > r.startedAt; });
                list.insert(at, std::move(*record));
            }
        }
        if (!uuid) continue;
        auto row = db.fetchOne<ListPreviewRow>(previewSQL, id);
        if (!row) continue;
        ListPreview preview{row->firstLine, row->firstNote,
                            participantNames(db.fetchAll<SpeakerRecord>(speakersSQL, id))};
        auto known = snapshot.previews.find(*uuid);
        if (known == snapshot.previews.end()) {
            snapshot.previews.emplace(*uuid, std::move(preview));
            changed = true;
        } else if (!(known->second == preview)) {
            known->second = std::move(preview);
            changed = true;
        }
    }
    return changed;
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
    database_->queue().read([](Database& db) { trackListChanges(db); });
    observation_ = database_->queue().observeChanges<ListSnapshot>(
        {"meetings", "folder_memberships", "transcript_segments", "meeting_annotations", "meeting_speakers"},
        [owner, scope](Database& db) { return loadList(db, owner, scope); },
        [owner, scope](Database& db, ListSnapshot& snapshot, const ChangeSet& changes) {
            return updateList(db, owner, scope, snapshot, changes);
        },
        this,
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
                records::selectSQL<MeetingRecord>() + " WHERE id = ? AND owner_user_id = ?", core::ids::upper(id), *ownerId_);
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
            [&](Database& db) { return db.fetchOne<QString>("SELECT mode FROM meetings WHERE id = ?", core::ids::upper(id)); });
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
                                              core::ids::upper(id));
        });
    } catch (const std::exception&) {
    }
    auto names = participantNames(speakers);
    if (names.empty()) return {};
    names.insert(names.begin(), core::strings::text("mac.meeting.participants.you"));
    return names;
}

std::optional<QString> MeetingLibrary::firstTranscriptLine(Database& db, const QUuid& id) {
    return db.fetchOne<QString>("SELECT text FROM transcript_segments WHERE meeting_id = ? ORDER BY start_seconds LIMIT 1",
                                core::ids::upper(id));
}

MeetingTranscript MeetingLibrary::transcript(const QUuid& id) const {
    if (!ownerId_) return {};
    try {
        return database_->queue().read([&](Database& db) {
            MeetingTranscript t;
            const QString key = core::ids::upper(id);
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
