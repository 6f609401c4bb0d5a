#include "store/DatabaseQueue.h"

namespace velto::store {

DatabaseQueue::DatabaseQueue(const QString& path, DatabaseConfiguration configuration, QString label)
    : path_(path), queue_(std::move(label)) {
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
    database_->execute("BEGIN IMMEDIATE TRANSACTION");
}

void DatabaseQueue::commit() {
    try {
        database_->execute("COMMIT TRANSACTION");
    } catch (...) {
        rollback();
        throw;
    }
    auto changed = database_->takeChangedTables();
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

void DatabaseQueue::notify(const TableSet& tables) {
    std::vector<TransactionObserver> observers;
    {
        std::lock_guard lock(observersMutex_);
        observers.reserve(observers_.size());
        for (const auto& [id, observer] : observers_) observers.push_back(observer);
    }
    for (const auto& observer : observers) observer(tables);
}

int DatabaseQueue::addTransactionObserver(TransactionObserver observer) {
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
    queue_.async([this, job = std::move(job), onError = std::move(onError)]() mutable {
        try {
            runWrite(job);
        } catch (const std::exception& e) {
            if (onError) onError(e);
        } catch (...) {
        }
    });
}

}  // namespace velto::store
