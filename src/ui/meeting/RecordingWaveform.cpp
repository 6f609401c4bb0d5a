#include "ui/meeting/RecordingWaveform.h"

#include "audio/AudioFrames.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace velto::ui::meeting {

Q_LOGGING_CATEGORY(lcWaveform, "velto.waveform")

namespace {

struct OpenedSource {
    std::unique_ptr<audio::AudioFrameReader> reader;
    double start = 0;
    double duration = 0;
};

// The root mean square of one window, or 0 when it cannot be read.
double windowLevel(audio::AudioFrameReader& reader, std::int64_t at) {
    try {
        const std::vector<float> frames = reader.read(at, kWaveformWindowFrames);
        const int channels = reader.channels();
        if (frames.empty() || channels <= 0) return 0;
        double sum = 0;
        for (float v : frames) sum += double(v) * double(v);
        const std::size_t read = frames.size() / std::size_t(channels);
        if (read == 0) return 0;
        return std::sqrt(sum / double(read * std::size_t(channels)));
    } catch (const std::exception& error) {
        qCDebug(lcWaveform) << "a window could not be read:" << error.what();
        return 0;
    }
}

}  // namespace

std::vector<double> measureWaveform(const std::vector<WaveformSource>& sources, int count, double total,
                                    const std::function<bool()>& cancelled) {
    if (!(total > 0) || count < 1) return {};
    std::vector<OpenedSource> opened;
    double start = 0;
    for (const auto& source : sources) {
        try {
            auto reader = std::make_unique<audio::AudioFrameReader>(source.path);
            if (reader->length() <= 0) continue;
            opened.push_back({std::move(reader), start, source.duration});
            start += source.duration;
        } catch (const std::exception& error) {
            qCDebug(lcWaveform) << "left out of the waveform:" << source.path << error.what();
        }
    }
    if (opened.empty()) return {};

    std::vector<double> levels(std::size_t(count), 0.0);
    for (int i = 0; i < count; ++i) {
        if (cancelled && cancelled()) return {};
        const double t = total * (double(i) + 0.5) / double(count);
        auto segment = std::find_if(opened.begin(), opened.end(),
                                    [t](const OpenedSource& s) { return s.start <= t && t <= s.start + s.duration; });
        OpenedSource& s = segment != opened.end() ? *segment : opened.back();
        const double fraction = s.duration > 0 ? std::clamp((t - s.start) / s.duration, 0.0, 1.0) : 0.0;
        const std::int64_t length = s.reader->length();
        const std::int64_t at = std::min(std::max<std::int64_t>(length - kWaveformWindowFrames, 0),
                                         std::int64_t(std::floor(fraction * double(length))));
        levels[std::size_t(i)] = double(float(windowLevel(*s.reader, at)));
    }

    const double m = *std::max_element(levels.begin(), levels.end());
    if (!(m > 0.0001)) return {};
    const double floor = 0.07 * m;
    for (double& v : levels) {
        if (v <= floor) v = 0.03;
        else v = std::pow(std::clamp((v - floor) / (m - floor), 0.0, 1.0), 0.65);
    }
    return levels;
}

double barLevel(const std::vector<double>& samples, double f, double phase) {
    if (!samples.empty()) {
        const auto c = std::int64_t(samples.size());
        const double x = f * double(c - 1);
        const std::int64_t i = std::clamp<std::int64_t>(std::int64_t(std::floor(x)), 0, c - 1);
        const std::int64_t j = std::min(i + 1, c - 1);
        const double w = x - double(i);
        return (1 - w) * samples[std::size_t(i)] + w * samples[std::size_t(j)];
    }
    const double a = f * std::numbers::pi;
    if (std::sin(phase + 6.2 * a + 0.9) < -0.52) return 0;
    const double e = std::pow(std::max(std::sin(phase + 9.5 * a + 0.4), 0.0), 1.6);
    const double u = 0.5 * std::sin(phase + 37 * a + 1.2) + 0.5;
    const double w = 0.5 * std::cos(83 * a - 0.7) + 0.5;
    return (0.55 * w + 0.45 * u) * 0.86 * e + 0.14;
}

double waveformPhase(qint64 seed) { return double(std::llabs(seed % 97)) * 0.13; }

qint64 waveformSeed(const QUuid& meetingId) { return qint64(meetingId.data1); }

std::optional<double> waveformFraction(double x, double width) {
    if (!(width > 0)) return std::nullopt;
    return std::clamp(x / width, 0.0, 1.0);
}

std::vector<WaveformBar> waveformBars(const WaveformLayout& layout) {
    constexpr double kPitch = 4.8, kGap = 2.8, kWidth = 2.0;
    const int n = std::max(12, int(std::floor((layout.width + kGap) / kPitch)));
    const double inset = std::max(0.0, (layout.width - (kWidth * n + kGap * (n - 1))) * 0.5);
    const double baseline = layout.height - 2;
    const double longest = std::max(layout.height - 4, 4.0);
    const double phase = waveformPhase(layout.seed);
    const double progress = layout.duration > 0 ? std::clamp(layout.position / layout.duration, 0.0, 1.0) : 0.0;
    std::vector<WaveformBar> bars;
    bars.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double f = double(i) / double(n - 1);
        const double v = barLevel(layout.samples, f, phase);
        const double length = std::max(0.05, v < 0.08 ? 0.0 : std::max(longest * v, 3.5) - 2);
        double opacity = 0.24;
        if (!layout.enabled) opacity = 0.25;
        else if (f <= progress + 0.004) opacity = 0.92;
        else if (layout.hover && f <= *layout.hover) opacity = 0.45;
        bars.push_back({inset + kPitch * i + 1, baseline, length, opacity});
    }
    return bars;
}

QVariantList RecordingWaveformGeometry::bars(double width, double height, const QVariantList& samples, qint64 seed,
                                             double position, double duration, double hover, bool enabled) const {
    WaveformLayout layout{width, height, {}, seed, position, duration, std::nullopt, enabled};
    layout.samples.reserve(std::size_t(samples.size()));
    for (const auto& v : samples) layout.samples.push_back(v.toDouble());
    if (hover >= 0) layout.hover = hover;
    QVariantList out;
    for (const auto& bar : waveformBars(layout))
        out.push_back(QVariantMap{{"x", bar.x}, {"baseline", bar.baseline}, {"length", bar.length}, {"opacity", bar.opacity}});
    return out;
}

double RecordingWaveformGeometry::positionAt(double x, double width, double duration) const {
    const auto f = waveformFraction(x, width);
    return f ? duration * *f : -1;
}

double RecordingWaveformGeometry::hoverAt(double x, double width) const { return waveformFraction(x, width).value_or(-1); }

qint64 RecordingWaveformGeometry::seedOf(const QString& meetingId) const { return waveformSeed(QUuid::fromString(meetingId)); }

}  // namespace velto::ui::meeting
