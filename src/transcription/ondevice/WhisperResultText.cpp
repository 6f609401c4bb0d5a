#include "transcription/ondevice/WhisperResultText.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace velto::transcription::ondevice {

QString strippedText(const QString& text) {
    static const QRegularExpression specialToken(QStringLiteral("<\\|[^|]*\\|>"));
    QString stripped = text;
    stripped.remove(specialToken);
    return stripped.trimmed();
}

std::vector<WhisperSegments::Segment> cleanSegments(const WhisperResults& results, double offset, double duration) {
    std::vector<WhisperSegments::Segment> lines;
    for (const auto& result : results) {
        for (const auto& raw : result.segments) {
            if (!(raw.noSpeechProbability < noSpeechCutoff)) continue;
            WhisperSegments::Segment segment;
            segment.start = offset + double(raw.start);
            segment.end = offset + double(raw.end);
            segment.text = strippedText(raw.text);
            segment.noSpeech = double(raw.noSpeechProbability);
            segment.averageLogProbability = double(raw.averageLogProbability);
            if (!segment.text.isEmpty()) lines.push_back(std::move(segment));
        }
    }
    return WhisperSegments::clean(lines, offset + duration);
}

bool heardNoWords(const WhisperResults& results) {
    for (const auto& result : results) {
        for (const auto& segment : result.segments) {
            if (!strippedText(segment.text).isEmpty()) return false;
            if (segment.noSpeechProbability >= noSpeechCutoff) return false;
        }
    }
    return true;
}

QString noWordsSummary(const WhisperResults& results) {
    int count = 0;
    float highest = 0;
    for (const auto& result : results) {
        for (const auto& segment : result.segments) {
            highest = count == 0 ? segment.noSpeechProbability : std::max(highest, segment.noSpeechProbability);
            ++count;
        }
    }
    if (count == 0) return QStringLiteral("no segments");
    return QString::asprintf("%d segments without words, no-speech up to %.2f", count, double(highest));
}

std::ptrdiff_t quietestCut(std::span<const float> samples, std::ptrdiff_t from, std::ptrdiff_t to) {
    constexpr std::ptrdiff_t window = 320;
    std::ptrdiff_t answer = (from + to) / 2;
    float best = std::numeric_limits<float>::max();
    const std::ptrdiff_t end = std::min<std::ptrdiff_t>(to, std::ptrdiff_t(samples.size()));
    for (std::ptrdiff_t start = std::max<std::ptrdiff_t>(from, 0); start + window <= end; start += window) {
        float energy = 0;
        const float* p = samples.data() + start;
        for (std::ptrdiff_t i = 0; i < window; ++i) energy += p[i] * p[i];
        if (energy < best) {
            best = energy;
            answer = start + window / 2;
        }
    }
    return answer;
}

QString joinedText(const WhisperResults& results) {
    QStringList texts;
    for (const auto& result : results) texts << result.text;
    return texts.join(QLatin1Char(' '));
}

}  // namespace velto::transcription::ondevice
