#include "platform/playback/TrackPlayer.h"

#include "platform/playback/StretchedPlayback.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <deque>

namespace velto::platform::playback {

Q_LOGGING_CATEGORY(lcPlayback, "velto.playback")

namespace {

// At the normal speed the media player plays the file; at any other the stretched playback does,
// as Qt 6.4's GStreamer back end changes the rate without keeping the pitch. A change of speed
// across 1 hands the time over from one to the other.
class QtTrackPlayer final : public TrackPlayer {
public:
    explicit QtTrackPlayer(const QString& path) : path_(path) {
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error error, const QString& text) {
                             if (error == QMediaPlayer::NoError) return;
                             failed_ = true;
                             error_ = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                             qCWarning(lcPlayback) << "player failed:" << text;
                         });
        // A seek lands once the player reports the new position (or at once when it is already
        // there); a later seek interrupts the earlier ones.
        QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64) {
            if (!stretching_) finishSeeks(true);
        });
        player_.setSource(QUrl::fromLocalFile(path));
    }
    ~QtTrackPlayer() override {
        // Pending completions are dropped with the player: nothing may resume a gone track.
        pending_.clear();
    }

    void play(float rate) override {
        playing_ = true;
        if (keepsPitchItself(rate)) {
            useMediaPlayer();
            player_.setPlaybackRate(1.0);
            player_.play();
        } else if (useStretched()) {
            stretched_->play(rate);
        }
    }
    void pause() override {
        playing_ = false;
        if (stretching_)
            stretched_->pause();
        else
            player_.pause();
    }
    void setRate(float rate) override {
        if (!playing_) return;  // the next play gives its rate
        if (keepsPitchItself(rate) && !stretching_) return;
        play(rate);
    }
    [[nodiscard]] double currentTime() const override {
        if (stretching_) return stretched_->currentTime();
        if (player_.mediaStatus() == QMediaPlayer::NoMedia || player_.mediaStatus() == QMediaPlayer::InvalidMedia)
            return std::nan("");
        return double(player_.position()) / 1000.0;
    }
    void seek(double seconds, std::function<void(bool)> done) override {
        finishSeeks(false);
        pending_.push_back(std::move(done));
        if (stretching_) {
            stretched_->seek(std::max(seconds, 0.0));
            QTimer::singleShot(0, &player_, [this] { finishSeeks(true); });
            return;
        }
        const qint64 ms = std::llround(std::max(seconds, 0.0) * 1000.0);
        if (player_.position() == ms) {
            QTimer::singleShot(0, &player_, [this] { finishSeeks(true); });
        } else {
            player_.setPosition(ms);
            // A position the back end cannot report (media still loading) still completes.
            QTimer::singleShot(250, &player_, [this] { finishSeeks(true); });
        }
    }
    [[nodiscard]] bool failed() const override { return failed_ || (stretched_ && stretched_->failed()); }
    [[nodiscard]] std::optional<QString> error() const override {
        if (failed_) return error_;
        return stretched_ ? stretched_->error() : std::nullopt;
    }

private:
    static bool keepsPitchItself(float rate) { return std::abs(rate - 1.0f) < 1e-3f; }

    // Hands the time from the stretched playback back to the media player.
    void useMediaPlayer() {
        if (!stretching_) return;
        const double at = stretched_->currentTime();
        stretched_->pause();
        stretching_ = false;
        player_.setPosition(std::llround(std::max(at, 0.0) * 1000.0));
    }
    // Hands the time to the stretched playback, made on first use; false when it cannot read the file.
    bool useStretched() {
        if (stretching_) return true;
        if (!stretched_) {
            try {
                stretched_ = std::make_unique<StretchedPlayback>(path_);
            } catch (const std::exception& e) {
                failed_ = true;
                error_ = QString::fromUtf8(e.what());
                qCWarning(lcPlayback) << "cannot play the file at another speed:" << e.what();
                return false;
            }
        }
        const double at = player_.mediaStatus() == QMediaPlayer::NoMedia ? 0.0 : double(player_.position()) / 1000.0;
        player_.pause();
        stretched_->seek(at);
        stretching_ = true;
        return true;
    }

    void finishSeeks(bool finished) {
        auto waiting = std::move(pending_);
        pending_.clear();
        for (auto& done : waiting)
            if (done) done(finished);
    }

    QString path_;
    QMediaPlayer player_;
    QAudioOutput output_;
    std::unique_ptr<StretchedPlayback> stretched_;
    bool stretching_ = false;
    bool playing_ = false;
    std::deque<std::function<void(bool)>> pending_;
    bool failed_ = false;
    std::optional<QString> error_;
};

}  // namespace

std::unique_ptr<TrackPlayer> QtTrackPlayerFactory::create(const QString& path) {
    return std::make_unique<QtTrackPlayer>(path);
}

}  // namespace velto::platform::playback
