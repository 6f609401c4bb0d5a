#pragma once
// Where the export views find the share-link calls, the clipboard and the clock: the application
// fills it before the main window loads; previews fill it with scripted links.
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace velto::core {
class Clock;
}
namespace velto::exporting {
class ShareLinkService;
}
namespace velto::ui::kit {
class TextClipboard;
}

namespace velto::exporting::views {

class ExportEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ExportEnvironment* create(QQmlEngine*, QJSEngine*);
    static ExportEnvironment& shared();

    void setServices(std::shared_ptr<ShareLinkService> links, ui::kit::TextClipboard* clipboard, core::Clock* clock);
    [[nodiscard]] const std::shared_ptr<ShareLinkService>& links() const { return links_; }
    [[nodiscard]] ui::kit::TextClipboard* clipboard() const { return clipboard_; }
    [[nodiscard]] core::Clock* clock() const { return clock_; }

private:
    explicit ExportEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    std::shared_ptr<ShareLinkService> links_;
    ui::kit::TextClipboard* clipboard_ = nullptr;
    core::Clock* clock_ = nullptr;
};

}  // namespace velto::exporting::views
