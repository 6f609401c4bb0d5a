#pragma once
// The records with which a meeting recorded here reaches the service, and the JSON bodies built
// from them (meeting creation, live lines, the finished meeting's sync).
//
// Wire rules: the meeting's "client_id" is its UUID in lower case; lines and segments carry theirs
// in upper case. Transcript positions are whole milliseconds, rounded half away from zero. Dates
// are UTC internet date-times with milliseconds. Optional members are left out, never null.
#include "store/model/CallApp.h"
#include "store/model/MeetingSpeaker.h"
#include "store/model/Transcript.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace velto::api {

// The track of a meeting's recording that an upload carries.
enum class RecordingTrack { microphone, system, mixed };
QString rawValue(RecordingTrack track);
std::optional<RecordingTrack> recordingTrackFromRaw(QStringView text);

enum class MeetingKind { meeting, voiceNote };
enum class MeetingSource { desktop, mobile };

QString wireValue(MeetingKind kind);  // "meeting", "quick_thought"
QString wireValue(MeetingSource source);  // "desktop_macos", "mobile_ios"
std::optional<MeetingKind> meetingKindFromWire(QStringView text);
std::optional<MeetingSource> meetingSourceFromWire(QStringView text);

struct RecordedBy {
    QString email;
    QString name;
    bool operator==(const RecordedBy&) const = default;
};

struct MeetingUpload {
    std::optional<QString> title;
    MeetingKind kind = MeetingKind::meeting;
    QDateTime startedAt;
    QDateTime endedAt;
    QString transcriberId;
    bool transcriberIsLocal = false;
    std::vector<store::model::TranscriptSegment> segments;
    std::vector<store::model::MeetingSpeaker> speakers;
    std::optional<QString> seriesUid;
    MeetingSource source = MeetingSource::desktop;
    std::vector<store::model::AudioChannel> channels;
    std::optional<QUuid> clientId;
    std::optional<RecordedBy> recordedBy;
    std::optional<store::model::CallApp> callApp;
};

struct LiveLine {
    QString clientId;  // the line's UUID, upper case
    int64_t startMs = 0;
    int64_t endMs = 0;
    QString text;
    store::model::AudioChannel channel = store::model::AudioChannel::microphone;
    std::optional<QString> language;
    bool operator==(const LiveLine&) const = default;
};

struct SpeakerNaming {
    QString clientId;
    QString name;
    std::optional<QString> email;
    bool operator==(const SpeakerNaming&) const = default;
};

// Body builders and rules, exposed for tests and for the callers that build lines.
namespace meetingwire {
using ojson = nlohmann::ordered_json;

// Seconds to whole milliseconds, halves away from zero (1.2345 → 1235, 0.0005 → 1); not finite → 0,
// beyond the 64-bit range → clamped.
int64_t milliseconds(double seconds);
// "2025-03-04T09:15:02.250Z"
std::string date(const QDateTime& value);
// "s" + a positive decimal number in canonical form.
bool isNumberedSpeaker(const QString& id);
// Tab and Unicode space separators trimmed (line breaks kept) leave something.
bool hasText(const QString& text);

struct CreateMeeting {
    std::optional<QString> title;
    MeetingKind kind = MeetingKind::meeting;
    QDateTime startedAt;
    QString transcriberId;
    bool transcriberIsLocal = false;
    std::optional<QString> folderId;
    std::optional<QString> seriesUid;
    MeetingSource source = MeetingSource::desktop;
    std::vector<store::model::AudioChannel> channels;
    std::optional<QUuid> clientId;
    std::optional<store::model::CallApp> callApp;
};
ojson createMeetingBody(const CreateMeeting& meeting);
CreateMeeting createFromUpload(const MeetingUpload& upload);
ojson deviceTimesBody(const QUuid& clientId, const QDateTime& start, const QDateTime& end);
ojson appendBody(const std::vector<LiveLine>& lines, const std::vector<QString>& removed);
ojson syncSegment(const store::model::TranscriptSegment& segment, const std::vector<store::model::MeetingSpeaker>& speakers);
// The fixed "me" and "others" speakers, then the upload's, keeping those among `keys`.
ojson syncSpeakers(const std::vector<store::model::MeetingSpeaker>& speakers, const QSet<QString>& keys);
std::vector<SpeakerNaming> speakerNamings(const MeetingUpload& upload, const QSet<QString>& keys);
ojson finishBody(const QDateTime& endedAt, const QDateTime& processedAt);

// The service's speakers of a sync answer; never fails (anything unreadable gives none).
struct SyncedSpeaker {
    QString id;
    QString label;
};
std::vector<SyncedSpeaker> syncedSpeakers(const QByteArray& answer);
// Pairs sent speakers (client id, label) with the service's, first unused equal label each.
std::map<QString, QString> pairSpeakers(const ojson& sentSpeakers, std::vector<SyncedSpeaker> returned);
}  // namespace meetingwire

}  // namespace velto::api
