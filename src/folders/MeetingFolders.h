#pragma once
// Pure rules relating meetings and calendar series to folders, and the planning of bulk filing:
// no state, no storage, no service. Callable from any thread.
#include "api/FolderRecords.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace velto::folders {

namespace MeetingFolders {

// The folder a calendar series is filed into: of the active folders that follow the series and
// take filings, the first the user owns, else the first. None for an absent or empty series.
template <class Folders = std::vector<api::Folder>>
std::optional<api::Folder> foldersForSeries(const std::optional<QString>& seriesUid, const Folders& folders) {
    if (!seriesUid || seriesUid->isEmpty()) return std::nullopt;
    const api::Folder* first = nullptr;
    for (const api::Folder& f : folders) {
        if (f.archivedAt || !f.canFile.available) continue;
        if (std::find(f.calendarUids.begin(), f.calendarUids.end(), *seriesUid) == f.calendarUids.end()) continue;
        if (f.isOwner) return f;
        if (!first) first = &f;
    }
    if (first) return *first;
    return std::nullopt;
}

}  // namespace MeetingFolders

namespace BulkFiling {

using accounts::model::PolicyFeature;

template <class Id>
struct Item {
    Id id;
    std::optional<QString> remoteId;
    std::optional<PolicyFeature> file;
    std::vector<QString> folderIds;
    bool isVoiceNote = false;
    bool operator==(const Item&) const = default;
    [[nodiscard]] bool isOnService() const { return remoteId.has_value(); }
    [[nodiscard]] bool needsFileCheck() const { return remoteId.has_value() && !isVoiceNote && !file.has_value(); }
};

template <class Id>
struct Plan {
    struct Refusal {
        Id id;
        std::optional<QString> message;
        bool operator==(const Refusal&) const = default;
    };
    std::vector<Id> local;
    std::vector<QString> cloud;
    std::vector<Refusal> refused;
    std::vector<Id> unchanged;
    bool operator==(const Plan&) const = default;
    [[nodiscard]] bool filesNothing() const { return local.empty() && cloud.empty(); }
};

inline PolicyFeature availableFeature() {
    PolicyFeature f;
    f.available = true;
    f.reason.reset();
    f.message.reset();
    f.action.reset();
    return f;
}

// What governs filing one meeting.
template <class Id>
PolicyFeature refusal(const Item<Id>& item) {
    if (item.isVoiceNote) {
        PolicyFeature f;
        f.available = false;
        f.reason = QStringLiteral("voice_note");
        f.message.reset();
        f.action.reset();
        return f;
    }
    if (!item.remoteId) return availableFeature();
    if (item.file) return *item.file;
    return api::fallbackFeature();
}

// The target folder's own right, which limits only a selection with meetings on the service.
template <class Id>
PolicyFeature folderFeature(const std::vector<Item<Id>>& items, const api::Folder& folder) {
    for (const auto& item : items)
        if (item.isOnService()) return folder.canFile;
    return availableFeature();
}

template <class Id>
Plan<Id> plan(const std::vector<Item<Id>>& items, const api::Folder& folder) {
    Plan<Id> out;
    for (const auto& item : items) {
        if (std::find(item.folderIds.begin(), item.folderIds.end(), folder.id) != item.folderIds.end()) {
            out.unchanged.push_back(item.id);
            continue;
        }
        const PolicyFeature p = refusal(item);
        if (!p.available)
            out.refused.push_back({item.id, p.message});
        else if (!item.remoteId)
            out.local.push_back(item.id);
        else if (folder.canFile.available)
            out.cloud.push_back(*item.remoteId);
        else
            out.refused.push_back({item.id, folder.canFile.message});
    }
    return out;
}

template <class Id>
Plan<Id> removalPlan(const std::vector<Item<Id>>& items, const QString& folderId) {
    Plan<Id> out;
    for (const auto& item : items) {
        if (std::find(item.folderIds.begin(), item.folderIds.end(), folderId) == item.folderIds.end()) {
            out.unchanged.push_back(item.id);
            continue;
        }
        const PolicyFeature p = refusal(item);
        if (!p.available)
            out.refused.push_back({item.id, p.message});
        else if (item.remoteId)
            out.cloud.push_back(*item.remoteId);
        else
            out.local.push_back(item.id);
    }
    return out;
}

// Every folder id of the items, once each, in first-seen order.
template <class Id>
std::vector<QString> allFolderIds(const std::vector<Item<Id>>& items) {
    std::vector<QString> out;
    std::set<QString> seen;
    for (const auto& item : items)
        for (const QString& id : item.folderIds)
            if (seen.insert(id).second) out.push_back(id);
    return out;
}

}  // namespace BulkFiling

}  // namespace velto::folders
