#include "store/Schema.h"

namespace velto::store {

namespace {
constexpr std::string_view kSchema = R"SQL(CREATE TABLE "meetings" ("id" TEXT PRIMARY KEY NOT NULL, "owner_user_id" TEXT NOT NULL, "title" TEXT NOT NULL, "started_at" DATETIME NOT NULL, "ended_at" DATETIME NOT NULL, "transcriber_id" TEXT NOT NULL, "remote_id" TEXT, "sync_error" TEXT, "created_at" DATETIME NOT NULL, "updated_at" DATETIME NOT NULL, "synced_at" DATETIME, "completed_at" DATETIME, "kind" TEXT NOT NULL DEFAULT 'meeting', "mode" TEXT NOT NULL DEFAULT 'local', "title_pending" BOOLEAN NOT NULL DEFAULT 0, "organization_id" TEXT, "series_uid" TEXT, "sync_refused_at" DATETIME, "times_reported_at" DATETIME, "call_app" TEXT, "call_app_pending" BOOLEAN NOT NULL DEFAULT 0);

CREATE TABLE folders (id TEXT NOT NULL, owner_user_id TEXT NOT NULL, name TEXT NOT NULL, calendar_uids TEXT NOT NULL DEFAULT '[]', archived_at DATETIME, updated_at DATETIME NOT NULL, description TEXT, visibility TEXT NOT NULL DEFAULT 'private', owner_name TEXT, is_owner BOOLEAN NOT NULL DEFAULT 1, can_manage BOOLEAN NOT NULL DEFAULT 1, parent_id TEXT, parent_name TEXT, PRIMARY KEY (owner_user_id, id));

CREATE TABLE "notes" ("meeting_id" TEXT PRIMARY KEY NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "overview" TEXT NOT NULL, "follow_up_message" TEXT, "model_id" TEXT NOT NULL, "model_is_local" BOOLEAN NOT NULL, "generated_at" DATETIME NOT NULL, "reviewed_at" DATETIME, "edited_at" DATETIME, "template_id" TEXT, "template_name" TEXT, "template_icon" TEXT, "template_color" TEXT, "template_slug" TEXT);

CREATE TABLE "folder_memberships" ("meeting_id" TEXT NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "folder_id" TEXT NOT NULL, PRIMARY KEY ("meeting_id", "folder_id"));

CREATE TABLE "meeting_annotations" ("id" TEXT PRIMARY KEY NOT NULL, "meeting_id" TEXT NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "kind" TEXT NOT NULL, "at_seconds" DOUBLE NOT NULL, "text" TEXT, "file_path" TEXT, "uploaded_at" DATETIME, "created_at" DATETIME NOT NULL, "upload_attempts" INTEGER NOT NULL DEFAULT 0, "next_upload_at" DATETIME, "upload_error" TEXT);

CREATE TABLE "meeting_diagnostics" ("id" TEXT PRIMARY KEY NOT NULL, "meeting_id" TEXT NOT NULL UNIQUE REFERENCES "meetings"("id") ON DELETE CASCADE, "report" TEXT NOT NULL, "updated_at" DATETIME NOT NULL, "uploaded_at" DATETIME, "upload_attempts" INTEGER NOT NULL DEFAULT 0, "next_upload_at" DATETIME, "upload_error" TEXT);

CREATE TABLE "meeting_notes" ("meeting_id" TEXT PRIMARY KEY NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "text" TEXT NOT NULL, "updated_at" DATETIME NOT NULL, "revision" INTEGER NOT NULL DEFAULT 1, "remote_revision" INTEGER NOT NULL DEFAULT 0, "synced_revision" INTEGER NOT NULL DEFAULT 1, "finalized" BOOLEAN NOT NULL DEFAULT 1, "sync_error" TEXT);

CREATE TABLE "meeting_recordings" ("id" TEXT PRIMARY KEY NOT NULL, "meeting_id" TEXT NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "kind" TEXT NOT NULL, "start_seconds" DOUBLE NOT NULL, "end_seconds" DOUBLE NOT NULL, "microphone_audio_file" TEXT NOT NULL, "system_audio_file" TEXT, "created_at" DATETIME NOT NULL, "uploaded_at" DATETIME, "upload_attempts" INTEGER NOT NULL DEFAULT 0, "next_upload_at" DATETIME, "upload_error" TEXT, "mixed_uploaded_at" DATETIME, "microphone_uploaded_at" DATETIME, "system_uploaded_at" DATETIME);

CREATE TABLE "meeting_speakers" ("meeting_id" TEXT NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "client_id" TEXT NOT NULL, "name" TEXT NOT NULL, "person_id" TEXT, PRIMARY KEY ("meeting_id", "client_id"));

CREATE TABLE "meeting_tags" ("meeting_id" TEXT NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "name" TEXT NOT NULL, "key" TEXT NOT NULL, "source" TEXT NOT NULL, "removed_at" DATETIME, "created_at" DATETIME NOT NULL, PRIMARY KEY ("meeting_id", "key"));

CREATE TABLE "note_item_evidence" ("item_id" TEXT NOT NULL REFERENCES "note_items"("id") ON DELETE CASCADE, "segment_id" TEXT NOT NULL, PRIMARY KEY ("item_id", "segment_id"));

CREATE TABLE "note_items" ("id" TEXT PRIMARY KEY NOT NULL, "meeting_id" TEXT NOT NULL REFERENCES "notes"("meeting_id") ON DELETE CASCADE, "kind" TEXT NOT NULL, "text" TEXT NOT NULL, "due_at" DATETIME, "position" INTEGER NOT NULL, "completed_at" DATETIME, "owner_name" TEXT, "section" TEXT);

CREATE VIRTUAL TABLE "search_index" USING fts5(text, kind UNINDEXED, meeting_id UNINDEXED, ref_id UNINDEXED, at_seconds UNINDEXED, tokenize = 'unicode61 remove_diacritics 2');

CREATE TABLE "transcript_segments" ("id" TEXT PRIMARY KEY NOT NULL, "meeting_id" TEXT NOT NULL REFERENCES "meetings"("id") ON DELETE CASCADE, "start_seconds" DOUBLE NOT NULL, "end_seconds" DOUBLE NOT NULL, "text" TEXT NOT NULL, "channel" TEXT NOT NULL, "speaker_client_id" TEXT, "language" TEXT, "confidence" DOUBLE, "original_text" TEXT, "edited_at" DATETIME, "speaker_corrected_at" DATETIME);

CREATE INDEX "folder_memberships_on_folder_id" ON "folder_memberships"("folder_id");

CREATE INDEX "meeting_annotations_on_meeting" ON "meeting_annotations"("meeting_id", "at_seconds");

CREATE INDEX "meeting_recordings_on_meeting" ON "meeting_recordings"("meeting_id", "start_seconds");

CREATE INDEX "meetings_on_owner_user_id" ON "meetings"("owner_user_id");

CREATE INDEX "note_items_on_meeting" ON "note_items"("meeting_id", "position");

CREATE INDEX "transcript_segments_on_meeting_start" ON "transcript_segments"("meeting_id", "start_seconds");

CREATE TRIGGER meetings_search_insert AFTER INSERT ON meetings BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.title, 'title', new.id, new.id, 0);
END;

CREATE TRIGGER meetings_search_update AFTER UPDATE OF title ON meetings BEGIN
  DELETE FROM search_index WHERE kind = 'title' AND ref_id = old.id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.title, 'title', new.id, new.id, 0);
