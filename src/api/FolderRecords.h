#pragma once
// Folders as the service describes them to the signed-in user, with their sharing records (members,
// groups, join link, recap destination), one folder's detail, the workspace's members and groups,
// one meeting's filing choices, the request bodies of the folder operations and their change answers.
//
// Readers are strict on what a record cannot do without and lenient elsewhere: a lenient key that is
// missing, null or unreadable takes its fixed default and the record still reads. A right the
// service leaves out is never granted: it reads as fallbackFeature() (not available, "unknown").
#include "accounts/model/Policy.h"
#include "api/Decoding.h"
#include "api/WorkspaceRecords.h"
#include "store/model/MeetingNote.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace velto::api {

using accounts::model::PolicyFeature;

// The one shared stand-in for a right the service did not state, built on first use.
const PolicyFeature& fallbackFeature();

enum class FolderRole { viewer, collaborator };
enum class FolderStanding { owner, collaborator, viewer };
enum class FolderListScope { joined, browse, all };

QString rawValue(FolderVisibility visibility);
QString rawValue(FolderRole role);
QString rawValue(FolderStanding standing);
QString rawValue(FolderListScope scope);
// Exact: an unlisted text gives none.
std::optional<FolderVisibility> folderVisibilityFromRaw(const QString& raw);
std::optional<FolderRole> folderRoleFromRaw(const QString& raw);
std::optional<FolderStanding> folderStandingFromRaw(const QString& raw);
std::optional<FolderListScope> folderListScopeFromRaw(const QString& raw);
// "collaborator" is a collaborator, any other text a viewer; a value that is not a text fails.
FolderRole folderRoleFromJson(const wire::json& value);

struct FolderLink {
    enum class Status { active, expired, usedUp, revoked };
    std::optional<QUrl> url;
    FolderRole role = FolderRole::viewer;
    std::optional<QString> scope;
    Status status = Status::revoked;  // missing or unlisted text → revoked
    std::optional<QDateTime> expiresAt;
    std::optional<int64_t> maxUses;
    int64_t useCount = 0;
    std::optional<QDateTime> createdAt;
    bool operator==(const FolderLink&) const = default;
    // Every key is lenient; only a value that is not an object fails.
    static FolderLink fromJson(const wire::json& value);
};
QString rawValue(FolderLink::Status status);
std::optional<FolderLink::Status> folderLinkStatusFromRaw(const QString& raw);

struct FolderRecapDestination {
    QString connectionId;
    QString target;
    std::optional<QString> targetLabel;
    bool operator==(const FolderRecapDestination&) const = default;
    static FolderRecapDestination fromJson(const wire::json& value);
};

struct Folder {
    QString id;
    QString name;
    std::optional<QString> description;
    FolderVisibility visibility = FolderVisibility::isPrivate;
    std::optional<QString> ownerUserId;
    std::optional<QString> ownerName;
    bool isOwner = false;
    bool canManage = false;
    FolderRole generalRole = FolderRole::viewer;
    std::optional<FolderStanding> myRole;
    int64_t memberCount = 0;
    PolicyFeature canFile = fallbackFeature();
    bool joined = true;
    PolicyFeature canJoin = fallbackFeature();
    PolicyFeature canLeave = fallbackFeature();
    std::optional<QString> myAccessVia;
    std::optional<QString> audience;
    std::optional<FolderLink> link;
    std::optional<QString> parentId;
    std::optional<QString> parentName;
    int64_t subfolderCount = 0;
    std::optional<QString> moveNote;
    std::vector<QString> calendarUids;
    std::optional<QDateTime> archivedAt;
    int64_t meetingCount = 0;
    int64_t openActionCount = 0;
    std::optional<QDateTime> lastMeetingAt;
    QDateTime updatedAt;
    std::optional<FolderRecapDestination> recapDestination;

    bool operator==(const Folder&) const = default;
    [[nodiscard]] bool isArchived() const { return archivedAt.has_value(); }
    // "Parent › Name" for a folder with a non-empty parent name, else the name.
    [[nodiscard]] QString qualifiedName() const;
    // A missing or null "is_owner" or "can_manage" reads as false, so a sparse answer never shows
    // owner or manager controls.
    static Folder fromJson(const wire::json& value);
};

