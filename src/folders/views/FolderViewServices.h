#pragma once
// What the folder sharing views reach: the folder store, the signed-in user as far as the views
// need them, the router, the connectivity monitor, the clock of the copy mark and the clipboard.
#include "detection/calendar/CalendarEvent.h"
#include "folders/FolderStore.h"

#include <QString>
#include <functional>
#include <optional>

namespace velto::core {
class Clock;
}
namespace velto::platform::network {
class Connectivity;
}
namespace velto::ui::kit {
class TextClipboard;
}
namespace velto::ui::shell {
class AppRouter;
}
namespace velto::integrations::views {
class MessagePorts;
}
namespace velto::folders {
class WorkspaceMeetings;
}

namespace velto::folders::views {

struct FolderViewServices {
    FolderStore* store = nullptr;
    // Whether the workspace grants the permission (the account store's rule); none: granted.
    std::function<bool(const QString&)> can;
    // The signed-in user's id, and the name the workspace knows them by; none when signed out.
    std::function<std::optional<QString>()> userId;
    std::function<std::optional<QString>()> userName;
    ui::shell::AppRouter* router = nullptr;
    platform::network::Connectivity* connectivity = nullptr;  // none: online
    core::Clock* clock = nullptr;                                     // none: the system clock
    ui::kit::TextClipboard* clipboard = nullptr;                     // none: the desktop's clipboard
    // Where the picker finds people and groups; none (the application and the tests): the store's
    // service client and FolderStore::organizationGroups. Previews answer from the demo data.
    std::function<QCoro::Task<std::vector<api::OrganizationMember>>(QString)> searchPeople;
    std::function<QCoro::Task<std::vector<api::OrganizationGroup>>()> loadGroups;
    // The folder pages' further sources. The local meetings (none: no local meeting opens and no
    // transcript line is read); the workspace's meetings, which keep a fetched meeting for its
    // route; whether the account may create folders (none: no create button); the calendar's next
    // event, whose title names a followed series; what records a meeting opened from a folder
    // (none: the analytics event).
    store::MeetingLibrary* library = nullptr;
    WorkspaceMeetings* workspaceMeetings = nullptr;
    std::function<std::optional<accounts::model::PolicyFeature>()> canCreateFolder;
    std::function<std::optional<detection::calendar::CalendarEvent>()> nextEvent;
    std::function<void()> trackMeetingOpened;
    // The connections that take messages and their channels, for a folder's recap channel (none:
    // no connection takes messages).
    integrations::views::MessagePorts* messages = nullptr;

    [[nodiscard]] bool grants(const QString& permission) const { return !can || can(permission); }
    [[nodiscard]] std::optional<QString> me() const { return userId ? userId() : std::nullopt; }
    [[nodiscard]] std::optional<QString> myName() const { return userName ? userName() : std::nullopt; }
    [[nodiscard]] bool online() const;
    [[nodiscard]] core::Clock& clockOrSystem() const;
    [[nodiscard]] ui::kit::TextClipboard& clipboardOrSystem() const;
};

// The role options of every role menu: viewer, then collaborator.
QStringList roleChoices();
QString roleLabel(api::FolderRole role);
QString joinRoleLabel(api::FolderRole role);

}  // namespace velto::folders::views
