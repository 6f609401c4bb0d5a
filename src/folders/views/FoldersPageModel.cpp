#include "folders/views/FoldersPageModel.h"

#include "core/Strings.h"
#include "platform/network/Connectivity.h"
#include "ui/kit/DateFormats.h"
#include "ui/shell/AppRouter.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>

namespace velto::folders::views {

bool containsIgnoringCase(const QString& text, const QString& query) {
    return text.contains(query, Qt::CaseInsensitive);
}

QString joinedWithDots(const QStringList& parts) { return parts.join(QStringLiteral(" \u00B7 ")); }

FoldersPageModel::FoldersPageModel(FolderViewServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (auto* store = services_.store) {
        for (auto signal : {&FolderStore::foldersChanged, &FolderStore::browseChanged, &FolderStore::summariesChanged,
                            &FolderStore::problemChanged})
            connect(store, signal, this, &FoldersPageModel::changed);
    }
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this, &FoldersPageModel::changed);
    // Back to the application: the store reloads while the page lives.
    // The application as a GUI one (qGuiApp casts whatever runs, a plain core application too).
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) show();
        });
}

void FoldersPageModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    emit changed();
}

void FoldersPageModel::setShowsArchived(bool shows) {
    if (shows == showsArchived_) return;
    showsArchived_ = shows;
    emit showsArchivedChanged();
}

std::vector<api::Folder> FoldersPageModel::visibleFolders() const {
    if (!services_.store) return {};
    const QString q = query_.trimmed();
    std::vector<api::Folder> out;
    for (const auto& folder : services_.store->activeFolders())
        if (q.isEmpty() || containsIgnoringCase(folder.qualifiedName(), q)) out.push_back(folder);
    return out;
}

std::vector<api::Folder> FoldersPageModel::joinableFolders() const {
    if (!services_.store) return {};
    const QString q = query_.trimmed();
    std::vector<api::Folder> out;
    for (const auto& folder : services_.store->browse()) {
        QStringList words{folder.qualifiedName()};
        if (folder.description) words << *folder.description;
        if (folder.ownerName) words << *folder.ownerName;
        if (q.isEmpty() || containsIgnoringCase(words.join(QLatin1Char(' ')), q)) out.push_back(folder);
    }
    return out;
}

std::vector<api::Folder> FoldersPageModel::archivedFolders() const {
    if (!services_.store) return {};
    std::vector<api::Folder> out;
    for (const auto& folder : services_.store->folders())
        if (folder.isArchived()) out.push_back(folder);
    return out;
}

bool FoldersPageModel::hasFolders() const {
    return services_.store && (!services_.store->activeFolders().empty() || !services_.store->browse().empty());
}

bool FoldersPageModel::showsNoMatch() const { return visibleFolders().empty() && joinableFolders().empty(); }

QString FoldersPageModel::joinableCount() const { return QLocale().toString(qlonglong(joinableFolders().size())); }

QString FoldersPageModel::archivedTitle() const {
    return core::strings::format("mac.folders.page.archived", qlonglong(archivedFolders().size()));
}

QString FoldersPageModel::details(const api::Folder& folder) const {
    FolderStore::Summary summary;
    if (services_.store)
        if (const auto it = services_.store->summaries().find(folder.id); it != services_.store->summaries().end())
            summary = it->second;
    QStringList parts{core::strings::format("mac.folders.page.row.meetings", qlonglong(summary.meetings))};
    if (summary.lastMeetingAt)
        parts << core::strings::format("mac.folders.page.row.last", {ui::kit::formats::abbreviatedDate(*summary.lastMeetingAt)});
    if (!folder.calendarUids.empty())
        parts << core::strings::format("mac.folders.page.row.follows", qlonglong(folder.calendarUids.size()));
    if (folder.audience) parts << *folder.audience;
    return joinedWithDots(parts);
}

QString FoldersPageModel::sharedDetails(const api::Folder& folder) {
    QStringList parts{core::strings::format("mac.folders.page.row.meetings", qlonglong(folder.meetingCount))};
    if (folder.ownerName) parts << core::strings::format("mac.folders.browse.shared_by", {*folder.ownerName});
    parts << roleLabel(folder.generalRole);
    return joinedWithDots(parts);
}

