#pragma once
// MeetingLibrary: the observable store of one account's meetings over the local database, confined
// to the main thread. It keeps the owner and the current workspace and limits every query about
// the user's meetings to them; publishes the completed meetings newest first with their row
// previews, kept current by a database observation; takes the recorder's writes while a meeting
// records; recovers meetings a crash left unfinished; deletes meetings; keeps folder memberships,
// tags and generated notes; searches; and imports the legacy meeting files once.
//
// Every operation naming a meeting by id acts only on meetings of the library's owner.

#include "store/AppDatabase.h"
#include "store/MeetingService.h"
#include "store/Records.h"
#include "store/model/CallApp.h"
#include "store/model/MeetingNote.h"
#include "store/model/MeetingTranscript.h"
#include "store/model/StoredMeeting.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace velto::core {
class Preferences;
}
namespace velto::platform::network {
class Connectivity;
}

namespace velto::store {

// Thrown by the writes made on the owner's behalf while nobody is signed in.
class LibraryError : public std::runtime_error {
public:
    enum class Kind { signedOut };
    explicit LibraryError(Kind kind);
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] QString localizedDescription() const;

private:
    Kind kind_;
};

// Thrown by delete when the service's copy cannot be reached.
class DeleteError : public std::runtime_error {
public:
    enum class Kind { offline };
    explicit DeleteError(Kind kind);
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] QString localizedDescription() const;

private:
    Kind kind_;
};

// Tag names: normalisation and keys.
namespace MeetingTagName {
class Invalid : public std::runtime_error {
public:
    Invalid();
    [[nodiscard]] QString localizedDescription() const;
};
// The tag name of a typed or suggested text, or none when it cannot be a tag.
std::optional<QString> normalized(const QString& text);
// Case- and diacritic-insensitive form, white space collapsed.
QString key(const QString& name);
// One of the generic words that are never tags.
bool isGeneric(const QString& key);
}  // namespace MeetingTagName

struct MeetingTag {
    enum class Source { generated, person };
    QString id;
    QString name;
    Source source = Source::generated;
    friend bool operator==(const MeetingTag&, const MeetingTag&) = default;
};

// The words of a search as an FTS5 expression of quoted words, the last a prefix; none without words.
namespace SearchQuery {
std::optional<QString> matchExpression(const QString& text);
// The typed words (runs of letters, marks and numbers), each lower-cased without a locale, in order.
std::vector<QString> terms(const QString& text);
}

class MeetingLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ownerId READ ownerIdText NOTIFY ownerIdChanged)
    Q_PROPERTY(QString organizationId READ organizationIdText NOTIFY organizationIdChanged)
    Q_PROPERTY(bool syncEnabled READ syncEnabled WRITE setSyncEnabled NOTIFY syncEnabledChanged)
    Q_PROPERTY(bool reportsMeetingTimes READ reportsMeetingTimes WRITE setReportsMeetingTimes NOTIFY
                   reportsMeetingTimesChanged)
    Q_PROPERTY(bool reportingMeetingTimes READ reportingMeetingTimes NOTIFY reportingMeetingTimesChanged)
    Q_PROPERTY(bool drainingPending READ drainingPending NOTIFY drainingPendingChanged)

