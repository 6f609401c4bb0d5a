// The application started on a database file it cannot use. A file of random bytes and a
// truncated database are moved aside ("velto-unreadable-<ms>.sqlite", their bytes kept) and the
// start goes on with a fresh database; a database of a newer release and one held locked by
// another process are neither moved nor written, and the start stops with the person's message.
// The locking process is this test program again, run with VELTO_HOLD_DATABASE set.
#include "app/wiring/VeltoApp.h"
#include "core/EventWait.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "support/RecordingGraph.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <sqlite3.h>

using namespace velto;
using namespace velto::core;

namespace {

constexpr const char* kMessage = "Velto couldn't open its database: ";

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Runs SQL on the file through a connection of its own; false with the error printed.
bool execute(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    char* error = nullptr;
    if (ok) ok = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) std::cerr << "sqlite: " << (error ? error : sqlite3_errmsg(db)) << std::endl;
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

}  // namespace

// The other process: holds the database locked until its input closes.
TEST(DatabaseHolder, HoldsTheFileLocked) {
    const QByteArray path = qgetenv("VELTO_HOLD_DATABASE");
    if (path.isEmpty()) GTEST_SKIP() << "runs only as the locking process of the bad database test";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM meetings;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    std::cout << "locked" << std::endl;
    while (std::getchar() != EOF) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

namespace {

class BadDatabaseStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.listen()); }

    // A database as this build leaves it, with one meeting, its log folded back into the file.
    void makeDatabase() {
        store::AppDatabase::open(path)->queue().write([](store::Database& db) {
            db.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, "
                       "created_at, updated_at) VALUES ('KEPT', 'u', 'Budget', 'd', 'd', 't', 'd', 'd')");
        });
        ASSERT_TRUE(execute(path, "PRAGMA wal_checkpoint(TRUNCATE);"));
    }

    // Starts the application on the file; the graph, or none with the message it stopped with.
    std::unique_ptr<app::wiring::VeltoApp> start(std::string& message) {
        try {
            auto graph = test::recording::makeGraph(
                test::recording::graphOptions({service.rootUrl(), {}, {}, path, temp.file("Models")}, preferences));
            graph->start();
            return graph;
        } catch (const app::wiring::DatabaseUnavailable& failure) {
            message = failure.what();
            return nullptr;
        }
    }

    QStringList movedAside() const {
        return QDir(temp.path()).entryList({QStringLiteral("velto-unreadable-*.sqlite")}, QDir::Files);
    }

    // The file is moved aside whole and the start goes on with an empty database in its place.
    void expectMovedAsideAndAFreshStart(const QByteArray& before) {
        std::string message;
        auto graph = start(message);
        ASSERT_NE(graph, nullptr) << message;
        EXPECT_EQ(graph->database().path(), path);
        EXPECT_EQ(graph->database().queue().read(
                      [](store::Database& db) { return *db.fetchOne<int64_t>("SELECT count(*) FROM meetings"); }),
                  0);
        const QStringList moved = movedAside();
        ASSERT_EQ(moved.size(), 1) << moved.join(',').toStdString();
        EXPECT_EQ(contents(temp.file(moved.front())), before) << "the unreadable file keeps its bytes";
        // Where it went, for the notice the person reads.
        EXPECT_EQ(graph->database().setAsidePath(), temp.file(moved.front()));
    }

    // The start stops with the message; the file is neither moved nor written.
    void expectLeftAloneWithTheMessage(const QByteArray& before, const char* reason) {
        std::string message;
        auto graph = start(message);
        EXPECT_EQ(graph, nullptr) << "started on a database it must not use";
        EXPECT_EQ(message.rfind(kMessage, 0), 0u) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        EXPECT_TRUE(movedAside().isEmpty());
        EXPECT_EQ(contents(path), before) << "the database was written";
    }

    test::TempDir temp;
    QString path = temp.file("velto.sqlite");
    Preferences preferences;
    fakes::FakeVeltoService service;
};

TEST_F(BadDatabaseStart, AFileOfRandomBytesIsMovedAsideAndAFreshDatabaseOpened) {
    QByteArray garbage(16384, 0);
    for (auto& byte : garbage) byte = char(QRandomGenerator::global()->bounded(256));
    writeFile(path, garbage);
    expectMovedAsideAndAFreshStart(garbage);
}

TEST_F(BadDatabaseStart, ATruncatedDatabaseIsMovedAsideAndAFreshDatabaseOpened) {
    makeDatabase();
    const QByteArray whole = contents(path);
    ASSERT_GT(whole.size(), 8192);
    const QByteArray half = whole.left(whole.size() / 2);
    writeFile(path, half);
    expectMovedAsideAndAFreshStart(half);
}

TEST_F(BadDatabaseStart, ADatabaseOfANewerReleaseIsLeftAsItIs) {
    makeDatabase();
    ASSERT_TRUE(execute(path, "INSERT INTO velto_migrations VALUES ('v99'); PRAGMA wal_checkpoint(TRUNCATE);"));
    expectLeftAloneWithTheMessage(contents(path), "v99");
    EXPECT_TRUE(execute(path, "SELECT id FROM meetings WHERE id = 'KEPT';"));
}

TEST_F(BadDatabaseStart, ADatabaseLockedByAnotherProcessIsLeftAsItIs) {
    makeDatabase();
    const QByteArray before = contents(path);
    QProcess holder;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELTO_HOLD_DATABASE", path);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DatabaseHolder.HoldsTheFileLocked"});
    ASSERT_TRUE(holder.waitForStarted(5000));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("locked\n") && holder.state() == QProcess::Running && clock.elapsed() < 30000) {
        holder.waitForReadyRead(1000);
        output += holder.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("locked\n")) << output.toStdString();
    expectLeftAloneWithTheMessage(before, "locked");
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10000));

    // Once the other process has let go, the same file opens with its meeting.
    std::string message;
    auto graph = start(message);
    ASSERT_NE(graph, nullptr) << message;
    EXPECT_EQ(graph->database().queue().read(
                  [](store::Database& db) { return *db.fetchOne<QString>("SELECT id FROM meetings"); }),
              "KEPT");
    EXPECT_TRUE(graph->database().setAsidePath().isEmpty()) << "nothing was set aside";
}

// A full disk: the start stops saying that the disk is full and where, not SQLite's "disk I/O
// error". The disk is a small memory file system, filled up before the start.
TEST_F(BadDatabaseStart, AFullDiskSaysTheDiskIsFullAndWhere) {
    const QString disk = temp.file("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "mounting a small filesystem is not allowed here";
    struct Unmount {
        QString disk;
        ~Unmount() { QProcess::execute("umount", {"-l", disk}); }
    } unmount{disk};
    {
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    path = disk + "/Velto/velto.sqlite";
    QDir().mkpath(disk + "/Velto");  // a folder takes no block of its own here
    std::string message;
    auto graph = start(message);
    ASSERT_EQ(graph, nullptr) << "started on a full disk";
    EXPECT_EQ(message.rfind(kMessage, 0), 0u) << message;
    EXPECT_NE(message.find("the disk is full"), std::string::npos) << message;
    EXPECT_NE(message.find((disk + "/Velto").toStdString()), std::string::npos) << message;
    EXPECT_EQ(message.find("disk I/O error"), std::string::npos) << message;
}

}  // namespace
