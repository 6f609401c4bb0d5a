#include "folders/views/FolderFilingMenuModel.h"

#include "core/Strings.h"
#include "platform/network/Connectivity.h"

#include <QCollator>
#include <QPointer>
#include <algorithm>

namespace velto::folders::views {

FolderFilingMenuModel::FolderFilingMenuModel(FolderViewServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (services_.store) connect(services_.store, &FolderStore::foldersChanged, this, &FolderFilingMenuModel::changed);
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this, &FolderFilingMenuModel::changed);
}

#define VELTO_SETTER(name, member, type)                  \
    void FolderFilingMenuModel::name(type value) {        \
        if (value == member) return;                      \
        member = value;                                   \
        emit changed();                                   \
    }
VELTO_SETTER(setFolderIds, folderIds_, const QStringList&)
VELTO_SETTER(setSeriesUid, seriesUid_, const QString&)
VELTO_SETTER(setSeriesTitle, seriesTitle_, const QString&)
VELTO_SETTER(setOnlyManaged, onlyManaged_, bool)
VELTO_SETTER(setFilesOnServer, filesOnServer_, bool)
VELTO_SETTER(setTitleOverride, titleOverride_, const QString&)
VELTO_SETTER(setOwnerFilesSeries, ownerFilesSeries_, bool)
#undef VELTO_SETTER

QString FolderFilingMenuModel::label() const {
    if (!titleOverride_.isEmpty()) return titleOverride_;
    std::vector<api::Folder> filedFolders;
    if (services_.store)
        for (const auto& f : services_.store->activeFolders())
            if (filed(f.id)) filedFolders.push_back(f);
    if (filedFolders.empty()) return core::strings::text("mac.folders.filing.add");
    if (filedFolders.size() == 1) return filedFolders.front().name;
    return core::strings::format("mac.folders.filing.count", qlonglong(filedFolders.size()));
}

bool FolderFilingMenuModel::showsEmptyNotice() const {
    return !services_.store || services_.store->activeFolders().empty();
}

std::vector<api::Folder> FolderFilingMenuModel::listedFolders() const {
    if (!services_.store) return {};
    std::vector<api::Folder> out;
    for (const auto& f : services_.store->activeFolders())
        if (!onlyManaged_ || f.canManage) out.push_back(f);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(), [&](const api::Folder& a, const api::Folder& b) {
        return collator.compare(a.qualifiedName(), b.qualifiedName()) < 0;
    });
    return out;
}

QStringList FolderFilingMenuModel::idsOf(const QVariantList& rows) {
    QStringList ids;
    for (const QVariant& row : rows) ids << row.toMap().value(QStringLiteral("id")).toString();
    return ids;
}

QVariantMap FolderFilingMenuModel::byId(const QVariantList& rows) {
    QVariantMap map;
    for (const QVariant& row : rows) map.insert(row.toMap().value(QStringLiteral("id")).toString(), row);
    return map;
}

QVariantList FolderFilingMenuModel::itemRows() const {
    QVariantList rows;
    const bool offline = !online();
    for (const auto& f : listedFolders()) {
        const bool isFiled = filed(f.id);
        const QString name = f.qualifiedName();
        const bool enabled = !filesOnServer_ || (!offline && (isFiled || f.canFile.available));
        QString tooltip;
        if (filesOnServer_) {
            if (offline) tooltip = core::strings::text("mac.offline.read_only");
            else if (!isFiled && f.canFile.message) tooltip = *f.canFile.message;
        }
        rows << QVariantMap{
            {QStringLiteral("id"), f.id},
            {QStringLiteral("text"), f.visibility == api::FolderVisibility::organization
                                         ? core::strings::format("mac.folders.filing.workspace_folder", {name})
                                         : name},
            {QStringLiteral("checked"), isFiled},
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("tooltip"), tooltip},
        };
    }
    return rows;
}

std::optional<accounts::model::PolicyFeature> FolderFilingMenuModel::creation() const {
    return services_.canCreateFolder ? services_.canCreateFolder() : std::nullopt;
}

