#include "notes/review/NoteLayout.h"

#include "core/Strings.h"

#include <algorithm>

namespace velto::notes::review {

using store::model::MeetingKind;
using store::model::MeetingNote;

namespace {

using Kind = MeetingNote::Kind;
using Item = MeetingNote::Item;

// A key point the user added: no section and no evidence.
bool isAddedNote(const Item& item) {
    return item.kind == Kind::keyPoint && !item.section && item.evidenceIds.empty();
}

}  // namespace

std::vector<KindSection> kindSections() {
    return {
        {Kind::keyPoint, core::strings::text("mac.home.notes.section.key_points")},
        {Kind::decision, core::strings::text("mac.home.notes.section.decisions")},
        {Kind::actionItem, core::strings::text("mac.home.notes.section.action_items")},
        {Kind::openQuestion, core::strings::text("mac.home.notes.section.open_questions")},
        {Kind::risk, core::strings::text("mac.home.notes.section.risks")},
    };
}

bool NoteLayout::has(NoteBlock::Kind kind) const {
    return std::any_of(blocks.begin(), blocks.end(), [kind](const NoteBlock& b) { return b.kind == kind; });
}

std::vector<NoteBlock> NoteLayout::itemBlocks() const {
    std::vector<NoteBlock> out;
    for (const auto& b : blocks)
        if (b.kind == NoteBlock::Kind::addedNotes || b.kind == NoteBlock::Kind::section || b.kind == NoteBlock::Kind::actionItems)
            out.push_back(b);
    return out;
}

NoteLayout layOut(const MeetingNote& note, const NoteLayoutInput& input) {
    NoteLayout layout;
    auto& blocks = layout.blocks;
    const auto add = [&blocks](NoteBlock::Kind kind, QString title = {}, std::vector<Item> items = {}) {
        blocks.push_back({kind, std::move(title), std::move(items)});
    };

    if (input.meetingKind == MeetingKind::meeting && !input.isDraft) add(NoteBlock::Kind::tags);
    if (note.templateSummary || input.canRewrite) add(NoteBlock::Kind::templateBar);
    add(NoteBlock::Kind::summary);
    if (input.hasPersonalNotes) add(NoteBlock::Kind::personalNotes);

    std::vector<Item> added;
    std::copy_if(note.items.begin(), note.items.end(), std::back_inserter(added), isAddedNote);
    if (!added.empty()) add(NoteBlock::Kind::addedNotes, core::strings::text("mac.home.notes.added_notes"), std::move(added));

    layout.usesTemplateSections = note.usesTemplateSections();
    if (layout.usesTemplateSections) {
        const auto groups = note.orderedSections(input.templateTitles.value_or(std::vector<QString>{}));
        for (const auto& [title, members] : groups) {
            std::vector<Item> shown;
            for (const Item& item : members) {
                const bool show = item.kind == Kind::keyPoint ? (item.section || !item.evidenceIds.empty())
                                                              : (title.has_value() || item.kind != Kind::actionItem);
                if (show) shown.push_back(item);
            }
            if (shown.empty()) continue;
            add(NoteBlock::Kind::section, title.value_or(core::strings::text("mac.templates.note.other_section")), std::move(shown));
        }
        std::vector<Item> actions;
        std::copy_if(note.items.begin(), note.items.end(), std::back_inserter(actions),
                     [](const Item& item) { return item.kind == Kind::actionItem && !item.section; });
        if (!actions.empty())
            add(NoteBlock::Kind::actionItems, core::strings::text("mac.workspace.detail.section.action_items"), std::move(actions));
    } else {
        for (const auto& [kind, title] : input.sections) {
            std::vector<Item> shown;
            for (const Item& item : note.itemsOf(kind))
                if (!isAddedNote(item)) shown.push_back(item);
            if (!shown.empty()) add(NoteBlock::Kind::section, title, std::move(shown));
        }
    }

    for (const Item& item : note.items)
        if (item.kind == Kind::actionItem && item.section) {
            layout.actionSection = item.section;
            break;
        }
    if (input.canEdit) add(NoteBlock::Kind::addForm);
    if (note.followUpMessage) add(NoteBlock::Kind::followUp);
    if (!input.isDraft) add(NoteBlock::Kind::review);
    return layout;
}

std::vector<PreviewLine> previewLines(const api::NotePreview& preview) {
    std::vector<PreviewLine> lines;
    for (size_t i = 0; i < preview.items.size(); ++i) {
        const auto& item = preview.items[i];
        std::optional<QString> heading;
        if (item.section && (i == 0 || preview.items[i - 1].section != item.section)) heading = item.section;
        lines.push_back({item.text, heading});
    }
    return lines;
}

}  // namespace velto::notes::review
