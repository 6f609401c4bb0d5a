#pragma once
// One entry of a stored meeting's transcript on the meeting page: a passage of consecutive lines,
// a screenshot or a personal note, placed at its moment. `build` makes the list from the stored
// transcript, the screenshots and the personal notes; it is pure and runs on any thread.

#include "store/annotations/AnnotationQueue.h"
#include "store/model/MeetingSpeaker.h"
#include "store/model/Transcript.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace velto::ui::meeting {

struct TranscriptEntry {
    enum class Kind { passage, screenshot, note };
    using Payload = std::variant<std::vector<store::model::TranscriptSegment>, store::annotations::MeetingScreenshot, store::annotations::PersonalNote>;
    Payload payload;

    [[nodiscard]] Kind kind() const { return Kind(payload.index()); }
    [[nodiscard]] const std::vector<store::model::TranscriptSegment>* segments() const {
        return std::get_if<std::vector<store::model::TranscriptSegment>>(&payload);
    }
    [[nodiscard]] const store::annotations::MeetingScreenshot* screenshot() const {
        return std::get_if<store::annotations::MeetingScreenshot>(&payload);
    }
    [[nodiscard]] const store::annotations::PersonalNote* note() const { return std::get_if<store::annotations::PersonalNote>(&payload); }

    // A passage: its first line's identifier; a screenshot "screenshot-<ID>"; a note "note-<ID>"
    // (identifiers upper case, 8-4-4-4-12).
    [[nodiscard]] QString id() const;
    // A passage: one of its lines has that identifier; a screenshot or note: its id is the reference.
    [[nodiscard]] bool matches(const QString& reference) const;
    // A passage: its first line's speaker key; none for a screenshot or note.
    [[nodiscard]] std::optional<QString> speakerKey(const std::vector<store::model::MeetingSpeaker>& speakers) const;

    // The extras (screenshots, then notes) stably sorted by time are placed between the lines: an
    // extra comes before the first line that starts strictly after it, and splits the passage
    // there. Lines between extras are grouped by speaker key and language, with the passage
    // ranges of the transcript views.
    static std::vector<TranscriptEntry> build(const std::vector<store::model::TranscriptSegment>& segments,
                                              const std::vector<store::annotations::MeetingScreenshot>& screenshots,
                                              const std::vector<store::annotations::PersonalNote>& notes,
                                              const std::vector<store::model::MeetingSpeaker>& speakers);
};

// A segment's or entry's identifier text: upper case, without braces.
QString referenceText(const QUuid& id);

// Whether entry i starts / ends a speaker's turn: an entry without a speaker key always stands alone.
struct TurnFlags {
    bool startsTurn = true;
    bool endsTurn = true;
};
std::vector<TurnFlags> turnFlags(const std::vector<std::optional<QString>>& keys);

}  // namespace velto::ui::meeting
