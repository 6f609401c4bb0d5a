#pragma once
// Clean-up of the segments the on-device Whisper model returns for one chunk: the model invents
// text over silence and noise (subtitle credits, thanks for watching, a lone "you", sound
// descriptions in brackets, music notes, repeats), which these fixed rules drop.

#include <QString>
#include <vector>

namespace velto::transcription::WhisperSegments {

struct Segment {
    double start = 0;  // seconds on the channel's timeline
    double end = 0;
    QString text;  // special tokens removed, trimmed
    double noSpeech = 0;
    double averageLogProbability = 0;
    bool operator==(const Segment&) const = default;
};

inline constexpr double edgeMargin = 0.2;
inline constexpr double overlapTolerance = 0.3;
inline constexpr double noSpeechLimit = 0.2;
inline constexpr double logProbabilityLimit = -0.7;

// The kept segments, in order, of segments in time order from a chunk ending at `chunkEnd`.
std::vector<Segment> clean(const std::vector<Segment>& segments, double chunkEnd);

// True for a sound description wholly inside "*…*", "[…]" or "(…)", or for text made only of music notes.
bool isNonSpeech(const QString& text);

// The comparison key of a text: its comparable words joined with single spaces.
QString key(const QString& text);

}  // namespace velto::transcription::WhisperSegments
