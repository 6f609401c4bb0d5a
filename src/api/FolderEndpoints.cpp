// Folders: list, detail, create, change, move, delete; membership, series, filing; people, groups
// and join links; recap destinations; the workspace's member search and groups; filing choices.
#include "api/FolderClient.h"

#include <QStringList>

namespace velto::api {

namespace {
using ojson = nlohmann::ordered_json;

QString folderPath(const QString& folderId) { return QStringLiteral("folders/") + ServiceConnection::pathSegment(folderId); }
QString linkPath(const QString& token) { return QStringLiteral("folder-links/") + ServiceConnection::pathSegment(token); }

ojson oneKey(const char* key, const QString& value) {
    ojson body;
    body[key] = value.toStdString();
    return body;
}
}  // namespace

QString FolderClient::foldersPath(FolderListScope scope, bool includeArchived) {
    QStringList items;
    if (scope != FolderListScope::joined) items << QStringLiteral("scope=") + rawValue(scope);
    if (includeArchived) items << QStringLiteral("include_archived=true");
    if (items.isEmpty()) return QStringLiteral("folders");
    return QStringLiteral("folders?") + items.join(QLatin1Char('&'));
}

QCoro::Task<std::vector<Folder>> FolderClient::folders(FolderListScope scope, bool includeArchived) {
    const QString path = foldersPath(scope, includeArchived);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<Folder>>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::folderDetail(QString folderId) {
    const QString path = folderPath(folderId);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<Folder> FolderClient::createFolder(QString name, std::vector<QString> calendarUids,
                                              std::optional<FolderVisibility> visibility, std::optional<QString> description,
                                              std::optional<QString> parentId) {
    const QString path = QStringLiteral("folders");
    CreateFolderBody body{std::move(name), std::move(calendarUids), parentId ? std::nullopt : visibility,
                          std::move(description), std::move(parentId)};
    auto request = send({.path = path, .method = "POST", .body = body.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<Folder>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::updateFolder(QString folderId, UpdateFolderBody changes) {
    const QString path = folderPath(folderId);
    auto request = send({.path = path, .method = "PATCH", .body = changes.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::moveFolder(QString folderId, std::optional<QString> parentId) {
    const QString path = folderPath(folderId);
    auto request = send({.path = path, .method = "PATCH", .body = MoveFolderBody{std::move(parentId)}.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<void> FolderClient::deleteFolder(QString folderId) {
    auto request = send({.path = folderPath(folderId), .method = "DELETE"});
    co_await request;
}

QCoro::Task<FolderDetail> FolderClient::joinFolder(QString folderId) {
    const QString path = folderPath(folderId) + QStringLiteral("/join");
    auto request = send({.path = path, .method = "POST"});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<void> FolderClient::leaveFolder(QString folderId) {
    auto request = send({.path = folderPath(folderId) + QStringLiteral("/membership"), .method = "DELETE"});
    co_await request;
}

QCoro::Task<FolderDetail> FolderClient::followFolderSeries(QString folderId, QString seriesUid) {
    const QString path = folderPath(folderId) + QStringLiteral("/follow");
    auto request = send({.path = path, .method = "POST", .body = oneKey("series_uid", seriesUid)});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::unfollowFolderSeries(QString folderId, QString seriesUid) {
    const QString path = folderPath(folderId) + QStringLiteral("/unfollow");
    auto request = send({.path = path, .method = "POST", .body = oneKey("series_uid", seriesUid)});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<void> FolderClient::fileMeeting(QString meetingId, QString folderId) {
    const QString path = folderPath(folderId) + QStringLiteral("/meetings/") + pathSegment(meetingId);
    auto request = send({.path = path, .method = "PUT"});
    co_await request;
}

QCoro::Task<void> FolderClient::unfileMeeting(QString meetingId, QString folderId) {
    const QString path = folderPath(folderId) + QStringLiteral("/meetings/") + pathSegment(meetingId);
    auto request = send({.path = path, .method = "DELETE"});
    co_await request;
}

QCoro::Task<FolderMembershipChange> FolderClient::fileMeetings(std::vector<QString> meetingIds, QString folderId) {
    const QString path = folderPath(folderId) + QStringLiteral("/meetings");
    auto request = send({.path = path, .method = "POST", .body = FolderMeetingsBody{std::move(meetingIds)}.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderMembershipChange>(bytes, path);
}

QCoro::Task<FolderMembershipChange> FolderClient::unfileMeetings(std::vector<QString> meetingIds, QString folderId) {
    const QString path = folderPath(folderId) + QStringLiteral("/meetings/remove");
    auto request = send({.path = path, .method = "POST", .body = FolderMeetingsBody{std::move(meetingIds)}.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderMembershipChange>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::setFolderRecapDestination(QString folderId, QString connectionId, QString target,
                                                                 std::optional<QString> targetLabel) {
    const QString path = folderPath(folderId) + QStringLiteral("/recap-destination");
    ojson body;
    body["connection_id"] = connectionId.toStdString();
    body["target"] = target.toStdString();
    if (targetLabel) body["target_label"] = targetLabel->toStdString();
    auto request = send({.path = path, .method = "PUT", .body = body});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::clearFolderRecapDestination(QString folderId) {
    const QString path = folderPath(folderId) + QStringLiteral("/recap-destination");
    auto request = send({.path = path, .method = "DELETE"});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::setFolderMember(QString folderId, QString userId, FolderRole role) {
    const QString path = folderPath(folderId) + QStringLiteral("/members/") + pathSegment(userId);
    auto request = send({.path = path, .method = "PUT", .body = oneKey("role", rawValue(role))});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::removeFolderMember(QString folderId, QString userId) {
    const QString path = folderPath(folderId) + QStringLiteral("/members/") + pathSegment(userId);
    auto request = send({.path = path, .method = "DELETE"});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::setFolderGroup(QString folderId, QString groupId, FolderRole role) {
    const QString path = folderPath(folderId) + QStringLiteral("/groups/") + pathSegment(groupId);
    auto request = send({.path = path, .method = "PUT", .body = oneKey("role", rawValue(role))});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::removeFolderGroup(QString folderId, QString groupId) {
    const QString path = folderPath(folderId) + QStringLiteral("/groups/") + pathSegment(groupId);
    auto request = send({.path = path, .method = "DELETE"});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::createFolderLink(QString folderId, FolderRole role, std::optional<QDateTime> expiry,
                                                        std::optional<int64_t> maxUses) {
    const QString path = folderPath(folderId) + QStringLiteral("/link");
    const CreateFolderLinkBody body{role, CreateFolderLinkBody::expiryText(expiry), maxUses};
    auto request = send({.path = path, .method = "POST", .body = body.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::deleteFolderLink(QString folderId) {
    const QString path = folderPath(folderId) + QStringLiteral("/link");
    auto request = send({.path = path, .method = "DELETE"});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QCoro::Task<FolderLinkPreview> FolderClient::folderLinkPreview(QString token) {
    const QString path = linkPath(token);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderLinkPreview>(bytes, path);
}

QCoro::Task<FolderLinkJoin> FolderClient::joinFolderLink(QString token) {
    const QString path = linkPath(token) + QStringLiteral("/join");
    auto request = send({.path = path, .method = "POST"});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderLinkJoin>(bytes, path);
}

QCoro::Task<FolderDetail> FolderClient::transferFolder(QString folderId, QString userId) {
    const QString path = folderPath(folderId) + QStringLiteral("/transfer");
    auto request = send({.path = path, .method = "POST", .body = oneKey("user_id", userId)});
    const QByteArray bytes = co_await request;
    co_return decodeData<FolderDetail>(bytes, path);
}

QString FolderClient::organizationMemberSearchPath(const QString& text) {
    QString path = QStringLiteral("organizations/members?status=active&limit=200");
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        const QString encoded = queryValue(trimmed);
        if (!encoded.isEmpty()) path += QStringLiteral("&search=") + encoded;
    }
    return path;
}

QCoro::Task<std::vector<OrganizationMember>> FolderClient::searchOrganizationMembers(QString text) {
    const QString path = organizationMemberSearchPath(text);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<OrganizationMember>>(bytes, path);
}

QCoro::Task<std::vector<OrganizationGroup>> FolderClient::organizationGroups() {
    const QString path = QStringLiteral("groups");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<OrganizationGroup>>(bytes, path);
}

QCoro::Task<std::vector<FolderFiling>> FolderClient::folderFilings(QString meetingId) {
    const QString path = QStringLiteral("folders/filing?meeting_id=") + queryValue(meetingId);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<FolderFiling>>(bytes, path);
}

}  // namespace velto::api
