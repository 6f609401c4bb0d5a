#include "ui/meeting/TranscriptEntry.h"

#include "transcription/TranscriptPassages.h"

#include <algorithm>

namespace velto::ui::meeting {

using store::model::MeetingSpeaker;
using store::model::TranscriptSegment;

QString referenceText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString TranscriptEntry::id() const {
    if (const auto* lines = segments()) return lines->empty() ? QString() : referenceText(lines->front().id);
    if (const auto* shot = screenshot()) return QStringLiteral("screenshot-") + referenceText(shot->id);
    return QStringLiteral("note-") + referenceText(note()->id);
}

bool TranscriptEntry::matches(const QString& reference) const {
    if (const auto* lines = segments())
        return std::any_of(lines->begin(), lines->end(),
                           [&](const TranscriptSegment& s) { return referenceText(s.id) == reference; });
    return id() == reference;
}

std::optional<QString> TranscriptEntry::speakerKey(const std::vector<MeetingSpeaker>& speakers) const {
    const auto* lines = segments();
    if (!lines || lines->empty()) return std::nullopt;
    return lines->front().speakerKey(speakers);
}

std::vector<TranscriptEntry> TranscriptEntry::build(const std::vector<TranscriptSegment>& segments,
                                                    const std::vector<store::annotations::MeetingScreenshot>& screenshots,
                                                    const std::vector<store::annotations::PersonalNote>& notes,
                                                    const std::vector<MeetingSpeaker>& speakers) {
    struct Extra {
        double at;
        TranscriptEntry entry;
    };
    std::vector<Extra> extras;
    extras.reserve(screenshots.size() + notes.size());
    for (const auto& shot : screenshots) extras.push_back({shot.at, {shot}});
    for (const auto& note : notes) extras.push_back({note.at, {note}});
    std::stable_sort(extras.begin(), extras.end(), [](const Extra& a, const Extra& b) { return a.at < b.at; });

    std::vector<TranscriptEntry> out;
    std::vector<TranscriptSegment> pending;
    auto flush = [&] {
        if (pending.empty()) return;
        std::vector<QString> keys;
        keys.reserve(pending.size());
        for (const auto& s : pending)
            keys.push_back(s.speakerKey(speakers) + QChar(0x00B7) + s.language.value_or(QString()));
        const auto runs = transcription::TranscriptPassages::ranges(
            pending.size(), [&](size_t i) -> const QString& { return keys[i]; },
            [&](size_t i) { return pending[i].start; }, [&](size_t i) { return pending[i].end; });
        for (const auto& [first, last] : runs)
            out.push_back({std::vector<TranscriptSegment>(pending.begin() + qsizetype(first),
                                                          pending.begin() + qsizetype(last))});
        pending.clear();
    };
    size_t next = 0;
    for (const auto& segment : segments) {
        while (next < extras.size() && extras[next].at < segment.start) {
            flush();
            out.push_back(std::move(extras[next].entry));
            ++next;
        }
        pending.push_back(segment);
    }
    flush();
    for (; next < extras.size(); ++next) out.push_back(std::move(extras[next].entry));
    return out;
}

std::vector<TurnFlags> turnFlags(const std::vector<std::optional<QString>>& keys) {
    std::vector<TurnFlags> out(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& key = keys[i];
        out[i].startsTurn = !key || i == 0 || !keys[i - 1] || *keys[i - 1] != *key;
        out[i].endsTurn = !key || i + 1 == keys.size() || !keys[i + 1] || *keys[i + 1] != *key;
    }
    return out;
}

}  // namespace velto::ui::meeting
