#pragma once
// A stored meeting's transcript as the library reads it: its lines in start order and its speakers,
// with the questions the meeting page asks of them.

#include "store/model/MeetingSpeaker.h"
#include "store/model/Transcript.h"

#include <vector>

namespace velto::store::model {

struct MeetingTranscript {
    std::vector<TranscriptSegment> segments;
    std::vector<MeetingSpeaker> speakers;

    // True when any line was heard in the room (an in-person meeting).
    [[nodiscard]] bool hasRoomSpeech() const;
    // The speakers that can be offered as people: all but "me", "others" and in-room speakers named "Me".
    [[nodiscard]] std::vector<MeetingSpeaker> namedSpeakers() const;
    // True for an in-room id whose first speaker still carries its numbered label and no person.
    [[nodiscard]] bool isUnnamedRoomSpeaker(QStringView id) const;
};

}  // namespace velto::store::model
