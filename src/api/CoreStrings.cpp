#include "api/CoreStrings.h"

#include "core/Strings.h"

namespace velto::api::CoreStrings {

QString apiErrorUnexpectedResponse(const QString& path) {
    QString format = strings::text("core.api.error.unexpected_response");
    // The English text carries no placeholder; QString::arg would warn about the missing one.
    if (!format.contains(QLatin1String("%1"))) return format;
    return format.arg(path);
}

QString notebookConflict() { return strings::text("core.notebook.conflict"); }

}  // namespace velto::api::CoreStrings
