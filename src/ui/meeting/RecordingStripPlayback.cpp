#include "ui/meeting/RecordingStripPlayback.h"

#include "audio/AudioFrames.h"
#include "core/SerialQueue.h"
#include "core/Strings.h"
#include "ui/meeting/RecordingWaveform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <coroutine>

namespace velto::ui::meeting {

using store::model::TranscriptSegment;

Q_LOGGING_CATEGORY(lcStripPlayback, "velto.playback.strip")

namespace {

using platform::playback::TrackPlayer;

core::SerialQueue& waveformQueue() {
    static core::SerialQueue queue(QStringLiteral("velto.recording-waveform"));
    return queue;
}

// Waits for a player's seek; resumes with whether it finished. A player that goes away first
// drops the completion, and the waiting ticker with it.
struct PlayerSeek {
    TrackPlayer* player;
    double seconds;
    bool finished = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        player->seek(seconds, [this, handle](bool done) {
            finished = done;
            handle.resume();
        });
    }
    bool await_resume() const noexcept { return finished; }
};

}  // namespace

RecordingStripPlayback::RecordingStripPlayback(QObject* parent) : QObject(parent) {
    probe_ = [](const QString& path) { return audio::audioFileSeconds(path); };
}

RecordingStripPlayback::~RecordingStripPlayback() {
    cancelWaveform();
    ++ticker_;
}

void RecordingStripPlayback::setPlayerFactory(platform::playback::TrackPlayerFactory* factory) { factory_ = factory; }

void RecordingStripPlayback::setDurationProbe(DurationProbe probe) {
    probe_ = probe ? std::move(probe) : DurationProbe([](const QString& path) { return audio::audioFileSeconds(path); });
}

QVariantList RecordingStripPlayback::waveformSampleList() const {
    QVariantList out;
    out.reserve(qsizetype(waveformSamples_.size()));
    for (double v : waveformSamples_) out.push_back(v);
    return out;
}

double RecordingStripPlayback::trackStart(std::size_t i) const {
    double start = 0;
    for (std::size_t k = 0; k < i && k < tracks_.size(); ++k) start += tracks_[k].duration;
    return start;
}

