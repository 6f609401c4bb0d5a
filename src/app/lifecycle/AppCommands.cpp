#include "app/lifecycle/AppCommands.h"

#include "core/Strings.h"

#include <QVariantMap>

namespace velto::app::lifecycle {

QVariantList menuItemList(const std::vector<MenuItem>& items) {
    QVariantList list;
    for (const MenuItem& item : items) {
        const char* type = item.type == MenuItem::Type::button ? "button"
                           : item.type == MenuItem::Type::text ? "text"
                                                               : "divider";
        const QString title = item.type == MenuItem::Type::button ? core::strings::text(item.title.toStdString()) : item.title;
        list.push_back(QVariantMap{{QStringLiteral("id"), item.id},
                                   {QStringLiteral("type"), QString::fromLatin1(type)},
                                   {QStringLiteral("title"), title},
                                   {QStringLiteral("shortcut"), item.shortcut},
                                   {QStringLiteral("enabled"), item.enabled}});
    }
    return list;
}

AppCommands::AppCommands(MenuBarContent& content, Hooks hooks, QObject* parent)
    : QObject(parent), content_(content), hooks_(std::move(hooks)) {
    connect(&content_, &MenuBarContent::changed, this, &AppCommands::changed);
}

QVariantList AppCommands::recordingCommandList() const { return menuItemList(content_.commands()); }

void AppCommands::requestClose() {
    if (hooks_.capturing && hooks_.capturing()) {
        if (hooks_.activate) hooks_.activate();
        if (!confirmingQuit_) {
            confirmingQuit_ = true;
            emit confirmingQuitChanged();
        }
        return;
    }
    if (hooks_.closeMainWindow) hooks_.closeMainWindow();
}

void AppCommands::answerQuit(bool end) {
    if (!confirmingQuit_) return;
    confirmingQuit_ = false;
    emit confirmingQuitChanged();
    if (end && hooks_.terminate) hooks_.terminate();
}

void AppCommands::trigger(const QString& id) { content_.trigger(QStringLiteral("command.") + id); }

}  // namespace velto::app::lifecycle
