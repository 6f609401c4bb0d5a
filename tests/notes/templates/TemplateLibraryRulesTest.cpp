// The template library's rules: what a search and a scope keep, a row's badge, summary, owner line
// and actions, the preview's texts and the editor's icon rule.
#include "notes/templates/TemplateLibraryRules.h"

#include "core/AppStrings.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::notes::templates;
using api::NoteTemplate;

namespace {

NoteTemplate make(const char* id, const char* name, std::optional<QString> description = std::nullopt) {
    NoteTemplate t;
    t.id = QString::fromUtf8(id);
    t.name = QString::fromUtf8(name);
    t.description = std::move(description);
    return t;
}

NoteTemplate custom(const char* id, const char* name, std::optional<NoteTemplate::Visibility> visibility, bool mine) {
    NoteTemplate t = make(id, name);
    t.type = NoteTemplate::Kind::custom;
    t.visibility = visibility;
    t.isMine = mine;
    return t;
}

QStringList ids(const std::vector<NoteTemplate>& templates) {
    QStringList out;
    for (const auto& t : templates) out << t.id;
    return out;
}

const QLocale english(QLocale::English, QLocale::UnitedStates);

}  // namespace

TEST(TemplateLibraryRules, SearchLooksInNameAndDescriptionOnlyIgnoringCaseAndAccents) {
    NoteTemplate resume = make("resume", "Résumé review");
    NoteTemplate sales = make("sales", "Sales call", QStringLiteral("A call with a CUSTOMER"));
    sales.instructions = QStringLiteral("Note the budget");
    sales.sections = {{QStringLiteral("s1"), QStringLiteral("Pricing"), QString()}};
    NoteTemplate owned = custom("owned", "Weekly", NoteTemplate::Visibility::organization, false);
    owned.ownerName = QStringLiteral("Budget Bob");
    owned.category = QStringLiteral("pricing");
    const std::vector<NoteTemplate> all{resume, sales, owned};

    struct Case { const char* query; QStringList expected; };
    const Case cases[] = {
        {"", {"resume", "sales", "owned"}},
        {"   \n\t ", {"resume", "sales", "owned"}},  // blank filters nothing
        {"resume", {"resume"}},
        {"RÉSUMÉ", {"resume"}},
        {"  customer\n", {"sales"}},                  // trimmed, found in the description
        {"budget", {}},                               // instructions and owner are not searched
        {"pricing", {}},                              // nor section titles or the category
        {"call", {"sales"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(filteredTemplates(all, QString::fromUtf8(c.query), TemplateLibraryScope::all, english)), c.expected) << c.query;
    EXPECT_TRUE(standardContains(QStringLiteral("Ｓａｌｅｓ"), QStringLiteral("sales"), english)) << "width counts for nothing";
    EXPECT_FALSE(standardContains(QString(), QStringLiteral("a"), english));
}

TEST(TemplateLibraryRules, ScopesKeepMineByOwnerAndSharedByCustomOrganisationTemplates) {
    NoteTemplate standard = make("standard", "Standard");
    standard.visibility = NoteTemplate::Visibility::organization;  // a standard template is never "shared"
    const std::vector<NoteTemplate> all{
        standard,
        custom("minePrivate", "A", NoteTemplate::Visibility::privately, true),
        custom("mineShared", "B", NoteTemplate::Visibility::organization, true),
        custom("theirsShared", "C", NoteTemplate::Visibility::organization, false),
        custom("mineNoVisibility", "D", std::nullopt, true),
    };
    EXPECT_EQ(ids(filteredTemplates(all, {}, TemplateLibraryScope::mine, english)),
              QStringList({"minePrivate", "mineShared", "mineNoVisibility"}));
    EXPECT_EQ(ids(filteredTemplates(all, {}, TemplateLibraryScope::shared, english)), QStringList({"mineShared", "theirsShared"}));
    EXPECT_EQ(filteredTemplates(all, {}, TemplateLibraryScope::all, english).size(), all.size());
}

TEST(TemplateLibraryRules, RowLinesFollowTheTemplateKindVisibilityAndOwner) {
    const QString priv = strings::appText("mac.templates.badge.private");
    const QString shared = strings::appText("mac.templates.badge.shared");
    EXPECT_EQ(badgeTitle(make("s", "S")), std::nullopt);
    EXPECT_EQ(badgeTitle(custom("p", "P", NoteTemplate::Visibility::privately, true)), priv);
    EXPECT_EQ(badgeTitle(custom("n", "N", std::nullopt, true)), priv);
    EXPECT_EQ(badgeTitle(custom("o", "O", NoteTemplate::Visibility::organization, true)), shared);

    NoteTemplate theirs = custom("t", "T", NoteTemplate::Visibility::organization, false);
    EXPECT_EQ(ownerLine(theirs), std::nullopt) << "no owner name";
    theirs.ownerName = QStringLiteral("Sam Lee");
    EXPECT_EQ(ownerLine(theirs), AppStrings::templatesBy(QStringLiteral("Sam Lee")));
    NoteTemplate mine = theirs;
    mine.isMine = true;
    EXPECT_EQ(ownerLine(mine), std::nullopt);
    NoteTemplate theirsPrivate = theirs;
    theirsPrivate.visibility = NoteTemplate::Visibility::privately;
    EXPECT_EQ(ownerLine(theirsPrivate), std::nullopt);

    NoteTemplate sections = make("x", "X");
    EXPECT_EQ(sectionsSummary(sections), std::nullopt);
    for (const char* title : {"A", "", "B", "C", "D"}) sections.sections.push_back({QString(), QString::fromUtf8(title), QString()});
    const QString dot = QStringLiteral(" \u00B7 ");
    EXPECT_EQ(sectionsSummary(sections), AppStrings::templatesPreviewSectionsCount(5) + dot + "A" + dot + "B" + dot + "C");
    NoteTemplate untitled = make("u", "U");
    untitled.sections = {{QString(), QString(), QString()}, {QString(), QString(), QString()}};
    EXPECT_EQ(sectionsSummary(untitled), AppStrings::templatesPreviewSectionsCount(2));
}

TEST(TemplateLibraryRules, ActionsFollowOnlyTheTwoRights) {
    using Item = TemplateMenuItem;
    struct Case { bool edit, remove; std::vector<Item> menu; TemplatePrimaryAction primary; const char* title; };
    const Case cases[] = {
        {true, true, {Item::edit, Item::duplicate, Item::divider, Item::remove}, TemplatePrimaryAction::edit, "mac.templates.action.edit"},
        {false, false, {Item::duplicate}, TemplatePrimaryAction::duplicate, "mac.templates.action.duplicate"},
        {true, false, {Item::edit, Item::duplicate}, TemplatePrimaryAction::edit, "mac.templates.action.edit"},
        {false, true, {Item::duplicate, Item::divider, Item::remove}, TemplatePrimaryAction::duplicate, "mac.templates.action.duplicate"},
    };
    for (const Case& c : cases) {
        NoteTemplate t = make("t", "T");  // standard: the kind decides nothing
        t.canEdit.available = c.edit;
        t.canDelete.available = c.remove;
        EXPECT_EQ(menuItems(t), c.menu) << c.edit << c.remove;
        EXPECT_EQ(primaryAction(t), c.primary);
        EXPECT_EQ(primaryActionTitle(t), strings::appText(c.title));
    }
}

TEST(TemplateLibraryRules, PreviewTextsAndTheIconRule) {
    NoteTemplate t = make("t", "T", QString());
    t.sections = {{QString(), QStringLiteral("A"), QString()}};
    EXPECT_EQ(previewSummary(t), AppStrings::templatesPreviewSectionsCount(1)) << "an empty description counts as none";
    t.description = QStringLiteral("About it");
    EXPECT_EQ(previewSummary(t), QStringLiteral("About it"));
    EXPECT_EQ(sectionsHeading(3, english), strings::appText("mac.templates.editor.sections") + QStringLiteral(" (3)"));

    EXPECT_FALSE(showsInstructions(t));
    t.instructions = QStringLiteral(" \n\t ");
    EXPECT_FALSE(showsInstructions(t));
    t.instructions = QStringLiteral("  Be brief  ");
    EXPECT_TRUE(showsInstructions(t));

    struct Case { QString text, icon; };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("ab"), QStringLiteral("b")},
        {QString::fromUtf8("📝🚀"), QString::fromUtf8("🚀")},
        {QString::fromUtf8("a\U0001F44D\U0001F3FD"), QString::fromUtf8("\U0001F44D\U0001F3FD")},  // a skin tone stays with its emoji
        {QString::fromUtf8("x\U0001F469\u200D\U0001F469\u200D\U0001F467"), QString::fromUtf8("\U0001F469\u200D\U0001F469\u200D\U0001F467")},  // a joined family is one character
        {QString::fromUtf8("e\u0301"), QString::fromUtf8("e\u0301")},        // a letter and its accent
    };
    for (const Case& c : cases) EXPECT_EQ(lastCharacter(c.text), c.icon) << c.text.toStdString();
}