void RecordingStripPlayback::load(std::vector<uploads::MeetingRecordingTake> takes, const std::set<QUuid>& unmixable,
                                  const std::set<QUuid>& unfinished) {
    pause();
    cancelWaveform();
    const bool hadTracks = !tracks_.empty();
    tracks_.clear();
    if (hadTracks) emit tracksChanged();
    setPosition(0);
    setDuration(0);
    setIndex(0);
    setSpeed(1);
    setFailure(std::nullopt);
    setWaveform({});

    const bool waits = std::any_of(takes.begin(), takes.end(), [&](const uploads::MeetingRecordingTake& take) {
        return take.systemAudioFile && !QFileInfo::exists(take.fileURL()) && !unmixable.contains(take.id) &&
               !unfinished.contains(take.id);
    });
    setPreparing(waits);
    if (waits) return;

    std::stable_sort(takes.begin(), takes.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    if (!factory_) {
        if (!ownFactory_) ownFactory_ = std::make_unique<platform::playback::QtTrackPlayerFactory>();
        factory_ = ownFactory_.get();
    }
    bool leftUnfinished = false;
    for (auto& take : takes) {
        QString file;
        if (!take.systemAudioFile) file = take.microphoneAudioFile;
        else if (QFileInfo::exists(take.fileURL())) file = take.fileURL();
        if (unfinished.contains(take.id) && (file.isEmpty() || !QFileInfo::exists(file))) {
            leftUnfinished = true;
            continue;
        }
        if (file.isEmpty()) continue;
        double seconds = 0;
        try {
            seconds = probe_(file);
        } catch (const std::exception& error) {
            qCInfo(lcStripPlayback) << "a take cannot be played:" << error.what();
            setFailure(core::strings::format("mac.recording.section.unreadable", {QFileInfo(file).fileName()}));
            continue;
        }
        if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
        tracks_.push_back({factory_->create(file), seconds, std::move(take), file});
    }
    if (leftUnfinished && !failure_) setFailure(core::strings::text("mac.recording.section.unfinished"));
    if (!tracks_.empty()) emit tracksChanged();
    double total = 0;
    for (const auto& t : tracks_) total += t.duration;
    setDuration(total);
    if (!tracks_.empty() && duration_ > 0) startWaveform();
}

bool RecordingStripPlayback::hasContent() const { return isPreparing_ || !tracks_.empty() || failure_.has_value(); }

void RecordingStripPlayback::pause() {
    pendingSeekPlays_.reset();
    pauseKeepingIntent();
}

void RecordingStripPlayback::pauseKeepingIntent() {
    ++seekGeneration_;
    ++ticker_;
    tickerRunning_ = false;
    if (index_ >= 0 && std::size_t(index_) < tracks_.size()) tracks_[std::size_t(index_)].player->pause();
    setPlaying(false);
}

void RecordingStripPlayback::togglePlay() {
    if (isPlaying_) {
        pause();
        return;
    }
    if (tracks_.empty()) return;
    // Nothing to play: no restart loop over empty tracks.
    if (!(duration_ > 0)) return;
    if (position_ >= duration_) {
        seek(0, true);
        return;
    }
    startPlaying();
}

void RecordingStripPlayback::startPlaying() {
    setPlaying(true);
    tracks_[std::size_t(index_)].player->play(speed_);
    startTicker();
}

void RecordingStripPlayback::seek(double target, std::optional<bool> play) {
    if (tracks_.empty()) return;
    const bool plays = play.value_or(pendingSeekPlays_.value_or(isPlaying_));
    pauseKeepingIntent();
    const double clamped = std::isfinite(target) ? std::clamp(target, 0.0, duration_) : 0.0;
    setPosition(clamped);

    std::size_t at = 0;
    double left = clamped;
    for (; at + 1 < tracks_.size(); ++at) {
        if (tracks_[at].duration > left) break;
        left -= tracks_[at].duration;
    }
    setIndex(int(at));
    const int generation = ++seekGeneration_;
    pendingSeekPlays_ = plays;
    QPointer<RecordingStripPlayback> self(this);
    tracks_[at].player->seek(left, [self, generation, plays](bool finished) {
        // Completions may come from the player's own thread: act on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, finished, plays] {
                if (self) self->seekCompleted(generation, finished, plays);
            },
            Qt::QueuedConnection);
    });
}

void RecordingStripPlayback::seekCompleted(int generation, bool finished, bool play) {
    if (generation != seekGeneration_) return;
    pendingSeekPlays_.reset();
    if (finished && play && !isPlaying_) togglePlay();
}

void RecordingStripPlayback::cycleSpeed() {
    const auto* found = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed_);
    float next = 1.5f;
    if (found != std::end(kSpeeds)) next = (found + 1 == std::end(kSpeeds)) ? kSpeeds[0] : *(found + 1);
    setSpeed(next);
    if (isPlaying_ && std::size_t(index_) < tracks_.size()) tracks_[std::size_t(index_)].player->setRate(speed_);
}

void RecordingStripPlayback::startTicker() {
    const int ticker = ++ticker_;
    tickerRunning_ = true;
    runTicker(ticker);
}

QCoro::Task<> RecordingStripPlayback::runTicker(int ticker) {
    QPointer<RecordingStripPlayback> self(this);
    core::Clock* clock = clock_;
    for (;;) {
        auto wait = clock->sleep(std::chrono::milliseconds(100));
        co_await wait;
        if (!self || self->ticker_ != ticker || !self->isPlaying_) co_return;
        if (std::size_t(index_) >= tracks_.size()) co_return;
        Track* track = &tracks_[std::size_t(index_)];
        const double time = track->player->currentTime();
        if (!std::isfinite(time)) continue;
        setPosition(time + trackStart(std::size_t(index_)));
        if (track->player->failed()) {
            setFailure(track->player->error().value_or(core::strings::text("mac.recording.section.play_failed")));
            pause();
            co_return;
        }
        if (time >= track->duration - kTrackEndLead) {
            track->player->pause();
            if (std::size_t(index_) + 1 < tracks_.size()) {
                setIndex(index_ + 1);
                TrackPlayer* next = tracks_[std::size_t(index_)].player.get();
                PlayerSeek seeking{next, 0.0};
                co_await seeking;
                if (!self || self->ticker_ != ticker || !self->isPlaying_) co_return;
                next->play(speed_);
                continue;
            }
            setPosition(duration_);
            pause();
            co_return;
        }
    }
}

