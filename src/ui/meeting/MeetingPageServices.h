#pragma once
// What the meeting page reads and does of the rest of the application: the meeting library and
// its recordings, the recorder, the note writer, the account and its policy, the workspace's
// meetings on the service, the folder store and the connection. The application adapts its models
// to these; tests and previews give fakes. Main thread only, except `readContent`'s job.

#include "accounts/MeetingAccess.h"
#include "api/NoteRecords.h"
#include "api/WorkspaceRecords.h"
#include "recorder/RecorderTypes.h"
#include "store/annotations/AnnotationQueue.h"
#include "store/model/MeetingNote.h"
#include "store/model/MeetingTranscript.h"
#include "store/model/StoredMeeting.h"
#include "ui/transcript/PeoplePickerModel.h"
#include "uploads/RecordingTake.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>
#include <qcoro/qcorotask.h>

namespace velto::notes::views {
class MeetingTagsModel;
}

namespace velto::ui::meeting {

using recorder::RecorderState;

class ShareControlModel;
class ExportMenuModel;
class DeleteMeetingModel;
class RecordingSectionModel;

// Which of a meeting's stored material one read brings.
struct ContentParts {
    bool transcript = true;  // with the latest correction's time
    bool notebook = true;
    bool note = true;
    bool screenshots = true;
    bool personalNotes = true;
    bool takes = true;
    static ContentParts all() { return {}; }
    static ContentParts onlyNote() { return {false, false, true, false, false, false}; }
    static ContentParts onlyTranscript() { return {true, false, false, false, false, false}; }
    static ContentParts onlyTakes() { return {false, false, false, false, false, true}; }
};

// What one read found; a failed read of a part leaves it empty.
struct MeetingContent {
    std::optional<store::model::MeetingTranscript> transcript;
    std::optional<QDateTime> latestCorrection;
    std::optional<QString> notebookText;
    std::optional<store::model::MeetingNote> note;
    std::vector<store::annotations::MeetingScreenshot> screenshots;
    std::vector<store::annotations::PersonalNote> personalNotes;
    std::vector<uploads::MeetingRecordingTake> takes;
};

// The note writer as the page follows it. `changed` on any change; `writingChanged` when the
// meeting being written changes.
class PageNoteWriter : public QObject {
    Q_OBJECT
public:
    enum class State { failed, idle, writing };
    using QObject::QObject;
    [[nodiscard]] virtual std::optional<QUuid> writing() const = 0;
    [[nodiscard]] virtual std::optional<QUuid> pending() const = 0;
    [[nodiscard]] virtual State state() const = 0;
    [[nodiscard]] virtual QString failureMessage() const = 0;
    [[nodiscard]] virtual std::optional<QUuid> failedMeeting() const = 0;
    [[nodiscard]] virtual std::optional<store::model::MeetingNote> draft(const QUuid& meetingId) const = 0;
    // The streamed preview of the note being written; none without one.
    [[nodiscard]] virtual std::optional<api::NotePreview> preview(const QUuid& meetingId) const = 0;
    // Writes the meeting's notes with the template (none: without one); never throws.
    virtual QCoro::Task<> write(store::model::StoredMeeting meeting, std::optional<QString> templateId) = 0;
    // A failed state becomes idle.
    virtual void clearFailure() = 0;

signals:
    void changed();
    void writingChanged();
};

class MeetingPageServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // ---- Library
    [[nodiscard]] virtual std::optional<store::model::StoredMeeting> storedMeeting(const QUuid& id) const = 0;
    // The entry of the library's published list.
    [[nodiscard]] virtual std::optional<store::model::StoredMeeting> listedMeeting(const QUuid& id) const = 0;
    [[nodiscard]] virtual bool isCloudMeeting(const QUuid& id) const = 0;
    // The workspace identifier of a cloud meeting that has a remote id.
    [[nodiscard]] virtual std::optional<QString> workspaceId(const QUuid& id) const = 0;
    [[nodiscard]] virtual std::optional<QString> generatedTitle(const QUuid& id) const = 0;
    [[nodiscard]] virtual std::optional<QDateTime> generatedTitleAt(const QUuid& id) const = 0;
    virtual QCoro::Task<> rename(QString title, QUuid id) = 0;
    virtual QCoro::Task<> pushPendingTitles() = 0;
    virtual void applyGeneratedTitle(const api::WorkspaceMeeting& meeting, const QUuid& id) = 0;
    virtual void syncFolderMemberships(const std::map<QString, std::vector<QString>>& folders,
                                       const std::optional<QUuid>& leaveAlone) = 0;
    // One job on the database queue; resumes on the main thread.
    virtual QCoro::Task<MeetingContent> readContent(QUuid id, ContentParts parts) = 0;
    [[nodiscard]] virtual int recordingMixRevision(const QUuid& id) const = 0;
    [[nodiscard]] virtual std::set<QUuid> unmixableRecordings() const = 0;
    // Takes that nothing in this run finishes (the recording stopped before they were sealed), and
    // whether a take's mix runs or waits its turn.
    [[nodiscard]] virtual std::set<QUuid> unfinishedRecordings() const { return {}; }
    [[nodiscard]] virtual bool isMixingRecording(const QUuid&) const { return false; }
    virtual void mixedRecording(const QUuid& id) = 0;

