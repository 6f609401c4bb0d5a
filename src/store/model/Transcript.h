#pragma once
// The transcript model every subsystem exchanges lines in: where a line comes from (AudioChannel),
// who said it (SpeakerID), the stored line itself (TranscriptSegment) and the texts shown for
// speakers (SpeakerLabel). Plain values; the only behaviour is JSON coding and the rules that turn
// a line and its meeting's speakers into a grouping key, a name and a label.

#include "store/model/MeetingSpeaker.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velto::store::model {

enum class AudioChannel { microphone, system, room };

// "microphone", "system", "room".
QString rawText(AudioChannel channel);
// Exactly one of the three raw texts, case-sensitive; anything else gives nothing.
std::optional<AudioChannel> audioChannelFromText(QStringView text);

// Who said a line, within one meeting: "me", "others", an in-room speaker "s1", "s2" …, or the id
// of one of the meeting's speakers.
struct SpeakerID {
    QString rawValue;

    static SpeakerID me() { return {QStringLiteral("me")}; }
    static SpeakerID others() { return {QStringLiteral("others")}; }
    friend bool operator==(const SpeakerID&, const SpeakerID&) = default;
};
inline size_t qHash(const SpeakerID& id, size_t seed = 0) { return ::qHash(id.rawValue, seed); }

// The texts shown for speakers.
namespace SpeakerLabel {
inline const QString meDefault = QStringLiteral("Me");
inline const QString othersDefault = QStringLiteral("Others");
// "Speaker N", not localized: the name an in-room speaker gets when first heard.
QString numbered(long long n);
// N when the label is exactly numbered(N) for some N > 0 ("Speaker 03", "Speaker +3" have none).
std::optional<long long> number(QStringView label);
// The text to show for a stored speaker name: "Me", "Others" and numbered labels localized,
// anything else (a person's name) unchanged.
QString localizedName(const QString& label);
}  // namespace SpeakerLabel

// One stored transcript line. Identified by id; lines as a whole are not compared.
struct TranscriptSegment {
    QUuid id;
    double start = 0;  // seconds from the start of the meeting
    double end = 0;
    QString text;
    AudioChannel channel = AudioChannel::system;
    std::optional<SpeakerID> speaker;
    std::optional<QString> language;
    std::optional<double> confidence;
    std::optional<QString> originalText;  // the text before the user's first edit
    std::optional<QDateTime> editedAt;
    std::optional<QDateTime> speakerCorrectedAt;

    // The key grouping this line with the other lines of its speaker: "me", "others" or a speaker id.
    [[nodiscard]] QString speakerKey(const std::vector<MeetingSpeaker>& speakers) const;
    // The stored name of the line's speaker: "Me", "Others" or a speaker's name.
    [[nodiscard]] QString speakerName(const std::vector<MeetingSpeaker>& speakers) const;
    [[nodiscard]] QString localizedSpeakerName(const std::vector<MeetingSpeaker>& speakers) const;
};

// A value that could not be read from JSON (missing key, wrong type, unknown channel, bad date).
class TranscriptDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JSON forms. Dates are ISO 8601 internet date-times (written with milliseconds, read with or
// without a fraction); optional keys are written only when present, and read as none when
// missing or null.
nlohmann::json toJson(AudioChannel channel);
nlohmann::json toJson(const SpeakerID& id);
nlohmann::json toJson(const TranscriptSegment& segment);
AudioChannel audioChannelFromJson(const nlohmann::json& value);
SpeakerID speakerIdFromJson(const nlohmann::json& value);
// Which date texts a reader accepts: with or without a fraction of a second, or (legacy meeting
// files) whole seconds only.
enum class JsonDateForm { internet, internetWholeSeconds };
TranscriptSegment segmentFromJson(const nlohmann::json& value, JsonDateForm dates = JsonDateForm::internet);
// A date text in the given form; throws TranscriptDecodeError.
QDateTime dateFromJson(const nlohmann::json& value, const char* key, JsonDateForm dates = JsonDateForm::internet);

}  // namespace velto::store::model

template <>
struct std::hash<velto::store::model::SpeakerID> {
    size_t operator()(const velto::store::model::SpeakerID& id) const noexcept { return qHash(id.rawValue); }
};
