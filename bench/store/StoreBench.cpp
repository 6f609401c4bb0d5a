// The database-access layer against the bare SQLite C API, same statements, same file, same run:
// appending transcript lines (one per transaction, and batched; the full-text triggers fire) and
// the full-text search over a store of 1,000 meetings of 500 lines each; the meeting library's
// cost of one final line with the whole list load that used to follow it; and, through the
// library's own list observation, one final line of the meeting being recorded and one change
// of a listed meeting's first line, each until the list on the main thread is up to date
// (goal: 2 ms on 1,000 meetings); and the correction of one stored line's text (goal: 5 ms).
#include "core/Ids.h"
#include "core/Preferences.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "store/Records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::store;

namespace {

constexpr int kMeetings = 1000;
constexpr int kLinesPerMeeting = 500;

const char* kInsertLine =
    "INSERT INTO \"transcript_segments\" (\"id\", \"meeting_id\", \"start_seconds\", \"end_seconds\", \"text\", "
    "\"channel\", \"speaker_client_id\", \"language\", \"confidence\", \"original_text\", \"edited_at\", "
    "\"speaker_corrected_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

const char* kSearch =
    "SELECT s.kind, s.meeting_id, s.ref_id, s.at_seconds,\n       snippet(search_index, 0, '', '', '…', 12) AS "
    "snippet,\n       m.title AS title, m.kind AS meeting_kind, m.started_at AS started_at\nFROM search_index s\nJOIN "
    "meetings m ON m.id = s.meeting_id\nWHERE search_index MATCH ? AND m.owner_user_id = ? AND 1\nORDER BY "
    "bm25(search_index), m.started_at DESC\nLIMIT ?";

struct Row {
    QString kind, meetingId;
    std::optional<QString> refId;
    std::optional<double> at;
    std::optional<QString> snippet;
    QString title;
    std::optional<QString> meetingKind;
    QString startedAt;
    static Row decode(const store::Row& r) {
        return Row{r.get<QString>(0), r.get<QString>(1), r.get<std::optional<QString>>(2),
                   r.get<std::optional<double>>(3), r.get<std::optional<QString>>(4), r.get<QString>(5),
                   r.get<std::optional<QString>>(6), r.get<QString>(7)};
    }
};

// 5,000 words ranked by frequency; the words the queries use sit at ranks 40 to 300, where
// business words fall in spoken English (each in roughly 1–3 % of lines).
std::vector<std::string> vocabulary() {
    std::vector<std::string> words;
    std::mt19937 rng(7);
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    while (words.size() < 5000) {
        std::string w;
        const int n = 2 + int(rng() % 8);
        for (int i = 0; i < n; ++i) w += letters[rng() % letters.size()];
        words.push_back(w);
    }
    const char* topic[] = {"budget", "planning", "review", "roadmap", "customer", "launch", "design",
                           "hiring", "café", "quarter", "revenue", "deadline", "meeting", "product"};
    size_t rank = 40;
    for (const char* w : topic) words[rank] = w, rank += 20;
    return words;
}

std::string sentence(std::mt19937& rng, const std::vector<std::string>& words) {
    std::string s;
    const int n = 8 + int(rng() % 12);
    // Zipf's law: the word of rank r appears with weight 1/r.
    static std::discrete_distribution<size_t> zipf = [&] {
        std::vector<double> weights(words.size());
        for (size_t r = 0; r < weights.size(); ++r) weights[r] = 1.0 / double(r + 1);
        return std::discrete_distribution<size_t>(weights.begin(), weights.end());
    }();
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + words[zipf(rng)];
    return s;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// Lines to append, the same sequence for both sides.
struct LineSource {
    std::mt19937 rng{23};
    const std::vector<std::string>* words;
    QString meetingId;
    int counter = 0;
    SegmentRecord next() {
        SegmentRecord r;
        r.id = ids::newUpper();
        r.meetingId = meetingId;
        r.startSeconds = counter * 3.0;
        r.endSeconds = counter * 3.0 + 2.5;
        ++counter;
        r.text = QString::fromStdString(sentence(rng, *words));
        r.channel = "system";
        r.speakerClientId = "others";
        r.language = "en";
        r.confidence = 0.9;
        return r;
    }
};

// The store is built once, then copied: the layer and the bare connection each get an identical
// file, so neither side's appends change what the other measures.
struct Store {
    QTemporaryDir dir{QDir::tempPath() + "/velto-bench-XXXXXX"};
    std::vector<std::string> words = vocabulary();
    std::shared_ptr<AppDatabase> layer;
    sqlite3* bare = nullptr;
    LineSource layerLines, bareLines;

    Store() {
        const QString seed = dir.filePath("seed.sqlite");
        const QString meetingId = build(seed);
        QFile::copy(seed, dir.filePath("layer.sqlite"));
        QFile::copy(seed, dir.filePath("bare.sqlite"));
        layer = AppDatabase::open(dir.filePath("layer.sqlite"));
        sqlite3_open(dir.filePath("bare.sqlite").toUtf8().constData(), &bare);
        // The connection settings the layer uses.
        check(sqlite3_exec(bare, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON",
                           nullptr, nullptr, nullptr),
              bare);
        layerLines = LineSource{std::mt19937{23}, &words, meetingId};
        bareLines = LineSource{std::mt19937{23}, &words, meetingId};
    }
    ~Store() {
        sqlite3_close_v2(bare);
        layer.reset();
    }

    QString build(const QString& path) {
        AppDatabase::open(path);  // the schema
        std::mt19937 rng{11};
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* meeting = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, "
                           "created_at, updated_at, completed_at) VALUES (?, 'owner', ?, ?, ?, 't', ?, ?, ?)",
                           -1, &meeting, nullptr);
        sqlite3_stmt* line = nullptr;
        sqlite3_prepare_v2(db, kInsertLine, -1, &line, nullptr);
        std::string id;
        for (int m = 0; m <= kMeetings; ++m) {
            id = ids::newUpper().toStdString();
            const std::string title = sentence(rng, words).substr(0, 40);
            char date[32];
            std::snprintf(date, sizeof date, "2025-%02d-%02d 09:00:00.000", 1 + m % 12, 1 + m % 28);
            sqlite3_bind_text(meeting, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(meeting, 2, title.c_str(), -1, SQLITE_TRANSIENT);
            for (int i = 3; i <= 7; ++i) sqlite3_bind_text(meeting, i, date, -1, SQLITE_TRANSIENT);
            check(sqlite3_step(meeting), db);
            sqlite3_reset(meeting);
            if (m == kMeetings) break;  // the last meeting is the one being recorded
            for (int l = 0; l < kLinesPerMeeting; ++l) {
                const std::string lineId = ids::newUpper().toStdString();
                const std::string text = sentence(rng, words);
                sqlite3_bind_text(line, 1, lineId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 2, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(line, 3, l * 3.0);
                sqlite3_bind_double(line, 4, l * 3.0 + 2.5);
                sqlite3_bind_text(line, 5, text.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 6, "system", -1, SQLITE_STATIC);
                for (int i = 7; i <= 12; ++i) sqlite3_bind_null(line, i);
                check(sqlite3_step(line), db);
                sqlite3_reset(line);
            }
        }
        sqlite3_finalize(meeting);
        sqlite3_finalize(line);
        check(sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), db);
        sqlite3_close_v2(db);
        return QString::fromStdString(id);
    }
};

Store& sharedStore() {
    static Store s;
    return s;
}

void bindLine(sqlite3_stmt* stmt, const SegmentRecord& r) {
    const QByteArray id = r.id.toUtf8(), meeting = r.meetingId.toUtf8(), text = r.text.toUtf8();
    sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, meeting.constData(), int(meeting.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(stmt, 3, r.startSeconds);
    sqlite3_bind_double(stmt, 4, r.endSeconds);
    sqlite3_bind_text(stmt, 5, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 6, "system", -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 7, "others", -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 8, "en", -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(stmt, 9, 0.9);
    for (int i = 10; i <= 12; ++i) sqlite3_bind_null(stmt, i);
}

// One line per transaction.

void BM_AppendLine_Layer(benchmark::State& state) {
    Store& s = sharedStore();
    for (auto _ : state) {
        SegmentRecord r = s.layerLines.next();
        s.layer->queue().write([&](Database& db) { records::insert(db, r); });
    }
}

// The recorder hands lines in without waiting, one line per job; measured per line once the queue
// has drained. Lines handed in while the queue is busy are committed together.
void BM_AppendLine_LayerAsync(benchmark::State& state) {
    Store& s = sharedStore();
    constexpr int kBurst = 64;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            SegmentRecord r = s.layerLines.next();
            s.layer->queue().writeDetached([r](Database& db) { records::insert(db, r); });
        }
        s.layer->queue().drain();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void BM_AppendLine_Bare(benchmark::State& state) {
    Store& s = sharedStore();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(s.bare, kInsertLine, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v2(s.bare, "BEGIN IMMEDIATE TRANSACTION", -1, &begin, nullptr);
    sqlite3_prepare_v2(s.bare, "COMMIT TRANSACTION", -1, &commit, nullptr);
    for (auto _ : state) {
        SegmentRecord r = s.bareLines.next();  // same per-line preparation as the layer's side
        check(sqlite3_step(begin), s.bare);
        sqlite3_reset(begin);
        bindLine(stmt, r);
        check(sqlite3_step(stmt), s.bare);
        sqlite3_reset(stmt);
        check(sqlite3_step(commit), s.bare);
        sqlite3_reset(commit);
    }
    sqlite3_finalize(stmt);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
}

// The recorder's whole line write (MeetingLibrary::appendSegments: the meeting's completion read,
// the line's upsert, the meeting's end), one line per transaction, beside the same three
// statements through the C API.
const char* kCompletedOf = "SELECT completed_at FROM meetings WHERE id = ?";
const char* kUpsertLine =
    "INSERT INTO \"transcript_segments\" (\"id\", \"meeting_id\", \"start_seconds\", \"end_seconds\", \"text\", "
    "\"channel\", \"speaker_client_id\", \"language\", \"confidence\", \"original_text\", \"edited_at\", "
    "\"speaker_corrected_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(\"id\") DO UPDATE SET "
    "\"meeting_id\" = excluded.\"meeting_id\", \"start_seconds\" = excluded.\"start_seconds\", \"end_seconds\" = "
    "excluded.\"end_seconds\", \"text\" = excluded.\"text\", \"channel\" = excluded.\"channel\", "
    "\"speaker_client_id\" = excluded.\"speaker_client_id\", \"language\" = excluded.\"language\", \"confidence\" = "
    "excluded.\"confidence\", \"original_text\" = excluded.\"original_text\", \"edited_at\" = excluded.\"edited_at\", "
    "\"speaker_corrected_at\" = excluded.\"speaker_corrected_at\"";
const char* kMeetingEnd = "UPDATE meetings SET ended_at = MAX(ended_at, ?) WHERE id = ? AND completed_at IS NULL";

const QUuid& recordingMeeting();

void BM_AppendSegments_Layer(benchmark::State& state) {
    Store& s = sharedStore();
    const QUuid recording = recordingMeeting();
    for (auto _ : state) {
        SegmentRecord r = s.layerLines.next();
        const TranscriptSegment segment = transcriptSegment(r);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        s.layer->queue().write([&](Database& db) { MeetingLibrary::appendSegments(db, recording, segment, now); });
    }
}

void BM_AppendSegments_Bare(benchmark::State& state) {
    Store& s = sharedStore();
    const QByteArray meeting = ids::upper(recordingMeeting()).toUtf8();
    // The bare file has the recording meeting too.
    static bool inserted = [&] {
        const std::string sql = "INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, "
                                "created_at, updated_at) VALUES ('" + meeting.toStdString() +
                                "', 'owner', 'Recording', '2026-01-01 09:00:00.000', '2026-01-01 09:00:00.000', 't', "
                                "'d', 'd')";
        check(sqlite3_exec(s.bare, sql.c_str(), nullptr, nullptr, nullptr), s.bare);
        return true;
    }();
    (void)inserted;
    sqlite3_stmt *completed = nullptr, *upsert = nullptr, *end = nullptr, *begin = nullptr, *commit = nullptr;
    sqlite3_prepare_v3(s.bare, kCompletedOf, -1, SQLITE_PREPARE_PERSISTENT, &completed, nullptr);
    sqlite3_prepare_v3(s.bare, kUpsertLine, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    sqlite3_prepare_v3(s.bare, kMeetingEnd, -1, SQLITE_PREPARE_PERSISTENT, &end, nullptr);
    sqlite3_prepare_v2(s.bare, "BEGIN IMMEDIATE TRANSACTION", -1, &begin, nullptr);
    sqlite3_prepare_v2(s.bare, "COMMIT TRANSACTION", -1, &commit, nullptr);
    for (auto _ : state) {
        SegmentRecord r = s.bareLines.next();
        r.meetingId = QString::fromUtf8(meeting);
        const QByteArray now = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HH:mm:ss.zzz").toUtf8();
        check(sqlite3_step(begin), s.bare);
        sqlite3_reset(begin);
        sqlite3_bind_text(completed, 1, meeting.constData(), int(meeting.size()), SQLITE_TRANSIENT);
        const bool open = sqlite3_step(completed) == SQLITE_ROW && sqlite3_column_type(completed, 0) == SQLITE_NULL;
        sqlite3_reset(completed);
        if (open) {
            bindLine(upsert, r);
            check(sqlite3_step(upsert), s.bare);
            sqlite3_reset(upsert);
            sqlite3_bind_text(end, 1, now.constData(), int(now.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(end, 2, meeting.constData(), int(meeting.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(end), s.bare);
            sqlite3_reset(end);
        }
        check(sqlite3_step(commit), s.bare);
        sqlite3_reset(commit);
    }
    for (auto* stmt : {completed, upsert, end, begin, commit}) sqlite3_finalize(stmt);
}

// The hand-off alone: an empty job to the queue and back, the share of the layer's single
// append that is not SQLite's.
void BM_QueueRoundTrip(benchmark::State& state) {
    Store& s = sharedStore();
    for (auto _ : state) s.layer->queue().serialQueue().sync([] {});
}

// A batch of lines in one transaction.

void BM_AppendBatch_Layer(benchmark::State& state) {
    Store& s = sharedStore();
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::vector<SegmentRecord> batch;
        for (int i = 0; i < n; ++i) batch.push_back(s.layerLines.next());
        s.layer->queue().write([&](Database& db) {
            for (const auto& r : batch) records::insert(db, r);
        });
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AppendBatch_Bare(benchmark::State& state) {
    Store& s = sharedStore();
    const int n = int(state.range(0));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(s.bare, kInsertLine, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    for (auto _ : state) {
        std::vector<SegmentRecord> batch;
        for (int i = 0; i < n; ++i) batch.push_back(s.bareLines.next());
        check(sqlite3_exec(s.bare, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr), s.bare);
        for (const auto& r : batch) {
            bindLine(stmt, r);
            check(sqlite3_step(stmt), s.bare);
            sqlite3_reset(stmt);
        }
        check(sqlite3_exec(s.bare, "COMMIT TRANSACTION", nullptr, nullptr, nullptr), s.bare);
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * n);
}

// A correction of one stored line's text (the transcript's edit), one per transaction, spread over
// the store's lines; the full-text triggers replace the line's indexed text.
const char* kEditLine = "UPDATE transcript_segments SET text = ?, original_text = ?, edited_at = ? WHERE id = ?";

// Lines of the store, the same ids in both files.
const std::vector<QByteArray>& editedLines() {
    static const std::vector<QByteArray> lines = [] {
        Store& s = sharedStore();
        std::vector<QByteArray> out;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(s.bare, "SELECT id FROM transcript_segments ORDER BY rowid", -1, &stmt, nullptr);
        for (int i = 0; sqlite3_step(stmt) == SQLITE_ROW; ++i)
            if (i % 997 == 0) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    }();
    return lines;
}

void BM_EditLine_Layer(benchmark::State& state) {
    Store& s = sharedStore();
    const auto& lines = editedLines();
    size_t n = 0;
    for (auto _ : state) {
        const QString id = QString::fromLatin1(lines[n % lines.size()]);
        const QString text = QStringLiteral("corrected budget line %1").arg(n++);
        s.layer->queue().write([&](Database& db) {
            db.cached(kEditLine).bind(text, QStringLiteral("original"), QStringLiteral("2026-01-01 09:00:00.000"), id).execute();
        });
    }
}

void BM_EditLine_Bare(benchmark::State& state) {
    Store& s = sharedStore();
    const auto& lines = editedLines();
    sqlite3_stmt *edit = nullptr, *begin = nullptr, *commit = nullptr;
    sqlite3_prepare_v3(s.bare, kEditLine, -1, SQLITE_PREPARE_PERSISTENT, &edit, nullptr);
    sqlite3_prepare_v2(s.bare, "BEGIN IMMEDIATE TRANSACTION", -1, &begin, nullptr);
    sqlite3_prepare_v2(s.bare, "COMMIT TRANSACTION", -1, &commit, nullptr);
    size_t n = 0;
    for (auto _ : state) {
        const QByteArray& id = lines[n % lines.size()];
        const QByteArray text = QStringLiteral("corrected budget line %1").arg(n++).toUtf8();
        check(sqlite3_step(begin), s.bare);
        sqlite3_reset(begin);
        sqlite3_bind_text(edit, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(edit, 2, "original", -1, SQLITE_STATIC);
        sqlite3_bind_text(edit, 3, "2026-01-01 09:00:00.000", -1, SQLITE_STATIC);
        sqlite3_bind_text(edit, 4, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(edit), s.bare);
        sqlite3_reset(edit);
        check(sqlite3_step(commit), s.bare);
        sqlite3_reset(commit);
    }
    for (auto* stmt : {edit, begin, commit}) sqlite3_finalize(stmt);
}

// Full-text search over the whole store, 60 hits.

const char* const kQueries[] = {"budget", "plan", "customer review", "café"};

void BM_Search_Layer(benchmark::State& state) {
    Store& s = sharedStore();
    const QString query = QStringLiteral("\"%1\"*").arg(QString::fromUtf8(kQueries[state.range(0)]));
    size_t hits = 0;
    for (auto _ : state) {
        auto rows = s.layer->queue().read(
            [&](Database& db) { return db.fetchAll<Row>(kSearch, query, QStringLiteral("owner"), 60); });
        hits = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["hits"] = double(hits);
    state.SetLabel(kQueries[state.range(0)]);
}

void BM_Search_Bare(benchmark::State& state) {
    Store& s = sharedStore();
    const QByteArray query = QStringLiteral("\"%1\"*").arg(QString::fromUtf8(kQueries[state.range(0)])).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(s.bare, kSearch, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    size_t hits = 0;
    for (auto _ : state) {
        std::vector<Row> rows;
        sqlite3_bind_text(stmt, 1, query.constData(), int(query.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, "owner", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 3, 60);
        auto text = [&](int i) -> std::optional<QString> {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) return std::nullopt;
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                     sqlite3_column_bytes(stmt, i));
        };
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::optional<double> at;
            if (sqlite3_column_type(stmt, 3) != SQLITE_NULL) at = sqlite3_column_double(stmt, 3);
            rows.push_back(Row{*text(0), *text(1), text(2), at, text(4), *text(5), text(6), *text(7)});
        }
        sqlite3_reset(stmt);
        hits = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(stmt);
    state.counters["hits"] = double(hits);
    state.SetLabel(kQueries[state.range(0)]);
}

// The meeting being recorded: not completed, so not listed.
const QUuid& recordingMeeting() {
    static const QUuid recording = [] {
        const QUuid id = ids::newUuid();
        sharedStore().layer->queue().write([&](Database& db) {
            db.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, "
                       "created_at, updated_at) VALUES (?, 'owner', 'Recording', '2026-01-01 09:00:00.000', "
                       "'2026-01-01 09:00:00.000', 't', 'd', 'd')",
                       ids::upper(id));
        });
        return id;
    }();
    return recording;
}

// The recorder's final line with what follows it: the append, then the list load that the
// observation ran after every commit, then the list values the main thread compares and keeps.
void BM_AppendLineWithListReload(benchmark::State& state) {
    Store& s = sharedStore();
    const QUuid recording = recordingMeeting();
    const auto scope = MeetingLibrary::Scope{QStringLiteral("1"), {}, {}};
    std::vector<StoredMeeting> shown;
    size_t listed = 0;
    for (auto _ : state) {
        SegmentRecord r = s.layerLines.next();
        TranscriptSegment segment = transcriptSegment(r);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        s.layer->queue().write([&](Database& db) { MeetingLibrary::appendSegments(db, recording, segment, now); });
        auto snapshot = s.layer->queue().read(
            [&](Database& db) { return MeetingLibrary::loadList(db, QStringLiteral("owner"), scope); });
        std::vector<StoredMeeting> list;
        list.reserve(snapshot.records.size());
        for (const auto& record : snapshot.records) {
            auto folders = snapshot.folderIds.find(record.id);
            list.push_back(MeetingLibrary::storedMeetingFromRecord(
                record, folders == snapshot.folderIds.end() ? std::vector<QString>{} : folders->second));
        }
        if (list != shown) shown = std::move(list);
        listed = shown.size();
    }
    state.counters["meetings"] = double(listed);
}

// The library of the store's owner, its list observed; waits for the first list.
MeetingLibrary& observedLibrary() {
    static Preferences preferences;
    static MeetingLibrary* library = [] {
        auto* l = new MeetingLibrary(sharedStore().layer, nullptr, &preferences);
        l->setOwnerId(QStringLiteral("owner"));
        while (l->meetings().size() < size_t(kMeetings)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return l;
    }();
    return *library;
}

// Until every job handed in so far, and the list fetch the last commit queued, have run, and the
// main thread has taken what they delivered.
void settle(AppDatabase& db) {
    db.queue().drain();
    db.queue().drain();
    QCoreApplication::processEvents();
}

int64_t storedLines(AppDatabase& db, const QUuid& meeting) {
    return db.queue().read([&](Database& d) {
        return *d.fetchOne<int64_t>("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ?", ids::upper(meeting));
    });
}

// One final line the way the recorder hands it in (queued, not awaited), until the list observation
// has dealt with its commit and the main thread holds the list it leads to.
void BM_LineWithListUpdate(benchmark::State& state) {
    Store& s = sharedStore();
    MeetingLibrary& library = observedLibrary();
    const QUuid recording = recordingMeeting();
    const int64_t before = storedLines(*s.layer, recording);
    const auto listBefore = library.meetings();
    int lines = 0;
    for (auto _ : state) {
        SegmentRecord r = s.layerLines.next();
        library.appendSegmentLater(recording, transcriptSegment(r));
        settle(*s.layer);
        ++lines;
    }
    // Every line stored; the list still the completed meetings only, unchanged.
    if (storedLines(*s.layer, recording) != before + lines) state.SkipWithError("a line was not stored");
    if (library.meetings() != listBefore) state.SkipWithError("the list changed");
    state.counters["meetings"] = double(library.meetings().size());
}

// A line stored before the first one of a listed meeting (a correction or an import): the list's
// preview of that meeting follows.
void BM_FirstLineWithListUpdate(benchmark::State& state) {
    Store& s = sharedStore();
    MeetingLibrary& library = observedLibrary();
    const StoredMeeting listed = library.meetings()[library.meetings().size() / 2];
    const QString meetingKey = ids::upper(listed.id);
    int lines = 0;
    QString text;
    for (auto _ : state) {
        ++lines;
        text = QStringLiteral("A new first line %1").arg(lines);
        SegmentRecord r = s.layerLines.next();
        r.meetingId = meetingKey;
        r.startSeconds = -lines;
        r.text = text;
        s.layer->queue().writeDetached([r](Database& db) { records::insert(db, r); });
        settle(*s.layer);
    }
    auto preview = library.listPreviews().find(listed.id);
    if (preview == library.listPreviews().end() || preview->second.firstLine != text)
        state.SkipWithError("the list does not show the new first line");
    state.counters["meetings"] = double(library.meetings().size());
}

}  // namespace

// The searches run first, each query on both sides in turn, while the two files are still the same:
// the appends below give the layer's file more lines and index segments than the bare one's.
BENCHMARK(BM_Search_Layer)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Bare)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Layer)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Bare)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Layer)->Arg(2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Bare)->Arg(2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Layer)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Bare)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);
// Fixed iteration counts: both sides append the same lines to equal files. The appends report the
// CPU time of the whole process (the queue's worker included) beside the wall time: on a machine
// busy with other work the wall times mostly measure waiting for a processor.
BENCHMARK(BM_AppendLine_Layer)->Iterations(3000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendLine_Bare)->Iterations(3000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendSegments_Layer)->Iterations(3000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendSegments_Bare)->Iterations(3000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueueRoundTrip)->Iterations(3000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendLine_LayerAsync)->Iterations(50)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditLine_Layer)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditLine_Bare)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendBatch_Layer)->Arg(100)->Iterations(100)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendBatch_Bare)->Arg(100)->Iterations(100)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendLineWithListReload)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineWithListUpdate)->Iterations(500)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstLineWithListUpdate)->Iterations(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    sharedStore();  // build the shared store before timing anything
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
