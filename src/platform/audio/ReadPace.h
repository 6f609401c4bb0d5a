#pragma once
// How much of a capture stream the sound server hands over per read. While the stream sounds it
// is read a tenth of a second at a time (levels and live lines follow the voice closely); once it
// has been digitally silent for a second (a call's far end that says nothing, a microphone muted
// at the source) it is read a fifth of a second at a time, which halves the wake-ups of the
// capture thread and of every thread downstream and still keeps each read well inside the 0.3 s
// a channel may lag the host clock. Its first sound brings the short reads back.
// Plain bookkeeping; the stream applies the sizes it returns.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

namespace velto::platform::audio {

class ReadPace {
public:
    // Samples below this are the digital silence of a channel nothing plays into.
    static constexpr float silence = 1e-4f;

    ReadPace(double sampleRate, std::uint32_t framesPerBuffer)
        : soundingFrames_(std::max(framesPerBuffer, std::uint32_t(sampleRate / 10))),
          silentFrames_(std::max(framesPerBuffer, std::uint32_t(sampleRate / 5))),
          quietNeeded_(std::uint64_t(sampleRate)) {}

    // Frames per read while the stream sounds (the size a stream starts with), and once silent.
    [[nodiscard]] std::uint32_t soundingFrames() const { return soundingFrames_; }
    [[nodiscard]] std::uint32_t silentFrames() const { return silentFrames_; }
    [[nodiscard]] std::uint32_t frames() const { return silent_ ? silentFrames_ : soundingFrames_; }

    // After a read of `frames` frames holding `samples` (interleaved): the new read size when it
    // changes, nothing otherwise. A hole the server reports counts as neither sound nor silence.
    std::optional<std::uint32_t> heard(std::size_t frames, std::span<const float> samples) {
        const bool sounds = std::any_of(samples.begin(), samples.end(), [](float s) { return std::fabs(s) >= silence; });
        if (sounds) {
            quietFor_ = 0;
            if (!silent_) return std::nullopt;
            silent_ = false;
            return soundingFrames_;
        }
        quietFor_ += frames;
        if (silent_ || quietFor_ < quietNeeded_ || silentFrames_ == soundingFrames_) return std::nullopt;
        silent_ = true;
        return silentFrames_;
    }

private:
    std::uint32_t soundingFrames_;
    std::uint32_t silentFrames_;
    std::uint64_t quietNeeded_;
    std::uint64_t quietFor_ = 0;
    bool silent_ = false;
};

}  // namespace velto::platform::audio
