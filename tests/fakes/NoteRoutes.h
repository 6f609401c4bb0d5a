#pragma once
// Notes, notebooks and note templates on the fake service (installed by the tests that use them
// and by the development program). State, all in service.state:
//  "notes"            meeting id → the stored note as the service sends it. GET meetings/{id}/note
//                     answers it (404 without one); review (POST …/note/review), the overview
//                     (PATCH …/note {"overview"}), items (POST …/note/items, PATCH and DELETE
//                     …/note/items/{item}) change it and answer the whole note. An item PATCH takes
//                     any of "completed", "text", "owner_name" (null clears) and "due_at" (a day
//                     "YYYY-MM-DD", kept as that day's midnight UTC; null clears).
//  "notebooks"        meeting id → {"text", "revision"}; GET and PUT meetings/{id}/notebook. A save
//                     whose revision is not the stored one (0 without a notebook) answers 409; an
//                     accepted one stores the text at revision + 1.
//  "note_templates"   the templates as the service sends them, in its order, except that "is_mine",
//                     "can_edit" and "can_delete" are worked out for the caller from "owner_id" (a
//                     custom template's owner; standard ones have none). A user sees every standard
//                     template, their own, and custom ones whose "visibility" is "organization".
//                     POST creates a private or shared custom template, PATCH and DELETE are the
//                     owner's only (403 otherwise), POST …/{id}/duplicate copies any visible one as
//                     the caller's private template.
//  "note_previews"    meeting id → the preview (null: none yet); GET …/note/preview, 404 without a key.
//  "note_preview_streams"  meeting id → the lines GET …/note/preview/stream sends, each a JSON value
//                     (written as one line) or a text (written as is, so a test can send bad lines);
//                     without one, the stored preview as one {"preview"} line (404 without either).
//  "note_write_stream"     the lines POST notes/write/stream sends, as above; without it, growing
//                     previews of the written note, then {"note"}.
//  "note_generations" meeting id → the body of each POST …/note/generate/start, which also starts
//                     writing the meeting's notes as after an upload (startNoteWriting), with the
//                     template asked for.
//  "note_switches"    {"preview_stream_missing": true} and {"write_stream_missing": true} make the
//                     stream paths answer 404; "stream_delay_ms" spaces stream lines (default 0);
//                     "write_on_upload" starts note writing when an upload finishes (the PATCH
//                     meetings/{id} with "processed_at"), its stages "stage_step_ms" apart (3000).
// POST notes/write answers a note built from the body: with a template of its own (one whose slug
// is not "general"), the lines, then the personal notes and the notebook's lines, in turn under the
// template's sections (at most two items under each, a line's item citing its "client_id"), each
// item's kind read from its words (a question, something someone will do, an agreement, else a
// point); without one, one item per line (up to three), each citing that line. The note keeps the
// body's "title" as its "generated_title" (none without a title); POST notes/tags the body's most frequent words ("empty" and no
// tags for no lines). A workspace meeting with "note_stage_steps" (a list of stage objects) gets
// the next one as its "notes" stage at each read of GET meetings/{id} (advanceNoteStage); with
// "note_stage_timeline" {"started_ms", "steps": [{"after_ms", "stage"}], "note"} the stage follows
// the time since "started_ms", and the note is stored once a "ready" step is reached.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installNoteRoutes(FakeVeltoService& service);

// Moves a workspace meeting's "notes" stage on (see above); called at each read of the meeting.
void advanceNoteStage(nlohmann::json& state, nlohmann::json& meeting);

// Starts writing the notes of a meeting as the service does after an upload: its workspace record
// (made from the upload when missing) moves through running, running "draft" and ready over a few
// seconds with growing previews on its preview stream, then has a stored note.
void startNoteWriting(nlohmann::json& state, const std::string& meetingId, const QString& userId);

// Every action the service lists for a meeting's owner ("rename", "share", "send_recap",
// "write_notes", …), each available.
nlohmann::json ownerActions();
// The workspace record of a meeting uploaded to the fake (POST meetings), as its owner sees it:
// its title, start and kind from the upload, no note yet, and the owner's actions; none for a
// meeting that was not uploaded.
std::optional<nlohmann::json> uploadedMeetingRecord(const nlohmann::json& state, const std::string& meetingId,
                                                    const QString& userId);
}  // namespace velto::fakes
