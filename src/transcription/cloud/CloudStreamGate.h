#pragma once
// The voice gate of a cloud channel: tells the transcriber when a provider stream should open, go
// on, or close (after a span of silence, or when it has been open too long). It has no clock of its
// own: every update passes the channel time at the end of the buffer.

namespace velto::transcription::cloud {

class CloudStreamGate {
public:
    enum class Action { none, open, close };

    CloudStreamGate(double closeAfterSilence, double maxStreamDuration)
        : closeAfterSilence_(closeAfterSilence), maxStreamDuration_(maxStreamDuration) {}

    // Root mean square of 16 kHz mono float samples at least this much counts as voice.
    static constexpr float voiceLevel = 0.006f;

    Action update(bool voice, double time);
    // Closes the gate without an action; the times are kept.
    void reset() { isOpen_ = false; }

    [[nodiscard]] bool isOpen() const { return isOpen_; }
    [[nodiscard]] double openedAt() const { return openedAt_; }
    [[nodiscard]] double lastVoiceAt() const { return lastVoiceAt_; }
    [[nodiscard]] double maxStreamDuration() const { return maxStreamDuration_; }
    [[nodiscard]] double closeAfterSilence() const { return closeAfterSilence_; }

private:
    double closeAfterSilence_;
    double maxStreamDuration_;
    bool isOpen_ = false;
    double openedAt_ = 0;
    double lastVoiceAt_ = 0;
};

}  // namespace velto::transcription::cloud