END;

CREATE TRIGGER meetings_search_delete AFTER DELETE ON meetings BEGIN
  DELETE FROM search_index WHERE kind = 'title' AND ref_id = old.id;
END;

CREATE TRIGGER notes_search_insert AFTER INSERT ON notes BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.overview, 'note', new.meeting_id, new.meeting_id, 0);
END;

CREATE TRIGGER notes_search_update AFTER UPDATE OF overview ON notes BEGIN
  DELETE FROM search_index WHERE kind = 'note' AND ref_id = old.meeting_id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.overview, 'note', new.meeting_id, new.meeting_id, 0);
END;

CREATE TRIGGER notes_search_delete AFTER DELETE ON notes BEGIN
  DELETE FROM search_index WHERE kind = 'note' AND ref_id = old.meeting_id;
END;

CREATE TRIGGER note_items_search_insert AFTER INSERT ON note_items BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'note', new.meeting_id, new.id, 0);
END;

CREATE TRIGGER note_items_search_update AFTER UPDATE OF text ON note_items BEGIN
  DELETE FROM search_index WHERE kind = 'note' AND ref_id = old.id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'note', new.meeting_id, new.id, 0);
END;

CREATE TRIGGER note_items_search_delete AFTER DELETE ON note_items BEGIN
  DELETE FROM search_index WHERE kind = 'note' AND ref_id = old.id;
END;

