#pragma once
// What the user may do with a stored meeting. A meeting that lives only on this computer ("own")
// allows everything; a meeting of the workspace ("cloud") allows exactly the actions the service
// lists as available for it ("rename", "delete", "share", "send_recap", "file", "tag", "add_tag",
// "suggest_tags", "write_notes", "edit_notes", "correct", …); a name it does not list is refused.
// While offline every action but "ask" is read-only.
#include "accounts/model/Policy.h"

#include <QString>
#include <QUuid>
#include <map>
#include <optional>

namespace velto::accounts {

using ActionMap = std::map<QString, model::PolicyFeature>;

class MeetingAccess {
public:
    enum class Kind { cloud, own };

    static MeetingAccess own() { return MeetingAccess(Kind::own, {}); }
    static MeetingAccess cloud(ActionMap actions) { return MeetingAccess(Kind::cloud, std::move(actions)); }

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const ActionMap& actions() const { return actions_; }
    // own: always; cloud: only when the map holds the action and it is available.
    [[nodiscard]] bool allows(const QString& action) const;
    // The refused feature (with its reason and message) of a cloud meeting; none when allowed or
    // when the name is missing.
    [[nodiscard]] std::optional<model::PolicyFeature> feature(const QString& action) const;

    bool operator==(const MeetingAccess&) const = default;

private:
    MeetingAccess(Kind kind, ActionMap actions) : kind_(kind), actions_(std::move(actions)) {}
    Kind kind_;
    ActionMap actions_;
};

// Online: the map unchanged. Offline: every entry but "ask" becomes unavailable with reason
// "offline" and the "mac.offline.read_only" text; no name is added or removed.
ActionMap addOfflineReadOnly(const ActionMap& actions, bool isOnline);
// The same with the process's connectivity monitor.
ActionMap addOfflineReadOnly(const ActionMap& actions);

// What the access rules read of the meeting library and the workspace's meeting list.
class MeetingAccessLookup {
public:
    virtual ~MeetingAccessLookup() = default;
    // Whether the meeting is stored with the mode "cloud".
    [[nodiscard]] virtual bool isCloudMeeting(const QUuid& meeting) const = 0;
    // The stored meeting's remote identifier, read in one read transaction; none when the meeting
    // is missing, has none yet, or the read fails.
    [[nodiscard]] virtual std::optional<QString> remoteIdentifier(const QUuid& meeting) const = 0;
    // The actions of the workspace meeting with that identifier; none while the list lacks it.
    [[nodiscard]] virtual std::optional<ActionMap> workspaceActions(const QString& remoteIdentifier) const = 0;
};

MeetingAccess accessForMeeting(const std::optional<QUuid>& meeting, const MeetingAccessLookup& lookup, bool isOnline);
MeetingAccess accessForMeeting(const std::optional<QUuid>& meeting, const MeetingAccessLookup& lookup);
std::optional<QString> workspaceIdForMeeting(const std::optional<QUuid>& meeting, const MeetingAccessLookup& lookup);

}  // namespace velto::accounts
