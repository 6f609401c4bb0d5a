#pragma once
// The workspace's meetings as the service lists them, their tags, stages, access summary and
// transcript lines. The meeting record reads leniently: identifying, timing and counting fields are
// required; a malformed optional part falls back to its default instead of failing the meeting.
#include "accounts/model/Policy.h"
#include "api/Decoding.h"
#include "store/model/CallApp.h"
#include "store/model/Transcript.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace velto::api {

struct MeetingTag {
    enum class Source { generated, person };
    QString id;
    QString name;
    Source source = Source::generated;
    bool operator==(const MeetingTag&) const = default;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    // A "source" other than "generated" or "person" fails.
    static MeetingTag fromJson(const wire::json& value);
};

struct WorkspaceTag {
    QString id;
    QString name;
    std::optional<int64_t> meetingCount;  // "meeting_count"
    bool operator==(const WorkspaceTag&) const = default;
    static WorkspaceTag fromJson(const wire::json& value);
};

struct TopicGenerationStatus {
    QString status;  // "empty" means no topics were found
    std::optional<QString> error;
    std::optional<QString> message;
    bool operator==(const TopicGenerationStatus&) const = default;
    static TopicGenerationStatus fromJson(const wire::json& value);
};

enum class MeetingAccessLevel { creator, collaborator, viewer };

struct MeetingStage {
    enum class Status { pending, running, ready, failed };
    QString stage;
    Status status = Status::running;  // absent, unreadable or unknown → running
    std::optional<QString> outcome;
    std::optional<QString> error;  // empty → none
    std::optional<QDateTime> updatedAt;
    bool operator==(const MeetingStage&) const = default;
    [[nodiscard]] bool isWritingDraft() const { return status == Status::running && outcome == QStringLiteral("draft"); }
    static MeetingStage fromJson(const wire::json& value);
};

struct WorkspaceMeeting {
    QString id;
    QString userId;
    std::optional<QString> ownerName;
    QString title;
    bool isUntitled = false;
    QString kind;
    QDateTime startedAt;
    std::optional<int64_t> durationSeconds;
    bool hasNote = false;
    int64_t segmentCount = 0;
    std::vector<MeetingTag> tags;
    std::optional<MeetingAccessLevel> accessLevel;
    std::map<QString, accounts::model::PolicyFeature> actions;
    std::optional<QString> seriesUid;
    std::optional<QString> clientId;
    std::optional<std::vector<QString>> folderIds;
    bool inPerson = false;
    std::vector<MeetingStage> stages;
    std::optional<store::model::CallApp> callApp;

    bool operator==(const WorkspaceMeeting&) const = default;
    [[nodiscard]] WorkspaceMeeting withFolderIds(std::optional<std::vector<QString>> ids) const {
        WorkspaceMeeting copy = *this;
        copy.folderIds = std::move(ids);
        return copy;
    }
    // The first stage named "notes".
    [[nodiscard]] const MeetingStage* stage() const;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static WorkspaceMeeting fromJson(const wire::json& value);
};

// Local and service meetings as one timeline, latest first; a service meeting that exists locally
// (by remote identifier) is listed once, as its local copy. Equal times keep local before service.
template <class Local>
struct WorkspaceMeetingEntry {
    std::optional<Local> local;
    std::optional<WorkspaceMeeting> workspace;
};
// The same timeline as positions: each entry the index of a local meeting or of a service one.
struct WorkspaceMeetingPlace {
    bool isLocal = true;
    size_t index = 0;
};
template <class Local, class RemoteId, class StartOf>
std::vector<WorkspaceMeetingPlace> mergedWorkspaceOrder(const std::vector<Local>& locals,
                                                        const std::vector<WorkspaceMeeting>& remote, RemoteId remoteId,
                                                        StartOf startOf) {
    // Sorted as indices on their start times, so that no meeting is copied.
    struct Key {
        qint64 at;  // invalid times first, as QDateTime orders them
        size_t index;
    };
    const auto keyOf = [](const QDateTime& at) {
        return at.isValid() ? at.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    std::vector<Key> keys;
    keys.reserve(locals.size() + remote.size());
    QSet<QString> known;
    for (size_t i = 0; i < locals.size(); ++i) {
        if (std::optional<QString> id = remoteId(locals[i])) known.insert(*id);
        keys.push_back({keyOf(startOf(locals[i])), i});
    }
    for (size_t i = 0; i < remote.size(); ++i)
        if (!known.contains(remote[i].id)) keys.push_back({keyOf(remote[i].startedAt), locals.size() + i});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.at > b.at; });
    std::vector<WorkspaceMeetingPlace> out;
    out.reserve(keys.size());
    for (const Key& key : keys) {
        if (key.index < locals.size())
            out.push_back({true, key.index});
        else
            out.push_back({false, key.index - locals.size()});
    }
    return out;
}
template <class Local, class RemoteId, class StartOf>
std::vector<WorkspaceMeetingEntry<Local>> mergeWorkspaceMeetings(const std::vector<Local>& locals,
                                                                 const std::vector<WorkspaceMeeting>& remote,
                                                                 RemoteId remoteId, StartOf startOf) {
    std::vector<WorkspaceMeetingEntry<Local>> out;
    const auto order = mergedWorkspaceOrder(locals, remote, std::move(remoteId), std::move(startOf));
    out.reserve(order.size());
    for (const WorkspaceMeetingPlace& place : order) {
        if (place.isLocal)
            out.push_back({locals[place.index], std::nullopt});
        else
            out.push_back({std::nullopt, remote[place.index]});
    }
    return out;
}

enum class FolderVisibility { isPrivate, organization, link };
// "organization" and "link"; any other text is private; a value that is not a text fails.
FolderVisibility folderVisibilityFromJson(const wire::json& value);

struct MeetingAccessSummary {
    struct FolderEntry {
        QString folderId;
        QString name;
        FolderVisibility visibility = FolderVisibility::isPrivate;
        std::optional<QString> audience;
        bool operator==(const FolderEntry&) const = default;
        static FolderEntry fromJson(const wire::json& value);
    };
    QString summary;
    bool everyone = false;
    int64_t peopleCount = 0;
    std::optional<QString> recorderUserId;
    std::optional<QString> recorderName;
    std::vector<FolderEntry> folders;
    int64_t otherFolders = 0;
    int64_t shareLinks = 0;
    bool operator==(const MeetingAccessSummary&) const = default;
    static MeetingAccessSummary fromJson(const wire::json& value);
};

struct WorkspaceTranscriptLine {
    QString id;
    double start = 0;
    QString text;
    std::optional<QString> speaker;
    store::model::AudioChannel channel = store::model::AudioChannel::system;
    bool operator==(const WorkspaceTranscriptLine&) const = default;
};

}  // namespace velto::api
