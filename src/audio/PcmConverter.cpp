#include "audio/PcmConverter.h"

#include <soxr.h>

#include <cmath>
#include <string>
#include <vector>

namespace velto::audio {

struct PcmConverter::Resampler {
    soxr_t handle = nullptr;
    int channels = 0;
    double ratio = 1;
    ~Resampler() {
        if (handle) soxr_delete(handle);
    }
};

PcmConverter::PcmConverter(PcmFormat target) : target_(target) {
    if (!target.isValid()) throw ConversionError("invalid target format");
}

PcmConverter::~PcmConverter() = default;
PcmConverter::PcmConverter(PcmConverter&&) noexcept = default;
PcmConverter& PcmConverter::operator=(PcmConverter&&) noexcept = default;

void PcmConverter::rebuild(const PcmFormat& input) {
    input_ = input;
    resampler_.reset();
    if (input.sampleRate == target_.sampleRate) return;
    auto r = std::make_unique<Resampler>();
    r->channels = target_.channels;
    r->ratio = target_.sampleRate / input.sampleRate;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    r->handle = soxr_create(input.sampleRate, target_.sampleRate, unsigned(target_.channels), &error, &io,
                            &quality, nullptr);
    if (error || !r->handle) throw ConversionError(std::string("resampler: ") + (error ? error : "no handle"));
    resampler_ = std::move(r);
}

PcmBuffer PcmConverter::mapChannels(const PcmBuffer& input) const {
    const int from = input.channelCount();
    const int to = target_.channels;
    if (from == to) return input;
    PcmBuffer out({input.sampleRate(), to}, input.frames(), input.hostTime);
    if (to == 1) {
        const auto mixed = input.downmixed();
        std::copy(mixed.begin(), mixed.end(), out.channel(0).begin());
        return out;
    }
    if (from == 1) {
        for (int c = 0; c < to; ++c) std::copy(input.channel(0).begin(), input.channel(0).end(), out.channel(c).begin());
        return out;
    }
    // Different multi-channel layouts: the first channels carry over, missing ones repeat the mix.
    const auto mixed = input.downmixed();
    for (int c = 0; c < to; ++c) {
        if (c < from)
            std::copy(input.channel(c).begin(), input.channel(c).end(), out.channel(c).begin());
        else
            std::copy(mixed.begin(), mixed.end(), out.channel(c).begin());
    }
    return out;
}

PcmBuffer PcmConverter::convert(const PcmBuffer& input) {
    if (!input.format().isValid()) throw ConversionError("invalid input format");
    if (input.format() != input_) rebuild(input.format());
    // An empty buffer must not reach soxr: no input there means the end of the stream.
    if (input.empty()) return PcmBuffer(target_, 0, input.hostTime);
    PcmBuffer mapped = mapChannels(input);
    if (!resampler_) return mapped;

    const auto& r = *resampler_;
    std::size_t capacity = std::size_t(std::ceil(double(input.frames()) * r.ratio)) + 64;
    PcmBuffer out(target_, capacity, input.hostTime);
    std::vector<const void*> in(std::size_t(r.channels));
    std::vector<void*> outPlanes(std::size_t(r.channels));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    // soxr may take the input in more than one call when the output space runs short.
    while (true) {
        for (int c = 0; c < r.channels; ++c) {
            in[c] = mapped.channel(c).data() + consumed;
            outPlanes[c] = out.channel(c).data() + produced;
        }
        std::size_t idone = 0, odone = 0;
        const std::size_t remaining = mapped.frames() - consumed;
        soxr_error_t error = soxr_process(r.handle, remaining ? in.data() : nullptr, remaining, &idone,
                                          outPlanes.data(), capacity - produced, &odone);
        if (error) throw ConversionError(std::string("resampler: ") + error);
        consumed += idone;
        produced += odone;
        if (consumed >= mapped.frames()) break;
        if (produced >= capacity) {
            capacity *= 2;
            out.resize(capacity);
        } else if (idone == 0 && odone == 0) {
            break;
        }
    }
    out.resize(produced);
    return out;
}

PcmBuffer PcmConverter::flush() {
    PcmBuffer out(target_, 0);
    if (!resampler_) return out;
    const auto& r = *resampler_;
    const std::size_t chunk = 4096;
    std::vector<void*> outPlanes(std::size_t(r.channels));
    while (true) {
        PcmBuffer part(target_, chunk);
        for (int c = 0; c < r.channels; ++c) outPlanes[c] = part.channel(c).data();
        std::size_t odone = 0;
        soxr_error_t error = soxr_process(r.handle, nullptr, 0, nullptr, outPlanes.data(), chunk, &odone);
        if (error) throw ConversionError(std::string("resampler: ") + error);
        if (odone == 0) break;
        part.resize(odone);
        out.append(part);
        if (odone < chunk) break;
    }
    // The stream has ended; the next buffer starts a new one.
    input_ = {};
    resampler_.reset();
    return out;
}

}  // namespace velto::audio
