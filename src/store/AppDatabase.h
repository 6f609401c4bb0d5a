#pragma once
// The one handle of the meeting database "velto.sqlite" in the application's folder. It opens the
// file in WAL mode with foreign keys enforced, creates the schema through the one migration "v29",
// and moves aside a file it cannot use ("velto-unreadable-<ms>.sqlite", with its -wal and -shm
// files), then starts again with an empty database; the handle keeps where the file went, so that
// the person can be told.
//
// Only a file whose content is at fault is moved aside: one that is not a database, is corrupt, or
// whose migration fails. Any other failure (the file locked by another process, no permission,
// a full disk) is returned as it is, so the user's meetings are never set aside for a passing cause.

#include "core/Clock.h"
#include "store/DatabaseQueue.h"
#include "store/DiskReserve.h"

#include <QString>
#include <memory>
#include <optional>

namespace velto::store {

// The application's folder could not be made, or made the owner's alone: `reason` says why in
// words a person can act on (the folder, and what stands in the way).
class DataFolderError : public DatabaseError {
public:
    explicit DataFolderError(const std::string& reason) : DatabaseError(SQLITE_CANTOPEN, reason), reason_(reason) {}
    [[nodiscard]] const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

class AppDatabase {
public:
    explicit AppDatabase(std::unique_ptr<DatabaseQueue> queue) : queue_(std::move(queue)) {}

    [[nodiscard]] DatabaseQueue& queue() const { return *queue_; }
    [[nodiscard]] const QString& path() const { return queue_->path(); }
    // Where the open moved an unreadable file before it started afresh; empty when it did not.
    [[nodiscard]] const QString& setAsidePath() const { return setAside_; }

    // A write that must not be lost to a full disk (what a recording that could not be finished
    // leaves for the next start): when the disk refuses it, the reserve the open made beside the
    // file ("velto.sqlite-reserve") is given back to the disk and the write runs once more.
    template <class F>
    auto writeWithReserve(F&& job) -> std::invoke_result_t<F, Database&> {
        try {
            return queue_->write(job);
        } catch (const DatabaseError& error) {
            if (error.code() != SQLITE_FULL || !reserve_ || !reserve_->release()) throw;
        }
        return queue_->write(job);
    }

    // "velto.sqlite" in appSupportDirectory, creating the folder; throws DatabaseError
    // (DataFolderError when the folder cannot be made or kept private).
    static std::shared_ptr<AppDatabase> openDefault(const core::Clock& clock = core::Clock::system());
    // Opens, configures and migrates the file, with one recovery attempt; throws the error of the
    // second attempt, or the first error when it gives no reason to move the file.
    static std::shared_ptr<AppDatabase> open(const QString& path, const core::Clock& clock = core::Clock::system());
    // Moves the file and its -wal and -shm files to "velto-unreadable-<ms>.sqlite[-wal|-shm]" in
    // its folder; whatever cannot be moved is deleted so nothing stays under the old names.
    // Returns the new path of the database file (empty when there was none). Never fails.
    static QString quarantineUnreadableDatabase(const QString& path, const core::Clock& clock = core::Clock::system());
    // True for errors that mean the file's content cannot be used.
    static bool isUnreadableFileError(const DatabaseError& error);
    // What a person reads when the database in `folder` could not be opened: SQLite's own words,
    // or, when the disk holding the folder is full (or nearly, and the failure is one of writing),
    // that it is full and where; what stands in the way of a folder that could not be made.
    static std::string describeOpenFailure(const std::exception& error, const QString& folder);

    static constexpr const char* kFileName = "velto.sqlite";

private:
    std::unique_ptr<DatabaseQueue> queue_;
    QString setAside_;
    std::optional<DiskReserve> reserve_;
};

}  // namespace velto::store
