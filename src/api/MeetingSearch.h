#pragma once
// One hit of the service's meeting search over the workspace: the meeting, where in it the query
// matched, the passage the service cut around the match and where that passage begins.
#include "api/WorkspaceRecords.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace velto::api {

struct MeetingSearchResult {
    // Any other "match" text reads as other.
    enum class Match { title, topic, notes, transcript, other };

    WorkspaceMeeting meeting;
    Match match = Match::other;
    std::optional<QString> snippet;  // as the service sent it
    std::optional<int64_t> startMs;  // from the meeting's start

    // Two results of one meeting share an id.
    [[nodiscard]] const QString& id() const { return meeting.id; }
    bool operator==(const MeetingSearchResult&) const = default;
    // "meeting" and "match" are required; "snippet" and "start_ms" may be missing or null.
    static MeetingSearchResult fromJson(const wire::json& value);
    static Match matchFromText(const QString& text);
};

}  // namespace velto::api
