#include "ask/dictation/DictationDraft.h"

#include "recorder/RecorderTypes.h"
#include "transcription/TextUnicode.h"

namespace velto::ask::dictation {

namespace {

bool endsWithNonSpace(const QString& text) {
    if (text.isEmpty()) return false;
    const auto characters = transcription::text::characters(text);
    return !transcription::text::trimmed(characters.back()).isEmpty();
}

// `text` without its first `count` user-perceived characters.
QString dropCharacters(const QString& text, qsizetype count) {
    const auto clusters = transcription::text::clusters(text);
    if (count <= 0) return text;
    if (count >= static_cast<qsizetype>(clusters.size())) return {};
    return text.mid(clusters[static_cast<size_t>(count)].begin);
}

// `text` without its last `count` user-perceived characters.
QString dropLastCharacters(const QString& text, qsizetype count) {
    const auto clusters = transcription::text::clusters(text);
    if (count <= 0) return text;
    const auto size = static_cast<qsizetype>(clusters.size());
    if (count >= size) return {};
    return text.left(clusters[static_cast<size_t>(size - count)].begin);
}

}  // namespace

QString DictationDraft::apply(const transcription::TranscriptUpdate& update, const QString& composer,
                              const std::function<QString(const QString&)>& clean) {
    // 1. The composer as the user left it.
    if (composer != head + dictated) {
        if (composer.endsWith(dictated)) {
            head = dropLastCharacters(composer, transcription::text::characterCount(dictated));
        } else {
            for (const auto& line : lines) {
                if (!line.isFinal) alreadyShown[line.stream] = line.text;
            }
            head = composer;
            dictated.clear();
            lines.clear();
        }
    }

    // 2–4. The update's own text, without what the composer already shows of its stream.
    QString t = transcription::text::trimmed(update.text);
    if (const auto shown = alreadyShown.find(update.streamID); shown != alreadyShown.end()) {
        if (t.startsWith(shown->second)) t = transcription::text::trimmed(dropCharacters(t, transcription::text::characterCount(shown->second)));
        if (update.isFinal) alreadyShown.erase(shown);
    }
    if (!recorder::containsAlphanumeric(t)) t.clear();
    const QString c = clean ? clean(t) : t;

    // 6. The stream's open line, searched from the last.
    auto open = lines.end();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->stream == update.streamID && !it->isFinal) {
            open = std::next(it).base();
            break;
        }
    }
    if (open != lines.end()) {
        if (!c.isEmpty()) {
            open->text = c;
            open->isFinal = update.isFinal;
        } else if (update.isFinal) {
            lines.erase(open);
        }
    } else if (!c.isEmpty()) {
        lines.push_back({update.streamID, c, update.isFinal});
    }

    // 7. The dictated text from the lines.
    QString joined;
    for (const auto& line : lines) {
        if (!joined.isEmpty()) joined += QLatin1Char(' ');
        joined += line.text;
    }
    dictated = !joined.isEmpty() && endsWithNonSpace(head) ? QStringLiteral(" ") + joined : joined;
    return head + dictated;
}

}  // namespace velto::ask::dictation
