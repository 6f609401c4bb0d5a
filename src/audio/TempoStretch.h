#pragma once
// Changing the speed of audio without changing its pitch, as a stream: waveform-similarity
// overlap-add (WSOLA). The input is cut into sequences of 40 ms taken every tempo × 32 ms; each
// sequence starts where, within a 15 ms window of its nominal place, its first 8 ms look most like
// the 8 ms that followed the previous sequence, and the two are cross-faded there. Sounds keep
// their frequencies; only their length changes. At tempo 1 the samples pass through untouched.
//
// Frames are interleaved float, `channels` values a frame; the search runs on their sum, so every
// channel is cut at the same places.

#include <cstddef>
#include <span>
#include <vector>

namespace velto::audio {

class TempoStretch {
public:
    TempoStretch(int sampleRate, int channels);

    // 0.25 to 4; values outside are clamped. Takes effect from the next sequence.
    void setTempo(double tempo);
    [[nodiscard]] double tempo() const { return tempo_; }
    [[nodiscard]] int channels() const { return channels_; }

    // Hands in input frames.
    void push(std::span<const float> frames);
    // The input has ended: what is held comes out with the next pulls.
    void finish();
    // Takes up to out.size() / channels() output frames; returns the number of frames taken.
    std::size_t pull(std::span<float> out);
    // Output frames ready to pull.
    [[nodiscard]] std::size_t available() const { return (out_.size() - outRead_) / std::size_t(channels_); }
    // Forgets all input and output (after a seek).
    void clear();

private:
    void process();
    // The offset in [0, seek) at which the input best continues the held overlap.
    [[nodiscard]] std::size_t bestOffset() const;
    void append(const float* frames, std::size_t count);

    int channels_;
    std::size_t sequence_, seek_, overlap_;
    double tempo_ = 1.0;
    std::vector<float> in_;    // interleaved, from inRead_ frames on
    std::size_t inRead_ = 0;   // frames of in_ already used
    double skipFraction_ = 0;  // the part of a frame the nominal skip has not yet moved
    std::vector<float> mid_;   // the overlap that followed the last sequence
    bool haveMid_ = false;
    bool finished_ = false;
    std::vector<float> out_;
    std::size_t outRead_ = 0;  // values of out_ already pulled
};

}  // namespace velto::audio
