#pragma once
// Where the start-up's time goes: steps logged under "velto.startup" (debug) with the
// milliseconds since the process started, e.g. QT_LOGGING_RULES="velto.startup.debug=true".

#include "core/Logging.h"

VELTO_DECLARE_LOGGING_CATEGORY(lcStartupSteps)

namespace velto::core::startup {

// Milliseconds since the process started (the kernel's start time, in its clock ticks).
double sinceProcessStart();

// Logs the step with the time since the process started; nothing when the category is off.
void mark(const char* step);

}  // namespace velto::core::startup
