#pragma once
// Two values of the meeting recorder, each a plain struct that a test or a view can hold and
// compare: what the recording says to the person beside its state, and how it runs.
#include "recorder/RecorderServices.h"
#include "recorder/RecorderTypes.h"

#include <QString>
#include <optional>

namespace velto::recorder {

// What the recording says beside its state; each absent while there is nothing to say.
struct RecorderNotices {
    std::optional<QString> warning;          // a capture stopped, or the audio could not be written
    std::optional<QString> device;           // the device in use changed (said for a few seconds)
    std::optional<QString> transcription;    // how the lines are made changed
    std::optional<QString> assistProblem;    // live assist cannot run
    std::optional<QString> inPersonProblem;  // in-person mode could not be switched
    std::optional<QString> noteSaveProblem;  // the notebook draft could not be saved
    friend bool operator==(const RecorderNotices&, const RecorderNotices&) = default;
};

// How the recording runs.
struct RecorderModes {
    RecordingKind kind = RecordingKind::meeting;
    RecordingPolicy::Mode policy = RecordingPolicy::Mode::local;
    bool paused = false;
    bool inPerson = false;
    bool switchingInPerson = false;  // in-person mode being switched on or off
    bool transcribesInCloud = false;
    friend bool operator==(const RecorderModes&, const RecorderModes&) = default;
};

}  // namespace velto::recorder
