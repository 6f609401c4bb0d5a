#pragma once
// The whole schema of the meeting database: thirteen tables, the full-text table search_index
// with search_rows beside it, six indexes and the triggers that keep search_index equal to the
// searchable texts (titles, transcript lines, generated notes, and what the user typed).

#include <string_view>

namespace velto::store {

// The identifier under which the schema's one migration is recorded.
inline constexpr std::string_view kSchemaMigration = "v29";

// The migration after it: the offline folder copy is keyed by owner, organisation and folder. The
// old rows are dropped (they are only a cache of the service's list).
inline constexpr std::string_view kFolderCacheMigration = "v30";
std::string_view folderCacheMigrationSQL();

// Then: each searchable text's full-text rows are listed in search_rows, so that the triggers
// replace and delete a text's rows by rowid rather than by reading the whole index.
inline constexpr std::string_view kSearchRowsMigration = "v31";
std::string_view searchRowsMigrationSQL();

// Then: the notebook text and the personal notes of a meeting are searchable, those stored before
// included.
inline constexpr std::string_view kTypedNotesSearchMigration = "v32";
std::string_view typedNotesSearchMigrationSQL();

// The schema as one SQL text of many statements, each separated by a semicolon and an empty line.
std::string_view schemaSQL();

}  // namespace velto::store
