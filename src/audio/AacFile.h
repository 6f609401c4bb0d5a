#pragma once
// Compressed recordings on FFmpeg: AAC (libavcodec's native encoder), 24 kHz, mono, 32 kbit/s,
// in ADTS (".aac", readable after a crash) or MPEG-4 (".m4a"), chosen by the file's extension.
// Decoding reads any such file back as mono float samples at a chosen rate.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace velto::audio {

class TrackFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings of every compressed recording.
struct TrackFileSettings {
    int sampleRate = 24000;
    int channels = 1;
    int bitRate = 32000;
};
[[nodiscard]] const TrackFileSettings& trackFileSettings();

// The encoder's own delay in samples (its priming), as FFmpeg reports it.
[[nodiscard]] int aacEncoderDelay(int sampleRate = 24000);

// Writes mono float samples at the settings' rate to an AAC file.
class AacFileWriter {
public:
    // Throws TrackFileError when the file cannot be created.
    AacFileWriter(const QString& path, TrackFileSettings settings);
    ~AacFileWriter();
    AacFileWriter(const AacFileWriter&) = delete;
    AacFileWriter& operator=(const AacFileWriter&) = delete;

    [[nodiscard]] int sampleRate() const { return settings_.sampleRate; }
    // Throws TrackFileError on an encoding or write failure.
    void write(std::span<const float> samples);
    // Encodes what is buffered and finishes the file. Throws TrackFileError; runs once.
    void close();
    // Samples given to write so far.
    [[nodiscard]] std::int64_t samplesWritten() const { return samples_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TrackFileSettings settings_;
    std::int64_t samples_ = 0;
};

struct DecodedAudio {
    std::vector<float> samples;  // mono
    int sampleRate = 0;
};
// The first audio stream of a file as mono float at `sampleRate`, cut to the stream's duration.
// Throws TrackFileError when the file cannot be read.
[[nodiscard]] DecodedAudio decodeAudioFile(const QString& path, int sampleRate = 24000);

// The same samples as decodeAudioFile, handed out a block at a time: memory stays the same
// whatever the file's length.
class AudioFileReader {
public:
    // Throws TrackFileError when the file cannot be opened.
    AudioFileReader(const QString& path, int sampleRate = 24000);
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    // Fills `out` with the next samples; fewer than asked only at the end (0 after it).
    // Throws TrackFileError on a read or decode failure.
    std::size_t read(std::span<float> out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int sampleRate_;
};
// Whether the file has an audio stream.
[[nodiscard]] bool hasAudioStream(const QString& path);

// Turns an ADTS file into an MPEG-4 one without re-encoding: the stream is copied, the encoder's
// priming is marked as such so players skip it, and with `limitSeconds` the file ends there.
// Throws TrackFileError; `tooShort` tells a file that holds no more than the priming.
struct RemuxResult {
    std::int64_t samples = 0;  // audio samples after the priming
};
RemuxResult remuxAacToM4a(const QString& source, const QString& destination, std::optional<double> limitSeconds);

}  // namespace velto::audio