public:
    struct ListPreview {
        std::optional<QString> firstLine;
        std::optional<QString> firstNote;
        std::vector<QString> participantNames;
        friend bool operator==(const ListPreview&, const ListPreview&) = default;
    };
    struct GeneratedTitleChange {
        QString title;
        QDateTime createdAt;
        friend bool operator==(const GeneratedTitleChange&, const GeneratedTitleChange&) = default;
    };
    struct Scope {
        QString condition;  // "1", or "(col IS NULL OR col = ?)"
        Arguments arguments;
        std::vector<QString> argumentTexts;  // the same arguments, for comparison and tests
    };
    // One run of the list load.
    struct ListSnapshot {
        std::vector<MeetingRecord> records;
        std::map<QString, std::vector<QString>> folderIds;
        std::map<QUuid, ListPreview> previews;
    };
    struct DeletionSummary {
        bool isCloud = false;
        bool hasServerCopy = false;
        int screenshotCount = 0;
        std::optional<QString> screenshotFolder;
        bool hasRecording = false;
    };
    struct SearchHit {
        enum class Kind { title, transcript, note };
        QString id;
        QUuid meetingId;
        QString meetingTitle;
        QDateTime startedAt;
        Kind kind = Kind::title;
        QString refId;
        QString text;
        std::optional<double> at;
        friend bool operator==(const SearchHit&, const SearchHit&) = default;
    };

    // preferences: where the one-time workspace claim is remembered (default: the shared store).
    MeetingLibrary(std::shared_ptr<AppDatabase> database, std::shared_ptr<MeetingService> service,
                   core::Preferences* preferences = nullptr, QObject* parent = nullptr);
    ~MeetingLibrary() override;

    [[nodiscard]] AppDatabase& database() const { return *database_; }

    // Owner, workspace and flags.
    [[nodiscard]] const std::optional<QString>& ownerId() const { return ownerId_; }
    [[nodiscard]] const std::optional<QString>& organizationId() const { return organizationId_; }
    void setOwnerId(std::optional<QString> ownerId);
    void setOrganizationId(std::optional<QString> organizationId);
    [[nodiscard]] bool syncEnabled() const { return syncEnabled_; }
    void setSyncEnabled(bool enabled);
    [[nodiscard]] bool reportsMeetingTimes() const { return reportsMeetingTimes_; }
    void setReportsMeetingTimes(bool reports);
    [[nodiscard]] const std::optional<store::model::RecordedBy>& recordedBy() const { return recordedBy_; }
    void setRecordedBy(std::optional<store::model::RecordedBy> recordedBy);

    // The organisation part of the scope for a column ("organization_id" or "m.organization_id").
    [[nodiscard]] Scope scopeClause(const QString& column) const;
    // Whether the meeting may be treated as one of the current workspace. A failed read answers
    // false, so uploads and titles never act on a meeting they could not check.
    [[nodiscard]] bool organizationIdOfMeeting(const QUuid& meetingId) const;

    // The list.
    [[nodiscard]] const std::vector<store::model::StoredMeeting>& meetings() const { return meetings_; }
    [[nodiscard]] const std::map<QUuid, ListPreview>& listPreviews() const { return listPreviews_; }
    [[nodiscard]] const std::map<QUuid, GeneratedTitleChange>& generatedTitleChanges() const {
        return generatedTitleChanges_;
    }
    [[nodiscard]] bool isObserving() const { return observation_ != nullptr; }
    void restartObservation();
    static ListSnapshot loadList(Database& db, const QString& ownerId, const Scope& scope);
    // Brings a snapshot up to date with the changes of later commits: only the meetings whose rows
    // changed are read again, unless the changes do not name them or name many; then the whole
    // list is loaded. Answers whether the snapshot changed.
    static bool updateList(Database& db, const QString& ownerId, const Scope& scope, ListSnapshot& snapshot,
                           const ChangeSet& changes);
    // Has the connection keep the meetings named by the changed rows of the list's tables.
    static void trackListChanges(Database& db);
    static store::model::StoredMeeting storedMeetingFromRecord(const MeetingRecord& record, std::vector<QString> folderIds);

    // One meeting (of the owner).
    [[nodiscard]] std::optional<store::model::StoredMeeting> storedMeeting(const QUuid& id) const;
    [[nodiscard]] bool isCloudMeeting(const QUuid& id) const;
    [[nodiscard]] std::vector<QString> participants(const QUuid& id) const;
    static std::optional<QString> firstTranscriptLine(Database& db, const QUuid& id);
    [[nodiscard]] store::model::MeetingTranscript transcript(const QUuid& id) const;
    static std::vector<QString> participantNames(const std::vector<SpeakerRecord>& speakersByClientId);

    // Writes while a meeting records.
    void insertMeeting(const store::model::StoredMeeting& meeting);
    QCoro::Task<> completeMeeting(store::model::StoredMeeting meeting, std::vector<store::model::TranscriptSegment> segments,
                                  std::vector<store::model::MeetingSpeaker> speakers);
    static void markCloud(Database& db, const QUuid& id);
    static void markLocal(Database& db, const QUuid& id);
    static void setRemoteId(Database& db, const QString& remoteId, const QUuid& id);
    static void setTranscriberId(Database& db, const QString& transcriberId, const QUuid& id);
    static void appendSegments(Database& db, const QUuid& meetingId, const store::model::TranscriptSegment& segment,
                               const QDateTime& now);
    static void saveSpeakers(Database& db, const QUuid& meetingId, const store::model::MeetingSpeaker& speaker);
    static void deleteSegment(Database& db, const QUuid& segmentId);
    // keepEdits: store the lines' edit marks too (the legacy import keeps a user's corrections).
    static void replaceTranscript(Database& db, const QUuid& meetingId, const std::vector<store::model::TranscriptSegment>& segments,
                                  const std::vector<store::model::MeetingSpeaker>& speakers, bool keepEdits = false);
    // The recorder's asynchronous line write: queued, failure dropped.
    void appendSegmentLater(const QUuid& meetingId, const store::model::TranscriptSegment& segment);
    // The same write, waited for: committed when it returns (a failure is logged and dropped).
    void appendSegmentNow(const QUuid& meetingId, const store::model::TranscriptSegment& segment);
    void saveSpeakerLater(const QUuid& meetingId, const store::model::MeetingSpeaker& speaker);

    // Unfinished meetings.
    // What a recording that could not be finished heard, written over its live lines for the
    // recovery at the next start, in one write the database's disk reserve is given up for when
    // the disk is full; throws when even that is refused.
    void keepForRecovery(const QUuid& meetingId, const std::vector<store::model::TranscriptSegment>& segments,
                         const std::vector<store::model::MeetingSpeaker>& speakers);
    std::vector<QUuid> recoverUnfinishedMeetings(const std::optional<QUuid>& leaveAlone);
    void deleteUnfinishedMeeting(const QUuid& id);
    QCoro::Task<> discardAbandonedQuickThought(QUuid id);
    // The folder of a meeting's audio takes ("Recordings/<ID>" in the application's folder).
    static QString recordingsFolder(const QUuid& id);

    // Deletion.
    [[nodiscard]] DeletionSummary deletionSummary(const QUuid& id) const;
    QCoro::Task<> deleteMeeting(QUuid id);

    // Folder memberships.
    static void insertFolderMemberships(Database& db, const store::model::StoredMeeting& meeting);
    static void setFolderMembership(Database& db, bool filed, const QUuid& meetingId, const QString& folderId);
    static std::vector<QString> folderIds(Database& db, const QUuid& meetingId);
    void syncFolderMemberships(const std::map<QString, std::vector<QString>>& folderIdsByRemoteId,
                               const std::optional<QUuid>& leaveAlone);
    // Nothing when both hold the same set; otherwise the service's ids, once each, ascending.
    static std::optional<std::vector<QString>> changedFolderIds(const std::vector<QString>& stored,
                                                                const std::vector<QString>& service);

    // Search.
    [[nodiscard]] std::vector<SearchHit> searchHits(const QString& text, int limit) const;
    // The same, read on the database's queue while the caller's thread goes on.
    [[nodiscard]] QCoro::Task<std::vector<SearchHit>> searchHitsAsync(QString text, int limit) const;
    static std::vector<SearchHit> search(Database& db, const Scope& scope, const QString& expression,
                                         const QString& ownerId, int limit);

    // Inside a write that names a meeting: fails, as for a meeting that is not there, unless the
    // meeting is the owner's. Another account's meeting is neither written nor told apart from a
    // missing one.
    static void requireOwnedMeeting(Database& db, const QUuid& meetingId, const QString& ownerId);

    // Tags. Storing tags or a note, or adding an item, for a meeting the owner does not have fails
    // with the database's error.
    [[nodiscard]] std::vector<MeetingTag> tags(const QUuid& meetingId) const;
    [[nodiscard]] std::vector<QString> popularTagNames() const;
    [[nodiscard]] std::set<QUuid> meetingIdsWithTag(const QString& key) const;
    void replaceGeneratedTags(const std::vector<QString>& names, const QUuid& meetingId);
    void addPersonTag(const QString& name, const QUuid& meetingId);
    void removeTag(const QString& name, const QUuid& meetingId);

    // Stored notes.
    void storeNote(const store::model::MeetingNote& note, const QUuid& meetingId, bool modelIsLocal);
    [[nodiscard]] std::optional<store::model::MeetingNote> note(const QUuid& meetingId) const;
    [[nodiscard]] std::optional<QString> previousTemplateInSeries(const QUuid& meetingId) const;
    void markNoteReviewed(const QUuid& meetingId, const QDateTime& at);
    void updateNoteOverview(const QUuid& meetingId, const QString& overview);
    void updateNoteItemText(const QString& itemId, const QString& text);
    void updateNoteItemOwnerAndDue(const QString& itemId, const std::optional<QString>& owner,
                                   const std::optional<QDateTime>& due);
    void addNoteItem(const QUuid& meetingId, const store::model::MeetingNote::Item& item);
    void setNoteItemCompleted(const QString& itemId, const std::optional<QDateTime>& at);
    void deleteNoteItem(const QString& itemId);

    // Legacy import of "Meetings/*.json".
    void importLegacyMeetings(const QString& ownerId);

    // The meetings whose upload is in progress, shared by every library of the process.
    static std::set<QString>& uploadingMeetingIds();

    // The clock stamps "now"; tests pass a fake one.
    void setClock(const core::Clock* clock) { clock_ = clock ? clock : &core::Clock::system(); }

    // Titles: a user rename (queued for the service for cloud meetings), the push of pending
    // renames, the service's generated title over a placeholder, and the note's suggested title
    // over a blank one.
    struct ServiceMeetingTitle {
        QString id;  // the service's identifier
        QString title;
        bool isUntitled = false;
    };
    QCoro::Task<> rename(QString title, QUuid meetingId);
    QCoro::Task<> pushPendingTitles();
    void applyGeneratedTitle(const ServiceMeetingTitle& serviceMeeting, const QUuid& meetingId);
    QCoro::Task<> applySuggestedTitle(std::optional<QString> title, QUuid meetingId);

    // Call application: stored once per meeting of the owner (nothing without one), pushed to the
    // service for cloud meetings.
    void setCallApp(store::model::CallApp app, const QUuid& meetingId);
    [[nodiscard]] std::optional<store::model::CallApp> callApp(const QUuid& meetingId) const;
    QCoro::Task<> pushPendingCallApps();

    // Start and end of completed local meetings of the last 31 days, reported once each.
    QCoro::Task<> reportMeetingTimes();
    [[nodiscard]] bool reportingMeetingTimes() const { return reportingMeetingTimes_; }

    // Meeting upload and sync. A completed cloud meeting of the owner in scope is pending while it
    // was never sent or changed after its last upload, and until the service refuses it (409 on
    // creation, for good). The state lives in the meeting's row: remote_id, synced_at, sync_error,
    // sync_refused_at; a failed upload is tried again by the next pass or upload of that meeting.
    //
    // Sends every pending meeting one after another, then the pending titles and call apps. A call
    // while a pass runs returns at once. Run by the application (account changes, the permission
    // to send turning on); the background passes leave it out.
    QCoro::Task<> uploadPendingMeetings();
    [[nodiscard]] bool drainingPending() const { return drainingPending_; }
    // Sends one meeting and records the outcome; never fails. Creates the service copy when the
    // meeting has none, else brings the copy up to date; then files it into its folders. While the
    // meeting is being sent already (by any library), it is not sent again: the call returns once
    // that upload has ended, its outcome recorded.
    QCoro::Task<> uploadMeeting(QUuid meetingId);
    // Local meetings that hold a service copy: the copy made more than 10 s before the end turns
    // the meeting into a cloud meeting; a later one is deleted; an unknown one is forgotten.
    QCoro::Task<> syncLocalMeetingEnds();
    // Waiting cloud meetings of the current workspace, and of the owner's other workspaces.
    [[nodiscard]] int pendingCloudMeetingCount() const;
    [[nodiscard]] std::map<QString, int> pendingCloudMeetingsByOrganization() const;
    // Whether the meeting has any transcript line (inside the caller's read).
    static bool segmentsForNote(Database& db, const QUuid& meetingId);
    // The upload body of a stored meeting.
    static MeetingUpload uploadBody(const MeetingRecord& record, store::model::MeetingTranscript transcript,
                                    const std::optional<store::model::RecordedBy>& recordedBy, const std::optional<store::model::CallApp>& callApp);
    // Whether a stored transcriber identifier names an on-device engine.
    static bool isLocalTranscriber(const QString& transcriberId);
    // The meeting's transcript, or the read's failure (never an empty transcript in its place).
    static store::model::MeetingTranscript readTranscript(Database& db, const QString& meetingKey);
    // The notebook push of one meeting, awaited before and after its upload; installed by the
    // notebook's owner. Its failures are ignored.
    void setNotebookPush(std::function<QCoro::Task<>(QUuid)> push) { notebookPush_ = std::move(push); }

    // Background passes. The annotation, recording and diagnostics passes belong to their own
    // queues; their owners install them here. The recording reaction to the network coming back
    // runs `forcedRecordingPass`.
    enum class QueuePass { annotations, recordings, diagnostics };
    void setQueuePass(QueuePass pass, std::function<QCoro::Task<>()> run);
    void setForcedRecordingPass(std::function<QCoro::Task<>()> run) { forcedRecordingPass_ = std::move(run); }
    // Arms the triggers: every `applicationBecameActive`, a network return (offline → online) of
    // the given monitor, and a loop that runs the passes every 300 s on the boot-time clock.
    void startObserving(platform::network::Connectivity* connectivity);
    // Runs the six passes in order, each awaited; never fails.
    QCoro::Task<> runUploadPasses();
    // The application calls this each time it becomes active.
    void applicationBecameActive();
    [[nodiscard]] bool watchingConnectivity() const { return watchingConnectivity_; }
    // The network state of the monitor `startObserving` was given; online without one.
    [[nodiscard]] bool isOnline() const;

