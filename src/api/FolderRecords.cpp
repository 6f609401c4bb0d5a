#include "api/FolderRecords.h"

#include "core/Dates.h"
#include "core/TextOrder.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace velto::api {

using store::model::noteKindFromText;

namespace {
using wire::json;
using ojson = nlohmann::ordered_json;

using wire::lenientText;

// A right: its own reader, or the fallback for anything missing, null or unreadable.
PolicyFeature lenientFeature(const json& object, std::string_view key) {
    return wire::lenient<PolicyFeature>(object, key).value_or(fallbackFeature());
}

// Missing or null gives the default; a value that is not a text fails.
FolderVisibility strictVisibility(const json& object, std::string_view key) {
    const json* value = wire::member(object, key);
    if (!value || value->is_null()) return FolderVisibility::isPrivate;
    try {
        return folderVisibilityFromJson(*value);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}
FolderRole strictRole(const json& object, std::string_view key) {
    const json* value = wire::member(object, key);
    if (!value || value->is_null()) return FolderRole::viewer;
    try {
        return folderRoleFromJson(*value);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}
FolderRole lenientRole(const json& object, std::string_view key) {
    try {
        return strictRole(object, key);
    } catch (...) {
        return FolderRole::viewer;
    }
}

ojson texts(const std::vector<QString>& list) {
    ojson out = ojson::array();
    for (const QString& item : list) out.push_back(item.toStdString());
    return out;
}

bool isHorizontalSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString trimHorizontal(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start))) ++start;
    while (end > start && isHorizontalSpace(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}
}  // namespace

const PolicyFeature& fallbackFeature() {
    static const PolicyFeature feature{false, QStringLiteral("unknown"), std::nullopt, std::nullopt};
    return feature;
}

// ---- Enumerations

QString rawValue(FolderVisibility visibility) {
    switch (visibility) {
    case FolderVisibility::organization: return QStringLiteral("organization");
    case FolderVisibility::link: return QStringLiteral("link");
    case FolderVisibility::isPrivate: break;
    }
    return QStringLiteral("private");
}
QString rawValue(FolderRole role) { return role == FolderRole::collaborator ? QStringLiteral("collaborator") : QStringLiteral("viewer"); }
QString rawValue(FolderStanding standing) {
    switch (standing) {
    case FolderStanding::owner: return QStringLiteral("owner");
    case FolderStanding::collaborator: return QStringLiteral("collaborator");
    case FolderStanding::viewer: break;
    }
    return QStringLiteral("viewer");
}
QString rawValue(FolderListScope scope) {
    switch (scope) {
    case FolderListScope::browse: return QStringLiteral("browse");
    case FolderListScope::all: return QStringLiteral("all");
    case FolderListScope::joined: break;
    }
    return QStringLiteral("joined");
}

std::optional<FolderVisibility> folderVisibilityFromRaw(const QString& raw) {
    for (auto v : {FolderVisibility::isPrivate, FolderVisibility::organization, FolderVisibility::link})
        if (rawValue(v) == raw) return v;
    return std::nullopt;
}
std::optional<FolderRole> folderRoleFromRaw(const QString& raw) {
    for (auto r : {FolderRole::viewer, FolderRole::collaborator})
        if (rawValue(r) == raw) return r;
    return std::nullopt;
}
std::optional<FolderStanding> folderStandingFromRaw(const QString& raw) {
    for (auto s : {FolderStanding::owner, FolderStanding::collaborator, FolderStanding::viewer})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}
std::optional<FolderListScope> folderListScopeFromRaw(const QString& raw) {
    for (auto s : {FolderListScope::joined, FolderListScope::browse, FolderListScope::all})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

FolderRole folderRoleFromJson(const json& value) {
    return wire::decode<QString>(value) == QLatin1String("collaborator") ? FolderRole::collaborator : FolderRole::viewer;
}

QString rawValue(FolderLink::Status status) {
    switch (status) {
    case FolderLink::Status::active: return QStringLiteral("active");
    case FolderLink::Status::expired: return QStringLiteral("expired");
    case FolderLink::Status::usedUp: return QStringLiteral("used_up");
    case FolderLink::Status::revoked: break;
    }
    return QStringLiteral("revoked");
}
std::optional<FolderLink::Status> folderLinkStatusFromRaw(const QString& raw) {
    using S = FolderLink::Status;
    for (auto s : {S::active, S::expired, S::usedUp, S::revoked})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

// ---- Sharing records

FolderLink FolderLink::fromJson(const json& value) {
    wire::requireObject(value, "folder link");
    FolderLink link;
    if (auto text = wire::lenient<QString>(value, "url"); text && !text->isEmpty()) {
        QUrl url(*text, QUrl::StrictMode);
        if (url.isValid()) link.url = url;
    }
    link.role = lenientRole(value, "role");
    link.scope = wire::lenient<QString>(value, "scope");
    link.status = folderLinkStatusFromRaw(wire::lenient<QString>(value, "status").value_or(QString())).value_or(Status::revoked);
    link.expiresAt = wire::lenient<QDateTime>(value, "expires_at");
    link.maxUses = wire::lenient<int64_t>(value, "max_uses");
    link.useCount = wire::lenient<int64_t>(value, "use_count").value_or(0);
    link.createdAt = wire::lenient<QDateTime>(value, "created_at");
    return link;
}

FolderRecapDestination FolderRecapDestination::fromJson(const json& value) {
    wire::requireObject(value, "recap destination");
    return {wire::required<QString>(value, "connection_id"), wire::required<QString>(value, "target"),
            wire::optional<QString>(value, "target_label")};
}

FolderMember FolderMember::fromJson(const json& value) {
    wire::requireObject(value, "folder member");
    FolderMember member;
    member.userId = wire::required<QString>(value, "user_id");
    member.email = wire::optional<QString>(value, "email");
    member.name = wire::optional<QString>(value, "name").value_or(member.email.value_or(QString()));
    member.role = strictRole(value, "role");
    member.addedAt = wire::lenient<QDateTime>(value, "added_at");
    return member;
}

FolderGroup FolderGroup::fromJson(const json& value) {
    wire::requireObject(value, "folder group");
    FolderGroup group;
    group.groupId = wire::required<QString>(value, "group_id");
    group.name = wire::lenient<QString>(value, "name").value_or(QString());
    group.role = lenientRole(value, "role");
    group.memberCount = wire::lenient<int64_t>(value, "member_count").value_or(0);
    group.managedByDirectory = wire::lenient<bool>(value, "managed_by_directory").value_or(false);
    group.addedAt = wire::lenient<QDateTime>(value, "added_at");
    return group;
}

OrganizationGroup OrganizationGroup::fromJson(const json& value) {
    wire::requireObject(value, "group");
    return {wire::required<QString>(value, "id"), wire::lenient<QString>(value, "name").value_or(QString()),
            wire::lenient<bool>(value, "managed_by_directory").value_or(false)};
}

namespace {
struct NestedUser {
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    static NestedUser fromJson(const json& value) {
        wire::requireObject(value, "user");
        NestedUser user;
        user.email = wire::optional<QString>(value, "email");
        user.firstName = wire::optional<QString>(value, "first_name");
        user.lastName = wire::optional<QString>(value, "last_name");
        return user;
    }
};
}  // namespace

OrganizationMember OrganizationMember::fromJson(const json& value) {
    wire::requireObject(value, "organization member");
    OrganizationMember member;
    member.userId = wire::required<QString>(value, "user_id");
    member.membershipId = wire::optional<QString>(value, "id");
    const NestedUser user = wire::lenient<NestedUser>(value, "user").value_or(NestedUser{});
    member.firstName = wire::optional<QString>(value, "first_name");
    if (!member.firstName) member.firstName = user.firstName;
    member.lastName = wire::optional<QString>(value, "last_name");
    if (!member.lastName) member.lastName = user.lastName;
    member.email = user.email;
    return member;
}

QString OrganizationMember::displayName() const {
    QStringList parts;
    for (const auto& name : {firstName, lastName}) {
        if (!name) continue;
        const QString trimmed = trimHorizontal(*name);
        if (!trimmed.isEmpty()) parts << trimmed;
    }
    if (!parts.isEmpty()) return parts.join(QLatin1Char(' '));
    return email.value_or(QString());
}

std::vector<OrganizationGroup> addableGroups(const std::vector<OrganizationGroup>& groups,
                                             const std::vector<FolderGroup>& folderGroups, const QString& query) {
    QSet<QString> taken;
    for (const FolderGroup& group : folderGroups) taken.insert(group.groupId);
    const QString needle = query.trimmed();
    std::vector<OrganizationGroup> kept;
    for (const OrganizationGroup& group : groups) {
        if (taken.contains(group.id)) continue;
        if (!needle.isEmpty() && !group.name.contains(needle, Qt::CaseInsensitive)) continue;
        kept.push_back(group);
    }
    const core::text::StandardOrder order;  // the user's locale
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const OrganizationGroup& a, const OrganizationGroup& b) { return order(a.name, b.name); });
    return kept;
}

FolderGroupControls::FolderGroupControls(bool manages, const std::optional<PolicyFeature>& groupSharing,
                                         const std::vector<FolderGroup>& groups) {
    std::optional<QString> reason;
    if (groupSharing && !groupSharing->available && groupSharing->message && !groupSharing->message->isEmpty())
        reason = groupSharing->message;
    if (manages) {
        canAdd = canChangeRole = groupSharing && groupSharing->available;
        canRemove = true;
        message = reason;
    } else {
        message = groups.empty() ? std::nullopt : reason;
    }
}

// ---- Folder

QString Folder::qualifiedName() const {
    if (parentName && !parentName->isEmpty()) return *parentName + QStringLiteral(" \u203A ") + name;
    return name;
}

Folder Folder::fromJson(const json& value) {
    wire::requireObject(value, "folder");
    Folder f;
    f.id = wire::required<QString>(value, "id");
    f.name = wire::required<QString>(value, "name");
    f.description = wire::optional<QString>(value, "description");
    f.visibility = strictVisibility(value, "visibility");
    f.ownerUserId = wire::optional<QString>(value, "owner_user_id");
    f.ownerName = wire::optional<QString>(value, "owner_name");
    f.isOwner = wire::optional<bool>(value, "is_owner").value_or(false);
    f.canManage = wire::optional<bool>(value, "can_manage").value_or(false);
    f.generalRole = strictRole(value, "general_role");
    if (auto role = wire::lenient<QString>(value, "my_role")) {
        if (*role == QLatin1String("owner")) f.myRole = FolderStanding::owner;
        else if (*role == QLatin1String("collaborator")) f.myRole = FolderStanding::collaborator;
        else f.myRole = FolderStanding::viewer;
    }
    f.memberCount = wire::optional<int64_t>(value, "member_count").value_or(0);
    f.canFile = lenientFeature(value, "can_file");
    f.joined = wire::lenient<bool>(value, "joined").value_or(true);
    f.canJoin = lenientFeature(value, "can_join");
    f.canLeave = lenientFeature(value, "can_leave");
    f.myAccessVia = lenientText(value, "my_access_via");
    f.audience = lenientText(value, "audience");
    f.link = wire::lenient<FolderLink>(value, "link");
    f.parentId = lenientText(value, "parent_id");
    f.parentName = wire::lenient<QString>(value, "parent_name");
    f.subfolderCount = wire::lenient<int64_t>(value, "subfolder_count").value_or(0);
    f.moveNote = lenientText(value, "move_note");
    f.calendarUids = wire::optional<std::vector<QString>>(value, "calendar_uids").value_or(std::vector<QString>{});
    f.archivedAt = wire::optional<QDateTime>(value, "archived_at");
    f.meetingCount = wire::optional<int64_t>(value, "meeting_count").value_or(0);
    f.openActionCount = wire::optional<int64_t>(value, "open_action_count").value_or(0);
    f.lastMeetingAt = wire::optional<QDateTime>(value, "last_meeting_at");
    f.updatedAt = wire::required<QDateTime>(value, "updated_at");
    f.recapDestination = wire::optional<FolderRecapDestination>(value, "recap_destination");
    return f;
}

// ---- Folder detail

FolderDetail::Meeting FolderDetail::Meeting::fromJson(const json& value) {
    wire::requireObject(value, "folder meeting");
    Meeting m;
    m.id = wire::required<QString>(value, "id");
    m.title = wire::required<QString>(value, "title");
    m.isUntitled = wire::lenient<bool>(value, "untitled").value_or(false);
    m.startedAt = wire::required<QDateTime>(value, "started_at");
    return m;
}

FolderDetail::Item FolderDetail::Item::fromJson(const json& value) {
    wire::requireObject(value, "folder item");
    Item item;
    item.id = wire::required<QString>(value, "id");
    const QString kind = wire::required<QString>(value, "kind");
    const auto known = noteKindFromText(kind);
    if (!known) throw DecodingError("kind: unknown note item kind " + kind.toStdString());
    item.kind = *known;
    item.text = wire::required<QString>(value, "text");
    item.ownerName = wire::optional<QString>(value, "owner_name");
    item.dueAt = wire::optional<QDateTime>(value, "due_at");
    item.completedAt = wire::optional<QDateTime>(value, "completed_at");
    item.meetingId = wire::required<QString>(value, "meeting_id");
    item.meetingTitle = wire::required<QString>(value, "meeting_title");
    item.meetingUntitled = wire::lenient<bool>(value, "meeting_untitled").value_or(false);
    item.meetingStartedAt = wire::required<QDateTime>(value, "meeting_started_at");
    item.edit = lenientFeature(value, "edit");
    return item;
}

FolderDetail::Subfolder FolderDetail::Subfolder::fromJson(const json& value) {
    wire::requireObject(value, "subfolder");
    return {wire::required<QString>(value, "id"), wire::required<QString>(value, "name"), wire::optional<QString>(value, "status")};
}

size_t qHash(const FolderDetail::Subfolder& subfolder, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, subfolder.id);
    seed = combine(seed, subfolder.name);
    seed = combine(seed, subfolder.status.has_value());
    if (subfolder.status) seed = combine(seed, *subfolder.status);
    return seed;
}

