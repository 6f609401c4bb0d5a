#pragma once
// The serial database queue: the one connection to a database file, used by one job at a time in
// the order jobs are handed in, through a velto::core::SerialQueue. A blocking read or write
// handed to an idle queue runs on the caller's thread (it waits anyway); everything else runs on
// the worker.
//
//  read(job) / write(job)            block the caller until the job has run on the queue;
//  readAsync(job) / writeAsync(job)  return a QCoro task that resumes on the caller's thread.
//
// A write runs its job in one transaction, committed when the job returns and rolled back when it
// throws; a read cannot change the database. After each committed write that changed anything,
// the transaction observers run on the queue with the set of changed tables (rows deleted by
// cascades and full-text index entries included). observe() builds on that: it runs a fetch on
// the queue at once and again after each commit that touched a table it reads, and hands each
// result to a receiver object on its own thread. Commits arriving before a pending fetch has run
// are served by that one fetch.
//
// Detached writes are committed in groups: those handed in while the queue is busy, with nothing
// else queued between them, run one after another in one transaction, each inside its own
// savepoint, so a failing job rolls back only its own changes and the others still commit. A
// group runs where its first job was queued, so every job keeps its place among the queue's other
// jobs, and the observers hear of the group's commit once.

#include "core/SerialQueue.h"
#include "store/Database.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <qcoro/qcorotask.h>

namespace velto::store {

struct DatabaseConfiguration {
    bool foreignKeys = true;
    // Runs on the connection right after it opens, before anything else uses it.
    std::function<void(Database&)> prepare;
};

class DatabaseQueue;

// Keeps an observation alive; destroying it stops the observation.
class ObservationHandle {
public:
    virtual ~ObservationHandle() = default;
    virtual void cancel() = 0;
};

class DatabaseQueue {
public:
    // Opens the file on a new queue labelled "velto.database"; throws DatabaseError.
    DatabaseQueue(const QString& path, DatabaseConfiguration configuration = {},
                  QString label = QStringLiteral("velto.database"));
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    [[nodiscard]] const QString& path() const { return path_; }
    // Jobs handed straight to the serial queue keep their place: no later detached write joins a
    // group queued before them.
    [[nodiscard]] core::SerialQueue& serialQueue() {
        closeGroup();
        return queue_;
    }

    // The jobs' own types reach only the hand-over of their results (handOver): the transaction
    // and the waiting are the same code for every job (readRun, writeRun).
    template <class F>
    auto read(F&& job) -> std::invoke_result_t<F, Database&> {
        return handOver(job, &DatabaseQueue::readRun);
    }

    template <class F>
    auto write(F&& job) -> std::invoke_result_t<F, Database&> {
        return handOver(job, &DatabaseQueue::writeRun);
    }

    template <class F>
    auto readAsync(F job) -> QCoro::Task<std::invoke_result_t<F, Database&>> {
        using R = std::invoke_result_t<F, Database&>;
        closeGroup();
        return queue_.run(
            [this, job = std::move(job)]() mutable -> R { return handOver(job, &DatabaseQueue::runRead); });
    }

    template <class F>
    auto writeAsync(F job) -> QCoro::Task<std::invoke_result_t<F, Database&>> {
        using R = std::invoke_result_t<F, Database&>;
        closeGroup();
        return queue_.run(
            [this, job = std::move(job)]() mutable -> R { return handOver(job, &DatabaseQueue::runWrite); });
    }

    // Hands a write to the queue without waiting; a failure goes to onError (on the queue), or is
    // dropped. The job may be committed together with detached writes handed in next to it (see
    // above); its own failure never undoes theirs. When the group's commit fails, each job is tried
    // again in a transaction of its own.
    void writeDetached(std::function<void(Database&)> job,
                       std::function<void(const std::exception&)> onError = {});

    // Transaction observers run on the queue after every commit that changed a table.
    using TransactionObserver = std::function<void(const TableSet&)>;
    int addTransactionObserver(TransactionObserver observer);
    // The same with the keys of the changed rows (Database::trackRowKeys); removed the same way.
    using ChangeObserver = std::function<void(const ChangeSet&)>;
    int addChangeObserver(ChangeObserver observer);
    void removeTransactionObserver(int id);

