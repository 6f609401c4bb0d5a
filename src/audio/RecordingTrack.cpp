#include "audio/RecordingTrack.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace velto::audio {

QString RecordingTrack::aacLocation(const QString& location) {
    const QFileInfo info(location);
    const QString base = info.completeSuffix().isEmpty() ? location
                                                         : location.left(location.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".aac");
}

void RecordingTrack::open(const QString& location, double start) {
    auto file = std::make_unique<AacFileWriter>(aacLocation(location), trackFileSettings());
    std::lock_guard guard(lock_);
    file_ = std::move(file);
    fileStart_ = start;
    written_ = 0;
    converter_.reset();
    failure_ = nullptr;
    // What was held goes into the file as if it had arrived now (the part before `start` is cut).
    auto held = std::exchange(held_, {});
    holdSeconds_.reset();
    heldSeconds_ = 0;
    for (const auto& [at, buffer] : held) writeToFileLocked(buffer, at);
}

void RecordingTrack::holdUntilOpen(double seconds) {
    std::lock_guard guard(lock_);
    if (file_) return;
    holdSeconds_ = seconds;
}

double RecordingTrack::earliestStart() const {
    std::lock_guard guard(lock_);
    return held_.empty() ? position_ : held_.front().first;
}

double RecordingTrack::position() const {
    std::lock_guard guard(lock_);
    return position_;
}

bool RecordingTrack::isRecording() const {
    std::lock_guard guard(lock_);
    return file_ != nullptr;
}

void RecordingTrack::setFailureHandler(std::function<void(const QString&)> handler) {
    std::lock_guard guard(lock_);
    failureHandler_ = std::move(handler);
}

void RecordingTrack::write(const PcmBuffer& buffer) {
    std::function<void(const QString&)> handler;
    QString reason;
    {
        std::lock_guard guard(lock_);
        const bool failedBefore = failure_ != nullptr;
        writeLocked(buffer);
        if (!failedBefore && failure_ && failureHandler_) {
            handler = failureHandler_;
            try {
                std::rethrow_exception(failure_);
            } catch (const std::exception& e) {
                reason = QString::fromUtf8(e.what());
            } catch (...) {
                reason = QStringLiteral("unknown error");
            }
        }
    }
    if (handler) handler(reason);
}

void RecordingTrack::writeLocked(const PcmBuffer& buffer) {
    const double rate = buffer.sampleRate();
    if (rate <= 0) return;
    const double old = position_;
    position_ += double(buffer.frames()) / rate;
    if (!file_ && holdSeconds_) {
        held_.emplace_back(old, buffer);
        heldSeconds_ += buffer.duration();
        while (held_.size() > 1 && heldSeconds_ - held_.front().second.duration() >= *holdSeconds_) {
            heldSeconds_ -= held_.front().second.duration();
            held_.pop_front();
        }
        return;
    }
    writeToFileLocked(buffer, old);
}

// `at`: where the buffer begins on the track's timeline.
void RecordingTrack::writeToFileLocked(const PcmBuffer& buffer, double at) {
    if (!file_ || failure_) return;
    const double rate = buffer.sampleRate();
    const double old = at;
    const auto frames = std::int64_t(buffer.frames());
    const std::int64_t c = std::llround(rate * (fileStart_ - old));
    const std::int64_t skip = std::max<std::int64_t>(c, 0);
    if (skip >= frames) return;  // the whole buffer precedes the file
    const double gap = old + double(skip) / rate - (fileStart_ + written_);
    if (gap > 0.05) writeSilenceLocked(gap);
    if (failure_) return;
    if (c > 0) {
        // Only the frames from the file's start on.
        PcmBuffer tail(buffer.format(), std::size_t(frames - skip), std::nullopt);
        for (int ch = 0; ch < buffer.channelCount(); ++ch) {
            auto from = buffer.channel(ch).subspan(std::size_t(skip));
            std::copy(from.begin(), from.end(), tail.channel(ch).begin());
        }
        appendLocked(tail);
    } else {
        appendLocked(buffer);
    }
}

void RecordingTrack::writeSamplesLocked(std::span<const float> samples) {
    try {
        file_->write(samples);
        written_ += double(samples.size()) / double(file_->sampleRate());
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void RecordingTrack::writeSilenceLocked(double seconds) {
    const int rate = file_->sampleRate();
    auto frames = std::llround(seconds * rate);
    if (frames <= 0) return;
    const std::vector<float> zeros(std::size_t(std::min<long long>(frames, rate)), 0.0f);
    while (frames > 0 && !failure_) {
        const auto k = std::min<long long>(frames, rate);
        writeSamplesLocked(std::span(zeros).first(std::size_t(k)));
        frames -= k;
    }
}

void RecordingTrack::appendLocked(const PcmBuffer& buffer) {
    if (!converter_) converter_ = std::make_unique<PcmConverter>(PcmFormat{double(file_->sampleRate()), 1});
    PcmBuffer converted;
    try {
        converted = converter_->convert(buffer);
    } catch (...) {
        failure_ = std::current_exception();
        return;
    }
    if (!converted.empty()) writeSamplesLocked(converted.channel(0));
}

double RecordingTrack::close() {
    std::lock_guard guard(lock_);
    if (file_ && !failure_ && converter_) {
        // The resampler's held-back tail belongs to the take.
        try {
            const auto tail = converter_->flush();
            if (!tail.empty()) writeSamplesLocked(tail.channel(0));
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
    if (file_) {
        try {
            file_->close();
        } catch (...) {
            if (!failure_) failure_ = std::current_exception();
        }
    }
    file_.reset();
    converter_.reset();
    held_.clear();
    holdSeconds_.reset();
    heldSeconds_ = 0;
    const double written = written_;
    auto failure = failure_;
    failure_ = nullptr;
    if (failure) std::rethrow_exception(failure);
    return written;
}

void exportTrackFile(const QString& m4aLocation, std::optional<double> limitSeconds) {
    const QString source = RecordingTrack::aacLocation(m4aLocation);
    if (!QFile::exists(source)) return;
    remuxAacToM4a(source, m4aLocation, limitSeconds);
    QFile::remove(source);
}

}  // namespace velto::audio
