#pragma once
// The page of one stored meeting: its inputs (the home card and an optional search hit to land
// on), its state (the service copy, the reading tab, the landing, the loaded transcript, notebook
// text, note, screenshots, personal notes and recording takes, the player, the delete dialog, the
// entrance), the values derived from the shared models, and its operations: loading and
// reloading the material, choosing the tab, landing and following playback, rename, filing,
// delete and the service copy. One model per page on the navigation path; main thread only.
//
// The material is read in one job on the database queue and the transcript entries are built on
// the page's own queue, so a long meeting never holds up the window; the results are applied
// together, in the order the page reads them.

#include "ui/meeting/DeleteMeetingModel.h"
#include "ui/meeting/ExportMenuModel.h"
#include "ui/meeting/HomeCard.h"
#include "ui/meeting/MeetingPageServices.h"
#include "ui/meeting/NotesTabModel.h"
#include "ui/meeting/RecordingSection.h"
#include "ui/meeting/ShareControlModel.h"
#include "ui/meeting/RecordingStripPlayback.h"
#include "ui/meeting/TranscriptEntryModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace velto::ui::meeting {

class EditableTitleModel;

// The search hit a page lands on.
struct MeetingFocus {
    enum class Kind { title, transcript, note };
    Kind kind = Kind::title;
    QString refId;
    // Where the line starts (ms from the meeting's start), for a reference that names the
    // service's copy of a line (an Ask citation) rather than a stored line.
    std::optional<qint64> atMs;
    bool operator==(const MeetingFocus&) const = default;
    // A route's kind name ("title", "transcript", "note", exact) with a reference; none otherwise.
    static std::optional<MeetingFocus> fromRoute(const std::optional<QString>& kind, const std::optional<QString>& ref,
                                                 std::optional<qint64> atMs = std::nullopt);
};

class MeetingDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting route")
    // State.
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QString landedOn READ landedOnText NOTIFY landedOnChanged)
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete WRITE setConfirmsDelete NOTIFY confirmsDeleteChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY contentChanged)
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY contentChanged)
    Q_PROPERTY(velto::ui::meeting::RecordingStripPlayback* player READ player CONSTANT)
    Q_PROPERTY(velto::ui::meeting::TranscriptEntryModel* entries READ entries CONSTANT)
    Q_PROPERTY(velto::ui::meeting::NotesTabModel* notesTab READ notesTab CONSTANT)
    Q_PROPERTY(velto::ui::meeting::ShareControlModel* shareControl READ shareControl CONSTANT)
    Q_PROPERTY(velto::ui::meeting::ExportMenuModel* exportMenu READ exportMenu CONSTANT)
    Q_PROPERTY(velto::ui::meeting::DeleteMeetingModel* deleteDialog READ deleteDialog CONSTANT)
    Q_PROPERTY(velto::ui::meeting::RecordingSectionModel* recordingSection READ recordingSection CONSTANT)
    // Derived values.
    Q_PROPERTY(QString meetingId READ meetingIdText CONSTANT)
    Q_PROPERTY(bool hasStoredMeeting READ hasStoredMeeting NOTIFY changed)
    Q_PROPERTY(QString displayedTitle READ displayedTitle NOTIFY changed)
    Q_PROPERTY(QString currentName READ currentName NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText CONSTANT)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString timeLine READ timeLine NOTIFY changed)
    Q_PROPERTY(bool showsVoiceNote READ showsVoiceNote NOTIFY changed)
    Q_PROPERTY(bool inPerson READ inPerson NOTIFY changed)
    Q_PROPERTY(QStringList participantNames READ participantNames CONSTANT)
    Q_PROPERTY(bool showsOfflineNote READ showsOfflineNote NOTIFY changed)
    Q_PROPERTY(QString finishFailure READ finishFailureText NOTIFY changed)
    Q_PROPERTY(bool isFinishingThisMeeting READ isFinishingThisMeeting NOTIFY changed)
    Q_PROPERTY(bool isWritingNotes READ isWritingNotes NOTIFY changed)
    Q_PROPERTY(bool showsFinishing READ showsFinishing NOTIFY changed)
    Q_PROPERTY(QString finishingText READ finishingText NOTIFY changed)
    Q_PROPERTY(bool canRename READ canRename NOTIFY changed)
    Q_PROPERTY(bool showsFiling READ showsFiling NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool isCloudAccess READ isCloudAccess NOTIFY changed)
    Q_PROPERTY(QStringList shownFolderIds READ shownFolderIdList NOTIFY changed)
    // Whether filing goes through the service (the stored meeting is on it), and where the folder
    // views' filing menu comes from (empty while the application does not carry it).
    Q_PROPERTY(bool filesOnServer READ filesOnServer NOTIFY changed)
    Q_PROPERTY(QString filingMenuUrl READ filingMenuUrl CONSTANT)
    Q_PROPERTY(bool showsRecordingSection READ showsRecordingSection NOTIFY changed)
    Q_PROPERTY(QString generatedTitle READ generatedTitle NOTIFY changed)
    Q_PROPERTY(QDateTime generatedTitleAt READ generatedTitleAt NOTIFY changed)
    // "none" (no meeting), "finishing", "notes" or "transcript".
    Q_PROPERTY(QString contentKind READ contentKind NOTIFY changed)
    // The transcript tab shows the entry list (else the empty-transcript card).
    Q_PROPERTY(bool showsEntryList READ showsEntryList NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)

