#pragma once
// The whole schema of the meeting database: thirteen tables, the full-text table search_index,
// six indexes and twelve triggers that keep search_index equal to the searchable texts.

#include <string_view>

namespace velto::store {

// The identifier under which the schema's one migration is recorded.
inline constexpr std::string_view kSchemaMigration = "v29";

// The migration after it: the offline folder copy is keyed by owner, organisation and folder. The
// old rows are dropped (they are only a cache of the service's list).
inline constexpr std::string_view kFolderCacheMigration = "v30";
std::string_view folderCacheMigrationSQL();

// The schema as one SQL text of many statements, each separated by a semicolon and an empty line.
std::string_view schemaSQL();

}  // namespace velto::store
