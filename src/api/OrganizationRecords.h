#pragma once
// Workspaces (organisations), their members and roles, and the accounts held on this device.
#include "api/Decoding.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto::api {

struct WorkspaceSummary {
    QString id;
    QString name;
    std::optional<QString> kind;
    bool operator==(const WorkspaceSummary&) const = default;
    [[nodiscard]] bool isPersonal() const { return kind == QStringLiteral("personal"); }
    static WorkspaceSummary fromJson(const wire::json& v) {
        wire::requireObject(v, "workspace");
        return {wire::required<QString>(v, "id"), wire::required<QString>(v, "name"), wire::optional<QString>(v, "kind")};
    }
};

struct WorkspaceSettingsRole {
    QString id;
    QString name;
    QString slug;
    std::optional<bool> grantable;
    bool operator==(const WorkspaceSettingsRole&) const = default;
    static WorkspaceSettingsRole fromJson(const wire::json& v) {
        wire::requireObject(v, "role");
        return {wire::required<QString>(v, "id"), wire::required<QString>(v, "name"), wire::required<QString>(v, "slug"),
                wire::optional<bool>(v, "grantable")};
    }
};

struct WorkspaceSettingsMember {
    struct User {
        QString id;
        std::optional<QString> firstName;
        std::optional<QString> lastName;
        QString email;
        bool operator==(const User&) const = default;
        static User fromJson(const wire::json& v) {
            wire::requireObject(v, "user");
            return {wire::required<QString>(v, "id"), wire::optional<QString>(v, "first_name"),
                    wire::optional<QString>(v, "last_name"), wire::required<QString>(v, "email")};
        }
    };
    struct RoleAssignment {
        WorkspaceSettingsRole role;
        bool operator==(const RoleAssignment&) const = default;
        static RoleAssignment fromJson(const wire::json& v) {
            wire::requireObject(v, "role assignment");
            return {wire::required<WorkspaceSettingsRole>(v, "role")};
        }
    };
    QString id;
    User user;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<std::vector<RoleAssignment>> roles;
    bool operator==(const WorkspaceSettingsMember&) const = default;

    // Membership names over the user's (a blank membership name still wins), trimmed, joined by a
    // blank; the user's e-mail when nothing is left.
    [[nodiscard]] QString displayName() const;
    // The role names joined by ", ".
    [[nodiscard]] QString roleNames() const;
    static WorkspaceSettingsMember fromJson(const wire::json& v) {
        wire::requireObject(v, "member");
        return {wire::required<QString>(v, "id"), wire::required<User>(v, "user"), wire::optional<QString>(v, "first_name"),
                wire::optional<QString>(v, "last_name"), wire::optional<std::vector<RoleAssignment>>(v, "roles")};
    }
};

struct DeviceAccount {
    QString sessionId;
    QString userId;
    std::optional<QString> email;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    bool signedIn = false;
    std::optional<QString> organizationId;
    std::vector<WorkspaceSummary> organizations;
    bool operator==(const DeviceAccount&) const = default;
    static DeviceAccount fromJson(const wire::json& v) {
        wire::requireObject(v, "device account");
        return {wire::required<QString>(v, "session_id"), wire::required<QString>(v, "user_id"),
                wire::optional<QString>(v, "email"),      wire::optional<QString>(v, "first_name"),
                wire::optional<QString>(v, "last_name"),  wire::required<bool>(v, "signed_in"),
                wire::optional<QString>(v, "organization_id"),
                wire::required<std::vector<WorkspaceSummary>>(v, "organizations")};
    }
};

}  // namespace velto::api
