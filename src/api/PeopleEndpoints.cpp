// The service's transcript and speakers of a meeting, line corrections, and the people directory.
#include "api/TranscriptRecords.h"
#include "api/PeopleClient.h"

#include "core/Ids.h"

namespace velto::api {

DirectoryPerson DirectoryPerson::fromJson(const wire::json& value) {
    wire::requireObject(value, "person");
    return {wire::required<QString>(value, "id"), wire::required<QString>(value, "display_name"),
            wire::optional<QString>(value, "email")};
}

ServiceSpeaker ServiceSpeaker::fromJson(const wire::json& value) {
    wire::requireObject(value, "speaker");
    return {wire::required<QString>(value, "id"), wire::required<QString>(value, "label"),
            wire::optional<QString>(value, "person_id")};
}

ServerTranscript::Line ServerTranscript::Line::fromJson(const wire::json& value) {
    wire::requireObject(value, "line");
    return {wire::required<QString>(value, "id"), wire::optional<QString>(value, "client_id"),
            wire::optional<QString>(value, "speaker_id")};
}

const ServerTranscript::Line* ServerTranscript::lineForClientId(const QUuid& segmentId) const {
    const QString key = core::ids::upper(segmentId);
    for (const auto& line : lines)
        if (line.clientId && *line.clientId == key) return &line;
    return nullptr;
}

namespace {
// Only the "speakers" member of the meeting's resource is read.
struct MeetingSpeakers {
    std::vector<ServiceSpeaker> speakers;
    static MeetingSpeakers fromJson(const wire::json& value) {
        wire::requireObject(value, "meeting");
        return {wire::required<std::vector<ServiceSpeaker>>(value, "speakers")};
    }
};

QString speakerPath(const QString& meetingId, const QString& speakerId) {
    return ServiceConnection::meetingPath(meetingId) + QStringLiteral("/speakers/") + ServiceConnection::pathSegment(speakerId);
}
}  // namespace

QCoro::Task<std::optional<QString>> PeopleClient::nameSpeaker(QString meetingId, QString speakerId, QString personName,
                                                              std::optional<QString> personEmail) {
    const QString path = speakerPath(meetingId, speakerId);
    nlohmann::ordered_json body;
    body["person_name"] = personName.toStdString();
    if (personEmail) body["person_email"] = personEmail->toStdString();
    auto request = send({.path = path, .method = "PATCH", .body = body});
    const QByteArray bytes = co_await request;
    std::optional<QString> personId = decodeData<ServiceSpeaker>(bytes, path).personId;
    co_return personId;
}

QString PeopleClient::peopleSearchPath(const QString& query) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("people");
    return QStringLiteral("people?query=") + queryValue(trimmed);
}

QCoro::Task<std::vector<DirectoryPerson>> PeopleClient::searchPeople(QString query) {
    auto request = send({.path = peopleSearchPath(query)});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<DirectoryPerson>>(bytes, QStringLiteral("people"));
}

QCoro::Task<DirectoryPerson> PeopleClient::addPerson(QString displayName, std::optional<QString> email) {
    const QString path = QStringLiteral("people");
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (email) body["email"] = email->toStdString();
    body["display_name"] = displayName.toStdString();
    auto request = send({.path = path, .method = "POST", .body = body});
    const QByteArray bytes = co_await request;
    co_return decodeData<DirectoryPerson>(bytes, path);
}

QCoro::Task<ServerTranscript> PeopleClient::meetingSegments(QString meetingId) {
    const QString linesPath = meetingPath(meetingId) + QStringLiteral("/segments");
    auto linesRequest = send({.path = linesPath});
    const QByteArray lineBytes = co_await linesRequest;
    ServerTranscript transcript;
    transcript.lines = decodeData<std::vector<ServerTranscript::Line>>(lineBytes, linesPath);
    const QString meeting = meetingPath(meetingId);
    auto speakersRequest = send({.path = meeting});
    const QByteArray speakerBytes = co_await speakersRequest;
    transcript.speakers = decodeData<MeetingSpeakers>(speakerBytes, meeting).speakers;
    co_return transcript;
}

QCoro::Task<void> PeopleClient::correctLine(QString meetingId, QString lineId, std::optional<QString> text,
                                           SpeakerChange speakerId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/segments/") + pathSegment(lineId);
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (text) body["text"] = text->toStdString();
    if (speakerId) {
        if (*speakerId) body["speaker_id"] = (*speakerId)->toStdString();
        else body["speaker_id"] = nullptr;
    }
    auto request = send({.path = path, .method = "PATCH", .body = body});
    co_await request;
}

QCoro::Task<QString> PeopleClient::addSpeaker(QString meetingId, QString personId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/speakers");
    nlohmann::ordered_json body;
    body["person_id"] = personId.toStdString();
    auto request = send({.path = path, .method = "POST", .body = body});
    const QByteArray bytes = co_await request;
    QString id = decodeData<ServiceSpeaker>(bytes, path).id;
    co_return id;
}

QCoro::Task<void> PeopleClient::updateSpeaker(QString meetingId, QString speakerId, QString personId) {
    nlohmann::ordered_json body;
    body["person_id"] = personId.toStdString();
    auto request = send({.path = speakerPath(meetingId, speakerId), .method = "PATCH", .body = body});
    co_await request;
}

namespace {
// The glossary term's wire form, decoded by the client's own rules (the record is the glossary's).
struct TermPayload {
    transcription::GlossaryTerm term;
    static TermPayload fromJson(const wire::json& v) {
        wire::requireObject(v, "term");
        QString text = wire::required<QString>(v, "term");
        const auto aliases = wire::required<std::vector<QString>>(v, "aliases");
        return {transcription::GlossaryTerm{std::move(text), QStringList(aliases.begin(), aliases.end())}};
    }
};
}  // namespace

QCoro::Task<std::vector<transcription::GlossaryTerm>> PeopleClient::knowledgeTerms() {
    const QString path = QStringLiteral("knowledge/terms");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    std::vector<transcription::GlossaryTerm> terms;
    for (TermPayload& payload : decodeData<std::vector<TermPayload>>(bytes, path)) terms.push_back(std::move(payload.term));
    co_return terms;
}

}  // namespace velto::api
