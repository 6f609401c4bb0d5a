// The database file: placement, schema, one migration, and recovery of unreadable files.
#include "RawSqlite.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "core/Paths.h"
#include "store/AppDatabase.h"
#include "store/Migrator.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store;
using velto::test::RawSqlite;
using Rows = std::vector<std::vector<std::string>>;

namespace {

QStringList unreadableFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("velto-unreadable-*")}, QDir::Files, QDir::Name);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray randomBytes(int n) {
    QByteArray bytes(n, 0);
    for (auto& b : bytes) b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

}  // namespace

TEST(AppDatabaseOpen, CreatesFolderFileAndSchemaThenReopensUnchanged) {
    test::TempDir temp;
    const QString folder = paths::appSupportDirectory();
    ASSERT_FALSE(QFileInfo::exists(folder));
    QString path;
    {
        auto db = AppDatabase::openDefault();
        path = db->path();
        EXPECT_EQ(QFileInfo(path).fileName(), "velto.sqlite");
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_EQ(db->queue().read([](Database& d) { return Migrator::appliedIdentifiers(d); }),
                  (std::vector<std::string>{"v29", "v30", "v31", "v32"}));
        EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<std::string>("PRAGMA journal_mode"); }),
                  "wal");
        EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<int64_t>("PRAGMA foreign_keys"); }), 1);
    }
    std::string before;
    {
        RawSqlite raw(path);
        before = raw.scalar("SELECT group_concat(type || name || ifnull(sql, ''), '|') FROM sqlite_master");
    }
    { auto again = AppDatabase::open(path); }
    RawSqlite raw(path);
    EXPECT_EQ(raw.scalar("SELECT group_concat(type || name || ifnull(sql, ''), '|') FROM sqlite_master"), before);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM velto_migrations"), "4");
    EXPECT_TRUE(unreadableFiles(folder).isEmpty());
}

TEST(AppDatabaseOpen, FailsAtOnceWhenTheFolderCannotBeMade) {
    test::TempDir temp;
    // A file where the application's folder should be.
    const QString folder = paths::appSupportDirectory();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    writeBytes(folder, "not a folder");
    EXPECT_THROW(AppDatabase::openDefault(), DatabaseError);
    EXPECT_EQ(QFile(folder).size(), 12);
}

