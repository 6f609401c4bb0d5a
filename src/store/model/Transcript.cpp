#include "store/model/Transcript.h"

#include "core/Dates.h"
#include "core/Ids.h"
#include "core/CoreStrings.h"
#include "core/Strings.h"

namespace velto::store::model {

QString rawText(AudioChannel channel) {
    switch (channel) {
        case AudioChannel::microphone: return QStringLiteral("microphone");
        case AudioChannel::system: return QStringLiteral("system");
        case AudioChannel::room: return QStringLiteral("room");
    }
    return QStringLiteral("system");
}

std::optional<AudioChannel> audioChannelFromText(QStringView text) {
    if (text == u"microphone") return AudioChannel::microphone;
    if (text == u"system") return AudioChannel::system;
    if (text == u"room") return AudioChannel::room;
    return std::nullopt;
}

namespace SpeakerLabel {

QString numbered(long long n) { return QStringLiteral("Speaker ") + QString::number(n); }

std::optional<long long> number(QStringView label) {
    static constexpr QStringView prefix = u"Speaker ";
    if (!label.startsWith(prefix)) return std::nullopt;
    const QStringView rest = label.mid(prefix.size());
    if (rest.isEmpty()) return std::nullopt;
    bool ok = false;
    const long long n = rest.toLongLong(&ok, 10);
    if (!ok || n <= 0) return std::nullopt;
    if (numbered(n) != label) return std::nullopt;
    return n;
}

QString localizedName(const QString& label) {
    if (label == meDefault) return core::strings::text("core.transcript.speaker.me");
    if (label == othersDefault) return core::strings::text("core.transcript.speaker.others");
    if (auto n = number(label)) return core::CoreStrings::transcriptSpeakerNumber(*n);
    return label;
}

}  // namespace SpeakerLabel

QString TranscriptSegment::speakerKey(const std::vector<MeetingSpeaker>& speakers) const {
    static const QString me = SpeakerID::me().rawValue;
    static const QString others = SpeakerID::others().rawValue;
    QString candidate;
    if (!speakerCorrectedAt) {
        if (channel == AudioChannel::microphone) return me;
        if (!speaker) return others;
        if (!firstSpeaker(speakers, speaker->rawValue)) return others;
        candidate = speaker->rawValue;
    } else {
        candidate = speaker ? speaker->rawValue : others;
    }
    if (RoomSpeaker::number(candidate)) {
        const MeetingSpeaker* first = firstSpeaker(speakers, candidate);
        if (first && first->name == SpeakerLabel::meDefault) return me;
    }
    return candidate;
}

QString TranscriptSegment::speakerName(const std::vector<MeetingSpeaker>& speakers) const {
    const QString key = speakerKey(speakers);
    if (key == u"me") return SpeakerLabel::meDefault;
    if (key == u"others") return SpeakerLabel::othersDefault;
    const MeetingSpeaker* first = firstSpeaker(speakers, key);
    return first ? first->name : SpeakerLabel::othersDefault;
}

QString TranscriptSegment::localizedSpeakerName(const std::vector<MeetingSpeaker>& speakers) const {
    return SpeakerLabel::localizedName(speakerName(speakers));
}

// JSON

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& what) { throw TranscriptDecodeError(what); }

const json& required(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) fail(std::string("missing key \"") + key + "\"");
    return *it;
}

// Missing or null gives nothing.
const json* optionalValue(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

QString stringValue(const json& value, const char* key) {
    if (!value.is_string()) fail(std::string("\"") + key + "\" is not a string");
    return QString::fromStdString(value.get<std::string>());
}

double numberValue(const json& value, const char* key) {
    if (!value.is_number()) fail(std::string("\"") + key + "\" is not a number");
    return value.get<double>();
}

}  // namespace

QDateTime dateFromJson(const json& value, const char* key, JsonDateForm form) {
    if (!value.is_string()) fail(std::string("\"") + key + "\" is not a date");
    const std::string text = value.get<std::string>();
    auto date = form == JsonDateForm::internetWholeSeconds ? core::dates::parseInternetDateTimeWhole(text)
                                                           : core::dates::parseInternetDateTime(text);
    if (!date) fail(std::string("\"") + key + "\" is not a date");
    return *date;
}

json toJson(AudioChannel channel) { return rawText(channel).toStdString(); }

json toJson(const SpeakerID& id) { return json{{"rawValue", id.rawValue.toStdString()}}; }

AudioChannel audioChannelFromJson(const json& value) {
    if (!value.is_string()) fail("channel is not a string");
    auto channel = audioChannelFromText(QString::fromStdString(value.get<std::string>()));
    if (!channel) fail("unknown channel \"" + value.get<std::string>() + "\"");
    return *channel;
}

SpeakerID speakerIdFromJson(const json& value) {
    if (!value.is_object()) fail("speaker is not an object");
    return SpeakerID{stringValue(required(value, "rawValue"), "rawValue")};
}

json toJson(const TranscriptSegment& s) {
    json out = json::object();
    out["id"] = core::ids::upper(s.id).toStdString();
    out["start"] = s.start;
    out["end"] = s.end;
    out["text"] = s.text.toStdString();
    out["channel"] = toJson(s.channel);
    if (s.speaker) out["speaker"] = toJson(*s.speaker);
    if (s.language) out["language"] = s.language->toStdString();
    if (s.confidence) out["confidence"] = *s.confidence;
    if (s.originalText) out["originalText"] = s.originalText->toStdString();
    if (s.editedAt) out["editedAt"] = core::dates::formatInternetDateTime(*s.editedAt);
    if (s.speakerCorrectedAt) out["speakerCorrectedAt"] = core::dates::formatInternetDateTime(*s.speakerCorrectedAt);
    return out;
}

TranscriptSegment segmentFromJson(const json& value, JsonDateForm form) {
    if (!value.is_object()) fail("segment is not an object");
    TranscriptSegment s;
    auto id = core::ids::parse(stringValue(required(value, "id"), "id"));
    if (!id) fail("\"id\" is not a UUID");
    s.id = *id;
    s.start = numberValue(required(value, "start"), "start");
    s.end = numberValue(required(value, "end"), "end");
    s.text = stringValue(required(value, "text"), "text");
    s.channel = audioChannelFromJson(required(value, "channel"));
    if (auto v = optionalValue(value, "speaker")) s.speaker = speakerIdFromJson(*v);
    if (auto v = optionalValue(value, "language")) s.language = stringValue(*v, "language");
    if (auto v = optionalValue(value, "confidence")) s.confidence = numberValue(*v, "confidence");
    if (auto v = optionalValue(value, "originalText")) s.originalText = stringValue(*v, "originalText");
    if (auto v = optionalValue(value, "editedAt")) s.editedAt = dateFromJson(*v, "editedAt", form);
    if (auto v = optionalValue(value, "speakerCorrectedAt"))
        s.speakerCorrectedAt = dateFromJson(*v, "speakerCorrectedAt", form);
    return s;
}

}  // namespace velto::store::model
