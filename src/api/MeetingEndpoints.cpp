// Meeting creation, live lines, the finished meeting's upload and sync, renames.
#include "api/MeetingUpload.h"
#include "api/MeetingClient.h"

#include "core/Dates.h"
#include "core/Ids.h"

#include <cmath>
#include <limits>

namespace velto::api {

using store::model::AudioChannel;
using store::model::CallApp;
using store::model::MeetingSpeaker;
using store::model::TranscriptSegment;

QString wireValue(MeetingKind kind) {
    return kind == MeetingKind::meeting ? QStringLiteral("meeting") : QStringLiteral("quick_thought");
}
QString wireValue(MeetingSource source) {
    return source == MeetingSource::desktop ? QStringLiteral("desktop_macos") : QStringLiteral("mobile_ios");
}
std::optional<MeetingKind> meetingKindFromWire(QStringView text) {
    if (text == QLatin1String("meeting")) return MeetingKind::meeting;
    if (text == QLatin1String("quick_thought")) return MeetingKind::voiceNote;
    return std::nullopt;
}
std::optional<MeetingSource> meetingSourceFromWire(QStringView text) {
    if (text == QLatin1String("desktop_macos")) return MeetingSource::desktop;
    if (text == QLatin1String("mobile_ios")) return MeetingSource::mobile;
    return std::nullopt;
}

namespace meetingwire {

int64_t milliseconds(double seconds) {
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms)) return 0;
    const double rounded = std::round(ms);  // halves away from zero
    if (rounded >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (rounded <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

std::string date(const QDateTime& value) { return core::dates::formatInternetDateTime(value); }

bool isNumberedSpeaker(const QString& id) { return store::model::RoomSpeaker::number(id).has_value(); }

bool hasText(const QString& text) {
    for (const QChar c : text)
        if (c != QLatin1Char('\t') && c.category() != QChar::Separator_Space) return true;
    return false;
}

namespace {
std::string s(const QString& text) { return text.toStdString(); }
bool blank(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

ojson createMeetingBody(const CreateMeeting& m) {
    ojson body;
    if (m.title && !blank(*m.title)) body["title"] = s(*m.title);
    body["source"] = s(wireValue(m.source));
    body["kind"] = s(wireValue(m.kind));
    ojson manifest;
    ojson channels = ojson::array();
    for (AudioChannel channel : m.channels) channels.push_back(s(rawText(channel)));
    manifest["channels"] = channels;
    manifest["processing_mode"] = m.transcriberIsLocal ? "private_hybrid" : "cloud_enhanced";
    manifest["captures_screen"] = false;
    manifest["transcriber_id"] = s(m.transcriberId);
    manifest["transcriber_is_local"] = m.transcriberIsLocal;
    manifest["sync_enabled"] = true;
    body["manifest"] = manifest;
    if (m.clientId) body["client_id"] = s(core::ids::lower(*m.clientId));
    body["started_at"] = date(m.startedAt);
    if (m.folderId) body["folder_id"] = s(*m.folderId);
    if (m.seriesUid) body["series_uid"] = s(*m.seriesUid);
    if (m.callApp) body["call_app"] = s(rawText(*m.callApp));
    return body;
}

CreateMeeting createFromUpload(const MeetingUpload& u) {
    return {u.title, u.kind, u.startedAt, u.transcriberId, u.transcriberIsLocal, std::nullopt, u.seriesUid,
            u.source, u.channels, u.clientId, u.callApp};
}

ojson deviceTimesBody(const QUuid& clientId, const QDateTime& start, const QDateTime& end) {
    ojson body;
    body["client_id"] = s(core::ids::lower(clientId));
    body["started_at"] = date(start);
    body["ended_at"] = date(end);
    return body;
}

ojson appendBody(const std::vector<LiveLine>& lines, const std::vector<QString>& removed) {
    ojson segments = ojson::array();
    for (const LiveLine& line : lines) {
        ojson segment;
        segment["text"] = s(line.text);
        segment["channel"] = s(rawText(line.channel));
        if (line.language) segment["language"] = s(*line.language);
        segment["client_id"] = s(line.clientId);
        segment["start_ms"] = line.startMs;
        segment["end_ms"] = std::max(line.startMs, line.endMs);
        segments.push_back(segment);
    }
    ojson body;
    body["segments"] = segments;
    if (!removed.empty()) {
        ojson ids = ojson::array();
        for (const QString& id : removed) ids.push_back(s(id));
        body["removed_client_ids"] = ids;
    }
    return body;
}

ojson syncSegment(const TranscriptSegment& segment, const std::vector<MeetingSpeaker>& speakers) {
    ojson out;
    out["text"] = s(segment.text);
    out["channel"] = s(rawText(segment.channel));
    if (segment.language) out["language"] = s(*segment.language);
    out["client_id"] = s(core::ids::upper(segment.id));
    const int64_t start = milliseconds(segment.start);
    out["start_ms"] = start;
    out["end_ms"] = milliseconds(std::max(segment.start, segment.end));
    out["speaker_client_id"] = s(segment.speakerKey(speakers));
    if (segment.originalText) out["original_text"] = s(*segment.originalText);
    if (segment.editedAt) out["edited_at"] = date(*segment.editedAt);
    return out;
}

ojson syncSpeakers(const std::vector<MeetingSpeaker>& speakers, const QSet<QString>& keys) {
    auto speaker = [](const QString& id, const QString& label, const char* confidence, const std::optional<QString>& person) {
        ojson out;
        out["label"] = s(label);
        out["confidence"] = confidence;
        out["client_id"] = s(id);
        if (person) out["person_id"] = s(*person);
        return out;
    };
    ojson list = ojson::array();
    if (keys.contains(QStringLiteral("me"))) list.push_back(speaker("me", "Me", "certain", std::nullopt));
    if (keys.contains(QStringLiteral("others"))) list.push_back(speaker("others", "Others", "probable", std::nullopt));
    for (const MeetingSpeaker& m : speakers) {
        if (!keys.contains(m.id)) continue;
        if (auto number = store::model::RoomSpeaker::number(m.id))
            list.push_back(speaker(m.id, store::model::SpeakerLabel::numbered(*number), m.personId ? "certain" : "ambiguous", m.personId));
        else
            list.push_back(speaker(m.id, m.name, m.personId ? "certain" : "probable", m.personId));
    }
    return list;
}

std::vector<SpeakerNaming> speakerNamings(const MeetingUpload& upload, const QSet<QString>& keys) {
    std::vector<SpeakerNaming> namings;
    bool markedMe = false;
    for (const MeetingSpeaker& m : upload.speakers) {
        const auto number = store::model::RoomSpeaker::number(m.id);
        if (!number) continue;
        if (m.name == QLatin1String("Me")) {
            markedMe = true;
            continue;
        }
        if (m.personId) continue;
        if (m.name == QStringLiteral("Speaker ") + QString::number(*number)) continue;
        if (!keys.contains(m.id)) continue;
        namings.push_back({m.id, m.name, std::nullopt});
    }
    if (markedMe && keys.contains(QStringLiteral("me")) && upload.recordedBy)
        namings.insert(namings.begin(), {QStringLiteral("me"), upload.recordedBy->name, upload.recordedBy->email});
    return namings;
}

ojson finishBody(const QDateTime& endedAt, const QDateTime& processedAt) {
    ojson body;
    body["ended_at"] = date(endedAt);
    body["processed_at"] = date(processedAt);
    return body;
}

std::vector<SyncedSpeaker> syncedSpeakers(const QByteArray& answer) {
    std::vector<SyncedSpeaker> out;
    const auto json = nlohmann::json::parse(answer.begin(), answer.end(), nullptr, false);
    try {
        const auto* data = wire::member(json, "data");
        const auto* meeting = data ? wire::member(*data, "meeting") : nullptr;
        if (!meeting || !meeting->is_object()) return {};
        const auto* speakers = wire::member(*meeting, "speakers");
        if (!speakers || speakers->is_null()) return {};
        if (!speakers->is_array()) return {};
        for (const auto& speaker : *speakers)
            out.push_back({wire::required<QString>(speaker, "id"), wire::required<QString>(speaker, "label")});
    } catch (...) {
        return {};
    }
    return out;
}

std::map<QString, QString> pairSpeakers(const ojson& sentSpeakers, std::vector<SyncedSpeaker> returned) {
    std::map<QString, QString> map;
    for (const auto& sent : sentSpeakers) {
        const QString label = QString::fromStdString(sent["label"].get<std::string>());
        for (auto it = returned.begin(); it != returned.end(); ++it) {
            if (it->label != label) continue;
            map[QString::fromStdString(sent["client_id"].get<std::string>())] = it->id;
            returned.erase(it);
            break;
        }
    }
    return map;
}

}  // namespace meetingwire

namespace {
struct CreatedMeeting {
    QString id;
    static CreatedMeeting fromJson(const wire::json& value) {
        wire::requireObject(value, "created meeting");
        return {wire::required<QString>(value, "id")};
    }
};
}  // namespace

QCoro::Task<QString> MeetingClient::createMeeting(meetingwire::CreateMeeting meeting) {
    const QString path = QStringLiteral("meetings");
    auto request = send({.path = path, .method = "POST", .body = meetingwire::createMeetingBody(meeting)});
    const QByteArray bytes = co_await request;
    co_return decodeData<CreatedMeeting>(bytes, path).id;
}

QCoro::Task<void> MeetingClient::reportMeetingTimes(QUuid clientId, QDateTime start, QDateTime end) {
    auto request = send({.path = QStringLiteral("meetings/device-times"), .method = "POST",
                         .body = meetingwire::deviceTimesBody(clientId, start, end)});
    co_await request;
}

QCoro::Task<void> MeetingClient::appendLiveSegments(QString meetingId, std::vector<LiveLine> lines, std::vector<QString> removed) {
    if (lines.empty() && removed.empty()) co_return;
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/segments/live"),
                         .method = "POST", .body = meetingwire::appendBody(lines, removed)});
    co_await request;
}

QCoro::Task<QString> MeetingClient::uploadMeeting(MeetingUpload upload) {
    auto create = createMeeting(meetingwire::createFromUpload(upload));
    const QString id = co_await create;
    auto sync = syncMeeting(id, std::move(upload));
    co_await sync;
    co_return id;
}

QCoro::Task<void> MeetingClient::syncMeeting(QString meetingId, MeetingUpload upload) {
    const QString meetingPath = QStringLiteral("meetings/") + pathSegment(meetingId);
    std::vector<const TranscriptSegment*> kept;
    QSet<QString> keys;
    for (const TranscriptSegment& segment : upload.segments) {
        if (!meetingwire::hasText(segment.text)) continue;
        kept.push_back(&segment);
        keys.insert(segment.speakerKey(upload.speakers));
    }
    std::map<QString, QString> mapped;
    if (!kept.empty()) {
        nlohmann::ordered_json body;
        body["speakers"] = meetingwire::syncSpeakers(upload.speakers, keys);
        nlohmann::ordered_json segments = nlohmann::ordered_json::array();
        for (const TranscriptSegment* segment : kept) segments.push_back(meetingwire::syncSegment(*segment, upload.speakers));
        body["segments"] = segments;
        const QString path = meetingPath + QStringLiteral("/segments");
        auto request = send({.path = path, .method = "POST", .body = body});
        const QByteArray bytes = co_await request;
        (void)decodeData<wire::json>(bytes, path);  // a readable envelope is required; its content may be anything
        mapped = meetingwire::pairSpeakers(body["speakers"], meetingwire::syncedSpeakers(bytes));
    }
    for (const SpeakerNaming& naming : meetingwire::speakerNamings(upload, keys)) {
        auto it = mapped.find(naming.clientId);
        if (it == mapped.end()) continue;
        nlohmann::ordered_json body;
        body["person_name"] = naming.name.toStdString();
        if (naming.email) body["person_email"] = naming.email->toStdString();
        const QString path = meetingPath + QStringLiteral("/speakers/") + pathSegment(it->second);
        auto request = send({.path = path, .method = "PATCH", .body = body});
        const QByteArray bytes = co_await request;
        (void)decodeData<SpeakerPayload>(bytes, path);
    }
    auto finish = send({.path = meetingPath, .method = "PATCH",
                        .body = meetingwire::finishBody(upload.endedAt, QDateTime::currentDateTimeUtc())});
    co_await finish;
}

QCoro::Task<void> MeetingClient::updateMeeting(QString meetingId, QString title) {
    nlohmann::ordered_json body;
    body["title"] = title.toStdString();
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId), .method = "PATCH", .body = body});
    co_await request;
}

QCoro::Task<void> MeetingClient::patchMeeting(QString meetingId, CallApp callApp) {
    nlohmann::ordered_json body;
    body["call_app"] = rawText(callApp).toStdString();
    auto request = send({.path = QStringLiteral("meetings/") + pathSegment(meetingId), .method = "PATCH", .body = body});
    co_await request;
}

}  // namespace velto::api
