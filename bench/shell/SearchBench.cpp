// One keystroke in the search overlay over 1,000 stored meetings with their transcripts: the
// library's full-text read of up to 60 hits, the whole of what the overlay's model does for the
// keystroke with that read on the main thread (the read, the settings matching, the merge and the
// rows the view reads), and the same with the read on the database's queue as the application
// runs it, timing only the main thread's part (the keystroke and the answer's rebuild) by that
// thread's CPU time, its wall time as a counter. The bound for a keystroke is 8 ms of the main
// thread.
#include "core/Ids.h"
#include "core/Preferences.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "ui/shell/SearchController.h"
#include "ui/shell/ShellStandIns.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <array>
#include <random>
#include <sqlite3.h>
#include <time.h>

using namespace velto;
using namespace velto::core;

namespace {

constexpr int kMeetings = 1000;
constexpr int kLinesPerMeeting = 200;

// Ten thousand made-up words with business words among the frequent ones (each in about 1–3 % of
// lines), drawn by Zipf's law.
struct Words {
    std::vector<std::string> words;
    std::discrete_distribution<size_t> zipf;
    Words() {
        std::mt19937 rng(7);
        const std::string letters = "abcdefghijklmnopqrstuvwxyz";
        while (words.size() < 10000) {
            std::string w;
            const int n = 2 + int(rng() % 8);
            for (int i = 0; i < n; ++i) w += letters[rng() % letters.size()];
            words.push_back(w);
        }
        size_t rank = 40;
        for (const char* w : {"budget", "review", "planning", "roadmap", "customer", "launch", "quarter"}) words[rank] = w, rank += 25;
        std::vector<double> weights(words.size());
        for (size_t r = 0; r < weights.size(); ++r) weights[r] = 1.0 / double(r + 1);
        zipf = std::discrete_distribution<size_t>(weights.begin(), weights.end());
    }
    std::string sentence(std::mt19937& rng) {
        std::string s;
        const int n = 8 + int(rng() % 12);
        for (int i = 0; i < n; ++i) s += (i ? " " : "") + words[zipf(rng)];
        return s;
    }
};

struct Store {
    QTemporaryDir dir{QDir::tempPath() + "/velto-bench-search-XXXXXX"};
    std::shared_ptr<store::AppDatabase> database;
    std::unique_ptr<store::MeetingLibrary> library;
    Preferences preferences;