FolderDetail FolderDetail::fromJson(const json& value) {
    FolderDetail d;
    d.folder = Folder::fromJson(value);
    wire::requireObject(value, "folder detail");
    d.meetings = wire::required<std::vector<Meeting>>(value, "meetings");
    d.openActions = wire::required<std::vector<Item>>(value, "open_actions");
    d.lastDecisions = wire::required<std::vector<Item>>(value, "last_decisions");
    d.members = wire::optional<std::vector<FolderMember>>(value, "members").value_or(std::vector<FolderMember>{});
    d.subfolders = wire::lenient<std::vector<Subfolder>>(value, "subfolders").value_or(std::vector<Subfolder>{});
    if (const json* groups = wire::member(value, "groups"); groups && groups->is_array()) {
        for (const json& element : *groups) {
            try {
                d.groups.push_back(FolderGroup::fromJson(element));
            } catch (...) {
            }
        }
    }
    d.groupSharing = wire::lenient<PolicyFeature>(value, "group_sharing");
    return d;
}

// ---- Filing choices

QString FolderFiling::displayName() const {
    if (parentName && !parentName->isEmpty()) return *parentName + QStringLiteral(" \u203A ") + name;
    return name;
}

FolderFiling FolderFiling::fromJson(const json& value) {
    wire::requireObject(value, "folder filing");
    FolderFiling f;
    f.folderId = wire::required<QString>(value, "folder_id");
    f.name = wire::required<QString>(value, "name");
    try {
        f.visibility = strictVisibility(value, "visibility");
    } catch (...) {
        f.visibility = FolderVisibility::isPrivate;
    }
    f.isOwner = wire::lenient<bool>(value, "is_owner").value_or(false);
    f.contains = wire::lenient<bool>(value, "contains").value_or(false);
    f.add = lenientFeature(value, "add");
    f.remove = lenientFeature(value, "remove");
    f.audience = lenientText(value, "audience");
    f.followsSeries = wire::lenient<bool>(value, "follows_series").value_or(false);
    f.follow = lenientFeature(value, "follow");
    f.parentName = lenientText(value, "parent_name");
    return f;
}