bool FolderFilingMenuModel::newEnabled() const {
    const auto p = creation();
    return p && p->available && online();
}

QString FolderFilingMenuModel::newTooltip() const {
    if (!online()) return core::strings::text("mac.offline.read_only");
    const auto p = creation();
    return p && !p->available ? p->message.value_or(QString()) : QString();
}

QString FolderFilingMenuModel::newRefusal() const {
    const auto p = creation();
    return p && !p->available ? p->message.value_or(QString()) : QString();
}

QVariantList FolderFilingMenuModel::seriesRows() const {
    QVariantList rows;
    if (!hasSeries() || !services_.store) return rows;
    const bool enabled = online();
    for (const auto& f : services_.store->activeFolders()) {
        if (!filed(f.id) || !f.canManage) continue;
        const bool follows = std::find(f.calendarUids.begin(), f.calendarUids.end(), seriesUid_) != f.calendarUids.end();
        rows << QVariantMap{
            {QStringLiteral("id"), f.id},
            {QStringLiteral("text"), core::strings::format(follows ? "mac.folders.filing.stop_series" : "mac.folders.filing.file_series",
                                                     {seriesTitle_, f.name})},
            {QStringLiteral("stops"), follows},
            {QStringLiteral("enabled"), enabled},
        };
    }
    return rows;
}

void FolderFilingMenuModel::setNewName(const QString& name) {
    if (name == newName_) return;
    newName_ = name;
    emit namingChanged();
}

QString FolderFilingMenuModel::seriesButtonTitle() const {
    return core::strings::format("mac.folders.filing.create_series", {seriesTitle_});
}

QString FolderFilingMenuModel::plainButtonTitle() const {
    return core::strings::text(hasSeries() ? "mac.folders.filing.create_this_only" : "mac.folders.filing.create");
}

void FolderFilingMenuModel::choose(const QString& folderId) {
    for (const auto& row : itemRows()) {
        const auto item = row.toMap();
        if (item.value(QStringLiteral("id")).toString() != folderId) continue;
        if (!item.value(QStringLiteral("enabled")).toBool()) return;
        emit setFolder(folderId, !item.value(QStringLiteral("checked")).toBool());
        return;
    }
}

void FolderFilingMenuModel::chooseSeries(const QString& folderId) {
    if (!services_.store || !hasSeries() || !online()) return;
    for (const auto& row : seriesRows()) {
        const auto item = row.toMap();
        if (item.value(QStringLiteral("id")).toString() != folderId) continue;
        const auto folder = services_.store->folder(folderId);
        if (!folder) return;
        if (item.value(QStringLiteral("stops")).toBool()) services_.store->stopFilingSeries(seriesUid_, *folder);
        else services_.store->fileSeries(seriesUid_, *folder);
        return;
    }
}

void FolderFilingMenuModel::startNaming() {
    if (!newEnabled()) return;
    newName_ = hasSeries() ? seriesTitle_ : QString();
    naming_ = true;
    emit namingChanged();
}

void FolderFilingMenuModel::endNaming() {
    if (!naming_) return;
    naming_ = false;
    emit namingChanged();
}

void FolderFilingMenuModel::cancelNaming() { endNaming(); }

void FolderFilingMenuModel::create(bool withSeries) {
    if (!naming_ || !services_.store) return;
    const bool series = withSeries && hasSeries();
    // The owner that files the series has no folder-only creation: it would follow the series anyway.
    if (!series && !showsPlainButton()) return;
    endNaming();
    createAndFile(newName_, series ? std::optional(seriesUid_) : std::nullopt);
}

QCoro::Task<void> FolderFilingMenuModel::createAndFile(QString name, std::optional<QString> seriesUid) {
    const QPointer<FolderFilingMenuModel> self(this);
    auto creating = services_.store->createFolder(std::move(name), std::move(seriesUid), api::FolderVisibility::isPrivate);
    const auto made = co_await creating;
    if (!made || !self) co_return;
    emit setFolder(made->id, true);
}

}  // namespace velto::folders::views
