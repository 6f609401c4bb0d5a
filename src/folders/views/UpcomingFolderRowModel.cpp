#include "folders/views/UpcomingFolderRowModel.h"

#include "core/Strings.h"
#include "folders/FolderRecord.h"
#include "platform/network/Connectivity.h"

#include <QPointer>

namespace velto::folders::views {

UpcomingFolderRowModel::UpcomingFolderRowModel(FolderViewServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (auto* store = services_.store) {
        connect(store, &FolderStore::foldersChanged, this, &UpcomingFolderRowModel::changed);
        connect(store, &FolderStore::serverListAtChanged, this, &UpcomingFolderRowModel::changed);
        connect(store, &FolderStore::skippedOccurrencesChanged, this, &UpcomingFolderRowModel::changed);
    }
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this, &UpcomingFolderRowModel::changed);
}

void UpcomingFolderRowModel::setEvent(std::optional<detection::calendar::CalendarEvent> event) {
    if (event == event_) return;
    event_ = std::move(event);
    emit changed();
}

QVariant UpcomingFolderRowModel::eventValue() const { return event_ ? QVariant::fromValue(*event_) : QVariant(); }

void UpcomingFolderRowModel::setEventValue(const QVariant& value) {
    setEvent(value.canConvert<detection::calendar::CalendarEvent>() ? std::optional(value.value<detection::calendar::CalendarEvent>()) : std::nullopt);
}

void UpcomingFolderRowModel::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    emit expandedChanged();
    emit changed();
}

std::optional<api::Folder> UpcomingFolderRowModel::headerFolder() const {
    if (!event_ || !services_.store) return std::nullopt;
    return services_.store->localFolderForSeries(event_->iCalUID);
}

std::optional<api::Folder> UpcomingFolderRowModel::startFolder() const {
    if (!event_ || !services_.store) return std::nullopt;
    return services_.store->folderForSeries(event_->iCalUID);
}

QString UpcomingFolderRowModel::form() const {
    if (!event_) return QStringLiteral("none");
    if (headerFolder()) return QStringLiteral("folder");
    if (event_->isRecurring && event_->iCalUID && !event_->iCalUID->isEmpty()) return QStringLiteral("menu");
    return QStringLiteral("none");
}

QString UpcomingFolderRowModel::headerFolderId() const {
    const auto folder = headerFolder();
    return folder ? folder->id : QString();
}

QString UpcomingFolderRowModel::headerFolderName() const {
    const auto folder = headerFolder();
    return folder ? folder->name : QString();
}

QString UpcomingFolderRowModel::headerAccessibleName() const {
    return core::strings::format(expanded_ ? "mac.folders.upcoming.hide_open" : "mac.folders.upcoming.show_open", {headerFolderName()});
}

bool UpcomingFolderRowModel::skipped() const {
    if (!event_ || !services_.store) return false;
    const auto key = occurrenceKey(*event_);
    return key && services_.store->skippedOccurrences().count(*key) > 0;
}

QString UpcomingFolderRowModel::startText() const {
    const auto folder = startFolder();
    if (!folder) return {};
    if (skipped()) return core::strings::format("mac.folders.start.skipped", {folder->name});
    if (folder->audience) return core::strings::format("mac.folders.start.will_file", {folder->name, *folder->audience});
    return core::strings::format("mac.folders.start.will_file_plain", {folder->name});
}

QString UpcomingFolderRowModel::skipTitle() const {
    return core::strings::text(skipped() ? "mac.folders.start.undo" : "mac.folders.start.skip");
}

QString UpcomingFolderRowModel::skipHelp() const {
    const auto folder = startFolder();
    if (!folder || skipped()) return {};
    return core::strings::format("mac.folders.start.skip_help", {folder->name});
}

QString UpcomingFolderRowModel::menuHelp() const {
    if (!online()) return core::strings::text("mac.offline.read_only");
    return core::strings::format("mac.folders.upcoming.file_series_help", {seriesTitle()});
}

QString UpcomingFolderRowModel::menuTitle() { return core::strings::text("mac.folders.upcoming.file_series"); }

void UpcomingFolderRowModel::toggleSkip() {
    if (!event_ || !services_.store) return;
    services_.store->skipOccurrence(*event_, !skipped());
}

void UpcomingFolderRowModel::setFolder(const QString& folderId, bool add) { fileSeries(folderId, add); }

QCoro::Task<void> UpcomingFolderRowModel::fileSeries(QString folderId, bool add) {
    // The series is the one the menu was built for, whatever happens to the row meanwhile.
    const QString uid = seriesUid();
    QPointer<FolderStore> store = services_.store;
    if (!add || !store || uid.isEmpty()) co_return;
    const auto folder = store->folder(folderId);
    if (!folder) co_return;
    co_await store->fileSeries(uid, *folder);
}

}  // namespace velto::folders::views
