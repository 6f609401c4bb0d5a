#include "ask/AskCoverageLine.h"

#include "api/CoreStrings.h"
#include "core/Strings.h"

#include <QStringList>

namespace velto::ask {

QString summary(const api::AskCoverage& coverage) {
    if (coverage.searched <= 0) return core::strings::coreText("core.ask.coverage.none");
    QStringList parts{api::CoreStrings::askCoverageSearched(coverage.searched)};
    if (coverage.supporting > 0) parts << api::CoreStrings::askCoverageSupported(coverage.supporting);
    if (coverage.processing > 0) parts << api::CoreStrings::askCoverageProcessing(coverage.processing);
    if (coverage.truncated) parts << core::strings::coreText("core.ask.coverage.truncated");
    return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace velto::ask
