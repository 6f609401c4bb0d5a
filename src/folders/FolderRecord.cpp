#include "folders/FolderRecord.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velto::folders {

namespace {

QString encodeUids(const std::vector<QString>& uids) {
    QJsonArray array;
    for (const QString& uid : uids) array.append(uid);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::vector<QString> decodeUids(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    std::vector<QString> out;
    for (const auto& value : doc.array()) {
        if (!value.isString()) return {};
        out.push_back(value.toString());
    }
    return out;
}

}  // namespace

FolderRecord FolderRecord::fromFolder(const api::Folder& folder, const QString& owner, const QString& organization) {
    FolderRecord r;
    r.id = folder.id;
    r.ownerUserId = owner;
    r.organizationId = organization;
    r.name = folder.name;
    r.description = folder.description;
    r.visibility = api::rawValue(folder.visibility);
    r.ownerName = folder.ownerName;
    r.isOwner = folder.isOwner;
    r.canManage = folder.canManage;
    r.calendarUids = encodeUids(folder.calendarUids);
    r.archivedAt = folder.archivedAt;
    r.updatedAt = folder.updatedAt;
    r.parentId = folder.parentId;
    r.parentName = folder.parentName;
    return r;
}

api::Folder FolderRecord::toFolder() const {
    api::Folder f;
    f.id = id;
    f.name = name;
    f.description = description;
    f.visibility = visibility == QLatin1String("organization") ? api::FolderVisibility::organization
                   : visibility == QLatin1String("link")       ? api::FolderVisibility::link
                                                               : api::FolderVisibility::isPrivate;
    f.ownerName = ownerName;
    f.isOwner = isOwner;
    f.canManage = canManage;
    f.calendarUids = decodeUids(calendarUids);
    f.archivedAt = archivedAt;
    f.updatedAt = updatedAt;
    f.parentId = parentId;
    f.parentName = parentName;
    // The rest keeps the Folder defaults: no owner id, viewer, no standing, rights unknown, joined,
    // counts 0, no activity.
    return f;
}

FolderRecord FolderRecord::decode(const store::Row& row) {
    FolderRecord r;
    r.id = row.get<QString>("id");
    r.name = row.get<QString>("name");
    r.description = row.get<std::optional<QString>>("description");
    r.visibility = row.get<QString>("visibility");
    r.ownerName = row.get<std::optional<QString>>("owner_name");
    r.isOwner = row.get<bool>("is_owner");
    r.canManage = row.get<bool>("can_manage");
    r.ownerUserId = row.get<QString>("owner_user_id");
    r.organizationId = row.get<QString>("organization_id");
    r.calendarUids = row.get<QString>("calendar_uids");
    r.archivedAt = row.get<std::optional<QDateTime>>("archived_at");
    r.updatedAt = row.get<QDateTime>("updated_at");
    r.parentId = row.get<std::optional<QString>>("parent_id");
    r.parentName = row.get<std::optional<QString>>("parent_name");
    return r;
}

std::vector<FolderRecord> FolderRecord::forOwner(store::Database& db, const QString& owner, const QString& organization) {
    store::Statement& s =
        db.cached("SELECT * FROM folders WHERE owner_user_id = ? AND organization_id = ?").bind(owner, organization);
    std::vector<FolderRecord> out;
    try {
        while (s.step()) out.push_back(decode(s.row()));
    } catch (...) {
        s.reset();
        throw;
    }
    s.reset();
    return out;
}

void replaceCachedFolders(store::Database& db, const QString& owner, const QString& organization,
                          const std::vector<std::pair<QString, api::Folder>>& folders) {
    db.execute("DELETE FROM folders WHERE owner_user_id = ? AND organization_id = ?", owner, organization);
    for (const auto& [id, folder] : folders) {
        const FolderRecord r = FolderRecord::fromFolder(folder, owner, organization);
        db.execute("INSERT INTO folders (id, name, description, visibility, owner_name, is_owner, can_manage, "
                   "owner_user_id, organization_id, calendar_uids, archived_at, updated_at, parent_id, parent_name) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   r.id, r.name, r.description, r.visibility, r.ownerName, r.isOwner, r.canManage, r.ownerUserId,
                   r.organizationId, r.calendarUids, r.archivedAt, r.updatedAt, r.parentId, r.parentName);
    }
}

std::optional<QString> occurrenceKey(const detection::calendar::CalendarEvent& event) {
    if (!event.iCalUID || event.iCalUID->isEmpty()) return std::nullopt;
    const qint64 ms = event.start.toMSecsSinceEpoch();
    return *event.iCalUID + QLatin1Char('|') + QString::number(ms / 1000);  // truncated toward zero
}

}  // namespace velto::folders