CREATE TRIGGER transcript_segments_search_insert AFTER INSERT ON transcript_segments BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'transcript', new.meeting_id, new.id, new.start_seconds);
END;

CREATE TRIGGER transcript_segments_search_update AFTER UPDATE OF text ON transcript_segments BEGIN
  DELETE FROM search_index WHERE kind = 'transcript' AND ref_id = old.id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'transcript', new.meeting_id, new.id, new.start_seconds);
END;

CREATE TRIGGER transcript_segments_search_delete AFTER DELETE ON transcript_segments BEGIN
  DELETE FROM search_index WHERE kind = 'transcript' AND ref_id = old.id;
END)SQL";

// The full-text table keeps no index on its unindexed columns, so finding a text's rows by kind and
// id read the whole index. search_rows maps each text to its full-text rows, and the triggers
// delete by rowid.
constexpr std::string_view kSearchRows = R"SQL(CREATE TABLE search_rows (kind TEXT NOT NULL, ref_id TEXT NOT NULL, row INTEGER NOT NULL, PRIMARY KEY (kind, ref_id, row)) WITHOUT ROWID;

INSERT INTO search_rows (kind, ref_id, row) SELECT kind, ref_id, rowid FROM search_index WHERE kind IS NOT NULL AND ref_id IS NOT NULL;

DROP TRIGGER meetings_search_insert;
DROP TRIGGER meetings_search_update;
DROP TRIGGER meetings_search_delete;
DROP TRIGGER notes_search_insert;
DROP TRIGGER notes_search_update;
DROP TRIGGER notes_search_delete;
DROP TRIGGER note_items_search_insert;
DROP TRIGGER note_items_search_update;
DROP TRIGGER note_items_search_delete;
DROP TRIGGER transcript_segments_search_insert;
DROP TRIGGER transcript_segments_search_update;
DROP TRIGGER transcript_segments_search_delete;

CREATE TRIGGER meetings_search_insert AFTER INSERT ON meetings BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.title, 'title', new.id, new.id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('title', new.id, last_insert_rowid());
END;

CREATE TRIGGER meetings_search_update AFTER UPDATE OF title ON meetings BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'title' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'title' AND ref_id = old.id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.title, 'title', new.id, new.id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('title', new.id, last_insert_rowid());
END;

CREATE TRIGGER meetings_search_delete AFTER DELETE ON meetings BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'title' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'title' AND ref_id = old.id;
END;

CREATE TRIGGER notes_search_insert AFTER INSERT ON notes BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.overview, 'note', new.meeting_id, new.meeting_id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('note', new.meeting_id, last_insert_rowid());
END;

CREATE TRIGGER notes_search_update AFTER UPDATE OF overview ON notes BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'note' AND ref_id = old.meeting_id);
  DELETE FROM search_rows WHERE kind = 'note' AND ref_id = old.meeting_id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.overview, 'note', new.meeting_id, new.meeting_id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('note', new.meeting_id, last_insert_rowid());
END;

CREATE TRIGGER notes_search_delete AFTER DELETE ON notes BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'note' AND ref_id = old.meeting_id);
  DELETE FROM search_rows WHERE kind = 'note' AND ref_id = old.meeting_id;
END;

CREATE TRIGGER note_items_search_insert AFTER INSERT ON note_items BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'note', new.meeting_id, new.id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('note', new.id, last_insert_rowid());
END;

CREATE TRIGGER note_items_search_update AFTER UPDATE OF text ON note_items BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'note' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'note' AND ref_id = old.id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'note', new.meeting_id, new.id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('note', new.id, last_insert_rowid());
END;

CREATE TRIGGER note_items_search_delete AFTER DELETE ON note_items BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'note' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'note' AND ref_id = old.id;
END;

CREATE TRIGGER transcript_segments_search_insert AFTER INSERT ON transcript_segments BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'transcript', new.meeting_id, new.id, new.start_seconds);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('transcript', new.id, last_insert_rowid());
END;

CREATE TRIGGER transcript_segments_search_update AFTER UPDATE OF text ON transcript_segments BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'transcript' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'transcript' AND ref_id = old.id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'transcript', new.meeting_id, new.id, new.start_seconds);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('transcript', new.id, last_insert_rowid());
END;

CREATE TRIGGER transcript_segments_search_delete AFTER DELETE ON transcript_segments BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'transcript' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'transcript' AND ref_id = old.id;
END;)SQL";

