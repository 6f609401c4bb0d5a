#pragma once
// Players for tests: time runs on a Clock's monotonic time while playing, seeks wait until the
// test completes them (or complete at once), and a player fails on request.

#include "core/Clock.h"
#include "platform/playback/TrackPlayer.h"

#include <QStringList>
#include <vector>

namespace velto::platform::playback {

class FakeTrackPlayerFactory;

class FakeTrackPlayer final : public TrackPlayer {
public:
    FakeTrackPlayer(QString path, FakeTrackPlayerFactory& factory);
    ~FakeTrackPlayer() override;

    void play(float rate) override;
    void pause() override;
    void setRate(float rate) override;
    [[nodiscard]] double currentTime() const override;
    void seek(double seconds, std::function<void(bool)> done) override;
    [[nodiscard]] bool failed() const override { return failed_; }
    [[nodiscard]] std::optional<QString> error() const override { return error_; }

    [[nodiscard]] const QString& path() const { return path_; }
    [[nodiscard]] bool playing() const { return playing_; }
    [[nodiscard]] float rate() const { return rate_; }
    [[nodiscard]] std::size_t pendingSeeks() const { return pending_.size(); }
    // Runs the waiting seek completions, finished.
    void completeSeeks();
    void fail(std::optional<QString> error) { failed_ = true; error_ = std::move(error); }

private:
    QString path_;
    FakeTrackPlayerFactory& factory_;
    bool playing_ = false;
    float rate_ = 1;
    double base_ = 0;  // time at the last start, seek or pause
    std::chrono::nanoseconds startedAt_{};
    std::vector<std::function<void(bool)>> pending_;
    bool failed_ = false;
    std::optional<QString> error_;
};

class FakeTrackPlayerFactory final : public TrackPlayerFactory {
public:
    explicit FakeTrackPlayerFactory(const core::Clock& clock) : clock_(clock) {}
    std::unique_ptr<TrackPlayer> create(const QString& path) override;

    // Seeks wait for completeSeeks() instead of completing on the next event-loop pass.
    void setHoldSeeks(bool hold) { holdSeeks_ = hold; }
    // The players alive, in creation order.
    [[nodiscard]] const std::vector<FakeTrackPlayer*>& players() const { return players_; }
    [[nodiscard]] FakeTrackPlayer* player(const QString& path) const;
    void forget(FakeTrackPlayer* player);

private:
    const core::Clock& clock_;
    bool holdSeeks_ = false;
    std::vector<FakeTrackPlayer*> players_;
    friend class FakeTrackPlayer;
};

}  // namespace velto::platform::playback
