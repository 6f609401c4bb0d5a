// The database-access layer: serial jobs, transactions, read-only reads, typed decoding and the
// observation of committed changes.
#include "RawSqlite.h"
#include "core/EventWait.h"
#include "support/TempDir.h"
#include "store/AppDatabase.h"
#include "store/DatabaseQueue.h"
#include "store/Migrator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store;

namespace {

class Layer : public ::testing::Test {
protected:
    void SetUp() override {
        db = AppDatabase::open(temp.file("velto.sqlite"));
        observer = db->queue().addTransactionObserver([this](const TableSet& tables) {
            std::lock_guard lock(mutex);
            commits.push_back(tables);
        });
    }
    void TearDown() override { db->queue().removeTransactionObserver(observer); }

    std::vector<TableSet> takeCommits() {
        db->queue().drain();
        std::lock_guard lock(mutex);
        return std::exchange(commits, {});
    }

    static void insertMeeting(Database& d, const QString& id, const QString& title = "T") {
        d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at) VALUES (?, 'u', ?, 'd', 'd', 't', 'd', 'd')",
                  id, title);
    }
    static void insertSegment(Database& d, const QString& id, const QString& meeting, const QString& text = "x") {
        d.execute("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                  "VALUES (?, ?, 0, 1, ?, 'system')",
                  id, meeting, text);
    }
    static void pumpUntil(const std::function<bool()>& done) { waitForEvents(done, 5000); }

    test::TempDir temp;
    std::shared_ptr<AppDatabase> db;
    std::mutex mutex;
    std::vector<TableSet> commits;
    int observer = 0;
};

}  // namespace

TEST_F(Layer, JobsRunOnTheNamedQueueInOrder) {
    EXPECT_EQ(db->queue().serialQueue().label(), "velto.database");
    std::vector<int> order;
    for (int i = 0; i < 20; ++i)
        db->queue().serialQueue().async([&order, i] { order.push_back(i); });
    db->queue().read([&](Database&) { order.push_back(20); });
    std::vector<int> expected(21);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
}

TEST_F(Layer, AWriteCommitsWhenItReturnsAndRollsBackWhenItThrows) {
    db->queue().write([](Database& d) { insertMeeting(d, "A"); });
    EXPECT_THROW(db->queue().write([](Database& d) {
        insertMeeting(d, "B");
        insertMeeting(d, "A");  // constraint error: the whole job is undone
    }),
                 DatabaseError);
    EXPECT_EQ(db->queue().read([](Database& d) { return d.fetchAll<QString>("SELECT id FROM meetings"); }),
              std::vector<QString>{"A"});
    auto c = takeCommits();
    ASSERT_EQ(c.size(), 1u);  // the rolled-back job reports nothing
    EXPECT_EQ(c[0], (TableSet{"meetings", "search_index"}));
}

TEST_F(Layer, AReadCannotWrite) {
    try {
        db->queue().read([](Database& d) { insertMeeting(d, "A"); });
        ADD_FAILURE() << "a read wrote";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), SQLITE_READONLY);
    }
    EXPECT_THROW(db->queue().read([](Database& d) { d.execute("DELETE FROM meetings; SELECT 1"); }), DatabaseError);
    // The statement cached by the refused read still works in a write.
    db->queue().write([](Database& d) { insertMeeting(d, "A"); });
    EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<int64_t>("SELECT count(*) FROM meetings"); }), 1);
}

// Reads one after another keep their statements compiled (a search's full-text statements
// compiled anew at every read cost it a tenth of its time); a write between them still writes,
// and the read after it still cannot.
TEST_F(Layer, ReadsInARowKeepTheirStatementsCompiled) {
    db->queue().write([](Database& d) { insertMeeting(d, "A"); });
    auto recompiles = [&] {
        return db->queue().read([](Database& d) {
            auto& s = d.cached("SELECT count(*) FROM meetings");
            EXPECT_EQ(*s.fetchOne<int64_t>(), 1);
            return sqlite3_stmt_status(s.handle(), SQLITE_STMTSTATUS_REPREPARE, 0);
        });
    };
    const int first = recompiles();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(recompiles(), first);
    db->queue().write([](Database& d) { d.execute("UPDATE meetings SET title = 'U'"); });
    EXPECT_THROW(db->queue().read([](Database& d) { d.execute("UPDATE meetings SET title = 'R'"); }), DatabaseError);
    EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<QString>("SELECT title FROM meetings"); }), "U");
}

