#include "store/Database.h"

#include "core/Dates.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <algorithm>
#include <cstring>

// The row hook that sees a change before it is made, with the old and new values. Debian's SQLite
// is built with it; its header declares it only when the build defines the option, so the
// declarations are given here as the header has them.
extern "C" {
void* sqlite3_preupdate_hook(sqlite3* db,
                             void (*xPreUpdate)(void* pCtx, sqlite3* db, int op, char const* zDb, char const* zName,
                                                sqlite3_int64 iKey1, sqlite3_int64 iKey2),
                             void*);
int sqlite3_preupdate_old(sqlite3*, int, sqlite3_value**);
int sqlite3_preupdate_new(sqlite3*, int, sqlite3_value**);
}

namespace velto::store {

// Binding

namespace {
void check(sqlite3_stmt* stmt, int rc) {
    if (rc != SQLITE_OK) {
        sqlite3* db = sqlite3_db_handle(stmt);
        throw DatabaseError(sqlite3_extended_errcode(db), sqlite3_errmsg(db), sqlite3_sql(stmt));
    }
}
}  // namespace

void bindValue(sqlite3_stmt* stmt, int index, std::nullptr_t) { check(stmt, sqlite3_bind_null(stmt, index)); }
void bindValue(sqlite3_stmt* stmt, int index, bool value) { check(stmt, sqlite3_bind_int(stmt, index, value ? 1 : 0)); }
void bindValue(sqlite3_stmt* stmt, int index, int value) { check(stmt, sqlite3_bind_int(stmt, index, value)); }
void bindValue(sqlite3_stmt* stmt, int index, long value) { check(stmt, sqlite3_bind_int64(stmt, index, value)); }
void bindValue(sqlite3_stmt* stmt, int index, long long value) {
    check(stmt, sqlite3_bind_int64(stmt, index, value));
}
void bindValue(sqlite3_stmt* stmt, int index, double value) { check(stmt, sqlite3_bind_double(stmt, index, value)); }
void bindValue(sqlite3_stmt* stmt, int index, std::string_view value) {
    check(stmt, sqlite3_bind_text64(stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}
void bindValue(sqlite3_stmt* stmt, int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    check(stmt, sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                    SQLITE_UTF8));
}
void bindValue(sqlite3_stmt* stmt, int index, const QDateTime& value) {
    bindValue(stmt, index, core::dates::formatDatabaseDate(value));
}

// Row

int Row::columnCount() const { return statement_.columnCount(); }
std::optional<int> Row::indexOf(std::string_view column) const { return statement_.indexOf(column); }
bool Row::isNull(int index) const { return sqlite3_column_type(statement_.handle(), index) == SQLITE_NULL; }
sqlite3_stmt* Row::handle() const { return statement_.handle(); }
const std::string& Row::sql() const { return statement_.sql(); }

std::string Row::columnDescription(int index) const {
    const char* name = sqlite3_column_name(statement_.handle(), index);
    return name ? std::string("column \"") + name + "\"" : "column " + std::to_string(index);
}

int Row::requireIndex(std::string_view column) const {
    auto index = indexOf(column);
    if (!index) throw RowDecodingError("no column \"" + std::string(column) + "\" in row", sql());
    return *index;
}

namespace {
[[noreturn]] void mismatch(const Row& row, int index, const char* wanted) {
    const int type = sqlite3_column_type(row.handle(), index);
    const char* found = type == SQLITE_NULL      ? "NULL"
                        : type == SQLITE_INTEGER ? "an integer"
                        : type == SQLITE_FLOAT   ? "a real"
                        : type == SQLITE_TEXT    ? "text"
                                                 : "a blob";
    throw RowDecodingError(row.columnDescription(index) + " holds " + found + ", not " + wanted, row.sql());
}
}  // namespace

int64_t ColumnDecoder<int64_t>::decode(const Row& row, int index) {
    sqlite3_stmt* s = row.handle();
    switch (sqlite3_column_type(s, index)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(s, index);
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(s, index);
            if (d == double(int64_t(d))) return int64_t(d);
            break;
        }
        default: break;
    }
    mismatch(row, index, "an integer");
}

int ColumnDecoder<int>::decode(const Row& row, int index) {
    const int64_t v = ColumnDecoder<int64_t>::decode(row, index);
    if (v < INT32_MIN || v > INT32_MAX) mismatch(row, index, "a 32-bit integer");
    return int(v);
}

double ColumnDecoder<double>::decode(const Row& row, int index) {
    sqlite3_stmt* s = row.handle();
    const int type = sqlite3_column_type(s, index);
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) return sqlite3_column_double(s, index);
    mismatch(row, index, "a number");
}

