#pragma once
// One speaker of one meeting, and the in-room speaker numbering ("s1", "s2", …).

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace velto::store::model {

struct MeetingSpeaker {
    QString id;    // the speaker's SpeakerID text: "me", "others", "s1", or a named speaker's id
    QString name;  // the name shown
    std::optional<QString> personId;

    friend bool operator==(const MeetingSpeaker&, const MeetingSpeaker&) = default;
};

// The first speaker whose id is exactly the text; lists are searched in order.
const MeetingSpeaker* firstSpeaker(const std::vector<MeetingSpeaker>& speakers, QStringView id);

// {"id": …, "name": …, "personId": … (only when present)}; other keys are ignored on reading.
nlohmann::json toJson(const MeetingSpeaker& speaker);
// Throws TranscriptDecodeError when "id" or "name" is missing or not a string.
MeetingSpeaker meetingSpeakerFromJson(const nlohmann::json& value);

namespace RoomSpeaker {
// N for "s" followed by the decimal form of N > 0 (no sign, no leading zeros, nothing after).
std::optional<long long> number(QStringView id);
}  // namespace RoomSpeaker

}  // namespace velto::store::model