// ---- Change answers

QString rawValue(FolderMembershipChange::Refusal::Reason reason) {
    using R = FolderMembershipChange::Refusal::Reason;
    switch (reason) {
    case R::notFound: return QStringLiteral("not_found");
    case R::notYours: return QStringLiteral("not_yours");
    case R::voiceNote: return QStringLiteral("voice_note");
    case R::other: break;
    }
    return QStringLiteral("other");
}

FolderMembershipChange::Refusal::Reason refusalReasonFromJson(const json& value) {
    using R = FolderMembershipChange::Refusal::Reason;
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    for (auto r : {R::notFound, R::notYours, R::voiceNote, R::other})
        if (rawValue(r) == text) return r;
    return R::other;
}

FolderMembershipChange::Refusal FolderMembershipChange::Refusal::fromJson(const json& value) {
    wire::requireObject(value, "refusal");
    Refusal refusal;
    refusal.meetingId = wire::lenient<QString>(value, "meeting_id").value_or(QString());
    if (const json* reason = wire::member(value, "reason")) refusal.reason = refusalReasonFromJson(*reason);
    return refusal;
}

FolderMembershipChange FolderMembershipChange::fromJson(const json& value) {
    wire::requireObject(value, "membership change");
    FolderMembershipChange change;
    auto ids = [&](std::string_view key) {
        std::vector<QString> out;
        if (const json* list = wire::member(value, key); list && list->is_array())
            for (const json& element : *list)
                if (element.is_string()) out.push_back(QString::fromStdString(element.get<std::string>()));
        return out;
    };
    change.added = ids("added");
    change.removed = ids("removed");
    if (const json* list = wire::member(value, "refused"); list && list->is_array())
        for (const json& element : *list)
            if (element.is_object()) change.refused.push_back(Refusal::fromJson(element));
    return change;
}

