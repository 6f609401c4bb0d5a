#include "transcription/WhisperSegments.h"

#include "transcription/LanguageScript.h"
#include "transcription/TextUnicode.h"

#include <QSet>

namespace velto::transcription::WhisperSegments {
namespace {

const QStringList& creditMarkers() {
    static const QStringList markers{
        "amara org",          "untertitel im auftrag", "untertitel der", "sous titres réalisés",
        "sottotitoli creati", "subtítulos realizados", "legendas pela",  "napisy stworzone",
        "ondertiteling",      "altyazı m k",           "zdf für funk",   QStringLiteral("请不吝点赞"),
    };
    return markers;
}

const QSet<QString>& closingPhrases() {
    static const QSet<QString> phrases = [] {
        const char* const list[] = {
            "thank you", "thanks for watching", "thank you for watching", "thank you very much",
            "please subscribe", "bye", "شکرا", "شکرا لکم", "شکرا جزیلا", "شکرا للمشاهده", "شکرا علی المشاهده",
            "ممنون", "خیلی ممنون", "مرسی", "متشکرم", "ممنون که تماشا کردید", "خداحافظ", "danke", "vielen dank",
            "danke schön", "danke fürs zuschauen", "tschüss", "bedankt", "dank je wel", "teşekkürler",
            "teşekkür ederim", "izlediğiniz için teşekkürler", "gracias", "muchas gracias", "gracias por ver",
            "obrigado", "obrigada", "muito obrigado", "grazie", "grazie mille", "grazie per la visione", "merci",
            "merci beaucoup", "merci d avoir regardé", "dziękuję", "dziękuję bardzo", "dzięki", "köszönöm",
            "köszönöm szépen", "ありがとうございました", "ご視聴ありがとうございました", "谢谢", "谢谢观看", "谢谢大家",
        };
        QSet<QString> set;
        for (const char* p : list) set.insert(QString::fromUtf8(p));
        return set;
    }();
    return phrases;
}

bool isDoubtful(const Segment& s) { return s.noSpeech > noSpeechLimit || s.averageLogProbability < logProbabilityLimit; }

bool isMusic(char32_t c) { return c == U'♪' || c == U'♫' || c == U'♬' || c == U' '; }

bool isBracket(char32_t c) { return c == U'*' || c == U'[' || c == U']' || c == U'(' || c == U')'; }

}  // namespace

QString key(const QString& text) { return comparableWords(text).join(u' '); }

bool isNonSpeech(const QString& input) {
    std::u32string points = text::codePoints(input);
    auto trimmable = [](char32_t c) {
        return !isBracket(c) && (text::isWhitespaceOrNewline(c) || text::isPunctuation(c));
    };
    size_t begin = 0;
    size_t end = points.size();
    while (begin < end && trimmable(points[begin])) ++begin;
    while (end > begin && trimmable(points[end - 1])) --end;
    if (begin == end) return false;
    const std::u32string t = points.substr(begin, end - begin);

    bool allMusic = true;
    for (char32_t c : t) allMusic = allMusic && isMusic(c);
    if (allMusic) return true;

    if (t.size() < 2) return false;
    struct Pair {
        char32_t open, close;
    };
    for (const Pair p : {Pair{U'*', U'*'}, Pair{U'[', U']'}, Pair{U'(', U')'}}) {
        if (t.front() != p.open || t.back() != p.close) continue;
        const std::u32string inside = t.substr(1, t.size() - 2);
        if (inside.find(p.close) == std::u32string::npos && inside.find(p.open) == std::u32string::npos) return true;
    }
    return false;
}

std::vector<Segment> clean(const std::vector<Segment>& segments, double chunkEnd) {
    std::vector<Segment> kept;
    QString previousKey;
    for (Segment s : segments) {
        if (!(s.start < chunkEnd - edgeMargin)) continue;
        s.end = std::min(s.end, chunkEnd);

        if (isNonSpeech(s.text)) continue;
        const QString k = key(s.text);
        if (k == u"you") continue;
        bool credit = false;
        for (const QString& marker : creditMarkers()) {
            if (k.contains(marker)) {
                credit = true;
                break;
            }
        }
        if (credit) continue;
        if (isDoubtful(s) && closingPhrases().contains(k)) continue;
        if (!kept.empty()) {
            if (s.start < kept.back().end - overlapTolerance) continue;
            if (k == previousKey) continue;
        }
        previousKey = k;
        kept.push_back(std::move(s));
    }
    return kept;
}

}  // namespace velto::transcription::WhisperSegments