bool ColumnDecoder<bool>::decode(const Row& row, int index) { return ColumnDecoder<int64_t>::decode(row, index) != 0; }

std::string ColumnDecoder<std::string>::decode(const Row& row, int index) {
    sqlite3_stmt* s = row.handle();
    const int type = sqlite3_column_type(s, index);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) mismatch(row, index, "text");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
    return std::string(text ? text : "", size_t(sqlite3_column_bytes(s, index)));
}

QString ColumnDecoder<QString>::decode(const Row& row, int index) {
    sqlite3_stmt* s = row.handle();
    const int type = sqlite3_column_type(s, index);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) mismatch(row, index, "text");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(s, index));
}

QDateTime ColumnDecoder<QDateTime>::decode(const Row& row, int index) {
    sqlite3_stmt* s = row.handle();
    if (sqlite3_column_type(s, index) != SQLITE_TEXT) mismatch(row, index, "a date");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
    auto date = core::dates::parseDatabaseDate(std::string_view(text, size_t(sqlite3_column_bytes(s, index))));
    if (!date)
        throw RowDecodingError(row.columnDescription(index) + " holds \"" + text + "\", not a date", row.sql());
    return *date;
}

// Statement

Statement::Statement(Database& database, std::string_view sql) : database_(&database), sql_(sql) {
    database.preparingDeletes_.clear();
    database.sawWrite_ = false;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(database.handle_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, &tail);
    deleteTargets_ = std::move(database.preparingDeletes_);
    database.preparingDeletes_.clear();
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        database.fail(rc, sql);
    }
    if (!stmt_) throw DatabaseError(SQLITE_MISUSE, "no statement in SQL text", sql_);
    // Anything but whitespace or comments after the statement is a second statement.
    if (tail) {
        std::string_view rest(tail, size_t(sql.data() + sql.size() - tail));
        const auto first = rest.find_first_not_of(" \t\r\n;");
        if (first != std::string_view::npos) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw DatabaseError(SQLITE_MISUSE, "more than one statement given to a statement", std::string(sql));
        }
    }
}

Statement::~Statement() {
    if (!stmt_) return;
    if (started_) std::erase(database_->active_, this);
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : database_(other.database_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      sql_(std::move(other.sql_)),
      deleteTargets_(std::move(other.deleteTargets_)),
      columnNames_(std::move(other.columnNames_)),
      started_(std::exchange(other.started_, false)),
      rowEventsAtStart_(other.rowEventsAtStart_) {
    if (started_) std::replace(database_->active_.begin(), database_->active_.end(), &other, this);
}

Statement& Statement::bindArguments(const Arguments& args) {
    reset();
    int index = 1;
    for (const auto& arg : args) arg.bind(stmt_, index++);
    return *this;
}

void Statement::reset() {
    if (started_) {
        started_ = false;
        std::erase(database_->active_, this);
    }
    sqlite3_reset(stmt_);
}

bool Statement::step() {
    if (!started_) {
        started_ = true;
        rowEventsAtStart_ = database_->rowEvents_;
        database_->active_.push_back(this);
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        finishedRun();
        return false;
    }
    // The statement's own error, then back to a reusable state.
    const int code = sqlite3_extended_errcode(database_->handle_);
    std::string message = sqlite3_errmsg(database_->handle_);
    reset();
    throw DatabaseError(code ? code : rc, message, sql_);
}

void Statement::finishedRun() {
    // A DELETE without a condition may empty a table without calling the update hook.
    // When the row hook saw none of its rows, the table was emptied at once.
    if (!deleteTargets_.empty() && sqlite3_changes64(database_->handle_) > 0) {
        const bool rowByRow = database_->rowEvents_ != rowEventsAtStart_;
        for (const auto& table : deleteTargets_)
            rowByRow ? database_->noteChanged(table) : database_->noteTableWide(table);
    }
    if (started_) {
        started_ = false;
        std::erase(database_->active_, this);
    }
}

void Statement::execute() {
    while (step()) {
    }
}

std::optional<int> Statement::indexOf(std::string_view column) const {
    if (columnNames_.empty()) {
        const int n = columnCount();
        columnNames_.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt_, i);
            columnNames_.emplace_back(name ? name : "");
        }
    }
    for (size_t i = 0; i < columnNames_.size(); ++i)
        if (columnNames_[i] == column) return int(i);
    // Column names compare case-insensitively in SQL.
    for (size_t i = 0; i < columnNames_.size(); ++i)
        if (columnNames_[i].size() == column.size() &&
            sqlite3_strnicmp(columnNames_[i].data(), column.data(), int(column.size())) == 0)
            return int(i);
    return std::nullopt;
}

