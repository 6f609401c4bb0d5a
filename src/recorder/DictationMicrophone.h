#pragma once
// Whether Ask dictation may use the microphone while the recorder holds it: free (nothing records),
// recording (dictation shares the running call's microphone), or typing only, with the reason.
#include <compare>

namespace velto::recorder {

struct DictationMicrophone {
    enum class Kind { typingOnly, free, recording };
    enum class Reason { none, inPerson, voiceNote, noCallAudio, paused, muted, busy };

    struct Conditions {
        bool capturing = false;
        bool running = false;
        bool isVoiceNote = false;
        bool isInPerson = false;
        bool isOnlineCall = false;
        bool hearsCall = false;
        bool isPaused = false;
        bool isMuted = false;
    };

    Kind kind = Kind::free;
    Reason reason = Reason::none;  // for typingOnly

    bool operator==(const DictationMicrophone&) const = default;

    static DictationMicrophone typingOnly(Reason reason) { return {Kind::typingOnly, reason}; }
    static DictationMicrophone from(const Conditions& c) {
        if (!c.capturing) return {Kind::free, Reason::none};
        if (c.isVoiceNote) return typingOnly(Reason::voiceNote);
        // Without a call the microphone hears the room: dictation would land in the transcript.
        if (c.isInPerson || !c.isOnlineCall) return typingOnly(Reason::inPerson);
        if (c.isPaused) return typingOnly(Reason::paused);
        if (c.isMuted) return typingOnly(Reason::muted);
        if (!c.running) return typingOnly(Reason::busy);
        if (c.hearsCall) return {Kind::recording, Reason::none};
        return typingOnly(Reason::noCallAudio);
    }
};

}  // namespace velto::recorder