public:
    MeetingDetailModel(MeetingPageServices* services, MeetingCard meeting, std::optional<MeetingFocus> focus,
                       QObject* parent = nullptr);
    ~MeetingDetailModel() override;

    // ---- Inputs and state
    [[nodiscard]] const MeetingCard& meeting() const { return meeting_; }
    [[nodiscard]] const std::optional<MeetingFocus>& focus() const { return focus_; }
    [[nodiscard]] const std::optional<api::WorkspaceMeeting>& serverMeeting() const { return serverMeeting_; }
    [[nodiscard]] int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    [[nodiscard]] const std::optional<QString>& landedOn() const { return landedOn_; }
    [[nodiscard]] QString landedOnText() const { return landedOn_.value_or(QString()); }
    [[nodiscard]] const std::optional<store::model::MeetingTranscript>& transcript() const { return transcript_; }
    [[nodiscard]] const std::optional<QString>& notes() const { return notes_; }
    [[nodiscard]] const std::optional<store::model::MeetingNote>& note() const { return note_; }
    [[nodiscard]] const std::vector<store::annotations::MeetingScreenshot>& screenshots() const { return screenshots_; }
    [[nodiscard]] const std::vector<store::annotations::PersonalNote>& personalNotes() const { return personalNotes_; }
    [[nodiscard]] const std::vector<uploads::MeetingRecordingTake>& recordingTakes() const { return takes_; }
    [[nodiscard]] const std::optional<QDateTime>& latestCorrection() const { return latestCorrection_; }
    [[nodiscard]] RecordingStripPlayback* player() const { return player_; }
    [[nodiscard]] bool confirmsDelete() const { return confirmsDelete_; }
    void setConfirmsDelete(bool on);
    [[nodiscard]] bool isVisible() const { return isVisible_; }
    [[nodiscard]] bool loaded() const { return transcript_.has_value(); }
    [[nodiscard]] bool hasNote() const { return note_.has_value(); }
    [[nodiscard]] TranscriptEntryModel* entries() const { return entries_; }
    [[nodiscard]] NotesTabModel* notesTab() const { return notesTab_; }
    [[nodiscard]] ShareControlModel* shareControl() const { return share_; }
    [[nodiscard]] ExportMenuModel* exportMenu() const { return export_; }
    [[nodiscard]] DeleteMeetingModel* deleteDialog() const { return delete_; }
    [[nodiscard]] RecordingSectionModel* recordingSection() const { return recording_; }
    [[nodiscard]] MeetingPageServices* services() const { return services_; }

    // ---- Derived values
    [[nodiscard]] QString meetingIdText() const { return ui::meeting::meetingIdText(meeting_.meetingId); }
    // The stored meeting (the recorder's while it finishes this one), read once per change of the
    // library or the recorder, not on each read.
    [[nodiscard]] const std::optional<store::model::StoredMeeting>& storedMeeting() const { return stored_; }
    [[nodiscard]] bool hasStoredMeeting() const { return stored_.has_value(); }
    // Whether it is kept in the cloud, and the workspace of a cloud meeting on the service, read
    // with the stored meeting.
    [[nodiscard]] bool isCloudMeeting() const { return cloud_; }
    [[nodiscard]] const std::optional<QString>& workspaceId() const { return workspaceId_; }
    [[nodiscard]] accounts::MeetingAccess meetingAccess() const;
    Q_INVOKABLE bool allows(const QString& key) const;
    [[nodiscard]] bool isFinishingThisMeeting() const;
    [[nodiscard]] std::optional<QString> finishFailure() const;
    [[nodiscard]] QString finishFailureText() const { return finishFailure().value_or(QString()); }
    [[nodiscard]] bool isWritingNotes() const;
    [[nodiscard]] std::optional<store::model::MeetingNote> draftNote() const;
    [[nodiscard]] bool showsFinishing() const;
    [[nodiscard]] QString finishingText() const;
    [[nodiscard]] QString displayedTitle() const;
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] QString timeText() const { return meeting_.time; }
    [[nodiscard]] QString durationText() const;
    [[nodiscard]] QString timeLine() const;
    [[nodiscard]] bool showsVoiceNote() const;
    [[nodiscard]] bool inPerson() const;
    [[nodiscard]] QStringList participantNames() const { return meeting_.participantNames; }
    [[nodiscard]] bool showsOfflineNote() const;
    [[nodiscard]] std::vector<QString> shownFolderIds() const;
    [[nodiscard]] QStringList shownFolderIdList() const;
    [[nodiscard]] bool canRename() const;
    [[nodiscard]] bool showsFiling() const;
    [[nodiscard]] bool filesOnServer() const { return workspaceId().has_value(); }
    [[nodiscard]] static QString filingMenuUrl();
    [[nodiscard]] bool canDelete() const { return allows(QStringLiteral("delete")); }
    [[nodiscard]] bool isCloudAccess() const { return meetingAccess().kind() == accounts::MeetingAccess::Kind::cloud; }
    [[nodiscard]] bool showsRecordingSection() const;
    [[nodiscard]] bool canCorrect() const;
    [[nodiscard]] QString generatedTitle() const;
    [[nodiscard]] QDateTime generatedTitleAt() const;
    [[nodiscard]] QString contentKind() const;
    [[nodiscard]] bool showsEntryList() const;
    [[nodiscard]] bool reduceMotion() const { return services_ && services_->reduceMotion(); }
    // The line being heard while the player plays, else none.
    [[nodiscard]] std::optional<QUuid> heardSegment() const;

    // ---- Lifecycle (the view calls these)
    // The page came on screen: the load, and the service copy's task.
    Q_INVOKABLE void appear();
    // The page went away: the entrance is undone and the player pauses.
    Q_INVOKABLE void disappear();
    // The transcript list's entrance: visible 0.03 s later, once per appearance.
    Q_INVOKABLE void revealTranscript();

    // ---- Operations
    QCoro::Task<> loadContent();
    QCoro::Task<> reloadContent(QUuid meetingId);
    QCoro::Task<> reloadNote(QUuid meetingId);
    QCoro::Task<> reloadTranscript(QUuid meetingId);
    QCoro::Task<> reloadRecordings(QUuid meetingId);
    QCoro::Task<> loadServerMeeting();
    QCoro::Task<> fileInFolder(QString folderId, bool filed);
    // Throws what the rename threw.
    QCoro::Task<> saveTitle(QString title);
    void jumpToEntry(const QUuid& id, const QString& prefix);
    Q_INVOKABLE void jumpToScreenshot(const QString& id);
    Q_INVOKABLE void jumpToNote(const QString& id);
    // The identifier of the first entry the reference names, else the reference itself.
    [[nodiscard]] QString entryId(const QString& reference) const;
    Q_INVOKABLE void requestDelete() { setConfirmsDelete(true); }
    // The title editor saves: the editor is told the outcome.
    Q_INVOKABLE void saveTitleFrom(const QString& title, velto::ui::meeting::EditableTitleModel* editor);
    Q_INVOKABLE void setFiled(const QString& folderId, bool filed);
    // A line's play action on the transcript: plays from it.
    Q_INVOKABLE void playLine(const QString& segmentId);

    // How long a landing from a search hit stays marked (4 s); tests shorten it.
    void setLandingClearDelay(int milliseconds) { landingClearMs_ = milliseconds; }

