#pragma once
// The application's folders under the XDG base directories.
//  appSupportDirectory: $XDG_DATA_HOME/Velto (database, recordings, models, legacy imports)
//  configDirectory:     $XDG_CONFIG_HOME/Velto (device preferences)
//  cacheDirectory:      $XDG_CACHE_HOME/Velto
//  picturesDirectory:   the user's Pictures folder (screenshots)
// Each is computed once, on first use, and not created; callers create what they need.

#include <QString>

namespace velto::paths {
QString appSupportDirectory();
QString configDirectory();
QString cacheDirectory();
QString picturesDirectory();
// Tests point the application's folders somewhere else; an empty root restores the defaults.
void setRootForTesting(const QString& root);
}  // namespace velto::paths