signals:
    void reportingMeetingTimesChanged();
    void drainingPendingChanged();
    void ownerIdChanged();
    void organizationIdChanged();
    void syncEnabledChanged();
    void reportsMeetingTimesChanged();
    void recordedByChanged();
    void meetingsChanged();
    void listPreviewsChanged();
    void generatedTitleChangesChanged();
    void observationChanged();
    // A meeting that recovery completed and that should now be uploaded.
    void uploadRequested(const QUuid& meetingId);

private:
    void ownerOrOrganizationChanged(bool ownerChanged);
    void claimUnownedMeetings();
    void applySnapshot(ListSnapshot snapshot);
    void setGeneratedTitleChanges(std::map<QUuid, GeneratedTitleChange> changes);
    [[nodiscard]] QString ownerIdText() const { return ownerId_.value_or(QString()); }
    [[nodiscard]] QString organizationIdText() const { return organizationId_.value_or(QString()); }
    [[nodiscard]] QDateTime now() const;
    // Throws signedOut without an owner.
    [[nodiscard]] QString requireOwner() const;

    std::shared_ptr<AppDatabase> database_;
    std::shared_ptr<MeetingService> service_;
    core::Preferences* preferences_;
    const core::Clock* clock_ = &core::Clock::system();

    std::vector<store::model::StoredMeeting> meetings_;
    std::map<QUuid, GeneratedTitleChange> generatedTitleChanges_;
    std::map<QUuid, ListPreview> listPreviews_;
    bool syncEnabled_ = false;
    bool reportsMeetingTimes_ = false;
    bool reportingMeetingTimes_ = false;
    bool drainingPending_ = false;
    void setDrainingPending(bool draining);
    QCoro::Task<> pushNotebook(QUuid meetingId);
    std::function<QCoro::Task<>(QUuid)> notebookPush_;
    void connectivityChanged(bool wasOnline);
    std::map<QueuePass, std::function<QCoro::Task<>()>> queuePasses_;
    std::function<QCoro::Task<>()> forcedRecordingPass_;
    platform::network::Connectivity* connectivity_ = nullptr;
    bool watchingConnectivity_ = false;
    bool activationArmed_ = false;
    uint64_t retryLoopGeneration_ = 0;
    std::optional<store::model::RecordedBy> recordedBy_;
    std::optional<QString> ownerId_;
    std::optional<QString> organizationId_;
    std::shared_ptr<ObservationHandle> observation_;
    uint64_t observationGeneration_ = 0;
};

}  // namespace velto::store
