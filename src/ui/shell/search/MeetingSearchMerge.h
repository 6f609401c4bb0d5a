#pragma once
// One list of the local full-text hits and the service's workspace hits: every local hit in its
// order, then the service's hits in theirs, less those of a meeting a local hit already shows and
// repeats of one meeting (the first stays). A service hit names the stored copy of its meeting
// when there is one. Pure; linear in the number of hits.
#include "api/MeetingSearch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velto::ui::shell::search {

namespace MeetingSearchMerge {

template <class Local, class LocalID>
struct Entry {
    struct Workspace {
        api::MeetingSearchResult result;
        std::optional<LocalID> opensLocal;
        bool operator==(const Workspace&) const = default;
    };
    std::variant<Local, Workspace> value;

    [[nodiscard]] bool isLocal() const { return value.index() == 0; }
    [[nodiscard]] const Local* local() const { return std::get_if<Local>(&value); }
    [[nodiscard]] const Workspace* workspace() const { return std::get_if<Workspace>(&value); }
    bool operator==(const Entry&) const = default;
};

// More than one user-perceived character once white space and line breaks are trimmed.
bool isWorkspaceQuery(const QString& query);

template <class Local, class LocalID>
std::vector<Entry<Local, LocalID>> merge(const std::vector<Local>& locals, const std::vector<api::MeetingSearchResult>& results,
                                         const std::function<std::optional<QString>(const Local&)>& remoteId,
                                         const QHash<QString, LocalID>& localCopies) {
    std::vector<Entry<Local, LocalID>> entries;
    entries.reserve(locals.size() + results.size());
    QSet<QString> shown;
    for (const Local& hit : locals) {
        if (auto id = remoteId(hit)) shown.insert(*id);
        entries.push_back({hit});
    }
    QSet<QString> kept;
    for (const api::MeetingSearchResult& result : results) {
        const QString& id = result.id();
        if (shown.contains(id) || kept.contains(id)) continue;
        kept.insert(id);
        std::optional<LocalID> copy;
        if (auto it = localCopies.constFind(id); it != localCopies.constEnd()) copy = *it;
        entries.push_back({typename Entry<Local, LocalID>::Workspace{result, copy}});
    }
    return entries;
}

}  // namespace MeetingSearchMerge

}  // namespace velto::ui::shell::search
