#include "ask/CitationMarkers.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace velto::ask {

namespace {

const QRegularExpression& markerExpression() {
    static const QRegularExpression expression(QStringLiteral(R"(\[(\d+(?:\s*,\s*\d+)*)\])"));
    return expression;
}

QStringView trimSpacesAndTabs(QStringView piece) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!piece.isEmpty() && blank(piece.front())) piece = piece.mid(1);
    while (!piece.isEmpty() && blank(piece.back())) piece.chop(1);
    return piece;
}

// ---- Inline Markdown ----

bool isAsciiPunctuation(char16_t c) {
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') || (c >= u'{' && c <= u'~');
}
bool isPunctuation(QChar c) {
    if (isAsciiPunctuation(c.unicode())) return true;
    return c.isPunct() || c.isSymbol();
}

// One piece of a parsed stretch: text with its own intents and link, or a run of "*" or "_"
// that may open or close emphasis.
struct Piece {
    QString text;
    int intents = 0;
    QString link;
    bool delimiter = false;
    char16_t mark = 0;
    int count = 0;     // delimiter characters not used yet
    int original = 0;  // the run's length as typed
    bool canOpen = false;
    bool canClose = false;
};

struct Segment {
    QString text;
    int intents = 0;
    QString link;
};

class InlineParser {
public:
    explicit InlineParser(QStringView source) : s_(source) {}

    std::vector<Segment> parse(bool insideLink) {
        std::vector<Piece> pieces;
        QString text;
        const auto flush = [&] {
            if (text.isEmpty()) return;
            Piece p;
            p.text = std::move(text);
            text.clear();
            pieces.push_back(std::move(p));
        };
        qsizetype i = 0;
        const qsizetype n = s_.size();
        while (i < n) {
            const QChar c = s_[i];
            if (c == u'\\' && i + 1 < n && isAsciiPunctuation(s_[i + 1].unicode())) {
                text += s_[i + 1];
                i += 2;
                continue;
            }
            if (c == u'`') {
                if (auto code = codeSpan(i)) {
                    flush();
                    Piece p;
                    p.text = code->first;
                    p.intents = AnswerRun::code;
                    pieces.push_back(std::move(p));
                    i = code->second;
                    continue;
                }
                // An unmatched run of backticks is text as a whole.
                qsizetype end = i;
                while (end < n && s_[end] == u'`') ++end;
                text += s_.mid(i, end - i);
                i = end;
                continue;
            }
            if (c == u'<') {
                if (auto link = autolink(i)) {
                    flush();
                    Piece p;
                    p.text = link->first;
                    p.link = link->first;
                    pieces.push_back(std::move(p));
                    i = link->second;
                    continue;
                }
            }
            if (c == u'[' && !insideLink) {
                if (auto link = inlineLink(i)) {
                    flush();
                    InlineParser inner(s_.mid(i + 1, link->textEnd - i - 1));
                    for (Segment& segment : inner.parse(true)) {
                        Piece p;
                        p.text = std::move(segment.text);
                        p.intents = segment.intents;
                        p.link = link->target;
                        pieces.push_back(std::move(p));
                    }
                    i = link->end;
                    continue;
                }
            }
            if (c == u'*' || c == u'_') {
                flush();
                qsizetype end = i;
                while (end < n && s_[end] == c) ++end;
                pieces.push_back(delimiterRun(i, end));
                i = end;
                continue;
            }
            text += c;
            ++i;
        }
        flush();
        processEmphasis(pieces);

        std::vector<Segment> segments;
        for (Piece& p : pieces) {
            QString shown = p.delimiter ? QString(p.count, QChar(p.mark)) : std::move(p.text);
            if (shown.isEmpty()) continue;
            if (!segments.empty() && segments.back().intents == p.intents && segments.back().link == p.link)
                segments.back().text += shown;
            else
                segments.push_back({std::move(shown), p.intents, p.link});
        }
        return segments;
    }

private:
    struct Link {
        qsizetype textEnd;  // the closing bracket
        qsizetype end;      // after the closing parenthesis
        QString target;
    };

    QChar at(qsizetype i) const { return i >= 0 && i < s_.size() ? s_[i] : QChar(u' '); }

    Piece delimiterRun(qsizetype start, qsizetype end) const {
        const QChar before = at(start - 1);
        const QChar after = at(end);
        const bool beforeSpace = before.isSpace();
        const bool afterSpace = after.isSpace();
        const bool beforePunct = isPunctuation(before);
        const bool afterPunct = isPunctuation(after);
        const bool left = !afterSpace && (!afterPunct || beforeSpace || beforePunct);
        const bool right = !beforeSpace && (!beforePunct || afterSpace || afterPunct);
        Piece p;
        p.delimiter = true;
        p.mark = s_[start].unicode();
        p.count = p.original = int(end - start);
        if (p.mark == u'*') {
            p.canOpen = left;
            p.canClose = right;
        } else {
            p.canOpen = left && (!right || beforePunct);
            p.canClose = right && (!left || afterPunct);
        }
        return p;
    }

    // A code span starting at a run of backticks: its text and the index after it.
    std::optional<std::pair<QString, qsizetype>> codeSpan(qsizetype start) const {
        const qsizetype n = s_.size();
        qsizetype open = start;
        while (open < n && s_[open] == u'`') ++open;
        const qsizetype width = open - start;
        qsizetype i = open;
        while (i < n) {
            if (s_[i] != u'`') {
                ++i;
                continue;
            }
            qsizetype close = i;
            while (close < n && s_[close] == u'`') ++close;
            if (close - i == width) {
                QString body = s_.mid(open, i - open).toString();
                const bool allBlank = std::all_of(body.cbegin(), body.cend(), [](QChar c) { return c == u' '; });
                if (body.size() >= 2 && body.front() == u' ' && body.back() == u' ' && !allBlank)
                    body = body.mid(1, body.size() - 2);
                return std::make_pair(body, close);
            }
            i = close;
        }
        return std::nullopt;
    }

    // "<scheme:target>": the target and the index after it.
    std::optional<std::pair<QString, qsizetype>> autolink(qsizetype start) const {
        const qsizetype n = s_.size();
        qsizetype i = start + 1;
        const qsizetype schemeStart = i;
        if (i >= n || !(s_[i].isLetter() && s_[i].unicode() < 128)) return std::nullopt;
        while (i < n && s_[i].unicode() < 128 &&
               (s_[i].isLetterOrNumber() || s_[i] == u'+' || s_[i] == u'.' || s_[i] == u'-'))
            ++i;
        const qsizetype schemeLength = i - schemeStart;
        if (schemeLength < 2 || schemeLength > 32 || i >= n || s_[i] != u':') return std::nullopt;
        while (i < n && s_[i] != u'>') {
            if (s_[i].isSpace() || s_[i] == u'<' || s_[i].unicode() < 0x20) return std::nullopt;
            ++i;
        }
        if (i >= n) return std::nullopt;
        return std::make_pair(s_.mid(start + 1, i - start - 1).toString(), i + 1);
    }

    // "[text](target "title")" starting at the opening bracket.
    std::optional<Link> inlineLink(qsizetype start) const {
        const qsizetype n = s_.size();
        int depth = 0;
        qsizetype i = start;
        qsizetype textEnd = -1;
        while (i < n) {
            const QChar c = s_[i];
            if (c == u'\\' && i + 1 < n) {
                i += 2;
                continue;
            }
            if (c == u'`') {
                if (auto code = codeSpan(i)) {
                    i = code->second;
                    continue;
                }
                while (i < n && s_[i] == u'`') ++i;
                continue;
            }
            if (c == u'[') ++depth;
            if (c == u']' && --depth == 0) {
                textEnd = i;
                break;
            }
            ++i;
        }
        if (textEnd < 0 || textEnd + 1 >= n || s_[textEnd + 1] != u'(') return std::nullopt;
        i = textEnd + 2;
        const auto skipBlanks = [&] {
            while (i < n && (s_[i] == u' ' || s_[i] == u'\t' || s_[i] == u'\n')) ++i;
        };
        skipBlanks();
        QString target;
        if (i < n && s_[i] == u'<') {
            ++i;
            while (i < n && s_[i] != u'>') {
                if (s_[i] == u'\n' || s_[i] == u'<') return std::nullopt;
                if (s_[i] == u'\\' && i + 1 < n && isAsciiPunctuation(s_[i + 1].unicode())) ++i;
                target += s_[i++];
            }
            if (i >= n) return std::nullopt;
            ++i;
        } else {
            int parens = 0;
            while (i < n && !s_[i].isSpace() && s_[i].unicode() >= 0x20) {
                if (s_[i] == u'\\' && i + 1 < n && isAsciiPunctuation(s_[i + 1].unicode())) {
                    target += s_[i + 1];
                    i += 2;
                    continue;
                }
                if (s_[i] == u'(') ++parens;
                if (s_[i] == u')') {
                    if (parens == 0) break;
                    --parens;
                }
                target += s_[i++];
            }
            if (parens != 0) return std::nullopt;
        }
        const qsizetype beforeTitle = i;
        skipBlanks();
        if (i < n && i > beforeTitle && (s_[i] == u'"' || s_[i] == u'\'' || s_[i] == u'(')) {
            const QChar close = s_[i] == u'(' ? QChar(u')') : s_[i];
            ++i;
            while (i < n && s_[i] != close) {
                if (s_[i] == u'\\' && i + 1 < n) ++i;
                ++i;
            }
            if (i >= n) return std::nullopt;
            ++i;
            skipBlanks();
        }
        if (i >= n || s_[i] != u')') return std::nullopt;
        return Link{textEnd, i + 1, target};
    }

    // Pairs runs of "*" and "_" into emphasis (one character of each side) and strong emphasis
    // (two), innermost first; what stays unpaired is text.
    static void processEmphasis(std::vector<Piece>& pieces) {
        for (size_t closer = 0; closer < pieces.size(); ++closer) {
            Piece& c = pieces[closer];
            if (!c.delimiter || !c.canClose) continue;
            while (c.count > 0) {
                std::optional<size_t> found;
                for (size_t o = closer; o-- > 0;) {
                    const Piece& p = pieces[o];
                    if (!p.delimiter || p.mark != c.mark || !p.canOpen || p.count == 0) continue;
                    const bool either = p.canClose || c.canOpen;
                    if (either && (p.original + c.original) % 3 == 0 && !(p.original % 3 == 0 && c.original % 3 == 0))
                        continue;
                    found = o;
                    break;
                }
                if (!found) break;
                Piece& o = pieces[*found];
                const int use = o.count >= 2 && c.count >= 2 ? 2 : 1;
                const int intent = use == 2 ? AnswerRun::strong : AnswerRun::emphasis;
                for (size_t k = *found + 1; k < closer; ++k) {
                    pieces[k].intents |= intent;
                    // Runs between the pair can no longer pair across it.
                    if (pieces[k].delimiter) pieces[k].canOpen = pieces[k].canClose = false;
                }
                o.count -= use;
                c.count -= use;
            }
        }
    }

    QStringView s_;
};

}  // namespace