FolderLinkPreview FolderLinkPreview::fromJson(const json& value) {
    wire::requireObject(value, "link preview");
    FolderLinkPreview p;
    p.folderId = wire::required<QString>(value, "folder_id");
    p.folderName = wire::required<QString>(value, "folder_name");
    p.ownerName = wire::lenient<QString>(value, "owner_name");
    p.organizationId = wire::lenient<QString>(value, "organization_id");
    p.organizationName = wire::lenient<QString>(value, "organization_name");
    p.role = lenientRole(value, "role");
    p.joined = wire::lenient<bool>(value, "joined").value_or(false);
    p.asGuest = wire::lenient<bool>(value, "as_guest").value_or(false);
    p.canJoin = lenientFeature(value, "can_join");
    return p;
}

FolderLinkJoin FolderLinkJoin::fromJson(const json& value) {
    wire::requireObject(value, "link join");
    return {wire::required<QString>(value, "folder_id"), wire::optional<QString>(value, "organization_id")};
}

// ---- Bodies

ojson CreateFolderBody::toJson() const {
    ojson out;
    out["name"] = name.toStdString();
    if (visibility) out["visibility"] = rawValue(*visibility).toStdString();
    if (description) out["description"] = description->toStdString();
    out["calendar_uids"] = texts(calendarUids);
    if (parentId) out["parent_id"] = parentId->toStdString();
    return out;
}

