#pragma once
// The offline copy of the folder list: one row of the table "folders" per folder of one signed-in
// user in one organisation. The copy keeps what the lists, the filing menus and the series lookup
// need at start-up and offline; the user's other rights and the folder's activity are not kept and
// come back as fixed defaults (rights not available, counts 0, joined).
#include "api/FolderRecords.h"
#include "detection/calendar/CalendarEvent.h"
#include "store/Database.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace velto::folders {

struct FolderRecord {
    QString id;
    QString ownerUserId;     // the signed-in user whose copy holds the row
    QString organizationId;  // the organisation of that copy; "" for none
    QString name;
    std::optional<QString> description;
    QString visibility = QStringLiteral("private");
    std::optional<QString> ownerName;
    bool isOwner = true;
    bool canManage = true;
    QString calendarUids = QStringLiteral("[]");  // JSON array of strings
    std::optional<QDateTime> archivedAt;
    QDateTime updatedAt;
    std::optional<QString> parentId;
    std::optional<QString> parentName;

    static FolderRecord fromFolder(const api::Folder& folder, const QString& owner, const QString& organization);
    [[nodiscard]] api::Folder toFolder() const;
    // Every row of that owner in that organisation, in the database's order; throws DatabaseError.
    static std::vector<FolderRecord> forOwner(store::Database& db, const QString& owner, const QString& organization);
    static FolderRecord decode(const store::Row& row);
};

// Inside a write: the copy of (owner, organisation) becomes exactly these folders, in this order.
// Rows of other owners and organisations are never touched. Throws DatabaseError.
void replaceCachedFolders(store::Database& db, const QString& owner, const QString& organization,
                          const std::vector<std::pair<QString, api::Folder>>& folders);

// "<iCalUID>|<whole seconds since 1970>" of one occurrence; none without a series identifier.
std::optional<QString> occurrenceKey(const detection::calendar::CalendarEvent& event);

}  // namespace velto::folders