    // Observes a value: fetch runs on the queue now and after each commit touching `tables`; each
    // result (or error) is handed to the calling thread (which must run an event loop and be the
    // receiver's), in order. Ends with the handle or the receiver.
    template <class T>
    std::shared_ptr<ObservationHandle> observe(TableSet tables, std::function<T(Database&)> fetch, QObject* receiver,
                                               std::function<void(T)> onValue,
                                               std::function<void(const std::exception_ptr&)> onError = {});

    // The same for a value that can be brought up to date from the changes alone: `fetch` builds it
    // the first time (and after a failure); after that `update` is given the last value and the
    // changes of the commits since (merged), brings the value up to date and answers whether it
    // changed. An unchanged value is not handed over again.
    template <class T>
    std::shared_ptr<ObservationHandle> observeChanges(TableSet tables, std::function<T(Database&)> fetch,
                                                      std::function<bool(Database&, T&, const ChangeSet&)> update,
                                                      QObject* receiver, std::function<void(T)> onValue,
                                                      std::function<void(const std::exception_ptr&)> onError = {});

    // Waits until every job handed in so far has run.
    void drain() { queue_.drain(); }

private:
    struct DetachedWrite {
        std::function<void(Database&)> job;
        std::function<void(const std::exception&)> onError;
    };
    struct WriteGroup {
        std::vector<DetachedWrite> writes;
    };
    // Ends the group detached writes are joining, so that what is queued next runs after it.
    void closeGroup();
    void runGroup(const std::shared_ptr<WriteGroup>& group);
    void runGroupTogether(std::vector<DetachedWrite>& writes);
    static void report(const DetachedWrite& write, const std::exception_ptr& error) noexcept;

    // Blocking: closes the open group and waits on the queue.
    void readRun(core::FunctionRef<void(Database&)> job);
    void writeRun(core::FunctionRef<void(Database&)> job);
    // On the queue: a read without write access, a write in its transaction (joining a running one).
    void runRead(core::FunctionRef<void(Database&)> job);
    void runWrite(core::FunctionRef<void(Database&)> job);
    using Runner = void (DatabaseQueue::*)(core::FunctionRef<void(Database&)>);
    // Runs the job through one of the four above and hands back what it returned.
    template <class F>
    auto handOver(F& job, Runner run) -> std::invoke_result_t<F, Database&>;
    void begin();
    void commit();
    void rollback() noexcept;
    void notify(const ChangeSet& changes);

    QString path_;
    core::SerialQueue queue_;
    std::unique_ptr<Database> database_;
    std::mutex observersMutex_;
    std::vector<std::pair<int, ChangeObserver>> observers_;
    int nextObserverId_ = 1;
    int writeDepth_ = 0;
    std::mutex groupMutex_;
    std::shared_ptr<WriteGroup> openGroup_;  // queued, not started, nothing queued after it
};

template <class F>
auto DatabaseQueue::handOver(F& job, Runner run) -> std::invoke_result_t<F, Database&> {
    using R = std::invoke_result_t<F, Database&>;
    if constexpr (std::is_void_v<R>) {
        (this->*run)(job);
    } else {
        velto::core::detail::JobResult<R> result;
        (this->*run)([&](Database& db) { result.set(job(db)); });
        return result.take();
    }
}

namespace detail {
template <class T>
class Observation final : public ObservationHandle, public std::enable_shared_from_this<Observation<T>> {
public:
    Observation(TableSet tables, std::function<T(Database&)> fetch, QObject* receiver, std::function<void(T)> onValue,
                std::function<void(const std::exception_ptr&)> onError)
        : tables_(std::move(tables)),
          fetch_(std::move(fetch)),
          receiver_(receiver),
          context_(velto::core::detail::resumeContext()),
          onValue_(std::move(onValue)),
          onError_(std::move(onError)) {}

    ~Observation() override { cancel(); }

    void start(DatabaseQueue& queue, std::function<void()> unregister) {
        queue_ = &queue;
        unregister_ = std::move(unregister);
        schedule();
    }

    void setUpdate(std::function<bool(Database&, T&, const ChangeSet&)> update) { update_ = std::move(update); }

    bool concerns(const TableSet& changed) const {
        for (const auto& t : changed)
            if (tables_.contains(t)) return true;
        return false;
    }

