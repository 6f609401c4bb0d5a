#include "store/Migrator.h"

#include <algorithm>

namespace velto::store {

namespace {
constexpr const char* kTable = "velto_migrations";
}

void Migrator::registerMigration(std::string identifier, std::function<void(Database&)> migrate) {
    migrations_.emplace_back(std::move(identifier), std::move(migrate));
}

std::vector<std::string> Migrator::appliedIdentifiers(Database& db) {
    if (!db.tableExists(kTable)) return {};
    return db.fetchAll<std::string>("SELECT identifier FROM velto_migrations ORDER BY rowid");
}

namespace {
// Failures of the file's surroundings rather than of its content: they leave the file as it is.
bool isEnvironmentFailure(const DatabaseError& e) {
    switch (e.code()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}
}  // namespace

void Migrator::migrate(DatabaseQueue& queue) const {
    const auto applied = queue.read([](Database& db) { return appliedIdentifiers(db); });
    for (const auto& identifier : applied) {
        const auto known = std::find_if(migrations_.begin(), migrations_.end(),
                                        [&](const auto& migration) { return migration.first == identifier; });
        if (known == migrations_.end()) throw NewerDatabaseError(identifier);
    }
    for (const auto& migration : migrations_) {
        // Named references rather than a structured binding: clang 14 cannot capture bindings.
        const auto& identifier = migration.first;
        const auto& body = migration.second;
        if (std::find(applied.begin(), applied.end(), identifier) != applied.end()) continue;
        queue.write([&](Database& db) {
            db.execute("CREATE TABLE IF NOT EXISTS velto_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
            if (db.fetchOne<int64_t>("SELECT 1 FROM velto_migrations WHERE identifier = ?", identifier)) return;
            db.execute("PRAGMA defer_foreign_keys = ON");
            try {
                body(db);
            } catch (const DatabaseError& e) {
                if (isEnvironmentFailure(e)) throw;
                throw MigrationError(identifier, e);
            }
            db.execute("INSERT INTO velto_migrations (identifier) VALUES (?)", identifier);
            db.refreshVirtualTables();
        });
    }
}

}  // namespace velto::store