// What the person reads says what is true of the folder, whatever the step that failed.
TEST(AppDatabaseOpen, AFolderThatCannotBeUsedIsDescribedAsItIs) {
    test::TempDir temp;
    const QString folder = paths::appSupportDirectory();
    auto shown = [&] {
        try {
            AppDatabase::openDefault();
        } catch (const DatabaseError& error) {
            return QString::fromStdString(AppDatabase::describeOpenFailure(error, folder));
        }
        return QString();
    };

    QDir().mkpath(QFileInfo(folder).absolutePath());
    writeBytes(folder, "not a folder");
    EXPECT_TRUE(shown().contains(QStringLiteral("is a file, not a folder"))) << shown().toStdString();
    QFile::remove(folder);

    // The folder exists on a disk mounted read-only (mounting needs the right to).
    const QString disk = QFileInfo(folder).absolutePath();
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "mounting a small filesystem is not allowed here";
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const bool remounted = QProcess::execute("mount", {"-o", "remount,ro", disk}) == 0;
    const QString text = remounted ? shown() : QString();
    QProcess::execute("umount", {"-l", disk});
    ASSERT_TRUE(remounted);
    EXPECT_TRUE(text.contains(QStringLiteral("read-only"))) << text.toStdString();
    EXPECT_TRUE(text.contains(folder)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("could not create"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SQLite"))) << text.toStdString();
}

// Transcripts and notes are the owner's alone: the folder 0700, the database and its log and
// shared-memory files 0600 whatever the umask, and what an earlier release left readable (the
// database, its log, recordings and their folders) is set so at the next start.
TEST(AppDatabaseOpen, TheFolderAndEveryFileInItAreTheOwnersAlone) {
    test::TempDir temp;
    const mode_t previous = ::umask(022);
    auto mode = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    const QString folder = paths::appSupportDirectory();
    {
        auto db = AppDatabase::openDefault();
        db->queue().write([](Database& d) { d.execute("CREATE TABLE scratch (x)"); });
        EXPECT_EQ(mode(folder), 0700);
        EXPECT_EQ(mode(db->path()), 0600);
        EXPECT_EQ(mode(db->path() + "-wal"), 0600);
        EXPECT_EQ(mode(db->path() + "-shm"), 0600);
    }
    // As an earlier release left them.
    const QString path = QDir(folder).filePath("velto.sqlite");
    const QString recordings = QDir(folder).filePath("Recordings/M1");
    ASSERT_TRUE(QDir().mkpath(recordings));
    const QString take = recordings + "/T1-microphone.m4a";
    writeBytes(take, "audio");
    for (const QString& file : {path, path + "-wal", path + "-shm", take})
        if (QFileInfo::exists(file)) ::chmod(QFile::encodeName(file).constData(), 0644);
    for (const QString& dir : {folder, QFileInfo(recordings).absolutePath(), recordings})
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    { auto db = AppDatabase::openDefault(); }
    EXPECT_EQ(mode(folder), 0700);
    EXPECT_EQ(mode(path), 0600);
    EXPECT_EQ(mode(recordings), 0700);
    EXPECT_EQ(mode(QFileInfo(recordings).absolutePath()), 0700);
    EXPECT_EQ(mode(take), 0600);
    for (const char* side : {"-wal", "-shm"})
        if (QFileInfo::exists(path + side)) EXPECT_EQ(mode(path + side), 0600) << side;
    // A database elsewhere (an explicit path) is made 0600 too.
    const QString other = temp.file("other.sqlite");
    { auto db = AppDatabase::open(other); }
    EXPECT_EQ(mode(other), 0600);
    ::umask(previous);
}

// The schema in sqlite_master, item by item.
class Schema : public ::testing::Test {
protected:
    void SetUp() override {
        path = temp.file("velto.sqlite");
        AppDatabase::open(path);
        raw = std::make_unique<RawSqlite>(path);
    }
    test::TempDir temp;
    QString path;
    std::unique_ptr<RawSqlite> raw;
};

TEST_F(Schema, TablesInCreationOrder) {
    const Rows tables = raw->rows(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name NOT LIKE "
        "'search_index_%' AND name != 'velto_migrations' ORDER BY rowid");
    std::vector<std::string> names;
    for (const auto& r : tables) names.push_back(r[0]);
    // "folders" is rebuilt by the migration after v29, and search_rows comes with the one after it.
    EXPECT_EQ(names, (std::vector<std::string>{"meetings", "notes", "folder_memberships",
                                               "meeting_annotations", "meeting_diagnostics", "meeting_notes",
                                               "meeting_recordings", "meeting_speakers", "meeting_tags",
                                               "note_item_evidence", "note_items", "search_index",
                                               "transcript_segments", "folders", "search_rows"}));
}

TEST(AppDatabaseOpen, AV29FileLosesItsFolderCopyAndKeysItByOrganisation) {
    test::TempDir temp;
    const QString path = temp.file("velto.sqlite");
    {
        DatabaseQueue queue(path);
        Migrator v29;
        v29.registerMigration(std::string(kSchemaMigration), [](Database& db) { db.execute(schemaSQL()); });
        v29.migrate(queue);
        queue.write([](Database& db) {
            db.execute("INSERT INTO folders (id, owner_user_id, name, updated_at) VALUES ('f1', 'u1', 'Team', '2025-01-01 00:00:00.000')");
        });
    }
    auto db = AppDatabase::open(path);
    EXPECT_EQ(db->queue().read([](Database& d) { return Migrator::appliedIdentifiers(d); }),
              (std::vector<std::string>{"v29", "v30", "v31", "v32"}));
    EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<int64_t>("SELECT count(*) FROM folders"); }), 0);
    // One user's folder id in two organisations: two rows.
    db->queue().write([](Database& d) {
        for (const char* org : {"o1", "o2"})
            d.execute("INSERT INTO folders (id, owner_user_id, organization_id, name, updated_at) VALUES ('f1', 'u1', ?, 'Team', "
                      "'2025-01-01 00:00:00.000')",
                      std::string(org));
    });
    EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<int64_t>("SELECT count(*) FROM folders"); }), 2);
}

// A file of the release before: its full-text rows are listed when it is opened, every text is still
// found, and an edit or a deletion afterwards leaves no row of the old text behind.
TEST(AppDatabaseOpen, AV30FileListsItsSearchRowsAndKeepsFindingEveryText) {
    test::TempDir temp;
    const QString path = temp.file("velto.sqlite");
    {
        DatabaseQueue queue(path);
        Migrator v30;
        v30.registerMigration(std::string(kSchemaMigration), [](Database& db) { db.execute(schemaSQL()); });
        v30.registerMigration(std::string(kFolderCacheMigration), [](Database& db) { db.execute(folderCacheMigrationSQL()); });
        v30.migrate(queue);
        queue.write([](Database& db) {
            db.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                       "updated_at) VALUES ('M', 'u', 'Budget review', 'd', 'd', 't', 'd', 'd');"
                       "INSERT INTO notes (meeting_id, overview, model_id, model_is_local, generated_at) VALUES ('M', "
                       "'Roadmap overview', 'm', 0, 'd');"
                       "INSERT INTO note_items (id, meeting_id, kind, text, position) VALUES ('I', 'M', 'action', "
                       "'Hiring plan', 0);"
                       "INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                       "VALUES ('S1', 'M', 1, 2, 'Customer launch', 'system'), ('S2', 'M', 3, 4, 'Quarter revenue', "
                       "'microphone');");
        });
    }
    { auto db = AppDatabase::open(path); }
    RawSqlite raw(path);
    EXPECT_EQ(raw.rows("SELECT kind, ref_id FROM search_rows ORDER BY row"),
              (Rows{{"title", "M"}, {"note", "M"}, {"note", "I"}, {"transcript", "S1"}, {"transcript", "S2"}}));
    auto found = [&](const std::string& words) {
        return raw.scalar("SELECT ifnull(group_concat(ref_id, ','), '') FROM search_index WHERE search_index MATCH '" +
                          words + "'");
    };
    for (const auto& [words, ref] : std::vector<std::pair<std::string, std::string>>{
             {"budget", "M"}, {"roadmap", "M"}, {"hiring", "I"}, {"customer", "S1"}, {"revenue", "S2"}})
        EXPECT_EQ(found(words), ref) << words;

    ASSERT_EQ(raw.exec("PRAGMA foreign_keys = ON;"
                       "UPDATE meetings SET title = 'Retro' WHERE id = 'M';"
                       "UPDATE notes SET overview = 'Summary' WHERE meeting_id = 'M';"
                       "UPDATE note_items SET text = 'Offer letter' WHERE id = 'I';"
                       "UPDATE transcript_segments SET text = 'Design' WHERE id = 'S1';"
                       "DELETE FROM transcript_segments WHERE id = 'S2';"),
              SQLITE_OK)
        << sqlite3_errmsg(raw.handle());
    for (const std::string words : {"budget", "roadmap", "hiring", "customer", "revenue"}) EXPECT_EQ(found(words), "") << words;
    for (const auto& [words, ref] : std::vector<std::pair<std::string, std::string>>{
             {"retro", "M"}, {"summary", "M"}, {"offer", "I"}, {"design", "S1"}})
        EXPECT_EQ(found(words), ref) << words;
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_index"), "4");
    // Every listed row is a row of the index, and every row of the index is listed.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_rows r JOIN search_index s ON s.rowid = r.row AND s.kind = "
                         "r.kind AND s.ref_id = r.ref_id"),
              "4");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_rows"), "4");
}