// Database

Database::Database(const QString& path) : path_(path) {
    try {
        connection_ = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const SQLite::Exception& e) {
        throw DatabaseError(e.getExtendedErrorCode(), e.what());
    }
    handle_ = connection_->getHandle();
    sqlite3_extended_result_codes(handle_, 1);
    sqlite3_update_hook(handle_, &Database::updateHook, this);
    sqlite3_preupdate_hook(handle_, &Database::preupdateHook, this);
    sqlite3_set_authorizer(handle_, &Database::authorizer, this);
}

Database::~Database() {
    cache_.clear();
    active_.clear();
    if (handle_) {
        sqlite3_update_hook(handle_, nullptr, nullptr);
        sqlite3_preupdate_hook(handle_, nullptr, nullptr);
        sqlite3_set_authorizer(handle_, nullptr, nullptr);
    }
    connection_.reset();
}

void Database::fail(int code, std::string_view sql) const {
    const int extended = sqlite3_extended_errcode(handle_);
    throw DatabaseError(extended ? extended : code, sqlite3_errmsg(handle_), std::string(sql));
}

void Database::execute(std::string_view sql) {
    const char* begin = sql.data();
    const char* end = sql.data() + sql.size();
    while (begin < end) {
        preparingDeletes_.clear();
        sawWrite_ = false;
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(handle_, begin, int(end - begin), &raw, &tail);
        if (rc != SQLITE_OK) fail(rc, std::string_view(begin, size_t(end - begin)));
        if (!raw) break;  // only whitespace or comments remain
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        const std::string text(begin, size_t(tail - begin));
        const auto deletes = std::move(preparingDeletes_);
        preparingDeletes_.clear();
        const uint64_t rowEventsAtStart = rowEvents_;
        int step;
        while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (step != SQLITE_DONE) fail(step, text);
        if (!deletes.empty() && sqlite3_changes64(handle_) > 0)
            for (const auto& table : deletes) rowEvents_ != rowEventsAtStart ? noteChanged(table) : noteTableWide(table);
        begin = tail;
    }
}

Statement& Database::cached(std::string_view sql) {
    auto it = cache_.find(std::string(sql));
    if (it != cache_.end()) return *it->second;
    auto statement = std::make_unique<Statement>(*this, sql);
    Statement& ref = *statement;
    cache_.emplace(std::string(sql), std::move(statement));
    return ref;
}

bool Database::tableExists(std::string_view name) {
    return fetchOne<int64_t>("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?",
                             name)
        .has_value();
}

void Database::resetActiveStatements() {
    while (!active_.empty()) active_.back()->reset();
}

void Database::noteChanged(const char* table) {
    for (const auto& t : changedTables_)
        if (std::strcmp(t.c_str(), table) == 0) return;
    changedTables_.emplace_back(table);
}

TableSet Database::takeChangedTables() {
    TableSet tables;
    for (auto& name : changedTables_) {
        std::string reported = std::move(name);
        // Full-text shadow tables ("search_index_data", …) count as their virtual table.
        for (const auto& vt : virtualTables_)
            if (reported.size() > vt.size() && reported.compare(0, vt.size(), vt) == 0 && reported[vt.size()] == '_')
                reported = vt;
        tables.insert(std::move(reported));
    }
    changedTables_.clear();
    return tables;
}

ChangeSet Database::takeChanges() {
    ChangeSet changes;
    changes.tables = takeChangedTables();
    for (auto& tracked : trackedTables_) {
        if (changes.tables.contains(tracked.name)) {
            if (tracked.overflow)
                changes.rowKeys.emplace(tracked.name, std::nullopt);
            else
                changes.rowKeys.emplace(tracked.name, std::move(tracked.keys));
        }
        tracked.keys.clear();
        tracked.overflow = false;
        tracked.sawPreupdate = false;
    }
    return changes;
}

