// Screenshots, note annotations, recording tracks, deletions and the service copy's creation time.
#include "api/Multipart.h"
#include "api/MeetingClient.h"

#include "core/Ids.h"

#include <QFile>
#include <QFileInfo>

namespace velto::api {

QByteArray multipartQuoted(const QString& text) {
    QByteArray out = text.toUtf8();
    out.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
    return out;
}

namespace {
QByteArray fieldValue(const QString& text) {
    QByteArray out = text.toUtf8();
    out.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    return out;
}
}  // namespace

MultipartBody buildMultipart(const std::vector<std::pair<QString, QString>>& fields, const QString& fileName,
                             const QString& fileContentType, const QByteArray& fileBytes) {
    MultipartBody body;
    body.boundary = "velto-" + core::ids::newUpper().toLatin1();
    for (const auto& [name, value] : fields) {
        body.bytes += "--" + body.boundary + "\r\n";
        body.bytes += "Content-Disposition: form-data; name=\"" + multipartQuoted(name) + "\"\r\n";
        body.bytes += "\r\n";
        body.bytes += fieldValue(value) + "\r\n";
    }
    body.bytes += "--" + body.boundary + "\r\n";
    body.bytes += "Content-Disposition: form-data; name=\"file\"; filename=\"" + multipartQuoted(fileName) + "\"\r\n";
    body.bytes += "Content-Type: " + fieldValue(fileContentType) + "\r\n";
    body.bytes += "\r\n";
    body.bytes += fileBytes;
    body.bytes += "\r\n--" + body.boundary + "--\r\n";
    return body;
}

QString rawValue(RecordingTrack track) {
    switch (track) {
    case RecordingTrack::microphone: return QStringLiteral("microphone");
    case RecordingTrack::system: return QStringLiteral("system");
    case RecordingTrack::mixed: return QStringLiteral("mixed");
    }
    return {};
}

std::optional<RecordingTrack> recordingTrackFromRaw(QStringView text) {
    for (RecordingTrack track : {RecordingTrack::microphone, RecordingTrack::system, RecordingTrack::mixed})
        if (text == rawValue(track)) return track;
    return std::nullopt;
}

QCoro::Task<void> MeetingClient::uploadScreenshot(QString meetingId, QString clientId, int64_t atMs, QByteArray png, QString fileName) {
    const MultipartBody body =
        buildMultipart({{QStringLiteral("client_id"), clientId}, {QStringLiteral("at_ms"), QString::number(atMs)}}, fileName,
                       QStringLiteral("image/png"), png);
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/annotations/screenshots"),
                         .method = "POST", .rawBody = RawBody{body.bytes, body.contentType()}});
    co_await request;
}

QCoro::Task<void> MeetingClient::addNoteAnnotation(QString meetingId, QString clientId, int64_t atMs, QString text) {
    nlohmann::ordered_json body;
    body["client_id"] = clientId.toStdString();
    body["at_ms"] = atMs;
    body["text"] = text.toStdString();
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/annotations/notes"),
                         .method = "POST", .body = body});
    co_await request;
}

QCoro::Task<void> MeetingClient::uploadRecordingTrack(QString meetingId, QString clientId, RecordingTrack track, int64_t startMs,
                                                    int64_t endMs, QString filePath, std::shared_ptr<RequestCancel> cancel) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + filePath.toStdString() + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    const MultipartBody body = buildMultipart({{QStringLiteral("client_id"), clientId},
                                               {QStringLiteral("kind"), QStringLiteral("audio")},
                                               {QStringLiteral("track"), rawValue(track)},
                                               {QStringLiteral("start_ms"), QString::number(startMs)},
                                               {QStringLiteral("end_ms"), QString::number(endMs)}},
                                              QFileInfo(filePath).fileName(), QStringLiteral("audio/mp4"), bytes);
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/recordings"),
                         .method = "POST", .rawBody = RawBody{body.bytes, body.contentType()}, .cancel = std::move(cancel)});
    co_await request;
}

QCoro::Task<void> MeetingClient::deleteRecordings(QString meetingId) {
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/recordings"), .method = "DELETE"});
    co_await request;
}

QCoro::Task<void> MeetingClient::deleteMeeting(QString meetingId) {
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId), .method = "DELETE"});
    co_await request;
}

namespace {
struct Created {
    QDateTime createdAt;
    static Created fromJson(const wire::json& v) {
        wire::requireObject(v, "meeting");
        return {wire::required<QDateTime>(v, "created_at")};
    }
};
}  // namespace

QCoro::Task<QDateTime> MeetingClient::remoteMeeting(QString meetingId) {
    const QString path = QStringLiteral("meetings/") + pathSegment(meetingId);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<Created>(bytes, path).createdAt;
}

}  // namespace velto::api
