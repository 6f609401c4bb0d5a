// The labels the template views share: colour names read as palette colours with their tokens, the
// group headings, the library scopes and the editor targets' identity.
#include "notes/templates/TemplateLabels.h"

#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::notes::templates;

namespace {

TEST(TemplateColors, AnyNameOutsideThePaletteDrawsAsGray) {
    struct Case {
        const char16_t* name;
        NoteTemplateColor color;
        const char* tint;
        const char* fill;
    };
    const Case cases[] = {
        {u"gray", NoteTemplateColor::gray, "inkSecondary", "surfaceSunken"},
        {u"blue", NoteTemplateColor::blue, "accentInk", "accentSoft"},
        {u"teal", NoteTemplateColor::teal, "teal", "tealSoft"},
        {u"green", NoteTemplateColor::green, "successInk", "successSoft"},
        {u"amber", NoteTemplateColor::amber, "warningInk", "warningSoft"},
        {u"red", NoteTemplateColor::red, "dangerInk", "dangerSoft"},
        {u"pink", NoteTemplateColor::pink, "pink", "pinkSoft"},
        {u"violet", NoteTemplateColor::violet, "violet", "violetSoft"},
        {u"Blue", NoteTemplateColor::gray, "inkSecondary", "surfaceSunken"},
        {u"not-a-colour", NoteTemplateColor::gray, "inkSecondary", "surfaceSunken"},
        {u"", NoteTemplateColor::gray, "inkSecondary", "surfaceSunken"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(drawnColor(name), c.color) << name.toStdString();
        EXPECT_EQ(tintToken(drawnColor(name)), c.tint) << name.toStdString();
        EXPECT_EQ(fillToken(drawnColor(name)), c.fill) << name.toStdString();
    }
    EXPECT_EQ(colorTitle(NoteTemplateColor::violet), strings::text("mac.templates.color.violet"));
    EXPECT_NE(colorTitle(NoteTemplateColor::violet), "mac.templates.color.violet") << "the catalog has the title";
}

TEST(TemplateGroupTitles, KnownCategoriesByKeyOthersCapitalizedAndNoneWithoutAHeading) {
    using G = NoteTemplateGroup;
    struct Case {
        G group;
        std::optional<QString> title;
    };
    const Case cases[] = {
        {G::general(), std::nullopt},
        {G::categoryGroup(""), std::nullopt},
        {G::mine(), strings::text("mac.templates.group.mine")},
        {G::shared(), strings::text("mac.templates.group.shared")},
        {G::categoryGroup("product"), strings::text("mac.templates.category.product")},
        {G::categoryGroup("vc"), strings::text("mac.templates.category.vc")},
        {G::categoryGroup("Product"), QStringLiteral("Product")},
        {G::categoryGroup("hr"), QStringLiteral("Hr")},
        {G::categoryGroup("customer success"), QStringLiteral("Customer Success")},
        {G::categoryGroup("SALES ops"), QStringLiteral("Sales Ops")},
        {G::categoryGroup("équipe"), QStringLiteral("Équipe")},
    };
    for (const Case& c : cases) EXPECT_EQ(groupTitle(c.group), c.title) << c.group.category.toStdString();
    EXPECT_NE(strings::text("mac.templates.category.product"), "Product");
}

TEST(TemplateLibraryScopes, InOrderWithTheirSharedLabelKeys) {
    QStringList raw;
    for (auto scope : allTemplateLibraryScopes) raw << rawText(scope);
    EXPECT_EQ(raw.join(','), "all,mine,shared");
    EXPECT_EQ(scopeTitle(TemplateLibraryScope::mine), strings::text("mac.templates.group.mine"));
    EXPECT_EQ(scopeTitle(TemplateLibraryScope::shared), strings::text("mac.templates.badge.shared"));
    EXPECT_EQ(scopeTitle(TemplateLibraryScope::all), strings::text("mac.templates.scope.all"));
    EXPECT_EQ(templateLibraryScopeFromText(u"shared"), TemplateLibraryScope::shared);
    EXPECT_FALSE(templateLibraryScopeFromText(u"Shared"));
}

TEST(TemplateEditorTargets, IdentityIsNewOrTheTemplatesId) {
    api::NoteTemplate a;
    a.id = QStringLiteral("tpl_1");
    a.name = QStringLiteral("Before");
    api::NoteTemplate changed = a;
    changed.name = QStringLiteral("After");
    EXPECT_EQ(TemplateEditorTarget::edit(a).identity(), TemplateEditorTarget::edit(changed).identity());
    EXPECT_EQ(TemplateEditorTarget::newTemplate().identity(), "new");
    EXPECT_TRUE(TemplateEditorTarget::newTemplate().isNew());
    api::NoteTemplate named;
    named.id = QStringLiteral("new");
    EXPECT_EQ(TemplateEditorTarget::edit(named).identity(), TemplateEditorTarget::newTemplate().identity());
    EXPECT_FALSE(TemplateEditorTarget::edit(named).isNew());
}

}  // namespace
