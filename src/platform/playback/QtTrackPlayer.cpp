#include "platform/playback/TrackPlayer.h"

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

class QtTrackPlayer final : public TrackPlayer {
public:
    explicit QtTrackPlayer(const QString& path) {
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
        QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64) { finishSeeks(true); });
        player_.setSource(QUrl::fromLocalFile(path));
    }
    ~QtTrackPlayer() override {
        // Pending completions are dropped with the player: nothing may resume a gone track.
        pending_.clear();
    }

    void play(float rate) override {
        player_.setPlaybackRate(rate);
        player_.play();
    }
    void pause() override { player_.pause(); }
    void setRate(float rate) override { player_.setPlaybackRate(rate); }
    [[nodiscard]] double currentTime() const override {
        if (player_.mediaStatus() == QMediaPlayer::NoMedia || player_.mediaStatus() == QMediaPlayer::InvalidMedia)
            return std::nan("");
        return double(player_.position()) / 1000.0;
    }
    void seek(double seconds, std::function<void(bool)> done) override {
        finishSeeks(false);
        pending_.push_back(std::move(done));
        const qint64 ms = std::llround(std::max(seconds, 0.0) * 1000.0);
        if (player_.position() == ms) {
            QTimer::singleShot(0, &player_, [this] { finishSeeks(true); });
        } else {
            player_.setPosition(ms);
            // A position the back end cannot report (media still loading) still completes.
            QTimer::singleShot(250, &player_, [this] { finishSeeks(true); });
        }
    }
    [[nodiscard]] bool failed() const override { return failed_; }
    [[nodiscard]] std::optional<QString> error() const override { return error_; }

private:
    void finishSeeks(bool finished) {
        auto waiting = std::move(pending_);
        pending_.clear();
        for (auto& done : waiting)
            if (done) done(finished);
    }

    QMediaPlayer player_;
    QAudioOutput output_;
    std::deque<std::function<void(bool)>> pending_;
    bool failed_ = false;
    std::optional<QString> error_;
};

}  // namespace

std::unique_ptr<TrackPlayer> QtTrackPlayerFactory::create(const QString& path) {
    return std::make_unique<QtTrackPlayer>(path);
}

}  // namespace velto::platform::playback
