#pragma once
// The generated note view's layout, worked out from the note alone: which of its ten blocks show
// and what the item blocks list. Pure; the view draws what it answers.
//   tags, template bar, summary, personal notes, added notes (key points the user added: no
//   section, no evidence), the sections (by the template's sections when the note uses them, else
//   by kind), unsectioned action items (template mode only), the add form with the section new
//   action items are filed under, the follow-up (present even when empty), the review mark.
// Also the streamed preview's lines with the headings where the section changes.
#include "api/NoteRecords.h"
#include "store/model/MeetingNote.h"
#include "store/model/StoredMeeting.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace velto::notes::review {

// A kind of item and the title of its section, in the kind-section layout.
using KindSection = std::pair<store::model::MeetingNote::Kind, QString>;

// The five kind sections the meeting page passes, their titles looked up in the catalogue:
// key points, decisions, action items, open questions, risks (no moments).
std::vector<KindSection> kindSections();

struct NoteBlock {
    enum class Kind { tags, templateBar, summary, personalNotes, addedNotes, section, actionItems, addForm, followUp, review };
    Kind kind = Kind::summary;
    QString title;                      // the item blocks' heading, already looked up
    std::vector<store::model::MeetingNote::Item> items;  // the item blocks' items, in the order shown
    friend bool operator==(const NoteBlock&, const NoteBlock&) = default;
};

struct NoteLayoutInput {
    store::model::MeetingKind meetingKind = store::model::MeetingKind::meeting;
    bool isDraft = false;
    bool canEdit = false;
    bool canRewrite = false;
    bool hasPersonalNotes = false;  // personal notes, or a notebook text that is not empty
    // The titles of the note's template's sections in template order; none when the store does
    // not hold the template.
    std::optional<std::vector<QString>> templateTitles;
    std::vector<KindSection> sections = kindSections();
};

struct NoteLayout {
    std::vector<NoteBlock> blocks;
    bool usesTemplateSections = false;
    // The section of the first action item that has one: where the add form files action items.
    std::optional<QString> actionSection;

    [[nodiscard]] bool has(NoteBlock::Kind kind) const;
    // The item blocks (added notes, sections, action items), in order.
    [[nodiscard]] std::vector<NoteBlock> itemBlocks() const;
};

NoteLayout layOut(const store::model::MeetingNote& note, const NoteLayoutInput& input);

// One line of the streamed preview: its text and, where the section changes, the heading above it.
struct PreviewLine {
    QString text;
    std::optional<QString> heading;
    friend bool operator==(const PreviewLine&, const PreviewLine&) = default;
};
std::vector<PreviewLine> previewLines(const api::NotePreview& preview);

}  // namespace velto::notes::review
