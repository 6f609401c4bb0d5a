#pragma once
// Typed records over the database-access layer. A record type R names its table, its columns in
// field order (primary-key columns first, `keyCount` of them) and ties its fields in that order:
//
//   struct SpeakerRecord {
//       static constexpr std::string_view table = "meeting_speakers";
//       static constexpr std::array<std::string_view, 4> columns{"meeting_id", "client_id", "name", "person_id"};
//       static constexpr size_t keyCount = 2;
//       template <class Self> static auto fields(Self& r) { return std::tie(r.meetingId, r.clientId, …); }
//   };
//
// Writing a record writes every field it has (an empty optional as NULL) and never a column it
// does not have; reading takes each field from the column of its name and fails on a missing
// column, a NULL in a required field or a value that does not convert.

#include "store/Database.h"

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace velto::store {

template <class R>
concept Record = requires(R r, const R cr) {
    { R::table } -> std::convertible_to<std::string_view>;
    R::columns;
    R::keyCount;
    R::fields(r);
    R::fields(cr);
};

namespace records {

namespace detail {
inline std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

template <Record R>
std::string columnList() {
    std::string out;
    for (size_t i = 0; i < R::columns.size(); ++i) out += (i ? ", " : "") + quoted(R::columns[i]);
    return out;
}

template <Record R>
std::string keyCondition() {
    std::string out;
    for (size_t i = 0; i < R::keyCount; ++i) out += (i ? " AND " : "") + quoted(R::columns[i]) + " = ?";
    return out;
}

template <class Tuple, size_t... I>
void bindRange(sqlite3_stmt* stmt, const Tuple& fields, int firstIndex, std::index_sequence<I...>) {
    int index = firstIndex;
    (bindValue(stmt, index++, std::get<I>(fields)), ...);
}

template <size_t Offset, class Tuple, size_t... I>
void bindFrom(sqlite3_stmt* stmt, const Tuple& fields, int firstIndex, std::index_sequence<I...>) {
    int index = firstIndex;
    (bindValue(stmt, index++, std::get<Offset + I>(fields)), ...);
}

template <Record R>
constexpr size_t columnCount() {
    return R::columns.size();
}

template <Record R, size_t... I>
void decodeFields(const Row& row, R& record, std::index_sequence<I...>) {
    auto fields = R::fields(record);
    ((std::get<I>(fields) = row.get<std::decay_t<std::tuple_element_t<I, decltype(fields)>>>(R::columns[I])), ...);
}

// Binds all fields to ?1…?n.
template <Record R>
void bindAll(Statement& s, const R& record) {
    s.reset();
    bindRange(s.handle(), R::fields(record), 1, std::make_index_sequence<columnCount<R>()>{});
}
}  // namespace detail

// Reads a row into a record (use as R::decode).
template <Record R>
R decode(const Row& row) {
    R record{};
    detail::decodeFields(row, record, std::make_index_sequence<detail::columnCount<R>()>{});
    return record;
}

// Fails with the layer's constraint error when the key exists.
template <Record R>
void insert(Database& db, const R& record) {
    static const std::string sql = "INSERT INTO " + detail::quoted(R::table) + " (" + detail::columnList<R>() +
                                   ") VALUES (" + [] {
                                       std::string q;
                                       for (size_t i = 0; i < R::columns.size(); ++i) q += i ? ", ?" : "?";
                                       return q;
                                   }() + ")";
    Statement& s = db.cached(sql);
    detail::bindAll(s, record);
    s.execute();
}

// Writes the record's non-key fields over the row with its key; false when there is no such row.
template <Record R>
bool update(Database& db, const R& record) {
    constexpr size_t n = detail::columnCount<R>();
    if constexpr (n == R::keyCount) {
        static const std::string sql =
            "SELECT 1 FROM " + detail::quoted(R::table) + " WHERE " + detail::keyCondition<R>();
        Statement& s = db.cached(sql);
        s.reset();
        detail::bindRange(s.handle(), R::fields(record), 1, std::make_index_sequence<R::keyCount>{});
        return s.template fetchOne<int64_t>().has_value();
    } else {
        static const std::string sql = [] {
            std::string set;
            for (size_t i = R::keyCount; i < R::columns.size(); ++i)
                set += (i > R::keyCount ? ", " : "") + detail::quoted(R::columns[i]) + " = ?";
            return "UPDATE " + detail::quoted(R::table) + " SET " + set + " WHERE " + detail::keyCondition<R>();
        }();
        Statement& s = db.cached(sql);
        s.reset();
        const auto fields = R::fields(record);
        detail::bindFrom<R::keyCount>(s.handle(), fields, 1, std::make_index_sequence<n - R::keyCount>{});
        detail::bindRange(s.handle(), fields, int(n - R::keyCount) + 1, std::make_index_sequence<R::keyCount>{});
        s.execute();
        return db.changes() > 0;
    }
}

// Inserts, or on an existing key writes the non-key fields.
template <Record R>
void upsert(Database& db, const R& record) {
    static const std::string sql = [] {
        std::string q, keys, set;
        for (size_t i = 0; i < R::columns.size(); ++i) q += i ? ", ?" : "?";
        for (size_t i = 0; i < R::keyCount; ++i) keys += (i ? ", " : "") + detail::quoted(R::columns[i]);
        for (size_t i = R::keyCount; i < R::columns.size(); ++i)
            set += (i > R::keyCount ? ", " : "") + detail::quoted(R::columns[i]) + " = excluded." +
                   detail::quoted(R::columns[i]);
        return "INSERT INTO " + detail::quoted(R::table) + " (" + detail::columnList<R>() + ") VALUES (" + q +
               ") ON CONFLICT(" + keys + ") DO " + (set.empty() ? std::string("NOTHING") : "UPDATE SET " + set);
    }();
    Statement& s = db.cached(sql);
    detail::bindAll(s, record);
    s.execute();
}

// Deletes the row with the record's key; false when there was none.
template <Record R>
bool remove(Database& db, const R& record) {
    static const std::string sql = "DELETE FROM " + detail::quoted(R::table) + " WHERE " + detail::keyCondition<R>();
    Statement& s = db.cached(sql);
    s.reset();
    detail::bindRange(s.handle(), R::fields(record), 1, std::make_index_sequence<R::keyCount>{});
    s.execute();
    return db.changes() > 0;
}

// SELECT of the record's columns from its table, for queries that add their own conditions.
template <Record R>
const std::string& selectSQL() {
    static const std::string sql = "SELECT " + detail::columnList<R>() + " FROM " + detail::quoted(R::table);
    return sql;
}

template <Record R, class... K>
std::optional<R> fetchByKey(Database& db, const K&... key) {
    static_assert(sizeof...(K) == R::keyCount, "give every key column");
    static const std::string sql = selectSQL<R>() + " WHERE " + detail::keyCondition<R>();
    return db.fetchOne<R>(sql, key...);
}

}  // namespace records
}  // namespace velto::store
