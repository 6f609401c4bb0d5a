#include "api/CoreStrings.h"

#include "core/Strings.h"

namespace velto::api::CoreStrings {

QString notebookConflict() { return core::strings::coreText("core.notebook.conflict"); }

}  // namespace velto::api::CoreStrings
