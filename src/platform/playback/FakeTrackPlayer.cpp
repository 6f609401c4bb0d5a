#include "platform/playback/FakeTrackPlayer.h"

#include <QTimer>
#include <algorithm>

namespace velto::platform::playback {

FakeTrackPlayer::FakeTrackPlayer(QString path, FakeTrackPlayerFactory& factory) : path_(std::move(path)), factory_(factory) {}

FakeTrackPlayer::~FakeTrackPlayer() { factory_.forget(this); }

void FakeTrackPlayer::play(float rate) {
    base_ = currentTime();
    rate_ = rate;
    startedAt_ = factory_.clock_.monotonic();
    playing_ = true;
}

void FakeTrackPlayer::pause() {
    base_ = currentTime();
    playing_ = false;
}

void FakeTrackPlayer::setRate(float rate) {
    base_ = currentTime();
    startedAt_ = factory_.clock_.monotonic();
    rate_ = rate;
}

double FakeTrackPlayer::currentTime() const {
    if (!playing_) return base_;
    const double elapsed = std::chrono::duration<double>(factory_.clock_.monotonic() - startedAt_).count();
    return base_ + elapsed * rate_;
}

void FakeTrackPlayer::seek(double seconds, std::function<void(bool)> done) {
    for (auto& earlier : std::exchange(pending_, {}))
        if (earlier) earlier(false);
    base_ = seconds;
    startedAt_ = factory_.clock_.monotonic();
    pending_.push_back(std::move(done));
    if (!factory_.holdSeeks_) {
        // Completes on the next pass of the event loop, as a real player would.
        QTimer::singleShot(0, [factory = &factory_, self = this] {
            const auto& alive = factory->players();
            if (std::find(alive.begin(), alive.end(), self) != alive.end()) self->completeSeeks();
        });
    }
}

void FakeTrackPlayer::completeSeeks() {
    for (auto& done : std::exchange(pending_, {}))
        if (done) done(true);
}

std::unique_ptr<TrackPlayer> FakeTrackPlayerFactory::create(const QString& path) {
    auto player = std::make_unique<FakeTrackPlayer>(path, *this);
    players_.push_back(player.get());
    return player;
}

FakeTrackPlayer* FakeTrackPlayerFactory::player(const QString& path) const {
    for (auto* p : players_)
        if (p->path() == path) return p;
    return nullptr;
}

void FakeTrackPlayerFactory::forget(FakeTrackPlayer* player) { std::erase(players_, player); }

}  // namespace velto::platform::playback
