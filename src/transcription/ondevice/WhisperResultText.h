#pragma once
// Pure functions over the engine's decoding results: the clean lines of a chunk, whether the model
// gave up (heard no words while claiming speech), the log summary of such results, and the quietest
// point at which to cut a chunk in two. They may run on any thread.

#include "transcription/WhisperSegments.h"
#include "transcription/ondevice/WhisperEngine.h"

#include <span>

namespace velto::transcription::ondevice {

// A raw segment is kept only below this no-speech probability; at or above it the model said
// "no speech here", which is a verdict rather than a failure.
inline constexpr float noSpeechCutoff = 0.6f;

// The text of a segment without the model's special tokens ("<|en|>", "<|1.20|>"), trimmed.
QString strippedText(const QString& text);

// The clean lines of results for a chunk starting at `offset` and lasting `duration` seconds.
std::vector<WhisperSegments::Segment> cleanSegments(const WhisperResults& results, double offset, double duration);

// True when no segment has words and none says "no speech"; true for results without segments.
bool heardNoWords(const WhisperResults& results);

// "no segments", or "N segments without words, no-speech up to 0.40".
QString noWordsSummary(const WhisperResults& results);

// The centre of the least energetic 20 ms window in [from, to); (from + to) / 2 when none fits.
std::ptrdiff_t quietestCut(std::span<const float> samples, std::ptrdiff_t from, std::ptrdiff_t to);

// The texts of all results joined with one space.
QString joinedText(const WhisperResults& results);

}  // namespace velto::transcription::ondevice
