#pragma once
// Streaming sample-rate and channel conversion on libsoxr.
//
// One converter serves one stream: it keeps the resampler's filter state from one buffer to the
// next, so consecutive buffers convert as one continuous signal. Channels are mapped first
// (several to one by averaging, one to several by copying), then the rate is changed. The
// resampler holds back a few milliseconds of output at the start of the stream; `flush` hands
// out what it still holds when the stream ends. A buffer in another input format than the last
// starts a fresh resampler (the old one's held-back output is dropped).

#include "audio/PcmBuffer.h"

#include <memory>
#include <stdexcept>

namespace velto::audio {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PcmConverter {
public:
    // Throws ConversionError when the target is not a valid format.
    explicit PcmConverter(PcmFormat target);
    ~PcmConverter();
    PcmConverter(PcmConverter&&) noexcept;
    PcmConverter& operator=(PcmConverter&&) noexcept;
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // A converter to 16 kHz mono.
    static PcmConverter toSpeech() { return PcmConverter(PcmFormat::speech()); }

    [[nodiscard]] const PcmFormat& target() const { return target_; }
    // The input format of the last buffer converted (invalid before the first).
    [[nodiscard]] const PcmFormat& inputFormat() const { return input_; }

    // Converts one buffer; returns the output available now, in `target`, carrying the input's
    // host time. Throws ConversionError for an invalid input format or a resampler failure.
    PcmBuffer convert(const PcmBuffer& input);
    // Ends the stream: returns the output still held back (empty without a resampler).
    // The converter may be used again afterwards as a new stream.
    PcmBuffer flush();

private:
    void rebuild(const PcmFormat& input);
    PcmBuffer mapChannels(const PcmBuffer& input) const;

    PcmFormat target_;
    PcmFormat input_;
    struct Resampler;
    std::unique_ptr<Resampler> resampler_;
};

}  // namespace velto::audio