// A file of the release before: the notebook texts and personal notes it holds become searchable
// when it is opened, and follow their rows from then on.
TEST(AppDatabaseOpen, AV31FileFindsTheTypedNotesItHolds) {
    test::TempDir temp;
    const QString path = temp.file("velto.sqlite");
    {
        DatabaseQueue queue(path);
        Migrator v31;
        v31.registerMigration(std::string(kSchemaMigration), [](Database& db) { db.execute(schemaSQL()); });
        v31.registerMigration(std::string(kFolderCacheMigration), [](Database& db) { db.execute(folderCacheMigrationSQL()); });
        v31.registerMigration(std::string(kSearchRowsMigration), [](Database& db) { db.execute(searchRowsMigrationSQL()); });
        v31.migrate(queue);
        queue.write([](Database& db) {
            db.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                       "updated_at) VALUES ('M', 'u', 'Sync', 'd', 'd', 't', 'd', 'd');"
                       "INSERT INTO meeting_notes (meeting_id, text, updated_at) VALUES ('M', 'Budget review on Monday', 'd');"
                       "INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, text, created_at) VALUES "
                       "('A', 'M', 'note', 12, 'Ask about hiring', 'd'), ('P', 'M', 'screenshot', 13, NULL, 'd');");
        });
    }
    { auto db = AppDatabase::open(path); }
    RawSqlite raw(path);
    auto found = [&](const std::string& words) {
        return raw.scalar("SELECT ifnull(group_concat(kind || ':' || meeting_id || ':' || ref_id, ','), '') FROM "
                          "search_index WHERE search_index MATCH '" + words + "'");
    };
    EXPECT_EQ(found("budget"), "note:M:notebook-M");
    EXPECT_EQ(found("hiring"), "note:M:note-A");
    EXPECT_EQ(found("sync"), "title:M:M");  // what was indexed before stays

    ASSERT_EQ(raw.exec("PRAGMA foreign_keys = ON;"
                       "UPDATE meeting_notes SET text = 'Offsite plan' WHERE meeting_id = 'M';"
                       "UPDATE meeting_annotations SET text = 'Call the lawyer' WHERE id = 'A';"),
              SQLITE_OK)
        << sqlite3_errmsg(raw.handle());
    EXPECT_EQ(found("budget"), "");
    EXPECT_EQ(found("hiring"), "");
    EXPECT_EQ(found("offsite"), "note:M:notebook-M");
    EXPECT_EQ(found("lawyer"), "note:M:note-A");
    // Every listed row is a row of the index, and every row of the index is listed.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_index"), "3");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_rows r JOIN search_index s ON s.rowid = r.row"), "3");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_rows"), "3");
    ASSERT_EQ(raw.exec("DELETE FROM meetings WHERE id = 'M'"), SQLITE_OK);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_index"), "0");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM search_rows"), "0");
}