    Store() {
        const QString path = dir.filePath("velto.sqlite");
        store::AppDatabase::open(path);  // the schema
        Words words;
        std::mt19937 rng{11};
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* meeting = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                           "updated_at, completed_at) VALUES (?, 'owner', ?, ?, ?, 't', ?, ?, ?)",
                           -1, &meeting, nullptr);
        sqlite3_stmt* line = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                           "VALUES (?, ?, ?, ?, ?, 'system')",
                           -1, &line, nullptr);
        for (int m = 0; m < kMeetings; ++m) {
            const std::string id = ids::newUpper().toStdString();
            const std::string title = words.sentence(rng).substr(0, 40);
            char date[32];
            std::snprintf(date, sizeof date, "2025-%02d-%02d 09:00:00.000", 1 + m % 12, 1 + m % 28);
            sqlite3_bind_text(meeting, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(meeting, 2, title.c_str(), -1, SQLITE_TRANSIENT);
            for (int i = 3; i <= 7; ++i) sqlite3_bind_text(meeting, i, date, -1, SQLITE_TRANSIENT);
            sqlite3_step(meeting);
            sqlite3_reset(meeting);
            for (int l = 0; l < kLinesPerMeeting; ++l) {
                const std::string lineId = ids::newUpper().toStdString();
                const std::string text = words.sentence(rng);
                sqlite3_bind_text(line, 1, lineId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 2, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(line, 3, l * 3.0);
                sqlite3_bind_double(line, 4, l * 3.0 + 2.5);
                sqlite3_bind_text(line, 5, text.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(line);
                sqlite3_reset(line);
            }
        }
        sqlite3_finalize(meeting);
        sqlite3_finalize(line);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);

        database = store::AppDatabase::open(path);
        library = std::make_unique<store::MeetingLibrary>(database, nullptr, &preferences);
        library->setOwnerId(QStringLiteral("owner"));
    }
};

Store& sharedStore() {
    static Store s;
    return s;
}

// The overlay's models over the shared store: the signed-out account and the stored meetings.
struct Overlay {
    ui::shell::MemoryAccount account;
    ui::shell::MemoryLibrary library;
    ui::shell::SearchModels models;
    ui::shell::AppRouter router;
    explicit Overlay(Store& s) {
        std::vector<ui::shell::ShellStoredMeeting> stored;
        for (const auto& m : s.library->meetings()) stored.push_back({m.id, m.remoteId, m.title.value_or(QString())});
        library.setMeetings(std::move(stored));
        models.account = &account;
        models.library = &library;
    }
};

ui::shell::search::LocalSearchHit shellHit(const store::MeetingLibrary::SearchHit& hit) {
    return {hit.id, hit.meetingId, hit.meetingTitle, hit.startedAt, ui::shell::search::LocalSearchHit::Kind::transcript,
            hit.refId, hit.text, hit.at};
}

const char* kQueries[] = {"budget", "budget rev", "q", "roadmap customer"};

// The two queries typing alternates between, so every iteration is a change of the query.
std::array<QString, 2> typing(const benchmark::State& state) {
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    return {query, query + QLatin1Char('s')};
}

void BM_LibrarySearchHits(benchmark::State& state) {
    Store& s = sharedStore();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    size_t hits = 0;
    for (auto _ : state) {
        auto found = s.library->searchHits(query, ui::shell::SearchController::localLimit);
        hits = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = double(hits);
    state.SetLabel(kQueries[state.range(0)]);
}

// Typing alternates between two queries, so every iteration is a change of the query.
void BM_SearchControllerKeystroke(benchmark::State& state) {
    Store& s = sharedStore();
    Overlay overlay(s);
    ui::shell::SearchModels& m = overlay.models;
    m.localHits = [&s](const QString& query, int limit) {
        std::vector<ui::shell::search::LocalSearchHit> hits;
        for (const auto& hit : s.library->searchHits(query, limit)) hits.push_back(shellHit(hit));
        return hits;
    };
    ui::shell::SearchController search(m, &overlay.router, [] {});
    search.begin();
    const auto queries = typing(state);
    size_t shown = 0;
    int i = 0;
    for (auto _ : state) {
        search.setQuery(queries[i++ % 2]);
        const QVariantList rows = search.entries();
        const QVariantList settings = search.settingsRows();
        shown = size_t(rows.size());
        benchmark::DoNotOptimize(settings);
    }
    state.counters["rows"] = double(shown);
    state.counters["bound_ms"] = 8;
    state.SetLabel(kQueries[state.range(0)]);
}

// Sums the thread CPU time and the wall time of the stretches between start and stop.
struct MainThreadTime {
    double cpu = 0, wall = 0;
    timespec cpuAt{}, wallAt{};
    void start() {
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAt);
        clock_gettime(CLOCK_MONOTONIC, &wallAt);
    }
    void stop() {
        timespec cpuNow{}, wallNow{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuNow);
        clock_gettime(CLOCK_MONOTONIC, &wallNow);
        cpu += double(cpuNow.tv_sec - cpuAt.tv_sec) + double(cpuNow.tv_nsec - cpuAt.tv_nsec) / 1e9;
        wall += double(wallNow.tv_sec - wallAt.tv_sec) + double(wallNow.tv_nsec - wallAt.tv_nsec) / 1e9;
    }
};

// The application's way: the read runs on the database's queue. Timed are the keystroke itself
// and the main thread's handling of the answer (storing the hits, the merge, the rows the view
// reads); the wait for the queue is not, as the main thread is free meanwhile.
void BM_SearchControllerKeystrokeOffMainThread(benchmark::State& state) {
    Store& s = sharedStore();
    Overlay overlay(s);
    ui::shell::SearchModels& m = overlay.models;
    m.localHitsAsync = [&s](QString query, int limit) -> QCoro::Task<std::vector<ui::shell::search::LocalSearchHit>> {
        auto reading = s.library->searchHitsAsync(std::move(query), limit);
        const auto found = co_await reading;
        std::vector<ui::shell::search::LocalSearchHit> hits;
        for (const auto& hit : found) hits.push_back(shellHit(hit));
        co_return hits;
    };
    ui::shell::SearchController search(m, &overlay.router, [] {});
    search.begin();
    const auto queries = typing(state);
    size_t shown = 0;
    int i = 0;
    double worst = 0, wall = 0;
    for (auto _ : state) {
        const QString& query = queries[i++ % 2];
        // The main thread's own time (its CPU time: on a busy machine the wall clock also counts
        // other processes), and its wall time beside it.
        MainThreadTime busy;
        busy.start();
        search.setQuery(query);
        busy.stop();
        while (search.localQuery() != query) {
            s.database->queue().drain();  // the read is done and its answer posted
            busy.start();
            QCoreApplication::processEvents();
            busy.stop();
        }
        busy.start();
        const QVariantList rows = search.entries();
        const QVariantList settings = search.settingsRows();
        busy.stop();
        shown = size_t(rows.size());
        benchmark::DoNotOptimize(settings);
        worst = std::max(worst, busy.cpu);
        wall += busy.wall;
        state.SetIterationTime(busy.cpu);
    }
    state.counters["rows"] = double(shown);
    state.counters["worst_ms"] = worst * 1000;
    state.counters["wall_ms"] = state.iterations() ? wall * 1000 / double(state.iterations()) : 0;
    state.counters["bound_ms"] = 8;
    state.SetLabel(kQueries[state.range(0)]);
}

}  // namespace

BENCHMARK(BM_LibrarySearchHits)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchControllerKeystroke)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchControllerKeystrokeOffMainThread)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    sharedStore();  // build the store before timing anything
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