// What the user typed is found like what was said: the notebook text of a meeting and its personal
// notes (the annotations of kind 'note') are entries of kind 'note', told apart from the generated
// note's overview and items by their ref_id ("notebook-" and the meeting's id; "note-" and the
// annotation's id, the reference of its row on the transcript). search_rows lists them under kinds
// of their own. The texts stored so far are indexed as the triggers would have.
constexpr std::string_view kTypedNotesSearch = R"SQL(CREATE TRIGGER meeting_notes_search_insert AFTER INSERT ON meeting_notes BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'note', new.meeting_id, 'notebook-' || new.meeting_id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('notebook', new.meeting_id, last_insert_rowid());
END;

CREATE TRIGGER meeting_notes_search_update AFTER UPDATE OF text ON meeting_notes BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'notebook' AND ref_id = old.meeting_id);
  DELETE FROM search_rows WHERE kind = 'notebook' AND ref_id = old.meeting_id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'note', new.meeting_id, 'notebook-' || new.meeting_id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('notebook', new.meeting_id, last_insert_rowid());
END;

CREATE TRIGGER meeting_notes_search_delete AFTER DELETE ON meeting_notes BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'notebook' AND ref_id = old.meeting_id);
  DELETE FROM search_rows WHERE kind = 'notebook' AND ref_id = old.meeting_id;
END;

CREATE TRIGGER personal_notes_search_insert AFTER INSERT ON meeting_annotations WHEN new.kind = 'note' AND new.text IS NOT NULL BEGIN
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) VALUES (new.text, 'note', new.meeting_id, 'note-' || new.id, 0);
  INSERT INTO search_rows (kind, ref_id, row) VALUES ('personal_note', new.id, last_insert_rowid());
END;

CREATE TRIGGER personal_notes_search_update AFTER UPDATE OF text, kind ON meeting_annotations BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'personal_note' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'personal_note' AND ref_id = old.id;
  INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) SELECT new.text, 'note', new.meeting_id, 'note-' || new.id, 0 WHERE new.kind = 'note' AND new.text IS NOT NULL;
  INSERT INTO search_rows (kind, ref_id, row) SELECT 'personal_note', new.id, last_insert_rowid() WHERE new.kind = 'note' AND new.text IS NOT NULL;
END;

CREATE TRIGGER personal_notes_search_delete AFTER DELETE ON meeting_annotations BEGIN
  DELETE FROM search_index WHERE rowid IN (SELECT row FROM search_rows WHERE kind = 'personal_note' AND ref_id = old.id);
  DELETE FROM search_rows WHERE kind = 'personal_note' AND ref_id = old.id;
END;

CREATE TEMP TABLE typed_notes_to_index AS SELECT text, 'note' AS kind, meeting_id, 'notebook-' || meeting_id AS ref_id, 'notebook' AS row_kind, meeting_id AS row_ref FROM meeting_notes
  UNION ALL SELECT text, 'note', meeting_id, 'note-' || id, 'personal_note', id FROM meeting_annotations WHERE kind = 'note' AND text IS NOT NULL;

INSERT INTO search_index (text, kind, meeting_id, ref_id, at_seconds) SELECT text, kind, meeting_id, ref_id, 0 FROM typed_notes_to_index;

INSERT INTO search_rows (kind, ref_id, row) SELECT t.row_kind, t.row_ref, s.rowid FROM typed_notes_to_index t JOIN search_index s ON s.kind = 'note' AND s.ref_id = t.ref_id;

DROP TABLE typed_notes_to_index;)SQL";
}  // namespace

std::string_view schemaSQL() { return kSchema; }

std::string_view folderCacheMigrationSQL() {
    return "DROP TABLE folders;\n\n"
           "CREATE TABLE folders (id TEXT NOT NULL, owner_user_id TEXT NOT NULL, organization_id TEXT NOT NULL DEFAULT '', "
           "name TEXT NOT NULL, calendar_uids TEXT NOT NULL DEFAULT '[]', archived_at DATETIME, updated_at DATETIME NOT NULL, "
           "description TEXT, visibility TEXT NOT NULL DEFAULT 'private', owner_name TEXT, is_owner BOOLEAN NOT NULL DEFAULT 1, "
           "can_manage BOOLEAN NOT NULL DEFAULT 1, parent_id TEXT, parent_name TEXT, "
           "PRIMARY KEY (owner_user_id, organization_id, id));";
}

std::string_view searchRowsMigrationSQL() { return kSearchRows; }

std::string_view typedNotesSearchMigrationSQL() { return kTypedNotesSearch; }

}  // namespace velto::store
