#pragma once
// What the action cards hand to the desktop: the clipboard, opening an address, bringing a settings
// page forward and running an integration's connect from the upcoming meetings. A hook left empty
// does nothing (and a copy then reports that nothing was copied).
#include "api/AccountRecords.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace velto::ask::cards {

struct CardHooks {
    // Clears the clipboard, then writes one plain text; true when it took the text.
    std::function<bool(const QString&)> copyText;
    // "mailto" links go to the desktop's mail handler; web addresses through the one guarded opener.
    std::function<bool(const QUrl&)> openUrl;
    // The settings page and section to bring forward ("connections", "tools").
    std::function<void(const QString& category, const QString& anchor)> openSettings;
    // Connects or reconnects the integration the step names (the upcoming meetings' connect).
    std::function<void(const api::IntegrationAvailability::Action&)> connect;
};

}  // namespace velto::ask::cards
