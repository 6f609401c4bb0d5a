#pragma once
// Random access to the frames of a compressed audio file (FFmpeg): its length in frames at the
// stream's own rate and channel count, and short reads of float frames from any frame on. A read
// seeks to the packet before the frame and decodes from there, so its cost does not grow with the
// file's length.

#include "audio/AacFile.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace velto::audio {

class AudioFrameReader {
public:
    // Throws TrackFileError when the file has no decodable audio stream.
    explicit AudioFrameReader(const QString& path);
    ~AudioFrameReader();
    AudioFrameReader(const AudioFrameReader&) = delete;
    AudioFrameReader& operator=(const AudioFrameReader&) = delete;

    [[nodiscard]] int sampleRate() const;
    [[nodiscard]] int channels() const;
    // Frames of the stream's duration (0 when the container tells none).
    [[nodiscard]] std::int64_t length() const;
    [[nodiscard]] double seconds() const { return sampleRate() > 0 ? double(length()) / sampleRate() : 0; }

    // Up to `count` frames from `frame` on, interleaved float, channels() values a frame; fewer at
    // the end of the stream. Throws TrackFileError on a seek or decode failure.
    std::vector<float> read(std::int64_t frame, int count);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The length in seconds of an audio file's stream. Throws TrackFileError when it cannot be read.
[[nodiscard]] double audioFileSeconds(const QString& path);

}  // namespace velto::audio