TEST_F(Layer, AsyncAccessesResumeOnTheCallingThread) {
    auto task = [&]() -> QCoro::Task<int64_t> {
        const auto before = QThread::currentThread();
        co_await db->queue().writeAsync([](Database& d) { insertMeeting(d, "A"); });
        EXPECT_EQ(QThread::currentThread(), before);
        auto count = co_await db->queue().readAsync(
            [](Database& d) { return *d.fetchOne<int64_t>("SELECT count(*) FROM meetings"); });
        EXPECT_EQ(QThread::currentThread(), before);
        co_return count;
    };
    EXPECT_EQ(QCoro::waitFor(task()), 1);
    auto failing = [&]() -> QCoro::Task<bool> {
        try {
            co_await db->queue().writeAsync([](Database& d) { insertMeeting(d, "A"); });
        } catch (const DatabaseError& e) {
            co_return e.code() == SQLITE_CONSTRAINT;
        }
        co_return false;
    };
    EXPECT_TRUE(QCoro::waitFor(failing()));
}

TEST_F(Layer, ChangesIncludeCascadesTheIndexAndWholeTableDeletes) {
    db->queue().write([](Database& d) {
        insertMeeting(d, "M");
        insertSegment(d, "S", "M");
        d.execute("INSERT INTO meeting_speakers VALUES ('M', 'me', 'Me', NULL)");
    });
    takeCommits();
    db->queue().write([](Database& d) { d.execute("DELETE FROM meetings WHERE id = 'M'"); });
    auto c = takeCommits();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], (TableSet{"meetings", "meeting_speakers", "search_index", "transcript_segments"}));

    // A table without triggers or foreign keys is emptied without row-by-row deletes.
    db->queue().write([](Database& d) {
        d.execute("INSERT INTO folders (id, owner_user_id, name, updated_at) VALUES ('f', 'u', 'F', 'd')");
    });
    takeCommits();
    db->queue().write([](Database& d) { d.execute("DELETE FROM folders"); });
    c = takeCommits();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], TableSet{"folders"});
    // A write that changes nothing reports nothing.
    db->queue().write([](Database& d) { d.execute("DELETE FROM folders"); });
    db->queue().write([](Database& d) { d.execute("UPDATE meetings SET title = 'x' WHERE id = 'none'"); });
    EXPECT_TRUE(takeCommits().empty());
}

TEST_F(Layer, NestedWritesJoinTheRunningTransaction) {
    db->queue().write([this](Database& d) {
        insertMeeting(d, "A");
        db->queue().write([](Database& inner) { insertMeeting(inner, "B"); });
        EXPECT_EQ(db->queue().read([](Database& r) { return *r.fetchOne<int64_t>("SELECT count(*) FROM meetings"); }),
                  2);
    });
    EXPECT_EQ(takeCommits().size(), 1u);
}

TEST_F(Layer, TypedDecodingRefusesNullsAndWrongTypes) {
    auto read = [&](auto job) { return db->queue().read(job); };
    EXPECT_EQ(read([](Database& d) { return *d.fetchOne<QString>("SELECT 'é'"); }), "é");
    EXPECT_EQ(read([](Database& d) { return *d.fetchOne<double>("SELECT 2"); }), 2.0);
    EXPECT_EQ(read([](Database& d) { return *d.fetchOne<bool>("SELECT 7"); }), true);
    EXPECT_EQ(read([](Database& d) { return *d.fetchOne<std::optional<QString>>("SELECT NULL"); }), std::nullopt);
    EXPECT_EQ(read([](Database& d) { return d.fetchOne<int64_t>("SELECT 1 WHERE 0"); }), std::nullopt);
    EXPECT_EQ(read([](Database& d) { return *d.fetchOne<QDateTime>("SELECT '2025-03-04 09:15:30.250'"); }),
              QDateTime::fromMSecsSinceEpoch(1741079730250, Qt::UTC));
    EXPECT_THROW(read([](Database& d) { return *d.fetchOne<QString>("SELECT NULL"); }), RowDecodingError);
    EXPECT_THROW(read([](Database& d) { return *d.fetchOne<double>("SELECT 'abc'"); }), RowDecodingError);
    EXPECT_THROW(read([](Database& d) { return *d.fetchOne<int64_t>("SELECT 1.5"); }), RowDecodingError);
    EXPECT_THROW(read([](Database& d) { return *d.fetchOne<QDateTime>("SELECT 'March 4th'"); }), RowDecodingError);
    // A failed decode leaves the queue usable.
    EXPECT_EQ(read([](Database& d) { return *d.fetchOne<int64_t>("SELECT 3"); }), 3);
}

