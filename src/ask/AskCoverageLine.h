#pragma once
// The one line shown under an answer: what the service looked through to answer it.
#include "api/AskRecords.h"

#include <QString>

namespace velto::ask {

// "core.ask.coverage.none" when nothing was searched; else the searched count, then those that
// support the answer, those still processing and whether results were left out, each only when
// it applies, joined by " · ".
[[nodiscard]] QString summary(const api::AskCoverage& coverage);

}  // namespace velto::ask
