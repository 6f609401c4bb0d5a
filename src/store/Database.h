#pragma once
// One SQLite connection as the jobs of a DatabaseQueue see it: statements with typed arguments,
// typed row decoding, a statement cache, and the record of which tables the current transaction
// changed (row changes through the update hook, so cascade deletes and the full-text shadow tables
// count; whole-table deletes through the statements' write targets).
//
// Conversions: text as TEXT (UTF-8), integers as INTEGER, 64-bit floats as REAL, booleans as 0/1,
// dates as "yyyy-MM-dd HH:mm:ss.SSS" UTC text, std::optional as NULL when empty.

#include "store/DatabaseError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace SQLite {
class Database;
}

namespace velto::store {

class Database;
class Statement;

// Argument binding, one overload per stored type.
void bindValue(sqlite3_stmt* stmt, int index, std::nullptr_t);
void bindValue(sqlite3_stmt* stmt, int index, bool value);
void bindValue(sqlite3_stmt* stmt, int index, int value);
void bindValue(sqlite3_stmt* stmt, int index, long value);
void bindValue(sqlite3_stmt* stmt, int index, long long value);
void bindValue(sqlite3_stmt* stmt, int index, double value);
void bindValue(sqlite3_stmt* stmt, int index, std::string_view value);
inline void bindValue(sqlite3_stmt* stmt, int index, const std::string& value) {
    bindValue(stmt, index, std::string_view(value));
}
inline void bindValue(sqlite3_stmt* stmt, int index, const char* value) {
    bindValue(stmt, index, std::string_view(value));
}
void bindValue(sqlite3_stmt* stmt, int index, const QString& value);
void bindValue(sqlite3_stmt* stmt, int index, const QDateTime& value);
template <class T>
void bindValue(sqlite3_stmt* stmt, int index, const std::optional<T>& value) {
    if (value)
        bindValue(stmt, index, *value);
    else
        bindValue(stmt, index, nullptr);
}

// A value that a statement argument can hold, for argument lists built at run time.
class Argument {
public:
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Argument>)
    Argument(T value) : bind_([v = std::move(value)](sqlite3_stmt* s, int i) { bindValue(s, i, v); }) {}
    Argument(const char* value) : Argument(std::string(value)) {}
    void bind(sqlite3_stmt* stmt, int index) const { bind_(stmt, index); }

private:
    std::function<void(sqlite3_stmt*, int)> bind_;
};
using Arguments = std::vector<Argument>;

// Column decoding: throws RowDecodingError on NULL (for non-optional types) or on a value of
// another type.
template <class T>
struct ColumnDecoder;

// The current row of a statement.
class Row {
public:
    explicit Row(const Statement& statement) : statement_(statement) {}

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] std::optional<int> indexOf(std::string_view column) const;
    [[nodiscard]] bool isNull(int index) const;

    template <class T>
    [[nodiscard]] T get(int index) const {
        return ColumnDecoder<T>::decode(*this, index);
    }
    // By column name; a missing column fails.
    template <class T>
    [[nodiscard]] T get(std::string_view column) const {
        return get<T>(requireIndex(column));
    }

    [[nodiscard]] sqlite3_stmt* handle() const;
    [[nodiscard]] std::string columnDescription(int index) const;
    [[nodiscard]] const std::string& sql() const;

private:
    int requireIndex(std::string_view column) const;
    const Statement& statement_;
};

template <class T>
concept DecodableRecord = requires(const Row& row) {
    { T::decode(row) } -> std::same_as<T>;
};

class Statement {
public:
    Statement(Database& database, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    // Resets the statement and binds the arguments to ?1, ?2 …
    template <class... A>
    Statement& bind(const A&... args) {
        reset();
        int index = 1;
        (bindValue(stmt_, index++, args), ...);
        return *this;
    }
    Statement& bindArguments(const Arguments& args);

    // Advances; true when a row is available.
    bool step();
    // Runs to completion.
    void execute();
    void reset();

    [[nodiscard]] Row row() const { return Row(*this); }
    [[nodiscard]] sqlite3_stmt* handle() const { return stmt_; }
    [[nodiscard]] const std::string& sql() const { return sql_; }
    [[nodiscard]] int columnCount() const { return sqlite3_column_count(stmt_); }
    [[nodiscard]] std::optional<int> indexOf(std::string_view column) const;
    [[nodiscard]] bool isReadOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }

    // Every row decoded as T: a record type (T::decode(row)) or a single column value.
    template <class T>
    std::vector<T> fetchAll() {
        std::vector<T> out;
        while (step()) out.push_back(decodeRow<T>());
        return out;
    }
    template <class T>
    std::optional<T> fetchOne() {
        std::optional<T> out;
        if (step()) out.emplace(decodeRow<T>());
        reset();
        return out;
    }

private:
    template <class T>
    T decodeRow() {
        if constexpr (DecodableRecord<T>)
            return T::decode(row());
        else
            return row().template get<T>(0);
    }
    void finishedRun();

    Database* database_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    std::vector<std::string> deleteTargets_;  // tables a DELETE of this statement may empty
    mutable std::vector<std::string> columnNames_;
    bool started_ = false;
    uint64_t rowEventsAtStart_ = 0;
};

// The tables changed by one committed transaction.
using TableSet = std::set<std::string, std::less<>>;

// What one committed transaction changed: its tables, and for each table whose rows are tracked by
// a key column (Database::trackRowKeys) the keys of the rows it changed, old and new values both.
// A table whose keys are not known (more rows than are kept, or a change that bypassed the row
// hooks, such as a whole-table delete) maps to none.
struct ChangeSet {
    TableSet tables;
    std::map<std::string, std::optional<std::set<QString>>, std::less<>> rowKeys;

