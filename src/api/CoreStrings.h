#pragma once
// The core's texts as the client uses them: every format helper of core/CoreStrings.h, and the
// plain texts the client looks up by key.
#include "core/CoreStrings.h"

#include <QString>

namespace velto::api::CoreStrings {
using namespace velto::core::CoreStrings;
// "core.notebook.conflict": the notebook changed on the service since the caller read it.
QString notebookConflict();
}  // namespace velto::api::CoreStrings
