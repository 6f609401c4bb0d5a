#pragma once
// Playing a file at a speed other than 1 with its pitch kept: FFmpeg decodes it (audio's
// AudioFrameReader, read on from where it stands), TempoStretch shortens or lengthens it, and a
// QAudioSink on the sound server pulls the result. The sink pulls on the thread that owns this
// object, a few milliseconds of work every tenth of a second.
//
// The playing time is the file time of what the sink has played: what was handed to it, less what
// it still holds, at the speed it was handed at.

#include "audio/AudioFrames.h"
#include "audio/TempoStretch.h"

#include <QAudioSink>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace velto::platform::playback {

class StretchedPlayback : public QObject {
    Q_OBJECT
public:
    // Throws audio::TrackFileError when the file cannot be read.
    explicit StretchedPlayback(const QString& path, QObject* parent = nullptr);
    ~StretchedPlayback() override;

    void play(double rate);
    void pause();
    void setRate(double rate);
    [[nodiscard]] double rate() const { return rate_; }
    [[nodiscard]] bool isPlaying() const { return playing_; }
    // Seconds into the file.
    [[nodiscard]] double currentTime() const;
    [[nodiscard]] double duration() const { return duration_; }
    void seek(double seconds);
    // The sink or the file failed (a read failure ends the sound there).
    [[nodiscard]] bool failed() const { return error().has_value(); }
    [[nodiscard]] std::optional<QString> error() const;

signals:
    void failedNow();

private:
    class Source;
    void startSink();
    void stopSink();

    std::unique_ptr<audio::AudioFrameReader> reader_;
    std::unique_ptr<Source> source_;
    std::unique_ptr<QAudioSink> sink_;
    double rate_ = 1.0;
    double duration_ = 0;
    double heldAt_ = 0;  // the time while not playing, and where the sink last started
    bool playing_ = false;
    std::optional<QString> error_;
};

}  // namespace velto::platform::playback
