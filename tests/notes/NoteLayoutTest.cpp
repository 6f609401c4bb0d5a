// The generated note's layout: which blocks show, the two ways of grouping items into sections,
// the add form's section and the preview's headings.
#include "notes/review/NoteLayout.h"

#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::notes;
using namespace velto::notes::review;
using Kind = MeetingNote::Kind;
using Block = NoteBlock::Kind;

namespace {

MeetingNote::Item entry(const char* id, Kind kind, std::optional<const char*> section = std::nullopt, bool evidence = true) {
    MeetingNote::Item i;
    i.id = QString::fromUtf8(id);
    i.kind = kind;
    i.text = i.id;
    if (section) i.section = QString::fromUtf8(*section);
    if (evidence) i.evidenceIds = {QStringLiteral("seg")};
    return i;
}

NoteTemplateSummary summary(std::optional<const char*> slug) {
    NoteTemplateSummary t{QStringLiteral("tpl"), QStringLiteral("Sales"), QStringLiteral("💼"), QStringLiteral("amber"), {}, false};
    if (slug) t.slug = QString::fromUtf8(*slug);
    return t;
}

// Each item block as "title: id id …".
std::vector<std::string> shown(const NoteLayout& layout) {
    std::vector<std::string> out;
    for (const auto& b : layout.itemBlocks()) {
        std::string line = b.title.toStdString() + ":";
        for (const auto& i : b.items) line += " " + i.id.toStdString();
        out.push_back(line);
    }
    return out;
}

std::string t(const char* key) { return strings::text(key).toStdString(); }

TEST(NoteLayoutTest, GeneralTemplateNoTemplateAndNoSectionedItemUseKindSections) {
    struct Case {
        const char* name;
        std::optional<NoteTemplateSummary> tpl;
        std::optional<const char*> section;
    };
    const Case cases[] = {{"general slug", summary("general"), "Budget"},
                          {"no template", std::nullopt, "Budget"},
                          {"no sectioned item", summary(std::nullopt), std::nullopt}};
    for (const auto& c : cases) {
        MeetingNote note;
        note.templateSummary = c.tpl;
        note.items = {entry("m1", Kind::moment, c.section), entry("d1", Kind::decision, c.section), entry("k1", Kind::keyPoint, c.section),
                      entry("a1", Kind::actionItem, c.section), entry("mine", Kind::keyPoint, std::nullopt, false)};
        const auto layout = layOut(note, {});
        EXPECT_FALSE(layout.usesTemplateSections) << c.name;
        // Moments never show in kind mode; the user's own key point only under added notes.
        EXPECT_EQ(shown(layout), (std::vector<std::string>{t("mac.home.notes.added_notes") + ": mine",
                                                            t("mac.home.notes.section.key_points") + ": k1",
                                                            t("mac.home.notes.section.decisions") + ": d1",
                                                            t("mac.home.notes.section.action_items") + ": a1"}))
            << c.name;
    }
}

TEST(NoteLayoutTest, TemplateSectionsGroupInTemplateOrderThenUnknownThenTheRest) {
    MeetingNote note;
    note.templateSummary = summary("sales");
    note.items = {entry("x1", Kind::decision, "Unknown"), entry("b1", Kind::keyPoint, "Budget"),
                  entry("m1", Kind::moment, "Next"),     entry("m2", Kind::moment),
                  entry("a1", Kind::actionItem),          entry("q1", Kind::openQuestion),
                  entry("a2", Kind::actionItem, "Next"),  entry("mine", Kind::keyPoint, std::nullopt, false),
                  entry("k2", Kind::keyPoint)};
    NoteLayoutInput input;
    input.templateTitles = std::vector<QString>{QStringLiteral("Next"), QStringLiteral("Budget"), QStringLiteral("Unused")};
    const auto layout = layOut(note, input);
    EXPECT_TRUE(layout.usesTemplateSections);
    // The unsectioned action item only under action items; the unsectioned moment nowhere.
    EXPECT_EQ(shown(layout), (std::vector<std::string>{t("mac.home.notes.added_notes") + ": mine", "Next: m1 a2", "Budget: b1",
                                                        "Unknown: x1", t("mac.templates.note.other_section") + ": q1 k2",
                                                        t("mac.workspace.detail.section.action_items") + ": a1"}));
    EXPECT_EQ(layout.actionSection, QStringLiteral("Next"));

    // A template the store does not hold: sections in the order the items first use them.
    input.templateTitles.reset();
    EXPECT_EQ(shown(layOut(note, input)).at(1), "Unknown: x1");
}

TEST(NoteLayoutTest, BlocksFollowTheFlagsAndTheMeetingKind) {
    MeetingNote note;
    note.followUpMessage = QString();  // present though empty
    NoteLayoutInput input;
    input.canEdit = true;
    auto kinds = [](const NoteLayout& l) {
        std::vector<Block> out;
        for (const auto& b : l.blocks) out.push_back(b.kind);
        return out;
    };
    EXPECT_EQ(kinds(layOut(note, input)),
              (std::vector<Block>{Block::tags, Block::summary, Block::addForm, Block::followUp, Block::review}));
    input.canEdit = false;
    input.isDraft = true;
    note.followUpMessage.reset();
    note.templateSummary = summary("sales");
    EXPECT_EQ(kinds(layOut(note, input)), (std::vector<Block>{Block::templateBar, Block::summary}));
    input.isDraft = false;
    input.meetingKind = MeetingKind::voiceNote;
    input.hasPersonalNotes = true;
    note.templateSummary.reset();
    input.canRewrite = true;
    EXPECT_EQ(kinds(layOut(note, input)), (std::vector<Block>{Block::templateBar, Block::summary, Block::personalNotes, Block::review}));
    EXPECT_FALSE(layOut(note, input).actionSection.has_value());
}

TEST(NoteLayoutTest, PreviewHeadingsOnlyWhereTheSectionChanges) {
    api::NotePreview preview;
    auto line = [](const char* text, std::optional<const char*> section) {
        api::NotePreview::Item i{QString::fromUtf8(text), std::nullopt};
        if (section) i.section = QString::fromUtf8(*section);
        return i;
    };
    preview.items = {line("1", "A"), line("2", "A"), line("3", std::nullopt), line("4", "A"), line("5", "B")};
    std::vector<std::optional<QString>> headings;
    for (const auto& l : previewLines(preview)) headings.push_back(l.heading);
    EXPECT_EQ(headings, (std::vector<std::optional<QString>>{QStringLiteral("A"), std::nullopt, std::nullopt, QStringLiteral("A"),
                                                             QStringLiteral("B")}));
}

}  // namespace