void Database::discardChangedTables() {
    changedTables_.clear();
    for (auto& tracked : trackedTables_) {
        tracked.keys.clear();
        tracked.overflow = false;
        tracked.sawPreupdate = false;
    }
}

void Database::trackRowKeys(std::string_view table, std::string_view column, size_t limit) {
    if (trackedTable(std::string(table).c_str())) return;
    std::optional<int> index;
    auto& info = cached("SELECT cid, name FROM pragma_table_info(?)");
    info.bind(table);
    while (info.step())
        if (info.row().get<std::string>(1) == column) index = info.row().get<int>(0);
    info.reset();
    if (!index) throw DatabaseError(SQLITE_ERROR, "no column " + std::string(column) + " in " + std::string(table));
    trackedTables_.push_back(TrackedTable{std::string(table), *index, limit, {}, false, false});
}

Database::TrackedTable* Database::trackedTable(const char* name) {
    for (auto& tracked : trackedTables_)
        if (std::strcmp(tracked.name.c_str(), name) == 0) return &tracked;
    return nullptr;
}

void Database::noteTableWide(const std::string& table) {
    noteChanged(table);
    if (auto* tracked = trackedTable(table.c_str())) tracked->overflow = true;
}

void ChangeSet::merge(const ChangeSet& other) {
    tables.insert(other.tables.begin(), other.tables.end());
    for (const auto& [table, keys] : other.rowKeys) {
        auto [it, added] = rowKeys.try_emplace(table, keys);
        if (added) continue;
        if (!it->second || !keys)
            it->second.reset();
        else
            it->second->insert(keys->begin(), keys->end());
    }
}

void Database::refreshVirtualTables() {
    virtualTables_.clear();
    auto& s = cached("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%'");
    s.reset();
    virtualTables_ = s.fetchAll<std::string>();
}

void Database::updateHook(void* self, int, const char* database, const char* table, sqlite3_int64) {
    if (std::strcmp(database, "main") != 0 && std::strcmp(database, "temp") != 0) return;
    auto* db = static_cast<Database*>(self);
    db->noteChanged(table);
    if (db->trackedTables_.empty() || std::strcmp(database, "main") != 0) return;
    if (auto* tracked = db->trackedTable(table)) {
        // Each row change reaches the row hook first; one that did not is a row whose key is unknown.
        if (!tracked->sawPreupdate) tracked->overflow = true;
        tracked->sawPreupdate = false;
    }
}

void Database::preupdateHook(void* self, sqlite3* handle, int operation, const char* database, const char* table,
                             sqlite3_int64, sqlite3_int64) {
    auto* db = static_cast<Database*>(self);
    ++db->rowEvents_;
    if (db->trackedTables_.empty() || std::strcmp(database, "main") != 0) return;
    auto* tracked = db->trackedTable(table);
    if (!tracked) return;
    tracked->sawPreupdate = true;
    if (tracked->overflow) return;
    auto keep = [&](sqlite3_value* value) {
        if (!value || sqlite3_value_type(value) == SQLITE_NULL) return;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (!text) return;
        tracked->keys.insert(QString::fromUtf8(text, sqlite3_value_bytes(value)));
        if (tracked->keys.size() > tracked->limit) {
            tracked->overflow = true;
            tracked->keys.clear();
        }
    };
    sqlite3_value* value = nullptr;
    if (operation != SQLITE_INSERT && sqlite3_preupdate_old(handle, tracked->column, &value) == SQLITE_OK) keep(value);
    value = nullptr;
    if (operation != SQLITE_DELETE && sqlite3_preupdate_new(handle, tracked->column, &value) == SQLITE_OK) keep(value);
}

int Database::authorizer(void* self, int action, const char* a, const char*, const char*, const char*) {
    // The statement's own target is authorised before the triggers and cascades it fires; only a
    // DELETE of its own can take the whole-table shortcut that skips the update hook.
    auto* db = static_cast<Database*>(self);
    if (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) {
        if (!db->sawWrite_ && action == SQLITE_DELETE && a && std::strncmp(a, "sqlite_", 7) != 0)
            db->preparingDeletes_.emplace_back(a);
        db->sawWrite_ = true;
    }
    return SQLITE_OK;
}

void Database::setReadOnlyAccess(bool readOnly) {
    if (readOnly == readOnlyAccess_) return;
    readOnlyAccess_ = readOnly;
    cached(readOnly ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0").execute();
}

}  // namespace velto::store