signals:
    void changed();
    void selectedTabChanged();
    void landedOnChanged();
    void confirmsDeleteChanged();
    void isVisibleChanged();
    void contentChanged();
    // The list should bring this row to its centre; `animated` unless motion is reduced.
    void scrollRequested(int row, bool animated);
    // A load ended (tests and the benchmark wait for it).
    void loadFinished();
    // The landing fades out (0.4 s) as it is cleared.
    void landingCleared();

private:
    void setLandedOn(std::optional<QString> value);
    void setVisible(bool on);
    void chooseTabAndLand();
    void clearLanding();
    void landOnReference(const std::optional<QString>& value);
    // The stored line a transcript focus names: its own id, else the line at its time.
    [[nodiscard]] QString focusedLine(const MeetingFocus& focus) const;
    void followPlayback(const std::optional<QUuid>& segment);
    void playbackMoved();
    void sourcesChanged();
    // Reads the stored meeting and its workspace again (the library or the recorder changed).
    void readStoredMeeting();
    void updateParts();
    void updateMarks();
    void restartServerTask();
    void rebuildEntries(std::vector<TranscriptEntry> entries);
    // The takes nothing mixes before the next start: left open, or the finish failed and no mix runs.
    [[nodiscard]] std::set<QUuid> takesLeftForRepair() const;
    [[nodiscard]] std::optional<QUuid> currentSegment() const;
    QCoro::Task<> runLoad(QUuid meetingId, ContentParts parts, bool initial);
    void apply(MeetingContent content, ContentParts parts);

    QPointer<MeetingPageServices> services_;
    MeetingCard meeting_;
    std::optional<MeetingFocus> focus_;
    std::optional<store::model::StoredMeeting> stored_;
    std::optional<QString> workspaceId_;
    bool cloud_ = false;
    // State, in the page's order.
    std::optional<api::WorkspaceMeeting> serverMeeting_;
    int selectedTab_ = 0;
    std::optional<QString> landedOn_;
    std::optional<store::model::MeetingTranscript> transcript_;
    std::optional<QString> notes_;
    std::optional<store::model::MeetingNote> note_;
    std::vector<store::annotations::MeetingScreenshot> screenshots_;
    std::vector<store::annotations::PersonalNote> personalNotes_;
    std::vector<uploads::MeetingRecordingTake> takes_;
    RecordingStripPlayback* player_;
    bool confirmsDelete_ = false;
    bool isVisible_ = false;

    std::optional<QDateTime> latestCorrection_;
    TranscriptEntryModel* entries_;
    NotesTabModel* notesTab_;
    ShareControlModel* share_;
    ExportMenuModel* export_;
    DeleteMeetingModel* delete_;
    RecordingSectionModel* recording_;
    std::optional<QUuid> lastFinished_;
    std::optional<QUuid> lastWriting_;
    std::optional<QString> serverKey_;
    bool serverKeyKnown_ = false;
    uint64_t serverGeneration_ = 0;
    uint64_t landingGeneration_ = 0;
    uint64_t revealGeneration_ = 0;
    uint64_t contentGeneration_ = 0;
    std::optional<QUuid> lastHeard_;
    bool wasPlaying_ = false;
    int landingClearMs_ = 4000;
};

}  // namespace velto::ui::meeting
