#pragma once
// Migrations recorded by identifier in the table "velto_migrations". Each migration not yet
// recorded runs, in registration order, in one transaction with its record; foreign-key checks are
// deferred to the end of that transaction. A database whose schema differs is never erased, and
// one that records a migration this build does not know (written by a newer release) is neither
// migrated nor written: opening it fails with NewerDatabaseError.

#include "store/DatabaseQueue.h"

#include <functional>
#include <string>
#include <vector>

namespace velto::store {

class Migrator {
public:
    void registerMigration(std::string identifier, std::function<void(Database&)> migrate);

    // Applies what is missing; throws NewerDatabaseError when the file records a migration that is
    // not registered, MigrationError when a migration's body fails, and the layer's DatabaseError
    // for anything else (a lock, for one).
    void migrate(DatabaseQueue& queue) const;

    // The identifiers recorded as applied, in the order they were applied.
    static std::vector<std::string> appliedIdentifiers(Database& db);

private:
    std::vector<std::pair<std::string, std::function<void(Database&)>>> migrations_;
};

// A migration's body failed: the file's schema is not what the migrations expect.
class MigrationError : public DatabaseError {
public:
    MigrationError(const std::string& identifier, const DatabaseError& cause)
        : DatabaseError(cause.extendedCode(), "migration " + identifier + " failed: " + cause.what(), cause.sql()) {}
};

// The file was written by a newer release: it records a migration this build does not have. Its
// content is sound, so it is left as it is.
class NewerDatabaseError : public DatabaseError {
public:
    explicit NewerDatabaseError(const std::string& identifier)
        : DatabaseError(SQLITE_ERROR, "the database was written by a newer version of Velto (its migration " + identifier +
                                          " is unknown to this one)") {}
};

}  // namespace velto::store
