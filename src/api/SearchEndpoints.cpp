// The service's meeting search.
#include "api/MeetingSearch.h"
#include "api/WorkspaceClient.h"

namespace velto::api {

MeetingSearchResult::Match MeetingSearchResult::matchFromText(const QString& text) {
    if (text == QLatin1String("title")) return Match::title;
    if (text == QLatin1String("topic")) return Match::topic;
    if (text == QLatin1String("notes")) return Match::notes;
    if (text == QLatin1String("transcript")) return Match::transcript;
    return Match::other;
}

MeetingSearchResult MeetingSearchResult::fromJson(const wire::json& value) {
    wire::requireObject(value, "search result");
    MeetingSearchResult result;
    result.meeting = wire::required<WorkspaceMeeting>(value, "meeting");
    result.match = matchFromText(wire::required<QString>(value, "match"));
    result.snippet = wire::optional<QString>(value, "snippet");
    result.startMs = wire::optional<int64_t>(value, "start_ms");
    return result;
}

QString WorkspaceClient::meetingSearchPath(const QString& query) {
    return QStringLiteral("meetings/search?q=") + queryValue(query.trimmed());
}

QCoro::Task<std::vector<MeetingSearchResult>> WorkspaceClient::searchMeetings(QString query) {
    const QString path = meetingSearchPath(query);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<MeetingSearchResult>>(bytes, path);
}

}  // namespace velto::api
