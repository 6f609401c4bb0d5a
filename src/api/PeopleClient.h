#pragma once
// The endpoints of people and speakers: a meeting's service transcript with its line corrections
// and speakers, the people directory, and the account's glossary. One coroutine per endpoint, each
// throwing its failure, over the service connection (api/ServiceConnection.h); the program's one
// client has them all (api/VeltoClient.h). Main thread only.
#include "api/ServiceConnection.h"
#include "api/SpeakerRecords.h"
#include "api/TranscriptRecords.h"
#include "transcription/GlossaryTerm.h"

namespace velto::api {

class PeopleClient : public virtual ServiceConnection {
public:
    // ---- Service transcript, speakers, people (PeopleEndpoints.cpp) ----
    // PATCH meetings/{id}/speakers/{speaker} {"person_name", "person_email"?} → the speaker's person id.
    QCoro::Task<std::optional<QString>> nameSpeaker(QString meetingId, QString speakerId, QString personName,
                                                    std::optional<QString> personEmail);
    // GET people?query=… (trimmed; letters and digits kept, the rest percent-encoded), or GET people
    // for a blank query.
    QCoro::Task<std::vector<DirectoryPerson>> searchPeople(QString query);
    static QString peopleSearchPath(const QString& query);
    QCoro::Task<DirectoryPerson> addPerson(QString displayName, std::optional<QString> email);  // POST people
    // GET meetings/{id}/segments, then (only when that succeeded) GET meetings/{id} for its "speakers".
    QCoro::Task<ServerTranscript> meetingSegments(QString meetingId);
    // PATCH meetings/{id}/segments/{line}: "text" when given; "speaker_id" absent, null or the id.
    QCoro::Task<void> correctLine(QString meetingId, QString lineId, std::optional<QString> text, SpeakerChange speakerId);
    QCoro::Task<QString> addSpeaker(QString meetingId, QString personId);  // POST meetings/{id}/speakers → new id
    QCoro::Task<void> updateSpeaker(QString meetingId, QString speakerId, QString personId);  // PATCH {"person_id"}
    // GET knowledge/terms: the account's glossary, each {"term", "aliases"} with both required; any
    // malformed term fails the whole answer.
    QCoro::Task<std::vector<transcription::GlossaryTerm>> knowledgeTerms();

protected:
    PeopleClient() = default;
};

}  // namespace velto::api
