#include "store/AppDatabase.h"

#include "core/Dates.h"
#include "core/Paths.h"
#include "store/Migrator.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::store {

namespace {

// The database holds transcripts and notes: the owner's alone. SQLite gives its log and shared
// memory files the mode of the database file, so a file made 0600 before SQLite opens it keeps
// its companions 0600 too; those an earlier release left readable are set 0600.
void keepToOwner(const QString& path) {
    if (!core::paths::createPrivateFile(path)) return;  // SQLite reports why it cannot open it
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString side = path + QLatin1String(suffix);
        if (QFileInfo::exists(side)) core::paths::createPrivateFile(side);
    }
}

std::unique_ptr<DatabaseQueue> openAndMigrate(const QString& path) {
    keepToOwner(path);
    DatabaseConfiguration configuration;
    configuration.foreignKeys = true;
    configuration.prepare = [](Database& db) {
        db.execute("PRAGMA journal_mode = WAL");
        // In WAL mode NORMAL syncs at checkpoints rather than at every commit: a crash of the
        // application loses nothing, a power cut at most the last commits, and the file stays sound.
        db.execute("PRAGMA synchronous = NORMAL");
    };
    auto queue = std::make_unique<DatabaseQueue>(path, std::move(configuration));
    Migrator migrator;
    migrator.registerMigration(std::string(kSchemaMigration), [](Database& db) { db.execute(schemaSQL()); });
    migrator.registerMigration(std::string(kFolderCacheMigration), [](Database& db) { db.execute(folderCacheMigrationSQL()); });
    migrator.registerMigration(std::string(kSearchRowsMigration), [](Database& db) { db.execute(searchRowsMigrationSQL()); });
    migrator.registerMigration(std::string(kTypedNotesSearchMigration),
                               [](Database& db) { db.execute(typedNotesSearchMigrationSQL()); });
    migrator.migrate(*queue);
    return queue;
}

// Why `folder` is not a folder of the owner's alone that the application can write in, after
// makePrivateFolder failed.
std::string describeFolderFailure(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    const QFileInfo info(folder);
    const QByteArray name = QFile::encodeName(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 is a file, not a folder; move it away and start Velto again.").arg(shown).toStdString();
    QString existing = info.absoluteFilePath();
    if (!info.exists()) {
        while (!existing.isEmpty() && !QFileInfo(existing).isDir() && existing != QLatin1String("/"))
            existing = QFileInfo(existing).absolutePath();
    }
    const QStorageInfo disk(existing);
    const QString where = QDir::toNativeSeparators(existing);
    if (disk.isValid() && disk.isReadOnly()) {
        return QStringLiteral("%1 is on %2, which is read-only: Velto cannot write its meetings there. Make it "
                              "writable, or start Velto with a home folder that is.")
            .arg(info.exists() ? shown : where, disk.rootPath())
            .toStdString();
    }
    if (::access(QFile::encodeName(existing).constData(), W_OK) != 0) {
        return QStringLiteral("%1 cannot be written to (%2): Velto needs to write its meetings there.")
            .arg(where, QString::fromLocal8Bit(std::strerror(errno)))
            .toStdString();
    }
    struct stat status {};
    if (info.exists() && ::stat(name.constData(), &status) == 0 && status.st_uid != ::geteuid()) {
        return QStringLiteral("%1 belongs to another user, so Velto cannot keep its meetings there private.")
            .arg(shown)
            .toStdString();
    }
    return QStringLiteral("could not create the folder %1").arg(shown).toStdString();
}

}  // namespace

bool AppDatabase::isUnreadableFileError(const DatabaseError& error) {
    if (dynamic_cast<const MigrationError*>(&error)) return true;
    return error.code() == SQLITE_NOTADB || error.code() == SQLITE_CORRUPT;
}

std::string AppDatabase::describeOpenFailure(const std::exception& error, const QString& folder) {
    const auto* database = dynamic_cast<const DatabaseError*>(&error);
    const int code = database ? database->code() : 0;
    // The folder may be what could not be made: its nearest existing parent is on the same disk.
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!existing.isEmpty() && !QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo disk(existing);
    const qint64 free = disk.isValid() ? disk.bytesAvailable() : -1;
    // Writing the log and the shared memory at the start needs well under a megabyte.
    const bool writing = code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL || !database;
    const bool full = code == SQLITE_FULL || (writing && free >= 0 && free < 1024 * 1024);
    if (!full) {
        if (const auto* folderError = dynamic_cast<const DataFolderError*>(&error)) return folderError->reason();
        return error.what();
    }
    return QStringLiteral("the disk is full. %1 is on %2, which has %3 free; make room there and start Velto again.")
        .arg(QDir::toNativeSeparators(folder), disk.rootPath(), QLocale::c().formattedDataSize(std::max<qint64>(free, 0)))
        .toStdString();
}

std::shared_ptr<AppDatabase> AppDatabase::openDefault(const core::Clock& clock) {
    const QString folder = core::paths::appSupportDirectory();
    if (!core::paths::makePrivateFolder(folder)) throw DataFolderError(describeFolderFailure(folder));
    // Recordings, the database and what else lives there, as an earlier release may have left them.
    core::paths::restrictToOwner(folder);
    return open(QDir(folder).filePath(QString::fromLatin1(kFileName)), clock);
}

std::shared_ptr<AppDatabase> AppDatabase::open(const QString& path, const core::Clock& clock) {
    std::shared_ptr<AppDatabase> opened;
    try {
        opened = std::make_shared<AppDatabase>(openAndMigrate(path));
    } catch (const DatabaseError& error) {
        if (!isUnreadableFileError(error)) throw;
    }
    if (!opened) {
        // The first queue is gone (closed with its unwinding); set the file aside and start afresh.
        const QString setAside = quarantineUnreadableDatabase(path, clock);
        opened = std::make_shared<AppDatabase>(openAndMigrate(path));
        opened->setAside_ = setAside;
    }
    opened->reserve_.emplace(path + QStringLiteral("-reserve"));
    opened->reserve_->make();
    return opened;
}

QString AppDatabase::quarantineUnreadableDatabase(const QString& path, const core::Clock& clock) {
    const QFileInfo info(path);
    const QDir folder = info.dir();
    auto millis = static_cast<long long>(std::trunc(core::dates::secondsSince1970(clock.now()) * 1000.0));
    // Never overwrite an earlier unreadable file moved aside in the same millisecond.
    auto target = [&] { return folder.filePath(QStringLiteral("velto-unreadable-%1.sqlite").arg(millis)); };
    while (QFileInfo::exists(target()) || QFileInfo::exists(target() + "-wal")) ++millis;
    const QString moved = target();

    QString result;
    if (QFile::exists(path) && QFile::rename(path, moved)) result = moved;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (!QFileInfo::exists(side)) continue;
        if (!QFile::rename(side, moved + QLatin1String(suffix))) QFile::remove(side);
    }
    return result;
}

}  // namespace velto::store