TEST_F(Schema, ColumnsTypesConstraintsAndDefaults) {
    // name type notnull default pk-position
    const std::map<std::string, std::vector<std::string>> expected{
        {"meetings",
         {"id TEXT 1 NULL 1", "owner_user_id TEXT 1 NULL 0", "title TEXT 1 NULL 0", "started_at DATETIME 1 NULL 0",
          "ended_at DATETIME 1 NULL 0", "transcriber_id TEXT 1 NULL 0", "remote_id TEXT 0 NULL 0",
          "sync_error TEXT 0 NULL 0", "created_at DATETIME 1 NULL 0", "updated_at DATETIME 1 NULL 0",
          "synced_at DATETIME 0 NULL 0", "completed_at DATETIME 0 NULL 0", "kind TEXT 1 'meeting' 0",
          "mode TEXT 1 'local' 0", "title_pending BOOLEAN 1 0 0", "organization_id TEXT 0 NULL 0",
          "series_uid TEXT 0 NULL 0", "sync_refused_at DATETIME 0 NULL 0", "times_reported_at DATETIME 0 NULL 0",
          "call_app TEXT 0 NULL 0", "call_app_pending BOOLEAN 1 0 0"}},
        // Rebuilt after v29: the copy is keyed by owner, organisation and folder.
        {"folders",
         {"id TEXT 1 NULL 3", "owner_user_id TEXT 1 NULL 1", "organization_id TEXT 1 '' 2", "name TEXT 1 NULL 0",
          "calendar_uids TEXT 1 '[]' 0",
          "archived_at DATETIME 0 NULL 0", "updated_at DATETIME 1 NULL 0", "description TEXT 0 NULL 0",
          "visibility TEXT 1 'private' 0", "owner_name TEXT 0 NULL 0", "is_owner BOOLEAN 1 1 0",
          "can_manage BOOLEAN 1 1 0", "parent_id TEXT 0 NULL 0", "parent_name TEXT 0 NULL 0"}},
        {"notes",
         {"meeting_id TEXT 1 NULL 1", "overview TEXT 1 NULL 0", "follow_up_message TEXT 0 NULL 0",
          "model_id TEXT 1 NULL 0", "model_is_local BOOLEAN 1 NULL 0", "generated_at DATETIME 1 NULL 0",
          "reviewed_at DATETIME 0 NULL 0", "edited_at DATETIME 0 NULL 0", "template_id TEXT 0 NULL 0",
          "template_name TEXT 0 NULL 0", "template_icon TEXT 0 NULL 0", "template_color TEXT 0 NULL 0",
          "template_slug TEXT 0 NULL 0"}},
        {"folder_memberships", {"meeting_id TEXT 1 NULL 1", "folder_id TEXT 1 NULL 2"}},
        {"meeting_annotations",
         {"id TEXT 1 NULL 1", "meeting_id TEXT 1 NULL 0", "kind TEXT 1 NULL 0", "at_seconds DOUBLE 1 NULL 0",
          "text TEXT 0 NULL 0", "file_path TEXT 0 NULL 0", "uploaded_at DATETIME 0 NULL 0",
          "created_at DATETIME 1 NULL 0", "upload_attempts INTEGER 1 0 0", "next_upload_at DATETIME 0 NULL 0",
          "upload_error TEXT 0 NULL 0"}},
        {"meeting_diagnostics",
         {"id TEXT 1 NULL 1", "meeting_id TEXT 1 NULL 0", "report TEXT 1 NULL 0", "updated_at DATETIME 1 NULL 0",
          "uploaded_at DATETIME 0 NULL 0", "upload_attempts INTEGER 1 0 0", "next_upload_at DATETIME 0 NULL 0",
          "upload_error TEXT 0 NULL 0"}},
        {"meeting_notes",
         {"meeting_id TEXT 1 NULL 1", "text TEXT 1 NULL 0", "updated_at DATETIME 1 NULL 0",
          "revision INTEGER 1 1 0", "remote_revision INTEGER 1 0 0", "synced_revision INTEGER 1 1 0",
          "finalized BOOLEAN 1 1 0", "sync_error TEXT 0 NULL 0"}},
        {"meeting_recordings",
         {"id TEXT 1 NULL 1", "meeting_id TEXT 1 NULL 0", "kind TEXT 1 NULL 0", "start_seconds DOUBLE 1 NULL 0",
          "end_seconds DOUBLE 1 NULL 0", "microphone_audio_file TEXT 1 NULL 0", "system_audio_file TEXT 0 NULL 0",
          "created_at DATETIME 1 NULL 0", "uploaded_at DATETIME 0 NULL 0", "upload_attempts INTEGER 1 0 0",
          "next_upload_at DATETIME 0 NULL 0", "upload_error TEXT 0 NULL 0", "mixed_uploaded_at DATETIME 0 NULL 0",
          "microphone_uploaded_at DATETIME 0 NULL 0", "system_uploaded_at DATETIME 0 NULL 0"}},
        {"meeting_speakers",
         {"meeting_id TEXT 1 NULL 1", "client_id TEXT 1 NULL 2", "name TEXT 1 NULL 0", "person_id TEXT 0 NULL 0"}},
        {"meeting_tags",
         {"meeting_id TEXT 1 NULL 1", "name TEXT 1 NULL 0", "key TEXT 1 NULL 2", "source TEXT 1 NULL 0",
          "removed_at DATETIME 0 NULL 0", "created_at DATETIME 1 NULL 0"}},
        {"note_item_evidence", {"item_id TEXT 1 NULL 1", "segment_id TEXT 1 NULL 2"}},
        {"note_items",
         {"id TEXT 1 NULL 1", "meeting_id TEXT 1 NULL 0", "kind TEXT 1 NULL 0", "text TEXT 1 NULL 0",
          "due_at DATETIME 0 NULL 0", "position INTEGER 1 NULL 0", "completed_at DATETIME 0 NULL 0",
          "owner_name TEXT 0 NULL 0", "section TEXT 0 NULL 0"}},
        {"search_index",
         {"text  0 NULL 0", "kind  0 NULL 0", "meeting_id  0 NULL 0", "ref_id  0 NULL 0", "at_seconds  0 NULL 0"}},
        {"transcript_segments",
         {"id TEXT 1 NULL 1", "meeting_id TEXT 1 NULL 0", "start_seconds DOUBLE 1 NULL 0",
          "end_seconds DOUBLE 1 NULL 0", "text TEXT 1 NULL 0", "channel TEXT 1 NULL 0",
          "speaker_client_id TEXT 0 NULL 0", "language TEXT 0 NULL 0", "confidence DOUBLE 0 NULL 0",
          "original_text TEXT 0 NULL 0", "edited_at DATETIME 0 NULL 0", "speaker_corrected_at DATETIME 0 NULL 0"}},
    };
    for (const auto& [table, columns] : expected) {
        std::vector<std::string> actual;
        for (const auto& r : raw->rows("SELECT name, type, \"notnull\", ifnull(dflt_value, 'NULL'), pk FROM "
                                       "pragma_table_info('" + table + "') ORDER BY cid"))
            actual.push_back(r[0] + " " + r[1] + " " + r[2] + " " + r[3] + " " + r[4]);
        EXPECT_EQ(actual, columns) << table;
    }
}

