#pragma once
// Records one channel of a meeting (microphone or system audio) into an AAC file while an audio
// take runs. The track keeps a running timeline of everything the channel delivered, recorded or
// not, so that a file opened at a point of that timeline stays aligned with it: audio from before
// the file's start is cut off, and holes in the delivery are filled with silence. A track asked to
// hold what it hears keeps that audio until its first file opens, which may then begin before the
// open: a take opened once a recording has started (after its checks and the meeting made at the
// service, which can take seconds) still begins where the recording did.

#include "audio/AacFile.h"
#include "audio/PcmBuffer.h"
#include "audio/PcmConverter.h"

#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velto::audio {

class RecordingTrack {
public:
    RecordingTrack() = default;

    // Opens "<location without extension>.aac" for writing; the file begins at `start` seconds of
    // the track's timeline. Replaces an open file. Throws TrackFileError; the track is unchanged.
    void open(const QString& location, double start);
    // Takes the track's lock itself; called from the clock's delivery (clock, then track). Never throws.
    void write(const PcmBuffer& buffer);
    // Called on the writing thread, outside the track's lock, with the text of the first write
    // failure of each file (a full disk, an I/O error), so the recording need not wait for close().
    void setFailureHandler(std::function<void(const QString&)> handler);
    // Ends writing; returns the seconds written, or throws the first write failure since open.
    double close();
    // Seconds of everything given to the track since it was made.
    [[nodiscard]] double position() const;
    // Keeps the audio given from now on until a file opens, at most the last `seconds` of it.
    void holdUntilOpen(double seconds);
    // The earliest point of the timeline a file opened now can begin at: the start of the audio
    // held, else the position.
    [[nodiscard]] double earliestStart() const;
    [[nodiscard]] bool isRecording() const;

    // The AAC location the track writes for a given take location.
    static QString aacLocation(const QString& location);

private:
    void writeLocked(const PcmBuffer& buffer);
    void writeToFileLocked(const PcmBuffer& buffer, double at);
    void writeSilenceLocked(double seconds);
    void appendLocked(const PcmBuffer& buffer);
    void writeSamplesLocked(std::span<const float> samples);

    mutable std::mutex lock_;
    double position_ = 0;
    std::unique_ptr<AacFileWriter> file_;
    std::unique_ptr<PcmConverter> converter_;
    double fileStart_ = 0;
    double written_ = 0;
    std::exception_ptr failure_;
    // Audio held until the first file opens, with where each buffer begins on the timeline.
    std::optional<double> holdSeconds_;
    std::deque<std::pair<double, PcmBuffer>> held_;
    double heldSeconds_ = 0;
    std::function<void(const QString&)> failureHandler_;
};

// Turns a track's AAC file (beside `m4aLocation`, extension "aac") into the M4A without
// re-encoding, then removes the AAC file. With `limitSeconds` the M4A ends there. A missing AAC
// file is not an error; a file holding nothing beyond the encoder's priming throws
// TrackFileError, and so does a failed export (the AAC file then stays).
void exportTrackFile(const QString& m4aLocation, std::optional<double> limitSeconds = std::nullopt);

}  // namespace velto::audio
