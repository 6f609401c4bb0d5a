#include "store/model/MeetingSpeaker.h"

#include "store/model/Transcript.h"

namespace velto::store::model {

const MeetingSpeaker* firstSpeaker(const std::vector<MeetingSpeaker>& speakers, QStringView id) {
    for (const auto& speaker : speakers)
        if (speaker.id == id) return &speaker;
    return nullptr;
}

nlohmann::json toJson(const MeetingSpeaker& speaker) {
    nlohmann::json out = {{"id", speaker.id.toStdString()}, {"name", speaker.name.toStdString()}};
    if (speaker.personId) out["personId"] = speaker.personId->toStdString();
    return out;
}

MeetingSpeaker meetingSpeakerFromJson(const nlohmann::json& value) {
    if (!value.is_object()) throw TranscriptDecodeError("speaker is not an object");
    auto text = [&](const char* key) -> QString {
        auto it = value.find(key);
        if (it == value.end() || !it->is_string())
            throw TranscriptDecodeError(std::string("speaker \"") + key + "\" is missing or not a string");
        return QString::fromStdString(it->get<std::string>());
    };
    MeetingSpeaker speaker{text("id"), text("name"), std::nullopt};
    auto person = value.find("personId");
    if (person != value.end() && !person->is_null()) {
        if (!person->is_string()) throw TranscriptDecodeError("speaker \"personId\" is not a string");
        speaker.personId = QString::fromStdString(person->get<std::string>());
    }
    return speaker;
}

namespace RoomSpeaker {
std::optional<long long> number(QStringView id) {
    if (id.size() < 2 || id.front() != u's') return std::nullopt;
    const QStringView digits = id.mid(1);
    bool ok = false;
    const long long n = digits.toLongLong(&ok, 10);
    if (!ok || n <= 0) return std::nullopt;
    if (QString::number(n) != digits) return std::nullopt;
    return n;
}
}  // namespace RoomSpeaker

}  // namespace velto::store::model
