#include "accounts/MeetingAccess.h"

#include "core/Strings.h"
#include "platform/network/Connectivity.h"
#include "platform/network/OfflineRule.h"

namespace velto::accounts {

bool MeetingAccess::allows(const QString& action) const {
    if (kind_ == Kind::own) return true;
    auto it = actions_.find(action);
    return it != actions_.end() && it->second.available;
}

std::optional<model::PolicyFeature> MeetingAccess::feature(const QString& action) const {
    if (kind_ == Kind::own) return std::nullopt;
    auto it = actions_.find(action);
    if (it == actions_.end() || it->second.available) return std::nullopt;
    return it->second;
}

ActionMap addOfflineReadOnly(const ActionMap& actions, bool isOnline) {
    if (isOnline) return actions;
    return platform::network::restrictedWhileOffline(core::strings::text("mac.offline.read_only"), actions);
}

ActionMap addOfflineReadOnly(const ActionMap& actions) {
    return addOfflineReadOnly(actions, platform::network::Connectivity::shared().isOnline());
}

MeetingAccess accessForMeeting(const std::optional<QUuid>& meeting, const MeetingAccessLookup& lookup, bool isOnline) {
    if (!meeting || !lookup.isCloudMeeting(*meeting)) return MeetingAccess::own();
    const auto remote = lookup.remoteIdentifier(*meeting);
    if (!remote) return MeetingAccess::own();
    return MeetingAccess::cloud(addOfflineReadOnly(lookup.workspaceActions(*remote).value_or(ActionMap{}), isOnline));
}

MeetingAccess accessForMeeting(const std::optional<QUuid>& meeting, const MeetingAccessLookup& lookup) {
    return accessForMeeting(meeting, lookup, platform::network::Connectivity::shared().isOnline());
}

std::optional<QString> workspaceIdForMeeting(const std::optional<QUuid>& meeting, const MeetingAccessLookup& lookup) {
    if (!meeting || !lookup.isCloudMeeting(*meeting)) return std::nullopt;
    return lookup.remoteIdentifier(*meeting);
}

}  // namespace velto::accounts
