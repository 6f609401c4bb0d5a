#include "audio/MicGate.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace velto::audio {

void advanceMuteDebounce(MicMuteDebounce& debounce, std::optional<double>& gateMutedSince, double& mutedTotal,
                         bool muted, double now) {
    const bool wasMuted = debounce.isMuted;
    if (muted) {
        const double since = debounce.mutedSince.value_or(now);
        debounce.mutedSince = since;
        debounce.isMuted = (now - since >= 1.0);
        if (debounce.isMuted) {
            if (!wasMuted) gateMutedSince = now;
            return;
        }
    } else {
        debounce.mutedSince.reset();
        debounce.isMuted = false;
    }
    if (wasMuted && gateMutedSince) {
        mutedTotal += now - *gateMutedSince;
        gateMutedSince.reset();
    }
}

void MicGate::advance(bool muted, double now) {
    std::lock_guard guard(lock_);
    advanceMuteDebounce(debounce_, mutedSince_, mutedTotal_, muted, now);
}

bool MicGate::isMuted() const {
    std::lock_guard guard(lock_);
    return debounce_.isMuted;
}

double MicGate::mutedTime(double now) const {
    std::lock_guard guard(lock_);
    return mutedTotal_ + (mutedSince_ ? now - *mutedSince_ : 0.0);
}

long MicGate::mutedSeconds(double now) const { return long(std::trunc(mutedTime(now))); }

MicMuteDebounce MicGate::debounce() const {
    std::lock_guard guard(lock_);
    return debounce_;
}

double MicGate::mutedTotal() const {
    std::lock_guard guard(lock_);
    return mutedTotal_;
}

PcmBuffer makeSilentBuffer(const PcmBuffer& buffer) {
    PcmBuffer silent(buffer.format(), buffer.frames(), buffer.hostTime);
    return silent;
}

MicrophoneMute::MicrophoneMute(std::shared_ptr<InputMuteBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

void MicrophoneMute::assign(bool muted) {
    const bool changed = muted != isMuted_;
    isMuted_ = muted;
    if (changed) emit isMutedChanged();
}

void MicrophoneMute::setMuted(bool muted) {
    flag_->set(muted);
    assign(muted);
    if (backend_) backend_->setInputMuted(muted);
}

void MicrophoneMute::startObserving() {
    if (observing_ || !backend_) return;
    observing_ = true;
    QPointer<MicrophoneMute> self(this);
    std::weak_ptr<Flag> flag = flag_;
    try {
        backend_->observe([self, flag](bool muted) {
            if (auto f = flag.lock()) f->set(muted);
            if (!self) return;
            QMetaObject::invokeMethod(
                self.data(), [self, muted] {
                    if (self) self->assign(muted);
                },
                Qt::QueuedConnection);
        });
    } catch (...) {
        // Registration failures leave the mute unobserved.
    }
}

double MicrophoneLevelMeter::levelFrom(double sumSquares, double peak, std::size_t count) {
    const double rms = std::sqrt(sumSquares / double(count));
    const double rmsLevel = std::clamp((20.0 * std::log10(std::max(rms, 0.000001)) + 64.0) / 52.0, 0.0, 1.0);
    double peakLevel = (20.0 * std::log10(std::max(peak, 0.000001)) + 58.0) / 50.0;
    if (peakLevel < 0)
        peakLevel = 0;
    else if (peakLevel >= 1)
        peakLevel = 0.92;
    else
        peakLevel *= 0.92;
    return std::pow(std::max(rmsLevel, peakLevel), 0.58);
}

double MicrophoneLevelMeter::measure(const PcmBuffer& buffer) {
    if (buffer.frames() == 0 || buffer.channelCount() == 0) return 0;
    double sum = 0, peak = 0;
    for (int c = 0; c < buffer.channelCount(); ++c)
        for (float s : buffer.channel(c)) {
            sum += double(s) * double(s);
            peak = std::max(peak, double(std::abs(s)));
        }
    return levelFrom(sum, peak, buffer.frames() * std::size_t(buffer.channelCount()));
}

double MicrophoneLevelMeter::measureS16(const std::int16_t* samples, std::size_t count) {
    if (count == 0) return 0;
    double sum = 0, peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = double(samples[i]) / 32767.0;
        sum += s * s;
        peak = std::max(peak, std::abs(s));
    }
    return levelFrom(sum, peak, count);
}

double MicrophoneLevelMeter::update(double x) {
    if (!noiseFloor_) {
        noiseFloor_ = x;
        level_ = 0;
        return 0;
    }
    double floor = *noiseFloor_;
    floor += (x < floor ? 0.22 : 0.0015) * (x - floor);
    noiseFloor_ = floor;
    const double target = std::clamp((x - floor - 0.012) / (std::max(1.0 - floor, 0.16) * 0.48), 0.0, 1.0);
    level_ += (target > level_ ? 0.9 : 0.38) * (target - level_);
    if (level_ < 0.012) {
        level_ = 0;
        return 0;
    }
    return level_;
}

}  // namespace velto::audio