    // ---- Recorder
    [[nodiscard]] virtual std::optional<store::model::StoredMeeting> finishingMeeting() const = 0;
    [[nodiscard]] virtual std::optional<QUuid> lastFinished() const = 0;
    [[nodiscard]] virtual RecorderState recorderState() const = 0;
    [[nodiscard]] virtual std::optional<QUuid> recordingMeetingId() const = 0;

    // ---- Account, policy, assist settings, connection
    [[nodiscard]] virtual bool can(const QString& capability) const = 0;
    [[nodiscard]] virtual bool notesBlocked() const = 0;
    [[nodiscard]] virtual bool writesNotesAfterMeeting() const = 0;
    [[nodiscard]] virtual bool isOnline() const = 0;
    [[nodiscard]] virtual bool reduceMotion() const { return false; }

    // ---- Workspace meetings and folders
    [[nodiscard]] virtual std::optional<api::WorkspaceMeeting> workspaceMeeting(const QString& id) const = 0;
    // Throws on any failure.
    virtual QCoro::Task<api::WorkspaceMeeting> fetchWorkspaceMeeting(QString id) = 0;
    virtual void updateWorkspaceMeeting(const api::WorkspaceMeeting& meeting) = 0;
    virtual QCoro::Task<bool> setFiled(store::model::StoredMeeting meeting, QString folderId, bool filed) = 0;

    // ---- Note writer and navigation
    [[nodiscard]] virtual PageNoteWriter* noteWriter() const = 0;
    // The model of the tags row under a meeting's note (6 tags at most); none where the page
    // shows no tags row.
    [[nodiscard]] virtual std::unique_ptr<velto::notes::views::MeetingTagsModel> makeTagsModel(const store::model::StoredMeeting& meeting,
                                                                                accounts::MeetingAccess access, bool hasNote);
    virtual void goBack() = 0;
    // Opens the settings section on a category, scrolled to one of its groups and highlighting it.
    virtual void openSettings(const QString& category, const QString& anchor) = 0;

    // ---- What the page's parts are given
    [[nodiscard]] virtual transcript::CorrectionServices correctionServices() const { return {}; }
    virtual void prepare(ShareControlModel&) {}
    virtual void prepare(ExportMenuModel&) {}
    virtual void prepare(DeleteMeetingModel&) {}
    virtual void prepare(RecordingSectionModel&) {}

signals:
    void libraryChanged();
    void recorderChanged();
    void lastFinishedChanged();
    void mixRevisionChanged(const QUuid& id);
    void mixingChanged(const QUuid& id);
    void environmentChanged();
};

}  // namespace velto::ui::meeting