struct FolderMember {
    QString userId;
    QString name;  // missing: the e-mail, else empty
    std::optional<QString> email;
    FolderRole role = FolderRole::viewer;
    std::optional<QDateTime> addedAt;
    bool operator==(const FolderMember&) const = default;
    static FolderMember fromJson(const wire::json& value);
};

struct FolderGroup {
    QString groupId;
    QString name;
    FolderRole role = FolderRole::viewer;
    int64_t memberCount = 0;
    bool managedByDirectory = false;
    std::optional<QDateTime> addedAt;
    bool operator==(const FolderGroup&) const = default;
    static FolderGroup fromJson(const wire::json& value);
};

// A group of the workspace, as GET "groups" lists them.
struct OrganizationGroup {
    QString id;
    QString name;
    bool managedByDirectory = false;
    bool operator==(const OrganizationGroup&) const = default;
    static OrganizationGroup fromJson(const wire::json& value);
};

// A person of the workspace, as the member search finds them.
struct OrganizationMember {
    QString userId;
    std::optional<QString> membershipId;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    OrganizationMember() = default;
    // In the order the member pickers build one: user id, names, e-mail, membership id.
    OrganizationMember(QString userId, std::optional<QString> firstName, std::optional<QString> lastName,
                       std::optional<QString> email, std::optional<QString> membershipId = std::nullopt)
        : userId(std::move(userId)), membershipId(std::move(membershipId)), firstName(std::move(firstName)),
          lastName(std::move(lastName)), email(std::move(email)) {}
    bool operator==(const OrganizationMember&) const = default;
    // The names trimmed of tabs and space separators (not line breaks), the non-empty ones joined by
    // one space; else the e-mail as stored; else empty.
    [[nodiscard]] QString displayName() const;
    static OrganizationMember fromJson(const wire::json& value);
};

// The workspace groups a folder does not have yet, whose name contains the trimmed query (when not
// empty, case-insensitive), sorted by name in the user's locale (numbers by value), stable.
std::vector<OrganizationGroup> addableGroups(const std::vector<OrganizationGroup>& groups,
                                             const std::vector<FolderGroup>& folderGroups, const QString& query);

// What the user may do with a folder's groups.
struct FolderGroupControls {
    std::optional<QString> message;
    bool canAdd = false;
    bool canChangeRole = false;
    bool canRemove = false;
    bool operator==(const FolderGroupControls&) const = default;
    FolderGroupControls() = default;
    FolderGroupControls(bool manages, const std::optional<PolicyFeature>& groupSharing, const std::vector<FolderGroup>& groups);
};

struct FolderDetail {
    struct Meeting {
        QString id;
        QString title;
        bool isUntitled = false;
        QDateTime startedAt;
        bool operator==(const Meeting&) const = default;
        static Meeting fromJson(const wire::json& value);
    };
    struct Item {
        QString id;
        store::model::MeetingNote::Kind kind = store::model::MeetingNote::Kind::keyPoint;
        QString text;
        std::optional<QString> ownerName;
        std::optional<QDateTime> dueAt;
        std::optional<QDateTime> completedAt;
        QString meetingId;
        QString meetingTitle;
        bool meetingUntitled = false;
        QDateTime meetingStartedAt;
        PolicyFeature edit = fallbackFeature();
        bool operator==(const Item&) const = default;
        [[nodiscard]] QString meetingDisplayTitle(const QString& fallback) const {
            return meetingUntitled ? fallback : meetingTitle;
        }
        static Item fromJson(const wire::json& value);
    };
    struct Subfolder {
        QString id;
        QString name;
        std::optional<QString> status;
        bool operator==(const Subfolder&) const = default;
        [[nodiscard]] bool isArchived() const { return status == QStringLiteral("archived"); }
        static Subfolder fromJson(const wire::json& value);
    };

