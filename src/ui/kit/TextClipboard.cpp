#include "ui/kit/TextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velto::ui::kit {

void SystemClipboard::clear() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) app->clipboard()->clear();
}

bool SystemClipboard::putText(const QString& text) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return false;
    app->clipboard()->setText(text);
    return app->clipboard()->text() == text;
}

SystemClipboard& SystemClipboard::shared() {
    static SystemClipboard clipboard;
    return clipboard;
}

bool copyPlainText(TextClipboard& clipboard, const QString& text) {
    clipboard.clear();
    return clipboard.putText(text);
}

}  // namespace velto::ui::kit
