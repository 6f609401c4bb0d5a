// Tags and topics; the workspace's meetings, their access and transcript.
#include "api/WorkspaceClient.h"

#include "core/Dates.h"

namespace velto::api {

using store::model::AudioChannel;

namespace {

struct SegmentPayload {
    QString id;
    int64_t startMs;
    QString text;
    QString channel;
    std::optional<QString> speakerId;
    static SegmentPayload fromJson(const wire::json& v) {
        wire::requireObject(v, "segment");
        return {wire::required<QString>(v, "id"), wire::required<int64_t>(v, "start_ms"), wire::required<QString>(v, "text"),
                wire::required<QString>(v, "channel"), wire::optional<QString>(v, "speaker_id")};
    }
};

struct SpeakersPayload {
    struct Speaker {
        QString id;
        QString label;
        std::optional<QString> personName;
        static Speaker fromJson(const wire::json& v) {
            wire::requireObject(v, "speaker");
            return {wire::required<QString>(v, "id"), wire::required<QString>(v, "label"),
                    wire::optional<QString>(v, "person_name")};
        }
    };
    std::vector<Speaker> speakers;
    static SpeakersPayload fromJson(const wire::json& v) {
        wire::requireObject(v, "meeting");
        return {wire::required<std::vector<Speaker>>(v, "speakers")};
    }
};
}  // namespace

QCoro::Task<std::vector<WorkspaceTag>> WorkspaceClient::tags() {
    const QString path = QStringLiteral("tags");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<WorkspaceTag>>(bytes, path);
}

QCoro::Task<std::vector<MeetingTag>> WorkspaceClient::meetingTags(QString meetingId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/tags");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<MeetingTag>>(bytes, path);
}

QCoro::Task<TopicGenerationStatus> WorkspaceClient::tagStatus(QString meetingId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/tags/status");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<TopicGenerationStatus>(bytes, path);
}

QCoro::Task<std::vector<MeetingTag>> WorkspaceClient::addTag(QString meetingId, QString name) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/tags");
    nlohmann::ordered_json body;
    body["name"] = name.toStdString();
    auto request = send({.path = path, .method = "POST", .body = body});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<MeetingTag>>(bytes, path);
}

QCoro::Task<std::vector<MeetingTag>> WorkspaceClient::removeTag(QString meetingId, QString tagId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/tags/") + pathSegment(tagId);
    auto request = send({.path = path, .method = "DELETE"});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<MeetingTag>>(bytes, path);
}

QCoro::Task<std::vector<MeetingTag>> WorkspaceClient::generateTags(QString meetingId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/tags/generate");
    auto request = send({.path = path, .method = "POST", .timeout = 600.0});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<MeetingTag>>(bytes, path);
}

QCoro::Task<std::vector<WorkspaceMeeting>> WorkspaceClient::workspaceMeetingPage(int limit, std::optional<QDateTime> before) {
    QString path = QStringLiteral("meetings?limit=") + QString::number(limit);
    if (before) path += QStringLiteral("&before=") + queryValue(QString::fromStdString(core::dates::formatInternetDateTime(*before)));
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<WorkspaceMeeting>>(bytes, path);
}

QCoro::Task<WorkspaceMeeting> WorkspaceClient::workspaceMeeting(QString meetingId, std::shared_ptr<RequestCancel> cancel) {
    const QString path = meetingPath(meetingId);
    auto request = send({.path = path, .cancel = std::move(cancel)});
    const QByteArray bytes = co_await request;
    co_return decodeData<WorkspaceMeeting>(bytes, path);
}

QCoro::Task<std::map<QString, accounts::model::PolicyFeature>> WorkspaceClient::meetingActions(QString meetingId) {
    auto meeting = workspaceMeeting(std::move(meetingId));
    const WorkspaceMeeting m = co_await meeting;
    co_return m.actions;
}

QCoro::Task<std::vector<WorkspaceMeeting>> WorkspaceClient::meetingsWithTag(QString tagId) {
    const QString path = QStringLiteral("meetings?tag_id=") + queryValue(tagId);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<WorkspaceMeeting>>(bytes, path);
}

QCoro::Task<MeetingAccessSummary> WorkspaceClient::meetingAccess(QString meetingId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/access");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<MeetingAccessSummary>(bytes, path);
}

QCoro::Task<std::vector<WorkspaceTranscriptLine>> WorkspaceClient::workspaceTranscript(QString meetingId,
                                                                                 std::shared_ptr<RequestCancel> cancel) {
    const QString segmentsPath = meetingPath(meetingId) + QStringLiteral("/segments");
    const QString speakersPath = meetingPath(meetingId);
    // Both requests are in flight at once; the speakers are awaited first. When they fail, the
    // segments request is cancelled and awaited: it never outlives the operation. The caller's
    // cancel ends both.
    const auto cancelSegments = std::make_shared<RequestCancel>();
    const auto cancelSpeakers = std::make_shared<RequestCancel>();
    if (cancel) {
        cancel->link(cancelSegments);
        cancel->link(cancelSpeakers);
    }
    auto segmentsRequest = send({.path = segmentsPath, .cancel = cancelSegments});
    auto speakersRequest = send({.path = speakersPath, .cancel = cancelSpeakers});
    std::exception_ptr speakersError;
    SpeakersPayload speakers;
    try {
        const QByteArray speakerBytes = co_await speakersRequest;
        speakers = decodeData<SpeakersPayload>(speakerBytes, speakersPath);
    } catch (...) {
        speakersError = std::current_exception();
    }
    if (speakersError) {
        cancelSegments->cancel();
        try {
            co_await segmentsRequest;
        } catch (...) {
        }
        std::rethrow_exception(speakersError);
    }
    QHash<QString, QString> names;
    for (const auto& speaker : speakers.speakers)
        if (!names.contains(speaker.id)) names.insert(speaker.id, speaker.personName.value_or(speaker.label));
    const QByteArray segmentBytes = co_await segmentsRequest;
    std::vector<WorkspaceTranscriptLine> lines;
    for (const SegmentPayload& segment : decodeData<std::vector<SegmentPayload>>(segmentBytes, segmentsPath)) {
        WorkspaceTranscriptLine line;
        line.id = segment.id;
        line.start = double(segment.startMs) / 1000.0;
        line.text = segment.text;
        if (segment.speakerId && names.contains(*segment.speakerId)) line.speaker = names.value(*segment.speakerId);
        if (segment.channel == QLatin1String("microphone")) line.channel = AudioChannel::microphone;
        else if (segment.channel == QLatin1String("room")) line.channel = AudioChannel::room;
        else line.channel = AudioChannel::system;
        lines.push_back(std::move(line));
    }
    co_return lines;
}

}  // namespace velto::api