    // Queues one fetch unless one is waiting already; the changes wait with it.
    void schedule(const ChangeSet* changes = nullptr) {
        if (cancelled_.load()) return;
        if (update_ && changes) {
            std::lock_guard lock(changesMutex_);
            changes_.merge(*changes);
        }
        if (pending_.exchange(true)) return;
        std::weak_ptr<Observation> weak = this->shared_from_this();
        queue_->serialQueue().async([weak] {
            auto self = weak.lock();
            if (!self || self->cancelled_.load()) return;
            self->pending_.store(false);
            self->runFetch();
        });
    }

    void cancel() override {
        if (cancelled_.exchange(true)) return;
        if (unregister_) unregister_();
    }

private:
    void runFetch() {
        std::weak_ptr<Observation> weak = this->shared_from_this();
        try {
            std::shared_ptr<T> value;
            if (update_) {
                ChangeSet changes;
                {
                    std::lock_guard lock(changesMutex_);
                    changes = std::exchange(changes_, ChangeSet{});
                }
                if (last_) {
                    const bool changed = queue_->read([&](Database& db) { return update_(db, *last_, changes); });
                    if (!changed) return;
                } else {
                    last_ = queue_->read(fetch_);
                }
                value = std::make_shared<T>(*last_);
            } else {
                value = std::make_shared<T>(queue_->read(fetch_));
            }
            deliver([weak, value] {
                if (auto self = weak.lock(); self && !self->cancelled_.load() && self->onValue_)
                    self->onValue_(std::move(*value));
            });
        } catch (...) {
            last_.reset();  // the next fetch starts afresh
            auto error = std::current_exception();
            deliver([weak, error] {
                if (auto self = weak.lock(); self && !self->cancelled_.load() && self->onError_) self->onError_(error);
            });
        }
    }

    // Posts to the receiving thread's own long-lived context; the receiver itself is only looked at
    // there, so its destruction on that thread can never race with the post.
    void deliver(std::function<void()> call) {
        QMetaObject::invokeMethod(
            context_,
            [receiver = receiver_, call = std::move(call)] {
                if (receiver) call();
            },
            Qt::QueuedConnection);
    }

    TableSet tables_;
    std::function<T(Database&)> fetch_;
    QPointer<QObject> receiver_;
    QObject* context_;  // lives as long as the receiving thread
    std::function<void(T)> onValue_;
    std::function<void(const std::exception_ptr&)> onError_;
    DatabaseQueue* queue_ = nullptr;
    std::function<void()> unregister_;
    std::function<bool(Database&, T&, const ChangeSet&)> update_;
    std::optional<T> last_;  // touched on the queue only
    std::mutex changesMutex_;
    ChangeSet changes_;  // of the commits since the last fetch
    std::atomic<bool> pending_{false};
    std::atomic<bool> cancelled_{false};
};
}  // namespace detail

template <class T>
std::shared_ptr<ObservationHandle> DatabaseQueue::observe(TableSet tables, std::function<T(Database&)> fetch,
                                                          QObject* receiver, std::function<void(T)> onValue,
                                                          std::function<void(const std::exception_ptr&)> onError) {
    auto observation = std::make_shared<detail::Observation<T>>(std::move(tables), std::move(fetch), receiver,
                                                                std::move(onValue), std::move(onError));
    std::weak_ptr<detail::Observation<T>> weak = observation;
    const int id = addTransactionObserver([weak](const TableSet& changed) {
        if (auto o = weak.lock(); o && o->concerns(changed)) o->schedule();
    });
    observation->start(*this, [this, id] { removeTransactionObserver(id); });
    return observation;
}

template <class T>
std::shared_ptr<ObservationHandle> DatabaseQueue::observeChanges(
    TableSet tables, std::function<T(Database&)> fetch, std::function<bool(Database&, T&, const ChangeSet&)> update,
    QObject* receiver, std::function<void(T)> onValue, std::function<void(const std::exception_ptr&)> onError) {
    auto observation = std::make_shared<detail::Observation<T>>(std::move(tables), std::move(fetch), receiver,
                                                                std::move(onValue), std::move(onError));
    observation->setUpdate(std::move(update));
    std::weak_ptr<detail::Observation<T>> weak = observation;
    const int id = addChangeObserver([weak](const ChangeSet& changed) {
        if (auto o = weak.lock(); o && o->concerns(changed.tables)) o->schedule(&changed);
    });
    observation->start(*this, [this, id] { removeTransactionObserver(id); });
    return observation;
}

}  // namespace velto::store
