#pragma once
// Turns one audio take of a meeting (its microphone and, when there was one, its system-audio
// M4A) into one mixed M4A for playback and upload:
// - the microphone is heard only around the user's own transcript lines, fading in and out;
// - the call is lowered toward the level of the user's voice (never below a tenth) and ducked
//   to half while the user speaks;
// - the whole mix is raised toward a fixed loudness without clipping.
// The mix is written to "….partial.m4a" and moved over the destination only when complete, so
// a failed re-mix leaves the previous mixed file in place.

#include "store/model/Transcript.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velto::audio {

// What the mixer needs of a recording take.
struct RecordingTakeFiles {
    QUuid id;
    QUuid meetingId;
    double start = 0;  // seconds from the meeting's start
    double end = 0;
    QString microphoneAudioFile;
    std::optional<QString> systemAudioFile;

    // "<app support>/Recordings/<MEETING ID>/<TAKE ID>-mixed.m4a"
    [[nodiscard]] QString mixedFileLocation() const;
};

class MixError : public std::runtime_error {
public:
    enum class Kind { failed, unreadable };
    static MixError failed(const QString& message) { return MixError(Kind::failed, message); }
    static MixError unreadable() { return MixError(Kind::unreadable, {}); }
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const QString& message() const { return message_; }
    [[nodiscard]] QString localizedDescription() const;

private:
    MixError(Kind kind, QString message);
    Kind kind_;
    QString message_;
};

namespace RecordingMixer {

using Span = std::pair<double, double>;  // seconds from the take's start

// The user's speech in the take: microphone and room lines, widened by 0.25 s and merged when
// less than 0.5 s apart.
[[nodiscard]] std::vector<Span> speechSpans(const RecordingTakeFiles& take, std::span<const store::model::TranscriptSegment> segments);
// RMS of a file over its 0.1 s buffers inside the spans, or over its non-silent buffers without
// spans; 0 when the file cannot be read.
[[nodiscard]] float trackLevel(const QString& location, const std::optional<std::vector<Span>>& spans);
// The gain raising a mix toward an RMS of 0.1 (at most 8 times, peak kept at 0.95); never below 1.
[[nodiscard]] float mixGain(double sumSquares, std::int64_t count, float peak);
// Writes the take's mixed file at `destination` (the take's mixed location when empty).
// Throws MixError or TrackFileError.
void mix(const RecordingTakeFiles& take, std::span<const store::model::TranscriptSegment> segments,
         const QString& destination = {});

}  // namespace RecordingMixer
}  // namespace velto::audio