    // Adds another transaction's changes.
    void merge(const ChangeSet& other);
    [[nodiscard]] bool empty() const { return tables.empty(); }
};

class Database {
public:
    // Opens (creating when missing) the file at the path. Errors are thrown as DatabaseError.
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] sqlite3* handle() const { return handle_; }
    [[nodiscard]] const QString& path() const { return path_; }

    // Runs SQL text of one or more statements, without arguments.
    void execute(std::string_view sql);
    // Runs one statement with arguments.
    template <class... A>
    void execute(std::string_view sql, const A&... args) {
        cached(sql).bind(args...).execute();
    }
    void executeArguments(std::string_view sql, const Arguments& args) { cached(sql).bindArguments(args).execute(); }

    // A prepared statement kept for the life of the connection, keyed by its text.
    Statement& cached(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(*this, sql); }

    template <class T, class... A>
    std::vector<T> fetchAll(std::string_view sql, const A&... args) {
        Statement& s = cached(sql).bind(args...);
        auto rows = s.template fetchAll<T>();
        return rows;
    }
    template <class T>
    std::vector<T> fetchAllArguments(std::string_view sql, const Arguments& args) {
        return cached(sql).bindArguments(args).template fetchAll<T>();
    }
    template <class T, class... A>
    std::optional<T> fetchOne(std::string_view sql, const A&... args) {
        return cached(sql).bind(args...).template fetchOne<T>();
    }
    template <class T>
    std::optional<T> fetchOneArguments(std::string_view sql, const Arguments& args) {
        return cached(sql).bindArguments(args).template fetchOne<T>();
    }

    // Rows changed by the last INSERT, UPDATE or DELETE.
    [[nodiscard]] int64_t changes() const { return sqlite3_changes64(handle_); }
    [[nodiscard]] int64_t lastInsertRowId() const { return sqlite3_last_insert_rowid(handle_); }
    [[nodiscard]] bool isInTransaction() const { return sqlite3_get_autocommit(handle_) == 0; }
    bool tableExists(std::string_view name);

    // While set, statements that would write fail with SQLITE_READONLY (the queue's read accesses).
    void setReadOnlyAccess(bool readOnly);
    [[nodiscard]] bool isReadOnlyAccess() const { return readOnlyAccess_; }

    // Change tracking: the tables changed since the last take, full-text shadow tables reported
    // under their virtual table's name.
    TableSet takeChangedTables();
    // The same, with the keys of the changed rows of the tracked tables.
    ChangeSet takeChanges();
    void discardChangedTables();
    // Keeps, for every row of `table` that a transaction inserts, updates or deletes, the text of
    // its `column` (before and after the change). At most `limit` keys per transaction and table;
    // beyond that the table's keys count as unknown. Calling it again for a table changes nothing.
    void trackRowKeys(std::string_view table, std::string_view column, size_t limit = 64);
    // Reloads the names of the virtual tables (call after the schema changes).
    void refreshVirtualTables();

    // Resets the statements a job left part-way through, so no read stays open between jobs.
    void resetActiveStatements();

    // Throws the connection's current error as DatabaseError.
    [[noreturn]] void fail(int code, std::string_view sql = {}) const;

private:
    friend class Statement;
    static void updateHook(void* self, int operation, const char* database, const char* table, sqlite3_int64 rowid);
    static void preupdateHook(void* self, sqlite3* db, int operation, const char* database, const char* table,
                              sqlite3_int64 oldRowid, sqlite3_int64 newRowid);
    static int authorizer(void* self, int action, const char* a, const char* b, const char* c, const char* d);
    void noteChanged(const char* table);
    void noteChanged(const std::string& table) { noteChanged(table.c_str()); }
    // A change of the whole table, past the row hooks: its row keys are unknown.
    void noteTableWide(const std::string& table);

    struct TrackedTable {
        std::string name;
        int column = 0;
        size_t limit = 64;
        std::set<QString> keys;
        bool overflow = false;      // keys unknown for this transaction
        bool sawPreupdate = false;  // the row hook saw the row the update hook reports
    };
    TrackedTable* trackedTable(const char* name);

    QString path_;
    std::unique_ptr<SQLite::Database> connection_;
    sqlite3* handle_ = nullptr;
    bool readOnlyAccess_ = false;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
    std::vector<std::string> changedTables_;  // small; linear search beats hashing here
    std::vector<TrackedTable> trackedTables_;
    uint64_t rowEvents_ = 0;  // rows the row hook has seen on this connection
    std::vector<std::string> preparingDeletes_;
    bool sawWrite_ = false;
    std::vector<std::string> virtualTables_;
    std::vector<Statement*> active_;
};

// Column decoders.

template <>
struct ColumnDecoder<int64_t> {
    static int64_t decode(const Row& row, int index);
};
template <>
struct ColumnDecoder<int> {
    static int decode(const Row& row, int index);
};
template <>
struct ColumnDecoder<double> {
    static double decode(const Row& row, int index);
};
template <>
struct ColumnDecoder<bool> {
    static bool decode(const Row& row, int index);
};
template <>
struct ColumnDecoder<std::string> {
    static std::string decode(const Row& row, int index);
};
template <>
struct ColumnDecoder<QString> {
    static QString decode(const Row& row, int index);
};
template <>
struct ColumnDecoder<QDateTime> {
    static QDateTime decode(const Row& row, int index);
};
template <class T>
struct ColumnDecoder<std::optional<T>> {
    static std::optional<T> decode(const Row& row, int index) {
        if (row.isNull(index)) return std::nullopt;
        return ColumnDecoder<T>::decode(row, index);
    }
};

}  // namespace velto::store
