#include "store/model/MeetingTranscript.h"

#include <algorithm>

namespace velto::store::model {

bool MeetingTranscript::hasRoomSpeech() const {
    return std::any_of(segments.begin(), segments.end(),
                       [](const TranscriptSegment& s) { return s.channel == AudioChannel::room; });
}

std::vector<MeetingSpeaker> MeetingTranscript::namedSpeakers() const {
    std::vector<MeetingSpeaker> named;
    for (const auto& speaker : speakers) {
        if (speaker.id == u"me" || speaker.id == u"others") continue;
        if (RoomSpeaker::number(speaker.id) && speaker.name == SpeakerLabel::meDefault) continue;
        named.push_back(speaker);
    }
    return named;
}

bool MeetingTranscript::isUnnamedRoomSpeaker(QStringView id) const {
    const auto n = RoomSpeaker::number(id);
    if (!n) return false;
    const MeetingSpeaker* first = firstSpeaker(speakers, id);
    if (!first) return false;
    return first->name == SpeakerLabel::numbered(*n) && !first->personId;
}

}  // namespace velto::store::model
