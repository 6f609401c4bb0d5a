#include "store/AppDatabase.h"

#include "core/Dates.h"
#include "core/Paths.h"
#include "store/Migrator.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace velto::store {

namespace {

std::unique_ptr<DatabaseQueue> openAndMigrate(const QString& path) {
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

}  // namespace

bool AppDatabase::isUnreadableFileError(const DatabaseError& error) {
    if (dynamic_cast<const MigrationError*>(&error)) return true;
    return error.code() == SQLITE_NOTADB || error.code() == SQLITE_CORRUPT;
}

std::shared_ptr<AppDatabase> AppDatabase::openDefault(const Clock& clock) {
    const QString folder = paths::appSupportDirectory();
    if (!QDir().mkpath(folder))
        throw DatabaseError(SQLITE_CANTOPEN, "could not create the folder " + folder.toStdString());
    return open(QDir(folder).filePath(QString::fromLatin1(kFileName)), clock);
}

std::shared_ptr<AppDatabase> AppDatabase::open(const QString& path, const Clock& clock) {
    try {
        return std::make_shared<AppDatabase>(openAndMigrate(path));
    } catch (const DatabaseError& error) {
        if (!isUnreadableFileError(error)) throw;
    }
    // The first queue is gone (closed with its unwinding); set the file aside and start afresh.
    const QString setAside = quarantineUnreadableDatabase(path, clock);
    auto fresh = std::make_shared<AppDatabase>(openAndMigrate(path));
    fresh->setAside_ = setAside;
    return fresh;
}

QString AppDatabase::quarantineUnreadableDatabase(const QString& path, const Clock& clock) {
    const QFileInfo info(path);
    const QDir folder = info.dir();
    auto millis = static_cast<long long>(std::trunc(dates::secondsSince1970(clock.now()) * 1000.0));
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
