#include "audio/RecordingMixer.h"

#include "audio/AacFile.h"
#include "audio/Dsp.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velto::audio {

QString RecordingTakeFiles::mixedFileLocation() const {
    const auto upper = [](const QUuid& u) { return u.toString(QUuid::WithoutBraces).toUpper(); };
    return QDir(paths::appSupportDirectory()).filePath(QStringLiteral("Recordings/%1/%2-mixed.m4a").arg(upper(meetingId), upper(id)));
}

MixError::MixError(Kind kind, QString message)
    : std::runtime_error(kind == Kind::failed ? "mix failed: " + message.toStdString() : "recording unreadable"),
      kind_(kind), message_(std::move(message)) {}

QString MixError::localizedDescription() const {
    return kind_ == Kind::failed ? strings::format("mac.recording.mix.failed", {message_})
                                 : strings::text("mac.recording.mix.unreadable");
}

namespace RecordingMixer {

namespace {

constexpr int mixRate = 24000;
constexpr std::size_t readBuffer = 1024;  // samples per measured buffer of the mix

// A volume that holds its value between ramps and moves linearly within each ramp.
class Envelope {
public:
    explicit Envelope(float initial) : initial_(initial) {}
    void ramp(double start, double length, float from, float to) { ramps_.push_back({start, length, from, to}); }
    void finish() {
        std::stable_sort(ramps_.begin(), ramps_.end(), [](auto& a, auto& b) { return a.start < b.start; });
    }
    [[nodiscard]] float at(double t) const {
        float value = initial_;
        for (const auto& r : ramps_) {
            if (t < r.start) break;
            if (t < r.start + r.length) return r.from + (r.to - r.from) * float((t - r.start) / r.length);
            value = r.to;
        }
        return value;
    }

private:
    struct Ramp {
        double start, length;
        float from, to;
    };
    float initial_;
    std::vector<Ramp> ramps_;
};

QString partialLocation(const QString& destination) {
    const QFileInfo info(destination);
    const QString base = info.suffix().isEmpty() ? destination : destination.left(destination.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".partial.m4a");
}

}  // namespace

std::vector<Span> speechSpans(const RecordingTakeFiles& take, std::span<const TranscriptSegment> segments) {
    std::vector<Span> spans;
    for (const auto& s : segments) {
        if (s.channel != AudioChannel::microphone && s.channel != AudioChannel::room) continue;
        if (!(s.end > take.start && s.start < take.end)) continue;
        spans.emplace_back(std::max(s.start - take.start - 0.25, 0.0), std::max(s.end - take.start + 0.25, 0.0));
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    std::vector<Span> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && merged.back().second + 0.5 >= span.first)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

float trackLevel(const QString& location, const std::optional<std::vector<Span>>& spans) {
    DecodedAudio audio;
    try {
        audio = decodeAudioFile(location, mixRate);
    } catch (const TrackFileError&) {
        return 0;
    }
    const std::size_t step = std::size_t(audio.sampleRate / 10);
    double total = 0;
    std::int64_t n = 0;
    for (std::size_t at = 0; at < audio.samples.size(); at += step) {
        const std::size_t k = std::min(step, audio.samples.size() - at);
        const float ms = dsp::meanSquare(audio.samples.data() + at, k);
        const double t = double(at) / audio.sampleRate;
        bool counts = false;
        if (spans) {
            for (const auto& [s, e] : *spans) counts = counts || (s <= t && t <= e);
        } else {
            counts = ms > 1e-6f;
        }
        if (!counts) continue;
        n += std::int64_t(k);
        total += double(k) * double(ms);
    }
    return n > 0 ? float(std::sqrt(total / double(n))) : 0.0f;
}

float mixGain(double sumSquares, std::int64_t count, float peak) {
    if (count < 1) return 1;
    const double rms = std::sqrt(sumSquares / double(count));
    if (rms <= 0) return 1;
    double g = std::min(0.1 / rms, 8.0);
    if (peak > 1e-6f) g = std::min(g, 0.95 / double(peak));
    return float(std::max(g, 1.0));
}

void mix(const RecordingTakeFiles& take, std::span<const TranscriptSegment> segments, const QString& destinationIn) {
    const QString destination = destinationIn.isEmpty() ? take.mixedFileLocation() : destinationIn;
    if (!hasAudioStream(take.microphoneAudioFile)) throw MixError::unreadable();
    DecodedAudio mic;
    try {
        mic = decodeAudioFile(take.microphoneAudioFile, mixRate);
    } catch (const TrackFileError& e) {
        throw MixError::failed(QString::fromUtf8(e.what()));
    }
    std::optional<DecodedAudio> system;
    if (take.systemAudioFile && hasAudioStream(*take.systemAudioFile)) {
        try {
            system = decodeAudioFile(*take.systemAudioFile, mixRate);
        } catch (const TrackFileError& e) {
            throw MixError::failed(QString::fromUtf8(e.what()));
        }
    }

    // The composition: both tracks from time zero, lasting as long as the longer.
    const std::size_t length = std::max(mic.samples.size(), system ? system->samples.size() : 0);
    Envelope micVolume(1.0f), callVolume(1.0f);
    if (system) {
        const auto spans = speechSpans(take, segments);
        const float micLevel = trackLevel(take.microphoneAudioFile, spans);
        const float callLevel = trackLevel(*take.systemAudioFile, std::nullopt);
        float v = 1;
        if (micLevel > 0 && callLevel > 0) v = std::clamp(micLevel / callLevel, 0.1f, 1.0f);
        micVolume = Envelope(0.0f);
        callVolume = Envelope(v);
        for (const auto& [s, e] : spans) {
            const double from = std::max(s - 0.25, 0.0);
            micVolume.ramp(from, 0.25, 0, 1);
            micVolume.ramp(e, 0.25, 1, 0);
            callVolume.ramp(from, 0.25, v, v * 0.5f);
            callVolume.ramp(e, 0.25, v * 0.5f, v);
        }
        micVolume.finish();
        callVolume.finish();
    }
    std::vector<float> mixed(length, 0.0f);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = double(i) / mixRate;
        float s = 0;
        if (i < mic.samples.size()) s += mic.samples[i] * (system ? micVolume.at(t) : 1.0f);
        if (system && i < system->samples.size()) s += system->samples[i] * callVolume.at(t);
        mixed[i] = s;
    }

    // Measure: RMS over the non-quiet buffers, peak over all.
    double sumSq = 0;
    std::int64_t count = 0;
    float peak = 0;
    for (std::size_t at = 0; at < length; at += readBuffer) {
        const std::size_t n = std::min(readBuffer, length - at);
        const float ms = dsp::meanSquare(mixed.data() + at, n);
        if (ms > 1e-6f) {
            sumSq += double(n) * double(ms);
            count += std::int64_t(n);
        }
        peak = std::max(peak, dsp::maxMagnitude(mixed.data() + at, n));
    }
    const float gain = mixGain(sumSq, count, peak);
    dsp::scale(mixed.data(), gain, mixed.size());

    // Written beside the destination and moved over it only when complete.
    const QString partial = partialLocation(destination);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    QFile::remove(partial);
    {
        AacFileWriter writer(partial, trackFileSettings());
        writer.write(mixed);
        writer.close();
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0)
        throw MixError::failed(QStringLiteral("couldn't move the mixed file into place"));
}

}  // namespace RecordingMixer
}  // namespace velto::audio
