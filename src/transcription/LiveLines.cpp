#include "transcription/LiveLines.h"

#include "core/Ids.h"
#include "transcription/GlossaryCorrection.h"
#include "transcription/TextUnicode.h"

#include <algorithm>

namespace velto::transcription {

using store::model::AudioChannel;

QString cleanedUpdateText(const QString& raw, const std::vector<GlossaryTerm>& glossary) {
    const QString trimmedText = text::trimmed(raw);
    bool hasWord = false;
    for (char32_t c : text::codePoints(trimmedText)) {
        if (text::isLetter(c) || text::isNumber(c)) {
            hasWord = true;
            break;
        }
    }
    if (!hasWord) return {};
    return GlossaryCorrection::correct(trimmedText, glossary);
}

UpdateAction decideUpdate(bool textIsEmpty, bool isFinal, bool hasPreviewLine) {
    if (hasPreviewLine) {
        if (!textIsEmpty) return UpdateAction::replace;
        return isFinal ? UpdateAction::remove : UpdateAction::drop;
    }
    return textIsEmpty ? UpdateAction::drop : UpdateAction::append;
}

std::vector<LiveLine>::iterator LiveLines::find(const QUuid& id) {
    // Preview lines are among the latest: search from the end.
    auto it = std::find_if(lines_.rbegin(), lines_.rend(), [&](const LiveLine& l) { return l.id == id; });
    return it == lines_.rend() ? lines_.end() : std::prev(it.base());
}

const LiveLine* LiveLines::line(const QUuid& id) const {
    auto it = std::find_if(lines_.begin(), lines_.end(), [&](const LiveLine& l) { return l.id == id; });
    return it == lines_.end() ? nullptr : &*it;
}

std::optional<QUuid> LiveLines::previewLine(const TranscriptUpdate::ReplacementKey& key) const {
    auto it = previews_.constFind(key);
    if (it == previews_.constEnd()) return std::nullopt;
    return *it;
}

bool LiveLines::remove(const QUuid& id) {
    auto it = find(id);
    if (it == lines_.end()) return false;
    lines_.erase(it);
    for (auto p = previews_.begin(); p != previews_.end();) {
        p = (*p == id) ? previews_.erase(p) : std::next(p);
    }
    return true;
}

LiveLineChange LiveLines::apply(const TranscriptUpdate& update, AudioChannel source,
                                const std::vector<GlossaryTerm>& glossary) {
    const auto key = update.replacementKey(source);
    const QString text = cleanedUpdateText(update.text, glossary);

    auto preview = lines_.end();
    if (auto known = previews_.constFind(key); known != previews_.constEnd()) {
        preview = find(*known);
        if (preview == lines_.end()) previews_.remove(key);  // the line went away: start afresh
    }
    const bool hasPreview = preview != lines_.end();

    LiveLineChange change;
    change.action = decideUpdate(text.isEmpty(), update.isFinal, hasPreview);
    switch (change.action) {
    case UpdateAction::drop:
        break;
    case UpdateAction::replace:
        preview->text = text;
        preview->start = update.start;
        preview->end = update.end;
        preview->isFinal = update.isFinal;
        preview->language = update.language;
        preview->speaker = update.speaker;
        change.lineID = preview->id;
        if (update.isFinal) {
            previews_.remove(key);
            change.settled = true;
        }
        break;
    case UpdateAction::remove:
        change.lineID = preview->id;
        lines_.erase(preview);
        previews_.remove(key);
        break;
    case UpdateAction::append: {
        LiveLine line{core::ids::newUuid(), update.channel, text,          update.start, update.end,
                      update.isFinal, update.language, update.speaker};
        change.lineID = line.id;
        if (update.isFinal) {
            change.settled = true;
        } else {
            previews_.insert(key, line.id);
        }
        lines_.push_back(std::move(line));
        break;
    }
    }
    return change;
}

}  // namespace velto::transcription
