#pragma once
// The running application's list of what is still missing: each stand-in that takes the place of
// a model or view still to come says so once per process, in "velto.standin", as
// "<what> (until <area>)". Later calls for the same `what` log nothing. Any thread.
#include <QString>

namespace velto::core {
void logStandIn(const QString& what, const QString& area);
}  // namespace velto::core