QVariantMap FoldersPageModel::row(const api::Folder& folder) const {
    return {{QStringLiteral("id"), folder.id},
            {QStringLiteral("name"), folder.qualifiedName()},
            {QStringLiteral("details"), details(folder)},
            {QStringLiteral("openName"), core::strings::format("mac.folders.page.row.open", {folder.qualifiedName()})}};
}

QVariantList FoldersPageModel::visibleFolderRows() const {
    QVariantList rows;
    for (const auto& folder : visibleFolders()) rows << row(folder);
    return rows;
}

QVariantList FoldersPageModel::archivedFolderRows() const {
    QVariantList rows;
    for (const auto& folder : archivedFolders()) rows << row(folder);
    return rows;
}

QVariantList FoldersPageModel::joinableFolderRows() const {
    QVariantList rows;
    const bool offline = !online();
    for (const auto& folder : joinableFolders()) {
        const bool joining = joining_.contains(folder.id);
        rows << QVariantMap{
            {QStringLiteral("id"), folder.id},
            {QStringLiteral("name"), folder.qualifiedName()},
            {QStringLiteral("description"), folder.description.value_or(QString())},
            {QStringLiteral("details"), sharedDetails(folder)},
            {QStringLiteral("openName"), core::strings::format("mac.folders.page.row.open", {folder.qualifiedName()})},
            {QStringLiteral("canJoin"), folder.canJoin.available},
            {QStringLiteral("joinMessage"), folder.canJoin.available ? QString() : folder.canJoin.message.value_or(QString())},
            {QStringLiteral("joinName"), core::strings::format("mac.folders.join.accessibility", {folder.name})},
            {QStringLiteral("joining"), joining},
            {QStringLiteral("joinEnabled"), !offline && !joining},
            {QStringLiteral("joinHelp"), core::strings::text(offline ? "mac.offline.read_only" : "mac.folders.browse.join_help")},
        };
    }
    return rows;
}

std::optional<accounts::model::PolicyFeature> FoldersPageModel::creation() const {
    return services_.canCreateFolder ? services_.canCreateFolder() : std::nullopt;
}

bool FoldersPageModel::createEnabled() const {
    const auto feature = creation();
    return feature && feature->available && online();
}

QString FoldersPageModel::createHelp() const {
    if (!online()) return core::strings::text("mac.offline.read_only");
    const auto feature = creation();
    return feature ? feature->message.value_or(QString()) : QString();
}

QString FoldersPageModel::policyLine() const {
    const auto feature = creation();
    return feature && !feature->available ? feature->message.value_or(QString()) : QString();
}

void FoldersPageModel::show() {
    if (services_.store) services_.store->refresh();
}

void FoldersPageModel::open(const QString& folderId) {
    if (!services_.router) return;
    auto* router = services_.router;
    router->withAnimation([&] { router->openFolder(folderId); });
}

void FoldersPageModel::join(const QString& folderId) {
    if (!services_.store || joining_.contains(folderId)) return;
    std::optional<api::Folder> folder;
    for (const auto& f : services_.store->browse())
        if (f.id == folderId) folder = f;
    if (!folder) folder = services_.store->folder(folderId);
    if (!folder) return;
    joining_.insert(folderId);
    emit changed();
    joinFolder(std::move(*folder));
}

QCoro::Task<void> FoldersPageModel::joinFolder(api::Folder folder) {
    const QPointer<FoldersPageModel> self(this);
    const QString id = folder.id;
    auto joining = services_.store->join(std::move(folder));
    co_await joining;
    if (!self) co_return;
    joining_.remove(id);
    emit changed();
}

void FoldersPageModel::create(const QString& name) {
    if (!services_.store || !canCreateNamed(name)) return;
    createFolder(name.trimmed());
}

QCoro::Task<void> FoldersPageModel::createFolder(QString name) {
    const QPointer<ui::shell::AppRouter> router(services_.router);
    auto creating = services_.store->createFolder(std::move(name), std::nullopt, api::FolderVisibility::isPrivate);
    const auto made = co_await creating;
    // The new folder opens even when the page has gone meanwhile: the router outlives it.
    if (!made || !router) co_return;
    const QString id = made->id;
    router->withAnimation([&] { router->openFolder(id); });
}

}  // namespace velto::folders::views
