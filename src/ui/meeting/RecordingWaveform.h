#pragma once
// The recording's loudness strip: measuring the levels of a recording's takes (a short window of
// each of `count` evenly spaced points, read at random from the take files), the level of one bar
// between the samples or of the placeholder drawn without them, and the geometry of the bars.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto::ui::meeting {

struct WaveformSource {
    QString path;
    double duration = 0;  // seconds
};

// The frames read at each point.
inline constexpr int kWaveformWindowFrames = 1024;
// The points the recording player measures.
inline constexpr int kWaveformSampleCount = 120;

// `count` levels between 0 and 1 over the takes played end to end, or none when the total or the
// count is not above 0, nothing could be read, the recording is silent, or `cancelled` answered
// true before a point. Runs on any thread and touches no shared state.
std::vector<double> measureWaveform(const std::vector<WaveformSource>& sources, int count, double total,
                                    const std::function<bool()>& cancelled = {});

// The level of the bar at fraction `f` of the width: between the samples, or the placeholder
// pattern of phase `phase` without them.
double barLevel(const std::vector<double>& samples, double f, double phase);

// The placeholder's phase for a seed: |seed rem 97| × 0.13.
double waveformPhase(qint64 seed);
// A seed that stays the same for a meeting across runs: the first 32 bits of its identifier.
qint64 waveformSeed(const QUuid& meetingId);

struct WaveformBar {
    double x = 0;         // centre of the stroke
    double baseline = 0;  // the bar rises from here
    double length = 0;
    double opacity = 0;
    friend bool operator==(const WaveformBar&, const WaveformBar&) = default;
};

struct WaveformLayout {
    double width = 0;
    double height = 0;
    std::vector<double> samples;
    qint64 seed = 0;
    double position = 0;
    double duration = 0;
    std::optional<double> hover;  // fraction 0..1 under the pointer
    bool enabled = true;
};

// Bars 2 wide at a pitch of 4.8, at least 12, centred, with their lengths and opacities.
std::vector<WaveformBar> waveformBars(const WaveformLayout& layout);
// The fraction 0..1 of the width at `x`, none when the width is 0.
std::optional<double> waveformFraction(double x, double width);

// The bar geometry for the scrubber's canvas.
class RecordingWaveformGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RecordingWaveformGeometry(QObject* parent = nullptr) : QObject(parent) {}
    // A list of {x, baseline, length, opacity}; `hover` below 0 means no hover.
    Q_INVOKABLE QVariantList bars(double width, double height, const QVariantList& samples, qint64 seed,
                                  double position, double duration, double hover, bool enabled) const;
    // The position that a press at `x` seeks to: duration × (x / width clamped to 0..1); -1 for a
    // zero width.
    Q_INVOKABLE double positionAt(double x, double width, double duration) const;
    // hover fraction at x, or -1.
    Q_INVOKABLE double hoverAt(double x, double width) const;
    Q_INVOKABLE qint64 seedOf(const QString& meetingId) const;
};

}  // namespace velto::ui::meeting