ojson UpdateFolderBody::toJson() const {
    ojson out = ojson::object();
    if (name) out["name"] = name->toStdString();
    if (archived) out["archived"] = *archived;
    if (visibility) out["visibility"] = rawValue(*visibility).toStdString();
    if (calendarUids) out["calendar_uids"] = texts(*calendarUids);
    if (generalRole) out["general_role"] = rawValue(*generalRole).toStdString();
    return out;
}

ojson MoveFolderBody::toJson() const {
    ojson out;
    out["parent_id"] = parentId ? ojson(parentId->toStdString()) : ojson(nullptr);
    return out;
}

ojson CreateFolderLinkBody::toJson() const {
    ojson out;
    out["role"] = rawValue(role).toStdString();
    if (expiresAt) out["expires_at"] = expiresAt->toStdString();
    if (maxUses) out["max_uses"] = *maxUses;
    return out;
}

std::optional<QString> CreateFolderLinkBody::expiryText(const std::optional<QDateTime>& expiry) {
    if (!expiry) return std::nullopt;
    return QString::fromStdString(core::dates::formatInternetDateTime(*expiry));
}

ojson FolderMeetingsBody::toJson() const {
    ojson out;
    out["meeting_ids"] = texts(meetingIds);
    return out;
}

}  // namespace velto::api
