#include "store/Records.h"

#include "core/Ids.h"

namespace velto::store {

using store::model::AudioChannel;
using store::model::MeetingSpeaker;
using store::model::SpeakerID;
using store::model::TranscriptSegment;

SegmentRecord segmentRecord(const TranscriptSegment& s, const QString& meetingId) {
    SegmentRecord r;
    r.id = core::ids::upper(s.id);
    r.meetingId = meetingId;
    r.startSeconds = s.start;
    r.endSeconds = s.end;
    r.text = s.text;
    r.channel = rawText(s.channel);
    if (s.speaker) r.speakerClientId = s.speaker->rawValue;
    r.language = s.language;
    r.confidence = s.confidence;
    return r;
}

SegmentRecord segmentRecordKeepingEdits(const TranscriptSegment& s, const QString& meetingId) {
    SegmentRecord r = segmentRecord(s, meetingId);
    r.originalText = s.originalText;
    r.editedAt = s.editedAt;
    r.speakerCorrectedAt = s.speakerCorrectedAt;
    return r;
}

TranscriptSegment transcriptSegment(const SegmentRecord& r) {
    TranscriptSegment s;
    auto id = core::ids::parse(r.id);
    s.id = id ? *id : core::ids::newUuid();
    s.start = r.startSeconds;
    s.end = r.endSeconds;
    s.text = r.text;
    if (r.channel == u"microphone")
        s.channel = AudioChannel::microphone;
    else if (r.channel == u"room")
        s.channel = AudioChannel::room;
    else
        s.channel = AudioChannel::system;
    if (r.speakerClientId) s.speaker = SpeakerID{*r.speakerClientId};
    s.language = r.language;
    s.confidence = r.confidence;
    s.originalText = r.originalText;
    s.editedAt = r.editedAt;
    s.speakerCorrectedAt = r.speakerCorrectedAt;
    return s;
}

SpeakerRecord speakerRecord(const MeetingSpeaker& speaker, const QString& meetingId) {
    return SpeakerRecord{meetingId, speaker.id, speaker.name, speaker.personId};
}

MeetingSpeaker meetingSpeaker(const SpeakerRecord& record) {
    return MeetingSpeaker{record.clientId, record.name, record.personId};
}

}  // namespace velto::store
