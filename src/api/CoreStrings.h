#pragma once
// Texts of the core string table that the client formats.
#include <QString>

namespace velto::api::CoreStrings {
// "core.api.error.unexpected_response" formatted with the request's path (query included).
QString apiErrorUnexpectedResponse(const QString& path);
// "core.notebook.conflict": the notebook changed on the service since the caller read it.
QString notebookConflict();
}  // namespace velto::api::CoreStrings
