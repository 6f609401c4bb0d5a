#include "export/views/ExportEnvironment.h"

#include <QQmlEngine>

namespace velto::exporting::views {

ExportEnvironment& ExportEnvironment::shared() {
    static auto* environment = new ExportEnvironment;
    return *environment;
}

ExportEnvironment* ExportEnvironment::create(QQmlEngine*, QJSEngine*) {
    auto* environment = &shared();
    QQmlEngine::setObjectOwnership(environment, QQmlEngine::CppOwnership);
    return environment;
}

void ExportEnvironment::setServices(std::shared_ptr<ShareLinkService> links, ui::kit::TextClipboard* clipboard, core::Clock* clock) {
    links_ = std::move(links);
    clipboard_ = clipboard;
    clock_ = clock;
}

}  // namespace velto::exporting::views