TEST_F(Layer, ObservationRefetchesAfterCommitsToItsTablesOnly) {
    QObject receiver;
    std::vector<int64_t> values;
    auto handle = db->queue().observe<int64_t>(
        {"transcript_segments"},
        [](Database& d) { return *d.fetchOne<int64_t>("SELECT count(*) FROM transcript_segments"); }, &receiver,
        [&](int64_t v) { values.push_back(v); });
    pumpUntil([&] { return values.size() == 1; });
    EXPECT_EQ(values, std::vector<int64_t>{0});

    db->queue().write([](Database& d) { insertMeeting(d, "M"); });  // another table
    db->queue().write([](Database& d) { insertSegment(d, "S1", "M"); });
    pumpUntil([&] { return values.size() == 2; });
    EXPECT_EQ(values, (std::vector<int64_t>{0, 1}));

    // Commits handed in together are served by one fetch; the last value always arrives.
    db->queue().serialQueue().async([this] {
        for (int i = 0; i < 50; ++i)
            db->queue().write([i](Database& d) { insertSegment(d, QString("B%1").arg(i), "M"); });
    });
    pumpUntil([&] { return !values.empty() && values.back() == 51; });
    EXPECT_EQ(values.back(), 51);
    EXPECT_LE(values.size(), 4u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    // A cascade counts as a change of the segments.
    db->queue().write([](Database& d) { d.execute("DELETE FROM meetings"); });
    pumpUntil([&] { return values.back() == 0; });
    EXPECT_EQ(values.back(), 0);

    handle.reset();
    const size_t seen = values.size();
    db->queue().write([](Database& d) { insertMeeting(d, "N"); insertSegment(d, "S9", "N"); });
    db->queue().drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(values.size(), seen);
}

TEST_F(Layer, AFailingFetchIsReportedAndObservationGoesOn) {
    QObject receiver;
    std::vector<int64_t> values;
    int errors = 0;
    bool fail = true;
    auto handle = db->queue().observe<int64_t>(
        {"meetings"},
        [&fail](Database& d) -> int64_t {
            if (fail) throw DatabaseError(SQLITE_ERROR, "simulated");
            return *d.fetchOne<int64_t>("SELECT count(*) FROM meetings");
        },
        &receiver, [&](int64_t v) { values.push_back(v); }, [&](const std::exception_ptr&) { ++errors; });
    pumpUntil([&] { return errors == 1; });
    EXPECT_EQ(errors, 1);
    db->queue().serialQueue().sync([&] { fail = false; });
    db->queue().write([](Database& d) { insertMeeting(d, "M"); });
    pumpUntil([&] { return values.size() == 1; });
    EXPECT_EQ(values, std::vector<int64_t>{1});
}

// Detached writes handed in while the queue is busy share one commit.

namespace {

class GroupCommit : public Layer {
protected:
    // Holds the queue until release(), so that what is handed in meanwhile waits in line.
    void holdQueue() {
        db->queue().serialQueue().async([this] {
            std::unique_lock lock(holdMutex);
            holdWake.wait(lock, [this] { return released; });
        });
    }
    void release() {
        {
            std::lock_guard lock(holdMutex);
            released = true;
        }
        holdWake.notify_all();
    }
    std::vector<QString> meetings() {
        return db->queue().read(
            [](Database& d) { return d.fetchAll<QString>("SELECT id FROM meetings ORDER BY id"); });
    }
    void detached(std::function<void(Database&)> job) {
        db->queue().writeDetached(std::move(job), [this](const std::exception& e) {
            std::lock_guard lock(mutex);
            errors.push_back(e.what());
        });
    }

    std::mutex holdMutex;
    std::condition_variable holdWake;
    bool released = false;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(GroupCommit, WritesQueuedTogetherCommitOnceAndAFailingOneUndoesOnlyItself) {
    holdQueue();
    detached([](Database& d) { insertMeeting(d, "A"); });
    detached([](Database& d) { insertMeeting(d, "B"); });
    detached([](Database& d) {
        insertMeeting(d, "C");
        throw DatabaseError(SQLITE_ERROR, "job C failed");
    });
    detached([](Database& d) { insertMeeting(d, "A"); });  // a duplicate key: SQLite refuses the statement
    detached([](Database& d) {
        insertMeeting(d, "D");
        insertSegment(d, "S", "D");
    });
    release();
    const auto commits = takeCommits();
    EXPECT_EQ(meetings(), (std::vector<QString>{"A", "B", "D"}));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_TRUE(commits[0].contains("meetings"));
    EXPECT_TRUE(commits[0].contains("search_index"));
    std::lock_guard lock(mutex);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("job C failed"), std::string::npos);
    EXPECT_NE(errors[1].find("UNIQUE"), std::string::npos);
}

TEST_F(GroupCommit, AJobQueuedBetweenDetachedWritesSeesOnlyTheWritesBeforeIt) {
    holdQueue();
    std::vector<size_t> seen;
    detached([](Database& d) { insertMeeting(d, "A"); });
    db->queue().serialQueue().async([&] { seen.push_back(db->queue().read([](Database& d) {
        return d.fetchAll<QString>("SELECT id FROM meetings").size();
    })); });
    detached([](Database& d) { insertMeeting(d, "B"); });
    auto read = db->queue().readAsync(
        [&](Database& d) { seen.push_back(d.fetchAll<QString>("SELECT id FROM meetings").size()); });
    detached([](Database& d) { insertMeeting(d, "C"); });
    auto write = db->queue().writeAsync([&](Database& d) {
        seen.push_back(d.fetchAll<QString>("SELECT id FROM meetings").size());
        insertMeeting(d, "W");
    });
    detached([](Database& d) { insertMeeting(d, "D"); });
    release();
    db->queue().drain();
    pumpUntil([&] { return read.isReady() && write.isReady(); });
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(meetings(), (std::vector<QString>{"A", "B", "C", "D", "W"}));
}

TEST_F(GroupCommit, AJobThatEndsTheTransactionLeavesTheOthersCommitted) {
    // Some failures (a full disk, no memory) make SQLite roll back the whole transaction, taking
    // the earlier jobs' changes with it; those run again.
    holdQueue();
    int firstRuns = 0;
    detached([&](Database& d) {
        ++firstRuns;
        insertMeeting(d, "A");
    });
    detached([](Database& d) {
        insertMeeting(d, "B");
        d.execute("ROLLBACK");
        throw DatabaseError(SQLITE_FULL, "database or disk is full");
    });
    detached([](Database& d) { insertMeeting(d, "C"); });
    release();
    takeCommits();
    EXPECT_EQ(meetings(), (std::vector<QString>{"A", "C"}));
    EXPECT_EQ(firstRuns, 2);
    std::lock_guard lock(mutex);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("full"), std::string::npos);
}

TEST_F(GroupCommit, ACommitRefusedForOneJobFailsOnlyThatJob) {
    holdQueue();
    detached([](Database& d) { insertMeeting(d, "A"); });
    detached([](Database& d) {
        // Checked only when the transaction commits.
        d.execute("PRAGMA defer_foreign_keys = ON");
        insertSegment(d, "orphan", "missing");
    });
    detached([](Database& d) { insertMeeting(d, "B"); });
    release();
    takeCommits();
    EXPECT_EQ(meetings(), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(db->queue().read([](Database& d) { return *d.fetchOne<int64_t>("SELECT count(*) FROM transcript_segments"); }),
              0);
    std::lock_guard lock(mutex);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("FOREIGN KEY"), std::string::npos);
}

// The keys of changed rows: old and new values of the tracked column, per committed transaction;
// unknown past the limit and for a delete of a whole table; nothing of a rolled-back transaction.
TEST_F(Layer, ChangeObserversHearTheKeysOfChangedRows) {
    std::vector<ChangeSet> changes;
    const int id = db->queue().addChangeObserver([&](const ChangeSet& c) {
        std::lock_guard lock(mutex);
        changes.push_back(c);
    });
    db->queue().read([](Database& d) {
        d.trackRowKeys("transcript_segments", "meeting_id", 3);
        d.trackRowKeys("meetings", "id");
    });
    auto take = [&] {
        db->queue().drain();
        std::lock_guard lock(mutex);
        return std::exchange(changes, {});
    };
    using Keys = std::optional<std::set<QString>>;
    db->queue().write([](Database& d) {
        insertMeeting(d, "A");
        insertMeeting(d, "B");
        insertSegment(d, "s1", "A");
    });
    auto c = take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].rowKeys.at("meetings"), (Keys{{"A", "B"}}));
    EXPECT_EQ(c[0].rowKeys.at("transcript_segments"), (Keys{{"A"}}));
    EXPECT_FALSE(c[0].rowKeys.contains("search_index"));  // not tracked, still reported as a table
    EXPECT_TRUE(c[0].tables.contains("search_index"));

    // An update that moves a row names both meetings; a delete names the row's meeting.
    db->queue().write([](Database& d) { d.execute("UPDATE transcript_segments SET meeting_id = 'B' WHERE id = 's1'"); });
    db->queue().write([](Database& d) { d.execute("DELETE FROM transcript_segments WHERE id = 's1'"); });
    c = take();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].rowKeys.at("transcript_segments"), (Keys{{"A", "B"}}));
    EXPECT_EQ(c[1].rowKeys.at("transcript_segments"), (Keys{{"B"}}));
    EXPECT_FALSE(c[1].rowKeys.contains("meetings"));

    // Cascaded deletes are rows too.
    db->queue().write([](Database& d) { insertSegment(d, "s2", "B"); });
    db->queue().write([](Database& d) { d.execute("DELETE FROM meetings WHERE id = 'B'"); });
    c = take();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1].rowKeys.at("meetings"), (Keys{{"B"}}));
    EXPECT_EQ(c[1].rowKeys.at("transcript_segments"), (Keys{{"B"}}));

    // More meetings than the limit: unknown.
    db->queue().write([](Database& d) {
        for (const char* m : {"C", "D", "E", "F"}) {
            insertMeeting(d, m);
            insertSegment(d, QString("s-") + m, m);
        }
    });
    db->queue().write([](Database& d) {
        d.execute("CREATE TABLE plain (k TEXT)");
        d.trackRowKeys("plain", "k");
        d.execute("INSERT INTO plain VALUES ('x'), ('y')");
    });
    // With the row hook set SQLite never empties a table at once: every row is seen.
    db->queue().write([](Database& d) { d.execute("DELETE FROM plain"); });
    db->queue().write([](Database& d) { d.execute("DELETE FROM transcript_segments"); });  // row by row (triggers)
    c = take();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].rowKeys.at("transcript_segments"), Keys{});
    EXPECT_EQ(c[0].rowKeys.at("meetings"), (Keys{{"C", "D", "E", "F"}}));
    EXPECT_EQ(c[1].rowKeys.at("plain"), (Keys{{"x", "y"}}));
    EXPECT_EQ(c[2].rowKeys.at("plain"), (Keys{{"x", "y"}}));
    EXPECT_EQ(c[3].rowKeys.at("transcript_segments"), Keys{});  // four meetings, more than three

    // A rolled-back write leaves nothing for the next one.
    EXPECT_THROW(db->queue().write([](Database& d) {
        insertSegment(d, "s3", "C");
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    db->queue().write([](Database& d) { insertSegment(d, "s4", "D"); });
    c = take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].rowKeys.at("transcript_segments"), (Keys{{"D"}}));

    // Merging: unknown wins, known keys add up.
    ChangeSet merged = c[0];
    ChangeSet other;
    other.tables = {"transcript_segments", "meetings"};
    other.rowKeys["transcript_segments"] = std::set<QString>{"E"};
    other.rowKeys["meetings"] = std::nullopt;
    merged.merge(other);
    EXPECT_EQ(merged.rowKeys.at("transcript_segments"), (Keys{{"D", "E"}}));
    EXPECT_EQ(merged.rowKeys.at("meetings"), Keys{});
    db->queue().removeTransactionObserver(id);
}
