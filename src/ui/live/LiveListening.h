#pragma once
// Listening on or off from a live view's button: resumes a paused recording, else pauses it;
// nothing unless the recorder is recording.

#include "recorder/MeetingRecorder.h"

namespace velto::ui::live {

inline void toggleListening(recorder::MeetingRecorder& recorder) {
    if (recorder.state().kind != recorder::RecorderState::Kind::recording) return;
    recorder.isPaused() ? recorder.resume() : recorder.pause();
}

}  // namespace velto::ui::live