TEST_F(Schema, ForeignKeysCascadeFromTheirParents) {
    const std::map<std::string, std::string> expected{
        {"notes", "meeting_id>meetings.id CASCADE"},
        {"folder_memberships", "meeting_id>meetings.id CASCADE"},
        {"meeting_annotations", "meeting_id>meetings.id CASCADE"},
        {"meeting_diagnostics", "meeting_id>meetings.id CASCADE"},
        {"meeting_notes", "meeting_id>meetings.id CASCADE"},
        {"meeting_recordings", "meeting_id>meetings.id CASCADE"},
        {"meeting_speakers", "meeting_id>meetings.id CASCADE"},
        {"meeting_tags", "meeting_id>meetings.id CASCADE"},
        {"note_item_evidence", "item_id>note_items.id CASCADE"},
        {"note_items", "meeting_id>notes.meeting_id CASCADE"},
        {"transcript_segments", "meeting_id>meetings.id CASCADE"},
        {"meetings", ""},
        {"folders", ""},
    };
    for (const auto& [table, keys] : expected) {
        EXPECT_EQ(raw->scalar("SELECT ifnull(group_concat(\"from\" || '>' || \"table\" || '.' || \"to\" || ' ' || "
                              "on_delete, ','), '') FROM pragma_foreign_key_list('" + table + "')"),
                  keys)
            << table;
    }
    EXPECT_EQ(raw->scalar("SELECT group_concat(origin || \"unique\", ',') FROM pragma_index_list('meeting_diagnostics') "
                          "WHERE origin = 'u'"),
              "u1");
}

TEST_F(Schema, IndexesAndTriggers) {
    Rows indexes = raw->rows(
        "SELECT m.name, m.tbl_name, (SELECT group_concat(name, ',') FROM pragma_index_info(m.name)) FROM "
        "sqlite_master m WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex%' ORDER BY rowid");
    EXPECT_EQ(indexes, (Rows{{"folder_memberships_on_folder_id", "folder_memberships", "folder_id"},
                             {"meeting_annotations_on_meeting", "meeting_annotations", "meeting_id,at_seconds"},
                             {"meeting_recordings_on_meeting", "meeting_recordings", "meeting_id,start_seconds"},
                             {"meetings_on_owner_user_id", "meetings", "owner_user_id"},
                             {"note_items_on_meeting", "note_items", "meeting_id,position"},
                             {"transcript_segments_on_meeting_start", "transcript_segments",
                              "meeting_id,start_seconds"}}));
    Rows triggers = raw->rows("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger' ORDER BY rowid");
    Rows expected;
    for (std::string table : {"meetings", "notes", "note_items", "transcript_segments"})
        for (std::string op : {"insert", "update", "delete"}) expected.push_back({table + "_search_" + op, table});
    for (std::string op : {"insert", "update", "delete"}) expected.push_back({"meeting_notes_search_" + op, "meeting_notes"});
    for (std::string op : {"insert", "update", "delete"})
        expected.push_back({"personal_notes_search_" + op, "meeting_annotations"});
    EXPECT_EQ(triggers, expected);
    const std::string fts = raw->scalar("SELECT sql FROM sqlite_master WHERE name = 'search_index'");
    EXPECT_NE(fts.find("fts5"), std::string::npos);
    EXPECT_NE(fts.find("'unicode61 remove_diacritics 2'"), std::string::npos);
    for (std::string column : {"kind", "meeting_id", "ref_id", "at_seconds"})
        EXPECT_NE(fts.find(column + " UNINDEXED"), std::string::npos) << column;
}

