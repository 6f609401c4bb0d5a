#include "transcription/TranscriptPassages.h"

#include "transcription/TextUnicode.h"

namespace velto::transcription::TranscriptPassages {
namespace {

char32_t firstPoint(const QString& s) {
    if (s.isEmpty()) return 0;
    if (s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

char32_t lastPoint(const QString& s) {
    if (s.isEmpty()) return 0;
    const qsizetype n = s.size();
    if (n > 1 && s[n - 1].isLowSurrogate() && s[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(s[n - 2], s[n - 1]);
    return s[n - 1].unicode();
}

}  // namespace

bool isCJK(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

QString joinedText(const QStringList& texts) {
    QString result;
    for (const QString& raw : texts) {
        const QString piece = text::trimmed(raw);
        if (piece.isEmpty()) continue;
        if (!result.isEmpty() && !(isCJK(lastPoint(result)) && isCJK(firstPoint(piece)))) result += u' ';
        result += piece;
    }
    return result;
}

}  // namespace velto::transcription::TranscriptPassages
