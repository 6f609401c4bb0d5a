#pragma once
// Players of single audio files for the recording player. A TrackPlayer plays one file from a
// position at a rate; its seek completes later, on the main thread, telling whether it finished
// or was interrupted by a later seek. A failed player keeps its error until it is gone.
//
// QtTrackPlayer plays through Qt Multimedia on the sound server: at the normal speed QMediaPlayer
// with a QAudioOutput (on Debian its GStreamer back end decodes AAC with gstreamer1.0-libav); at
// any other speed, which that back end would play at a shifted pitch, the file is decoded with
// FFmpeg, stretched in time with its pitch kept, and played through a QAudioSink.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace velto::platform::playback {

class TrackPlayer {
public:
    virtual ~TrackPlayer() = default;
    // Starts (or goes on) playing at `rate` from the current time.
    virtual void play(float rate) = 0;
    virtual void pause() = 0;
    virtual void setRate(float rate) = 0;
    // The playing time in seconds; NaN when unknown.
    [[nodiscard]] virtual double currentTime() const = 0;
    // Moves to `seconds`; `done(finished)` runs once on the main thread, with false when a later
    // seek or the player's end interrupted this one.
    virtual void seek(double seconds, std::function<void(bool finished)> done) = 0;
    [[nodiscard]] virtual bool failed() const = 0;
    // The description of the failure, if the player gave one.
    [[nodiscard]] virtual std::optional<QString> error() const = 0;
};

class TrackPlayerFactory {
public:
    virtual ~TrackPlayerFactory() = default;
    // A paused player at time 0 on the file.
    virtual std::unique_ptr<TrackPlayer> create(const QString& path) = 0;
};

class QtTrackPlayerFactory final : public TrackPlayerFactory {
public:
    std::unique_ptr<TrackPlayer> create(const QString& path) override;
};

}  // namespace velto::platform::playback