void RecordingStripPlayback::cancelWaveform() {
    if (waveformCancel_) waveformCancel_->store(true);
    waveformCancel_.reset();
}

void RecordingStripPlayback::startWaveform() {
    auto cancel = std::make_shared<std::atomic_bool>(false);
    waveformCancel_ = cancel;
    std::vector<WaveformSource> sources;
    for (const auto& t : tracks_) sources.push_back({t.url, t.duration});
    const double total = duration_;
    QPointer<RecordingStripPlayback> self(this);
    waveformQueue().async([sources = std::move(sources), total, cancel, self] {
        auto samples = measureWaveform(sources, kWaveformSampleCount, total, [&cancel] { return cancel->load(); });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cancel, samples = std::move(samples)]() mutable {
                if (!self || cancel->load()) return;
                if (self->waveformCancel_ == cancel) self->waveformCancel_.reset();
                if (!samples.empty()) self->setWaveform(std::move(samples));
                emit self->waveformFinished();
            },
            Qt::QueuedConnection);
    });
}

const RecordingStripPlayback::Track* RecordingStripPlayback::trackCovering(double meetingTime, std::size_t* at) const {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const auto& take = tracks_[i].take;
        if (take.start <= meetingTime && meetingTime < take.end) {
            if (at) *at = i;
            return &tracks_[i];
        }
    }
    return nullptr;
}

std::optional<QUuid> RecordingStripPlayback::currentSegmentId(std::span<const TranscriptSegment> segments) const {
    if (index_ < 0 || std::size_t(index_) >= tracks_.size()) return std::nullopt;
    const double t = tracks_[std::size_t(index_)].take.start + (position_ - trackStart(std::size_t(index_)));
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        if (t + kSegmentLead >= it->start && t <= it->end) return it->id;
    return std::nullopt;
}

bool RecordingStripPlayback::canPlay(const TranscriptSegment& segment) const { return trackCovering(segment.start) != nullptr; }

void RecordingStripPlayback::playFromSegment(const TranscriptSegment& segment, bool autoplay) {
    std::size_t at = 0;
    const Track* track = trackCovering(segment.start, &at);
    if (!track) return;
    const double offset = std::max(segment.start - track->take.start - kSegmentLead, 0.0);
    seek(trackStart(at) + offset, autoplay);
}

void RecordingStripPlayback::setPreparing(bool value) {
    if (isPreparing_ == value) return;
    isPreparing_ = value;
    emit isPreparingChanged();
}
void RecordingStripPlayback::setPosition(double value) {
    if (position_ == value) return;
    position_ = value;
    emit positionChanged();
}
void RecordingStripPlayback::setDuration(double value) {
    if (duration_ == value) return;
    duration_ = value;
    emit durationChanged();
}
void RecordingStripPlayback::setPlaying(bool value) {
    if (isPlaying_ == value) return;
    isPlaying_ = value;
    emit isPlayingChanged();
}
void RecordingStripPlayback::setSpeed(float value) {
    if (speed_ == value) return;
    speed_ = value;
    emit speedChanged();
}
void RecordingStripPlayback::setFailure(std::optional<QString> value) {
    if (failure_ == value) return;
    failure_ = std::move(value);
    emit failureChanged();
}
void RecordingStripPlayback::setWaveform(std::vector<double> samples) {
    if (waveformSamples_ == samples) return;
    waveformSamples_ = std::move(samples);
    emit waveformSamplesChanged();
}
void RecordingStripPlayback::setIndex(int value) {
    if (index_ == value) return;
    index_ = value;
    emit indexChanged();
}

}  // namespace velto::ui::meeting
