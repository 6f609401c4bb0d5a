#pragma once
// The application's folders under the XDG base directories.
//  appSupportDirectory: $XDG_DATA_HOME/Velto (database, recordings, models, legacy imports)
//  configDirectory:     $XDG_CONFIG_HOME/Velto (device preferences)
//  cacheDirectory:      $XDG_CACHE_HOME/Velto
//  picturesDirectory:   the user's Pictures folder (screenshots)
// Each is computed once, on first use, and not created; callers create what they need.

#include <QString>

namespace velto::core::paths {
QString appSupportDirectory();
QString configDirectory();
QString cacheDirectory();
QString picturesDirectory();
// Tests point the application's folders somewhere else; an empty root restores the defaults.
void setRootForTesting(const QString& root);

// What the application keeps of a person (transcripts, notes, recordings) is the owner's alone.
// Makes the folder and its missing parents, each made 0700; the folder itself is set 0700 when it
// existed. False when it cannot be made or set so.
bool makePrivateFolder(const QString& path);
// Creates the file empty with mode 0600 when it is missing (an existing one keeps its bytes and is
// set 0600), so that a writer opening it afterwards keeps that mode. False when it cannot be made.
bool createPrivateFile(const QString& path);
// Sets every folder beneath `folder` (itself included) 0700 and every file 0600: what an earlier
// release left readable by others. Links are not followed.
void restrictToOwner(const QString& folder);

// Whether an error's words say that the disk was full (SQLite's "database or disk is full", the
// system's "No space left on device").
bool saysDiskIsFull(const QString& text);
// What a person can act on when the disk holding `folder` is full: "the disk is full. <folder> is
// on <mount point>, which has <free> free; make room there".
QString fullDiskAdvice(const QString& folder);
}  // namespace velto::core::paths
