#pragma once
// The player of one meeting's audio takes as a single recording: the takes' files laid end to end
// on one timeline with one position and one duration, play and pause, seeking, four speeds, the
// loudness strip, and the transcript line being heard.
//
// Each take plays its microphone file when it has one track, its mixed file when it has two; a
// two-track take whose mix is still to come makes the model wait (isPreparing) and loads nothing,
// one whose tracks cannot be mixed is left out. A take left for the next start's repair (its
// recording stopped before it was finished) waits for nothing: its file is left out if missing and
// the failure line says why. A ticker on the monotonic clock follows the current
// player ten times a second and moves on to the next track 0.02 s before a track's end. Seeks
// complete asynchronously; every pause and seek counts up seekGeneration, and only the completion
// of the latest seek may resume playing. Main thread; the waveform is measured on its own queue.

#include "core/Clock.h"
#include "platform/playback/TrackPlayer.h"
#include "store/model/Transcript.h"
#include "uploads/RecordingTake.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace velto::ui::meeting {

class RecordingStripPlayback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY isPreparingChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(float speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(QString failure READ failureText NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    Q_PROPERTY(QVariantList waveformSamples READ waveformSampleList NOTIFY waveformSamplesChanged)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY tracksChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)

public:
    struct Track {
        std::unique_ptr<platform::playback::TrackPlayer> player;
        double duration = 0;
        uploads::MeetingRecordingTake take;
        QString url;
    };
    // The length in seconds of an audio file; throws std::exception with a description.
    using DurationProbe = std::function<double(const QString& path)>;

    static constexpr float kSpeeds[] = {1.0f, 1.5f, 2.0f, 3.0f};
    static constexpr double kTickSeconds = 0.1;
    static constexpr double kTrackEndLead = 0.02;
    static constexpr double kSegmentLead = 0.3;

    explicit RecordingStripPlayback(QObject* parent = nullptr);
    ~RecordingStripPlayback() override;

    // Defaults: Qt Multimedia players, the system clock, FFmpeg's reading of the file's length.
    void setPlayerFactory(platform::playback::TrackPlayerFactory* factory);
    void setClock(core::Clock* clock) { clock_ = clock ? clock : &core::Clock::system(); }
    void setDurationProbe(DurationProbe probe);

    [[nodiscard]] bool isPreparing() const { return isPreparing_; }
    [[nodiscard]] double position() const { return position_; }
    [[nodiscard]] double duration() const { return duration_; }
    [[nodiscard]] bool isPlaying() const { return isPlaying_; }
    [[nodiscard]] float speed() const { return speed_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }
    [[nodiscard]] const std::vector<double>& waveformSamples() const { return waveformSamples_; }
    [[nodiscard]] QVariantList waveformSampleList() const;
    [[nodiscard]] const std::vector<Track>& tracks() const { return tracks_; }
    [[nodiscard]] int trackCount() const { return int(tracks_.size()); }
    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] int seekGeneration() const { return seekGeneration_; }
    [[nodiscard]] bool isMeasuringWaveform() const { return bool(waveformCancel_); }
    // The global start of track i on the joined timeline.
    [[nodiscard]] double trackStart(std::size_t i) const;

    // Loads the meeting's takes (any order); pauses first. `unfinished` names the takes that
    // nothing finishes before the next start.
    void load(std::vector<uploads::MeetingRecordingTake> takes, const std::set<QUuid>& unmixable,
              const std::set<QUuid>& unfinished = {});
    [[nodiscard]] Q_INVOKABLE bool hasContent() const;
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void pause();
    // Seeks keeping the playing state.
    Q_INVOKABLE void seek(double target) { seek(target, std::nullopt); }
    void seek(double target, std::optional<bool> play);
    // Skips by `seconds` (negative goes back), keeping the playing state.
    Q_INVOKABLE void skip(double seconds) { seek(position_ + seconds, std::nullopt); }
    Q_INVOKABLE void cycleSpeed();

    [[nodiscard]] std::optional<QUuid> currentSegmentId(std::span<const store::model::TranscriptSegment> segments) const;
    [[nodiscard]] bool canPlay(const store::model::TranscriptSegment& segment) const;
    void playFromSegment(const store::model::TranscriptSegment& segment, bool autoplay);

    // Previews: samples shown in place of a measurement.
    void showWaveform(std::vector<double> samples) { setWaveform(std::move(samples)); }

signals:
    void isPreparingChanged();
    void positionChanged();
    void durationChanged();
    void isPlayingChanged();
    void speedChanged();
    void failureChanged();
    void waveformSamplesChanged();
    void tracksChanged();
    void indexChanged();
    // The waveform job of the current load ended (with or without samples).
    void waveformFinished();

private:
    void pauseKeepingIntent();
    void startPlaying();
    void startTicker();
    QCoro::Task<> runTicker(int ticker);
    void cancelWaveform();
    void startWaveform();
    void seekCompleted(int generation, bool finished, bool play);
    [[nodiscard]] const Track* trackCovering(double meetingTime, std::size_t* at = nullptr) const;

    void setPreparing(bool value);
    void setPosition(double value);
    void setDuration(double value);
    void setPlaying(bool value);
    void setSpeed(float value);
    void setFailure(std::optional<QString> value);
    void setWaveform(std::vector<double> samples);
    void setIndex(int value);

    platform::playback::TrackPlayerFactory* factory_ = nullptr;
    std::unique_ptr<platform::playback::TrackPlayerFactory> ownFactory_;
    core::Clock* clock_ = &core::Clock::system();
    DurationProbe probe_;

    bool isPreparing_ = false;
    double position_ = 0;
    double duration_ = 0;
    bool isPlaying_ = false;
    float speed_ = 1;
    std::optional<QString> failure_;
    std::vector<double> waveformSamples_;
    std::vector<Track> tracks_;
    int index_ = 0;
    int ticker_ = 0;        // the running ticker's number; a ticker whose number is gone ends
    bool tickerRunning_ = false;
    std::shared_ptr<std::atomic_bool> waveformCancel_;
    int seekGeneration_ = 0;
    // The play intent of the seek still waiting for its completion: a seek without a play flag
    // that comes meanwhile keeps it (the model reads as paused while a seek is pending).
    std::optional<bool> pendingSeekPlays_;
};

}  // namespace velto::ui::meeting
