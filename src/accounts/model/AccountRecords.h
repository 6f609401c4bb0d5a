#pragma once
// The records the account side exchanges with the service's sign-in and account endpoints: the
// signed-in account state (also cached locally) and the request bodies. (The sign-in answer,
// LoginResponse, and the session tokens are the service client's, in api/.)
// Service keys are snake_case; undeclared keys are ignored.
#include "accounts/model/Decode.h"
#include "accounts/model/Policy.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

namespace velto::accounts::model {

// The two kinds of right the capability map grants. Managing the workspace (renaming it, inviting
// members, handing it over, deleting it: the names under "organization." and "members." but
// "members.view") holds only where a map says so. Everything else is the account's own features
// (meetings, notes, recording, seeing the workspace's members and groups to share with them),
// offered until a map says otherwise. The service enforces both; the client only decides what it
// offers.
enum class RightKind { ownFeature, workspaceManagement };
[[nodiscard]] RightKind kindOfRight(const QString& capability);
// What holds for a right when there is no map to read it from: signed out, or a state without one.
[[nodiscard]] bool grantedWithoutMap(const QString& capability);

struct AccountState {
    struct User {
        QString id;                              // "id"
        std::optional<QString> firstName;        // "first_name"
        std::optional<QString> lastName;         // "last_name"
        std::optional<QString> email;            // "email"
        std::optional<QDateTime> emailVerifiedAt;  // "email_verified_at"

        bool operator==(const User&) const = default;
        // The first and last names, each trimmed of blanks (not line breaks), joined by a space;
        // the e-mail when both are empty; else the empty text.
        [[nodiscard]] QString displayName() const;
        [[nodiscard]] bool needsEmailVerification() const { return !emailVerifiedAt.has_value(); }
        // Keys in the order "id", "email", "first_name", "last_name", "email_verified_at".
        [[nodiscard]] nlohmann::ordered_json toJson() const;
        static User fromJson(const nlohmann::json& value);
    };

    struct Organization {
        QString id;    // "id"
        QString name;  // "name"
        QString kind;  // "kind"; "team" marks a team workspace
        bool operator==(const Organization&) const = default;
        [[nodiscard]] nlohmann::ordered_json toJson() const;
        static Organization fromJson(const nlohmann::json& value);
    };

    User user;                                            // "user"
    std::optional<Organization> organization;             // "organization"
    std::optional<std::map<QString, bool>> capabilities;  // "capabilities"
    std::optional<PolicyFeature> canCreateFolder;         // "can_create_folder", read leniently

    bool operator==(const AccountState&) const = default;

    // What the capability map grants; without a map, `grantedWithoutMap`. An empty map grants nothing.
    [[nodiscard]] bool can(const QString& capability) const;
    // Only what the map grants: false without a map (the workspace pages' own test).
    [[nodiscard]] bool grants(const QString& capability) const;
    // Only in a workspace of kind "team", and only what the map grants.
    [[nodiscard]] bool canInTeam(const QString& capability) const;

    [[nodiscard]] nlohmann::ordered_json toJson() const;
    // A malformed "user", "organization" or "capabilities" fails the whole state; a malformed
    // "can_create_folder" reads as absent.
    static AccountState fromJson(const nlohmann::json& value);
};

// Request bodies: every member required and always written, in the order of the wire.
struct LoginRequest {
    QString email, password;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
struct EmailBody {
    QString email;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
struct EmailCodeBody {
    QString email, code;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
struct TwoStepSignInRequest {
    QString pendingAuthenticationToken, code;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
struct SignupRequest {
    QString firstName, lastName, email, password;
    // "email", "password", "first_name", "last_name".
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

}  // namespace velto::accounts::model