// What the triggers and cascades do.
class SchemaBehaviour : public Schema {
protected:
    void insertMeeting(const std::string& id, const std::string& title) {
        ASSERT_EQ(raw->exec("PRAGMA foreign_keys = ON"), SQLITE_OK);
        ASSERT_EQ(raw->exec("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, "
                            "created_at, updated_at) VALUES ('" + id + "', 'u', '" + title +
                            "', 'd', 'd', 't', 'd', 'd')"),
                  SQLITE_OK);
    }
    std::string index(const std::string& where) {
        return raw->scalar("SELECT ifnull(group_concat(kind || ':' || text || '@' || at_seconds, ','), '') FROM "
                           "search_index WHERE " + where);
    }
};

TEST_F(SchemaBehaviour, DefaultsOfMeetingsAndFolders) {
    insertMeeting("M", "T");
    EXPECT_EQ(raw->rows("SELECT kind, mode, title_pending, call_app_pending FROM meetings"),
              (Rows{{"meeting", "local", "0", "0"}}));
    ASSERT_EQ(raw->exec("INSERT INTO folders (id, owner_user_id, name, updated_at) VALUES ('f', 'u', 'F', 'd')"),
              SQLITE_OK);
    EXPECT_EQ(raw->rows("SELECT calendar_uids, visibility, is_owner, can_manage FROM folders"),
              (Rows{{"[]", "private", "1", "1"}}));
}

