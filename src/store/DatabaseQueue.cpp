#include "store/DatabaseQueue.h"

#include <optional>

namespace velto::store {

DatabaseQueue::DatabaseQueue(const QString& path, DatabaseConfiguration configuration, QString label)
    : path_(path), queue_(std::move(label), core::SerialQueue::SyncJobs::onCallerWhenIdle) {
    queue_.sync([&] {
        auto db = std::make_unique<Database>(path);
        db->execute(configuration.foreignKeys ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
        if (configuration.prepare) configuration.prepare(*db);
        db->refreshVirtualTables();
        database_ = std::move(db);
    });
}

DatabaseQueue::~DatabaseQueue() {
    // The connection closes on its own thread, after every job handed in.
    queue_.sync([this] { database_.reset(); });
}

void DatabaseQueue::begin() {
    database_->discardChangedTables();
    database_->setReadOnlyAccess(false);  // what the last read left
    database_->cached("BEGIN IMMEDIATE TRANSACTION").execute();
}

void DatabaseQueue::commit() {
    try {
        database_->cached("COMMIT TRANSACTION").execute();
    } catch (...) {
        rollback();
        throw;
    }
    auto changed = database_->takeChanges();
    if (!changed.empty()) notify(changed);
}

void DatabaseQueue::rollback() noexcept {
    try {
        database_->resetActiveStatements();
        if (database_->isInTransaction()) database_->execute("ROLLBACK TRANSACTION");
    } catch (...) {
    }
    database_->discardChangedTables();
}

void DatabaseQueue::notify(const ChangeSet& changes) {
    std::vector<ChangeObserver> observers;
    {
        std::lock_guard lock(observersMutex_);
        observers.reserve(observers_.size());
        for (const auto& [id, observer] : observers_) observers.push_back(observer);
    }
    for (const auto& observer : observers) observer(changes);
}

int DatabaseQueue::addTransactionObserver(TransactionObserver observer) {
    return addChangeObserver([observer = std::move(observer)](const ChangeSet& changes) { observer(changes.tables); });
}

int DatabaseQueue::addChangeObserver(ChangeObserver observer) {
    std::lock_guard lock(observersMutex_);
    const int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void DatabaseQueue::removeTransactionObserver(int id) {
    std::lock_guard lock(observersMutex_);
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void DatabaseQueue::writeDetached(std::function<void(Database&)> job,
                                  std::function<void(const std::exception&)> onError) {
    std::lock_guard lock(groupMutex_);
    if (openGroup_) {
        openGroup_->writes.push_back({std::move(job), std::move(onError)});
        return;
    }
    auto group = std::make_shared<WriteGroup>();
    group->writes.push_back({std::move(job), std::move(onError)});
    openGroup_ = group;
    // Queued under the lock: a job handed in after this write is queued after its group.
    queue_.async([this, group] { runGroup(group); });
}

void DatabaseQueue::closeGroup() {
    std::lock_guard lock(groupMutex_);
    openGroup_.reset();
}

void DatabaseQueue::report(const DetachedWrite& write, const std::exception_ptr& error) noexcept {
    if (!write.onError) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        try {
            write.onError(e);
        } catch (...) {
        }
    } catch (...) {
    }
}

void DatabaseQueue::readRun(core::FunctionRef<void(Database&)> job) {
    closeGroup();
    queue_.sync([this, job] { runRead(job); });
}

void DatabaseQueue::writeRun(core::FunctionRef<void(Database&)> job) {
    closeGroup();
    queue_.sync([this, job] { runWrite(job); });
}

void DatabaseQueue::runRead(core::FunctionRef<void(Database&)> job) {
    Database& db = *database_;
    if (writeDepth_ > 0) return job(db);  // a read inside a write sees the write's changes
    struct Guard {
        Database& db;
        ~Guard() { db.resetActiveStatements(); }
    } guard{db};
    // The access stays read-only after the read and is lifted only when a write begins: setting
    // it (PRAGMA query_only) expires every prepared statement of the connection, so a read that
    // set it and lifted it again made the next accesses compile all they ran anew, the full-text
    // index's own statements included (about a tenth of a search over 1,000 meetings).
    db.setReadOnlyAccess(true);
    job(db);
}

void DatabaseQueue::runWrite(core::FunctionRef<void(Database&)> job) {
    Database& db = *database_;
    if (writeDepth_ > 0) return job(db);  // nested writes join the running transaction
    begin();
    ++writeDepth_;
    try {
        job(db);
        --writeDepth_;
        db.resetActiveStatements();
        commit();
    } catch (...) {
        if (writeDepth_ > 0) --writeDepth_;
        rollback();
        throw;
    }
}

void DatabaseQueue::runGroup(const std::shared_ptr<WriteGroup>& group) {
    std::vector<DetachedWrite> writes;
    {
        std::lock_guard lock(groupMutex_);
        if (openGroup_ == group) openGroup_.reset();
        writes = std::move(group->writes);
    }
    if (writes.size() == 1) {
        try {
            runWrite(writes.front().job);
        } catch (...) {
            report(writes.front(), std::current_exception());
        }
        return;
    }
    runGroupTogether(writes);
}

// One transaction for the whole group, a savepoint for each job. A job whose failure ended the
// transaction itself (SQLite rolls back on some I/O and memory errors) took the others' changes
// with it: those run again in a new transaction, against the same state they first saw.
void DatabaseQueue::runGroupTogether(std::vector<DetachedWrite>& writes) {
    Database& db = *database_;
    std::vector<size_t> pending(writes.size());
    for (size_t i = 0; i < pending.size(); ++i) pending[i] = i;
    std::vector<std::exception_ptr> errors(writes.size());
    for (;;) {
        try {
            begin();
        } catch (...) {
            const auto error = std::current_exception();
            for (size_t i : pending) errors[i] = error;
            break;
        }
        ++writeDepth_;
        std::vector<size_t> done;
        std::optional<size_t> lost;
        for (size_t k = 0; k < pending.size(); ++k) {
            const size_t i = pending[k];
            try {
                db.cached("SAVEPOINT velto_job").execute();
                writes[i].job(db);
                db.resetActiveStatements();
                db.cached("RELEASE SAVEPOINT velto_job").execute();
                done.push_back(i);
            } catch (...) {
                errors[i] = std::current_exception();
                db.resetActiveStatements();
                bool undone = false;
                if (db.isInTransaction()) {
                    try {
                        db.cached("ROLLBACK TO SAVEPOINT velto_job").execute();
                        db.cached("RELEASE SAVEPOINT velto_job").execute();
                        undone = true;
                    } catch (...) {
                    }
                }
                if (!undone) {
                    lost = k;
                    break;
                }
            }
        }
        --writeDepth_;
        if (lost) {
            rollback();
            std::vector<size_t> again = std::move(done);
            again.insert(again.end(), pending.begin() + std::ptrdiff_t(*lost) + 1, pending.end());
            pending = std::move(again);
            if (pending.empty()) break;
            continue;
        }
        try {
            commit();
        } catch (...) {
            // A check that waits for the commit (a deferred foreign key) or the disk refused the
            // group: each job is tried alone, so only the one at fault fails.
            for (size_t i : done) {
                try {
                    runWrite(writes[i].job);
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            }
        }
        break;
    }
    for (size_t i = 0; i < writes.size(); ++i)
        if (errors[i]) report(writes[i], errors[i]);
}

}  // namespace velto::store
