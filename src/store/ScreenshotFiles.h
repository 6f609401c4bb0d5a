#pragma once
// Where meeting screenshots live, and the check every stored screenshot path passes before it is
// read, uploaded or deleted: one folder per meeting inside the screenshots folder (Pictures/Velto
// unless the application chose another), one file inside that. A stored path anywhere else (a
// tampered or foreign database) is refused and logged, and never opened nor deleted.
#include <QString>
#include <optional>

namespace velto::store::screenshotfiles {

// The folder the meetings' screenshot folders go in.
QString root();
// The application's own folder for them; empty restores Pictures/Velto.
void setRoot(const QString& folder);

// The stored path (a local path or a file URL) as a clean local path when it names a file inside
// one meeting folder of `root()`, also after following symbolic links; otherwise none, logged.
std::optional<QString> confined(const QString& stored);

}  // namespace velto::store::screenshotfiles