TEST_F(SchemaBehaviour, TitlesAndLinesAreIndexedAndFollowTheirRows) {
    insertMeeting("M", "Weekly planning");
    EXPECT_EQ(index("ref_id = 'M'"), "title:Weekly planning@0");
    ASSERT_EQ(raw->exec("UPDATE meetings SET title = 'Retro' WHERE id = 'M'"), SQLITE_OK);
    EXPECT_EQ(index("ref_id = 'M'"), "title:Retro@0");
    EXPECT_EQ(index("search_index MATCH 'planning'"), "");

    ASSERT_EQ(raw->exec("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                        "VALUES ('S', 'M', 12.5, 14, 'Café budget', 'system')"),
              SQLITE_OK);
    EXPECT_EQ(index("ref_id = 'S'"), "transcript:Café budget@12.5");
    EXPECT_EQ(index("search_index MATCH 'cafe'"), "transcript:Café budget@12.5");
    // Only an update of the text re-indexes a line.
    ASSERT_EQ(raw->exec("UPDATE transcript_segments SET start_seconds = 20 WHERE id = 'S'"), SQLITE_OK);
    EXPECT_EQ(index("ref_id = 'S'"), "transcript:Café budget@12.5");
    ASSERT_EQ(raw->exec("UPDATE transcript_segments SET text = 'Tea' WHERE id = 'S'"), SQLITE_OK);
    EXPECT_EQ(index("ref_id = 'S'"), "transcript:Tea@20.0");
}

// What the user typed (the notebook and personal notes) is indexed beside what was said; the
// notebook's upsert re-indexes it, and a screenshot or an annotation without text is not indexed.
TEST_F(SchemaBehaviour, TypedNotesAreIndexedAndFollowTheirRows) {
    insertMeeting("M", "T");
    const std::string upsert =
        "INSERT INTO meeting_notes (meeting_id, text, updated_at) VALUES ('M', ?, 'd') ON CONFLICT(meeting_id) DO "
        "UPDATE SET text = excluded.text";
    auto save = [&](const std::string& text) {
        std::string sql = upsert;
        sql.replace(sql.find('?'), 1, "'" + text + "'");
        ASSERT_EQ(raw->exec(sql), SQLITE_OK) << sqlite3_errmsg(raw->handle());
    };
    save("Budget review on Monday");
    EXPECT_EQ(index("search_index MATCH 'budget'"), "note:Budget review on Monday@0");
    save("Budget review moved to Tuesday");
    EXPECT_EQ(index("search_index MATCH 'monday'"), "");
    EXPECT_EQ(index("search_index MATCH 'tuesday'"), "note:Budget review moved to Tuesday@0");
    ASSERT_EQ(raw->exec("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, text, created_at) VALUES "
                        "('A', 'M', 'note', 5, 'Hiring freeze', 'd'), ('B', 'M', 'note', 6, NULL, 'd'), "
                        "('S', 'M', 'screenshot', 7, 'caption', 'd')"),
              SQLITE_OK);
    EXPECT_EQ(index("ref_id LIKE 'note-%'"), "note:Hiring freeze@0");
    ASSERT_EQ(raw->exec("DELETE FROM meeting_annotations WHERE id = 'A'; DELETE FROM meeting_notes"), SQLITE_OK);
    EXPECT_EQ(index("kind = 'note'"), "");
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM search_rows WHERE kind IN ('notebook', 'personal_note')"), "0");
}

TEST_F(SchemaBehaviour, DeletingAMeetingLeavesNothingAnywhere) {
    insertMeeting("M", "Doomed");
    insertMeeting("K", "Kept");
    std::string sql =
        "INSERT INTO notes (meeting_id, overview, model_id, model_is_local, generated_at) VALUES ('M', 'Overview', "
        "'m', 0, 'd');";
    for (int i = 0; i < 3; ++i)
        sql += "INSERT INTO note_items (id, meeting_id, kind, text, position) VALUES ('I" + std::to_string(i) +
               "', 'M', 'decision', 'item " + std::to_string(i) + "', " + std::to_string(i) +
               "); INSERT INTO note_item_evidence VALUES ('I" + std::to_string(i) + "', 'S0');";
    for (int i = 0; i < 10; ++i)
        sql += "INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) VALUES "
               "('S" + std::to_string(i) + "', 'M', " + std::to_string(i) + ", 1, 'line', 'system');";
    sql += "INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) VALUES "
           "('KS', 'K', 0, 1, 'line', 'system');";
    sql += "INSERT INTO meeting_speakers VALUES ('M', 'me', 'Me', NULL);"
           "INSERT INTO meeting_tags VALUES ('M', 'Tag', 'tag', 'person', NULL, 'd');"
           "INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, created_at) VALUES ('A', 'M', "
           "'screenshot', 1, 'd');"
           "INSERT INTO folder_memberships VALUES ('M', 'F');"
           "INSERT INTO meeting_notes (meeting_id, text, updated_at) VALUES ('M', 'n', 'd');"
           "INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds, "
           "microphone_audio_file, created_at) VALUES ('R', 'M', 'audio', 0, 1, 'f', 'd');"
           "INSERT INTO meeting_diagnostics (id, meeting_id, report, updated_at) VALUES ('D', 'M', '{}', 'd');";
    ASSERT_EQ(raw->exec(sql), SQLITE_OK) << sqlite3_errmsg(raw->handle());
    // The title, the overview, three items, ten lines and the notebook.
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM search_index WHERE meeting_id = 'M'"), "16");
    // A second report for the same meeting is refused.
    EXPECT_EQ(raw->exec("INSERT INTO meeting_diagnostics (id, meeting_id, report, updated_at) VALUES ('D2', 'M', "
                        "'{}', 'd')"),
              SQLITE_CONSTRAINT);

    ASSERT_EQ(raw->exec("DELETE FROM meetings WHERE id = 'M'"), SQLITE_OK);
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM meetings WHERE id = 'M'"), "0");
    for (std::string table : {"notes", "note_items", "transcript_segments", "meeting_speakers",
                              "meeting_tags", "meeting_annotations", "folder_memberships", "meeting_notes",
                              "meeting_recordings", "meeting_diagnostics", "search_index"})
        EXPECT_EQ(raw->scalar("SELECT count(*) FROM " + table + " WHERE meeting_id = 'M'"), "0") << table;
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM note_item_evidence"), "0");
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM search_index WHERE meeting_id = 'K'"), "2");
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM search_rows"), "2");
}

TEST_F(SchemaBehaviour, DeletingANoteTakesItsItemsAndEvidenceButNotTheMeeting) {
    insertMeeting("M", "T");
    ASSERT_EQ(raw->exec("INSERT INTO notes (meeting_id, overview, model_id, model_is_local, generated_at) VALUES "
                        "('M', 'Overview', 'm', 1, 'd'); INSERT INTO note_items (id, meeting_id, kind, text, "
                        "position) VALUES ('I', 'M', 'risk', 'Risky', 0); INSERT INTO note_item_evidence VALUES "
                        "('I', 'S');"),
              SQLITE_OK);
    EXPECT_EQ(index("kind = 'note'"), "note:Overview@0,note:Risky@0");
    ASSERT_EQ(raw->exec("DELETE FROM notes WHERE meeting_id = 'M'"), SQLITE_OK);
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM note_items"), "0");
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM note_item_evidence"), "0");
    EXPECT_EQ(raw->scalar("SELECT count(*) FROM meetings"), "1");
    EXPECT_EQ(index("kind = 'note'"), "");
}

// Recovery.
class Recovery : public ::testing::Test {
protected:
    test::TempDir temp;
    test::FakeClock clock;
    QString path = temp.file("velto.sqlite");

    void expectFreshDatabaseAndOneUnreadable(const QByteArray& oldContent) {
        auto db = AppDatabase::open(path, clock);
        EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<int64_t>("SELECT count(*) FROM meetings"); }),
                  0);
        const QStringList moved = unreadableFiles(temp.path());
        const QString expectedName =
            QStringLiteral("velto-unreadable-%1.sqlite").arg(clock.now().toMSecsSinceEpoch());
        ASSERT_TRUE(moved.contains(expectedName)) << moved.join(",").toStdString();
        EXPECT_EQ(db->setAsidePath(), temp.file(expectedName)) << "the handle keeps where the file went";
        if (!oldContent.isEmpty()) {
            QFile f(temp.file(expectedName));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), oldContent);
        }
    }
};

