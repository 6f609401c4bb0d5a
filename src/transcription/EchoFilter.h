#pragma once
// Decides whether one microphone line is an echo of the system-audio lines heard around the same
// time: the far end played through the speakers and transcribed a second time on the microphone.
// Works on text, times and language codes only.

#include <QString>
#include <optional>
#include <vector>

namespace velto::transcription::EchoFilter {

struct Line {
    QString text;
    double start = 0;  // seconds on the meeting's timeline
    double end = 0;    // an end before the start counts as the start
    std::optional<QString> language;
};

// True when the microphone line repeats what the heard (system-audio) lines said around its time.
bool filter(const Line& line, const std::vector<Line>& heard);

}  // namespace velto::transcription::EchoFilter
