#pragma once
// The save path of the user's corrections to a stored transcript: a line's text, its restore, a
// line's speaker, a speaker's name or directory person, and the time of the latest correction.
//
// A meeting that also lives on the service is corrected there first and written locally only after
// the service accepted the change; a local meeting is written at once. Corrections of one meeting
// run one at a time, in the order they were asked for, so the service and the database see the
// same order and the later one wins on both.

#include "api/TranscriptRecords.h"
#include "core/Clock.h"
#include "store/MeetingLibrary.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace velto::api {
class PeopleClient;
class VeltoClient;
}

namespace velto::transcript {

// The speaker a line is moved to.
class SpeakerChoice {
public:
    enum class Kind { me, others, speaker, person };
    static SpeakerChoice me() { return SpeakerChoice(Kind::me); }
    static SpeakerChoice others() { return SpeakerChoice(Kind::others); }
    static SpeakerChoice speaker(QString key) {
        SpeakerChoice c(Kind::speaker);
        c.key_ = std::move(key);
        return c;
    }
    static SpeakerChoice person(api::DirectoryPerson person) {
        SpeakerChoice c(Kind::person);
        c.person_ = std::move(person);
        return c;
    }
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const QString& key() const { return key_; }                       // speaker
    [[nodiscard]] const api::DirectoryPerson& directoryPerson() const { return person_; }  // person
    friend bool operator==(const SpeakerChoice&, const SpeakerChoice&) = default;

private:
    explicit SpeakerChoice(Kind kind) : kind_(kind) {}
    Kind kind_;
    QString key_;
    api::DirectoryPerson person_;
};

// The failure of a correction.
class CorrectionError : public std::runtime_error {
public:
    enum class Kind { server, lineNotOnServer };
    static CorrectionError server(QString message);
    static CorrectionError lineNotOnServer();
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const QString& message() const { return message_; }
    [[nodiscard]] QString localizedDescription() const;

private:
    CorrectionError(Kind kind, QString message);
    Kind kind_;
    QString message_;
};

class TranscriptCorrections {
public:
    TranscriptCorrections(store::MeetingLibrary& library, api::VeltoClient& client);
    ~TranscriptCorrections();
    // The clock that stamps the corrections; tests pass a fake one.
    void setClock(const core::Clock* clock) { clock_ = clock ? clock : &core::Clock::system(); }

    QCoro::Task<> correctLineText(QString text, store::model::TranscriptSegment line, store::model::StoredMeeting meeting);
    QCoro::Task<> restoreOriginalText(store::model::TranscriptSegment line, store::model::StoredMeeting meeting);
    QCoro::Task<> reassignLineSpeaker(SpeakerChoice choice, store::model::TranscriptSegment line, store::model::StoredMeeting meeting);
    // Gives every line of a passage to the choice: one read of the service copy and one service
    // speaker for all of them, then the lines in order, each on the service and then locally. Stops
    // at the first failure and throws it; the lines before it keep the new speaker.
    QCoro::Task<> reassignPassageSpeaker(SpeakerChoice choice, std::vector<store::model::TranscriptSegment> lines, store::model::StoredMeeting meeting);
    QCoro::Task<> nameSpeaker(QString key, QString name, store::model::StoredMeeting meeting);
    QCoro::Task<> linkSpeakerToPerson(QString key, api::DirectoryPerson person, store::model::StoredMeeting meeting);
    // Inside a read: the latest edit or speaker correction of the meeting's lines, or none.
    static std::optional<QDateTime> latestCorrectionDate(store::Database& db, const QUuid& meetingId);

    // The meeting's service id when it is a cloud meeting that reached the service; none otherwise,
    // also when the reads fail.
    [[nodiscard]] std::optional<QString> syncedRemoteId(const QUuid& meetingId) const;
    // The service's speaker for a local speaker key (adds the speaker's person first when it has one).
    QCoro::Task<std::optional<QString>> remoteSpeakerId(QString key, store::model::MeetingTranscript transcript,
                                                        api::ServerTranscript server, QString remoteId);
    // Inside a write: the meeting's speaker for the person, added when there is none.
    static QString speakerForPerson(store::Database& db, const QUuid& meetingId, const api::DirectoryPerson& person);

private:
    // Runs the job after every correction of the meeting asked for before it has ended.
    QCoro::Task<> serialized(QUuid meetingId, std::function<QCoro::Task<>()> job);
    QCoro::Task<> correctLineTextNow(QString text, store::model::TranscriptSegment line, store::model::StoredMeeting meeting);
    QCoro::Task<> restoreNow(store::model::TranscriptSegment line, store::model::StoredMeeting meeting);
    QCoro::Task<> reassignNow(SpeakerChoice choice, std::vector<store::model::TranscriptSegment> lines, store::model::StoredMeeting meeting);
    QCoro::Task<> writeSpeaker(SpeakerChoice choice, std::vector<QUuid> lines, QUuid meetingId, QDateTime at);
    QCoro::Task<> nameNow(QString key, QString name, store::model::StoredMeeting meeting);
    QCoro::Task<> linkNow(QString key, api::DirectoryPerson person, store::model::StoredMeeting meeting);
    QDateTime now() const;

    struct Lane;
    store::MeetingLibrary& library_;
    // The service's people and speakers, where every correction goes first.
    api::PeopleClient& client_;
    using Lanes = std::map<QUuid, std::shared_ptr<Lane>>;
    // Shared with the corrections under way, which may end after these corrections are gone (their
    // service requests fail when the client goes).
    std::shared_ptr<Lanes> lanes_ = std::make_shared<Lanes>();
    // Expires with these corrections: one still waiting its turn then never starts.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    const core::Clock* clock_ = &core::Clock::system();
};

}  // namespace velto::transcript