TEST_F(Recovery, RandomBytesAreMovedAsideAndNoOldLogStays) {
    const QByteArray garbage = randomBytes(8192);
    writeBytes(path, garbage);
    writeBytes(path + "-wal", "old log");
    writeBytes(path + "-shm", "old index");
    expectFreshDatabaseAndOneUnreadable(garbage);
    for (const char* suffix : {"-wal", "-shm"}) {
        QFile f(path + suffix);
        if (f.open(QIODevice::ReadOnly)) EXPECT_FALSE(f.readAll().startsWith("old")) << suffix;
    }
}

TEST_F(Recovery, QuarantineMovesTheLogFilesWithTheDatabase) {
    writeBytes(path, "db");
    writeBytes(path + "-wal", "log");
    writeBytes(path + "-shm", "index");
    const QString moved = AppDatabase::quarantineUnreadableDatabase(path, clock);
    EXPECT_EQ(moved, temp.file(QStringLiteral("velto-unreadable-%1.sqlite").arg(clock.now().toMSecsSinceEpoch())));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_FALSE(QFileInfo::exists(path + suffix)) << suffix;
        EXPECT_TRUE(QFileInfo::exists(moved + suffix)) << suffix;
    }
    QFile wal(moved + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
    EXPECT_EQ(wal.readAll(), "log");
}

TEST_F(Recovery, ATableWithoutTheMigrationRecordIsMovedAside) {
    {
        RawSqlite raw(path);
        ASSERT_EQ(raw.exec("CREATE TABLE meetings (id TEXT); INSERT INTO meetings VALUES ('old');"), SQLITE_OK);
    }
    expectFreshDatabaseAndOneUnreadable({});
    RawSqlite old(temp.file(unreadableFiles(temp.path()).first()));
    EXPECT_EQ(old.scalar("SELECT id FROM meetings"), "old");
}

TEST_F(Recovery, ALockedDatabaseIsNotMovedAside) {
    { AppDatabase::open(path, clock)->queue().write([](Database& d) {
          d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, "
                    "created_at, updated_at) VALUES ('kept', 'u', 't', 'd', 'd', 't', 'd', 'd')");
      }); }
    auto other = std::make_unique<RawSqlite>(path);
    ASSERT_EQ(other->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM meetings;"),
              SQLITE_OK);
    try {
        AppDatabase::open(path, clock);
        ADD_FAILURE() << "opened a database locked by another connection";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isLockContention()) << e.what();
    }
    EXPECT_TRUE(unreadableFiles(temp.path()).isEmpty());
    other.reset();
    auto db = AppDatabase::open(path, clock);
    EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<QString>("SELECT id FROM meetings"); }), "kept");
    EXPECT_TRUE(db->setAsidePath().isEmpty());
}

// A file of a newer release records a migration this build does not know: it is neither moved
// aside nor migrated nor written, and opening it fails with its own error.
TEST_F(Recovery, ADatabaseOfANewerReleaseIsLeftAsItIs) {
    { AppDatabase::open(path, clock); }
    {
        RawSqlite raw(path);
        ASSERT_EQ(raw.exec("INSERT INTO velto_migrations VALUES ('v99'); CREATE TABLE later (x); "
                           "PRAGMA wal_checkpoint(TRUNCATE);"),
                  SQLITE_OK);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    try {
        AppDatabase::open(path, clock);
        ADD_FAILURE() << "opened a database of a newer release";
    } catch (const NewerDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("v99"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(unreadableFiles(temp.path()).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    RawSqlite raw(path);
    EXPECT_EQ(raw.scalar("SELECT group_concat(identifier, ',') FROM velto_migrations"), "v29,v30,v31,v32,v99");
}

TEST_F(Recovery, ALockedFileInRollbackModeIsNotMovedAside) {
    {
        RawSqlite raw(path);
        ASSERT_EQ(raw.exec("CREATE TABLE other (x); INSERT INTO other VALUES (1);"), SQLITE_OK);
    }
    RawSqlite other(path);
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    EXPECT_THROW(AppDatabase::open(path, clock), DatabaseError);
    EXPECT_TRUE(unreadableFiles(temp.path()).isEmpty());
    other.exec("ROLLBACK");
}

TEST_F(Recovery, QuarantineOfNothingIsHarmless) {
    EXPECT_EQ(AppDatabase::quarantineUnreadableDatabase(path, clock), QString());
    EXPECT_TRUE(unreadableFiles(temp.path()).isEmpty());
    // Two moves in the same millisecond keep both files.
    writeBytes(path, "one");
    const QString first = AppDatabase::quarantineUnreadableDatabase(path, clock);
    writeBytes(path, "two");
    const QString second = AppDatabase::quarantineUnreadableDatabase(path, clock);
    EXPECT_NE(first, second);
    EXPECT_EQ(unreadableFiles(temp.path()).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(Recovery, WhenTheSecondAttemptFailsItsErrorIsThrown) {
    // A folder can never become a database: the move fails, the second attempt too.
    QDir().mkpath(path);
    EXPECT_THROW(AppDatabase::open(path, clock), DatabaseError);
}