std::optional<int64_t> readDecimal(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size()) return std::nullopt;
    // Accumulated as a negative value, whose range holds the 64-bit minimum.
    int64_t value = 0;
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest) return std::nullopt;
        return -value;
    }
    return value;
}

QString rewriteCitationMarkers(const QString& answer, const std::vector<api::AskCitation>& citations) {
    if (citations.empty()) return answer;
    const QRegularExpression& expression = markerExpression();
    if (!expression.isValid()) return answer;
    QSet<int64_t> numbers;
    for (const auto& citation : citations) numbers.insert(citation.number);

    QString out;
    out.reserve(answer.size() + answer.size() / 2);
    qsizetype copied = 0;
    auto matches = expression.globalMatch(answer);
    std::vector<int64_t> read;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        read.clear();
        bool linkable = true;
        for (QStringView piece : match.capturedView(1).split(u',', Qt::SkipEmptyParts)) {
            const auto number = readDecimal(trimSpacesAndTabs(piece));
            if (!number || !numbers.contains(*number)) {
                linkable = false;
                break;
            }
            read.push_back(*number);
        }
        if (!linkable || read.empty()) continue;
        out += QStringView(answer).mid(copied, match.capturedStart(0) - copied);
        for (size_t k = 0; k < read.size(); ++k) {
            if (k > 0) out += QStringLiteral(", ");
            const QString n = QString::number(read[k]);
            out += u'[' + n + QStringLiteral("](velto-citation://") + n + u')';
        }
        copied = match.capturedEnd(0);
    }
    out += QStringView(answer).mid(copied);
    return out;
}