    Folder folder;  // the folder's own keys, at the top of the same object
    std::vector<Meeting> meetings;
    std::vector<Subfolder> subfolders;  // one bad element empties the list
    std::vector<Item> openActions;
    std::vector<Item> lastDecisions;
    std::vector<FolderMember> members;  // one bad element fails the detail
    std::vector<FolderGroup> groups;    // a bad element is skipped
    std::optional<PolicyFeature> groupSharing;
    bool operator==(const FolderDetail&) const = default;
    static FolderDetail fromJson(const wire::json& value);
};
size_t qHash(const FolderDetail::Subfolder& subfolder, size_t seed = 0);

// One folder a given meeting can be filed into.
struct FolderFiling {
    QString folderId;
    QString name;
    FolderVisibility visibility = FolderVisibility::isPrivate;
    bool isOwner = false;
    bool contains = false;
    PolicyFeature add = fallbackFeature();
    PolicyFeature remove = fallbackFeature();
    std::optional<QString> audience;
    bool followsSeries = false;
    PolicyFeature follow = fallbackFeature();
    std::optional<QString> parentName;
    bool operator==(const FolderFiling&) const = default;
    [[nodiscard]] QString displayName() const;
    static FolderFiling fromJson(const wire::json& value);
};

// ---- Change answers ----

struct FolderMembershipChange {
    struct Refusal {
        enum class Reason { notFound, notYours, voiceNote, other };
        QString meetingId;  // empty: a refusal whose meeting the answer did not name
        Reason reason = Reason::other;
        bool operator==(const Refusal&) const = default;
        static Refusal fromJson(const wire::json& value);
    };
    std::vector<QString> added;
    std::vector<QString> removed;
    std::vector<Refusal> refused;
    bool operator==(const FolderMembershipChange&) const = default;
    // Each list is read element by element: what does not read is skipped, except that a refusal
    // object without a readable "meeting_id" still counts, as one of an unknown meeting.
    static FolderMembershipChange fromJson(const wire::json& value);
};
QString rawValue(FolderMembershipChange::Refusal::Reason reason);
// Never fails: anything but one of the four texts is `other`.
FolderMembershipChange::Refusal::Reason refusalReasonFromJson(const wire::json& value);

struct FolderLinkPreview {
    QString folderId;
    QString folderName;
    std::optional<QString> ownerName;
    std::optional<QString> organizationId;
    std::optional<QString> organizationName;
    FolderRole role = FolderRole::viewer;
    bool joined = false;
    bool asGuest = false;
    PolicyFeature canJoin = fallbackFeature();
    bool operator==(const FolderLinkPreview&) const = default;
    static FolderLinkPreview fromJson(const wire::json& value);
};

struct FolderLinkJoin {
    QString folderId;
    std::optional<QString> organizationId;
    bool operator==(const FolderLinkJoin&) const = default;
    static FolderLinkJoin fromJson(const wire::json& value);
};

// ---- Request bodies: optional fields are left out when empty; only MoveFolderBody writes null ----

struct CreateFolderBody {
    QString name;
    std::vector<QString> calendarUids;
    std::optional<FolderVisibility> visibility;
    std::optional<QString> description;
    std::optional<QString> parentId;
    [[nodiscard]] nlohmann::ordered_json toJson() const;  // name, visibility, description, calendar_uids, parent_id
};

struct UpdateFolderBody {
    std::optional<QString> name;
    std::optional<std::vector<QString>> calendarUids;
    std::optional<bool> archived;
    std::optional<FolderVisibility> visibility;
    std::optional<FolderRole> generalRole;
    [[nodiscard]] nlohmann::ordered_json toJson() const;  // name, archived, visibility, calendar_uids, general_role
};

struct MoveFolderBody {
    std::optional<QString> parentId;
    [[nodiscard]] nlohmann::ordered_json toJson() const;  // "parent_id": the id or null
};

struct CreateFolderLinkBody {
    FolderRole role = FolderRole::viewer;
    std::optional<QString> expiresAt;  // UTC "yyyy-MM-ddTHH:mm:ss.zzzZ"
    std::optional<int64_t> maxUses;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static std::optional<QString> expiryText(const std::optional<QDateTime>& expiry);
};

struct FolderMeetingsBody {
    std::vector<QString> meetingIds;
    [[nodiscard]] nlohmann::ordered_json toJson() const;  // "meeting_ids", [] when empty
};

}  // namespace velto::api
