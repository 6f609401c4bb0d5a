#pragma once
// The endpoints of notes: a meeting's stored note and notebook, the note templates, note previews,
// generation, writing, review and item edits. One coroutine per endpoint, each throwing its
// failure, over the service connection (api/ServiceConnection.h); the program's one client has them
// all (api/VeltoClient.h). Main thread only.
#include "api/ServiceConnection.h"
#include "api/NoteRecords.h"
#include "api/NoteTemplateRecords.h"
#include "store/model/MeetingNote.h"

namespace velto::api {

class NoteClient : public virtual ServiceConnection {
public:
    // ---- A meeting's stored note and its notebook (NoteEndpoints.cpp) ----
    // GET meetings/{id}/note; a meeting without a note answers APIError::notFound.
    QCoro::Task<store::model::MeetingNote> meetingNote(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    // The note, or none when the service answers not found; every other failure passes through.
    QCoro::Task<std::optional<store::model::MeetingNote>> meetingNoteIfPresent(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    // PATCH meetings/{id}/note/items/{item} {"completed"} → the meeting's stored note.
    QCoro::Task<store::model::MeetingNote> completeNoteItem(QString meetingId, QString itemId, bool completed);
    // PUT meetings/{id}/notebook {"text", "revision"} with a 15 s time-out → the service's notebook.
    // The revision is sent as given: what a stale one means is up to the service.
    QCoro::Task<MeetingNotebook> saveMeetingNotebook(QString meetingId, QString text, int64_t revision);
    static SendRequest saveMeetingNotebookRequest(const QString& meetingId, const QString& text, int64_t revision);
    static constexpr double notebookTimeoutSeconds = 15.0;
    // GET meetings/{id}/notebook with a 15 s time-out; a meeting without a notebook answers
    // APIError::notFound, an answer without a whole notebook is an unexpected response.
    QCoro::Task<MeetingNotebook> meetingNotebook(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    static SendRequest meetingNotebookRequest(const QString& meetingId);
    // Saves an edited copy only when nobody else changed the notebook since the caller read it
    // (baseRevision/baseText): reads the service's notebook; the same text as localText → that
    // notebook, nothing saved; unchanged since the base (revision and text) → the save of localText
    // at baseRevision; otherwise APIError::server 409 with the "core.notebook.conflict" text.
    QCoro::Task<MeetingNotebook> syncMeetingNotebook(QString meetingId, QString localText, int64_t baseRevision,
                                                     QString baseText);

    // ---- Note templates, note reading, generation, writing and edits (NoteEndpoints.cpp) ----
    // Every id goes into the path as one encoded segment (an empty id, "." or ".." fails as
    // APIError::notFound before anything is sent). Answers decode strictly; one that does not
    // is APIError::network with the unexpected-response text for the path as sent.
    using NotePreviewHandler = std::function<QCoro::Task<void>(std::optional<NotePreview> preview)>;
    static constexpr std::chrono::milliseconds notePollInterval{1000};
    static constexpr double noteGenerationTimeout = 600.0;  // seconds; note writing and topics too
    static constexpr size_t maxPersonalNotes = 100;
    static constexpr int maxPersonalNoteCharacters = 2000;  // user-perceived characters

    QCoro::Task<std::vector<NoteTemplate>> noteTemplates();                  // GET note-templates
    QCoro::Task<NoteTemplate> createNoteTemplate(NoteTemplateDraft draft);   // POST note-templates
    QCoro::Task<NoteTemplate> updateNoteTemplate(QString templateId, NoteTemplateDraft draft);  // PATCH …/{id}
    QCoro::Task<void> deleteNoteTemplate(QString templateId);  // DELETE …/{id}: any 2xx, the body unread
    QCoro::Task<NoteTemplate> duplicateNoteTemplate(QString templateId);     // POST …/{id}/duplicate

    // GET meetings/{id}/note/preview; a null "data" is no preview.
    QCoro::Task<std::optional<NotePreview>> notePreview(QString meetingId);
    // Follows a note's preview until `stop` is cancelled: streams GET …/note/preview/stream, and
    // polls GET …/note/preview once the stream answers 404; `notePollInterval` on `clock` between
    // requests. Each preview line (null too) and each polled answer goes to `onPreview`, awaited.
    // Ends on 401/403, on a 404 while polling, or at the stop (before a request, for a line, or
    // during the wait; a stream under way is aborted); every other failure is retried. Never throws.
    QCoro::Task<void> streamNotePreview(QString meetingId, NotePreviewHandler onPreview, std::shared_ptr<RequestCancel> stop,
                                        core::Clock& clock = core::Clock::system());
    // POST meetings/{id}/note/generate {"template_id"?}, 600 s → the stored note.
    QCoro::Task<store::model::MeetingNote> generateNote(QString meetingId, std::optional<QString> templateId);
    // POST meetings/{id}/note/generate/start {"template_id"?}; any 2xx, the body unread.
    QCoro::Task<void> startNoteGeneration(QString meetingId, std::optional<QString> templateId);

    // The body of note writing: "started_at" in UTC to the whole second, the first 100 personal
    // notes each cut to 2000 user-perceived characters, the lines as given.
    static WriteNoteBody writeNoteBody(std::optional<QString> title, std::optional<QDateTime> startedAt,
                                       const std::vector<NoteSourceLine>& lines, const std::vector<QString>& personalNotes,
                                       std::optional<QString> notebook, std::optional<QString> templateId);
    // With `progress`: POST notes/write/stream, each preview line (null too) handed to `progress`
    // and awaited; at the end an error line wins (APIError::server 503), else the last note,
    // else APIError::network naming "notes/write/stream"; a 404 on the stream sends the same body
    // once to POST notes/write. Without `progress`: POST notes/write. 600 s either way.
    QCoro::Task<store::model::MeetingNote> writeNote(std::optional<QString> title, std::optional<QDateTime> startedAt,
                                       std::vector<NoteSourceLine> lines, std::vector<QString> personalNotes,
                                       std::optional<QString> notebook, std::optional<QString> templateId,
                                       NotePreviewHandler progress = {});
    // POST notes/tags {"personal_notes": [], "lines"}, 600 s.
    QCoro::Task<SuggestedTopics> suggestTopics(std::vector<NoteSourceLine> lines);

    // Review and item edits; each answers the meeting's whole stored note.
    QCoro::Task<store::model::MeetingNote> reviewNote(QString meetingId);                             // POST …/note/review
    QCoro::Task<store::model::MeetingNote> updateNoteOverview(QString meetingId, QString overview);   // PATCH …/note {"overview"}
    // POST …/note/items; the due date as its local calendar day (dueDateString).
    QCoro::Task<store::model::MeetingNote> addNoteItem(QString meetingId, store::model::MeetingNote::Kind kind, QString text,
                                         std::optional<QString> ownerName, std::optional<QDateTime> dueAt,
                                         std::optional<QString> section);
    QCoro::Task<store::model::MeetingNote> editNoteItem(QString meetingId, QString itemId, QString text);  // PATCH {"text"}
    // PATCH …/note/items/{item}: an outer none leaves the member out (unchanged), an inner none
    // sends null (cleared).
    QCoro::Task<store::model::MeetingNote> setNoteItemOwnerAndDue(QString meetingId, QString itemId,
                                                    std::optional<std::optional<QString>> owner,
                                                    std::optional<std::optional<QDateTime>> dueAt);
    QCoro::Task<store::model::MeetingNote> deleteNoteItem(QString meetingId, QString itemId);  // DELETE …/note/items/{item}

private:
    QCoro::Task<store::model::MeetingNote> storedNoteCall(SendRequest request);
protected:
    NoteClient() = default;
};

}  // namespace velto::api