AnswerText parseAnswerMarkdown(const QString& markdown) {
    AnswerText result;
    result.text.reserve(markdown.size());
    InlineParser parser(markdown);
    for (Segment& segment : parser.parse(false)) {
        if (segment.intents != 0 || !segment.link.isEmpty())
            result.runs.push_back({int(result.text.size()), int(segment.text.size()), segment.intents, segment.link});
        result.text += segment.text;
    }
    return result;
}

AnswerText linkCitationMarkers(const QString& answer, const std::vector<api::AskCitation>& citations) {
    return parseAnswerMarkdown(rewriteCitationMarkers(answer, citations));
}

std::optional<size_t> citationForLink(const QString& link, const std::vector<api::AskCitation>& citations) {
    const QString prefix = QString::fromLatin1(citationScheme) + QStringLiteral("://");
    if (!link.startsWith(prefix, Qt::CaseSensitive)) return std::nullopt;
    QStringView authority = QStringView(link).mid(prefix.size());
    const auto end = std::find_if(authority.begin(), authority.end(),
                                  [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; });
    authority = authority.first(end - authority.begin());
    if (const auto at = authority.lastIndexOf(u'@'); at >= 0) authority = authority.mid(at + 1);
    if (const auto colon = authority.indexOf(u':'); colon >= 0) authority = authority.first(colon);
    if (authority.isEmpty()) return std::nullopt;
    const auto number = readDecimal(authority);
    if (!number) return std::nullopt;
    for (size_t i = 0; i < citations.size(); ++i)
        if (citations[i].number == *number) return i;
    return std::nullopt;
}

}  // namespace velto::ask
