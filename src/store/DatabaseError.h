#pragma once
// The database-access layer's error: SQLite's result code, its message and the statement that failed.

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace velto::store {

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int extendedCode, const std::string& message, std::string sql = {})
        : std::runtime_error(describe(extendedCode, message, sql)), extendedCode_(extendedCode), sql_(std::move(sql)) {}

    // The primary result code (SQLITE_BUSY, SQLITE_CONSTRAINT, …).
    [[nodiscard]] int code() const { return extendedCode_ & 0xff; }
    [[nodiscard]] int extendedCode() const { return extendedCode_; }
    [[nodiscard]] const std::string& sql() const { return sql_; }
    // Another connection holds a lock the statement needs.
    [[nodiscard]] bool isLockContention() const { return code() == SQLITE_BUSY || code() == SQLITE_LOCKED; }

private:
    static std::string describe(int code, const std::string& message, const std::string& sql) {
        std::string text = "SQLite error " + std::to_string(code) + ": " + message;
        if (!sql.empty()) text += " - while executing `" + sql + "`";
        return text;
    }

    int extendedCode_;
    std::string sql_;
};

// A row that does not fit the value it is read into (missing column, NULL, wrong type, bad date).
class RowDecodingError : public DatabaseError {
public:
    explicit RowDecodingError(const std::string& message, std::string sql = {})
        : DatabaseError(SQLITE_MISMATCH, message, std::move(sql)) {}
};

}  // namespace velto::store
