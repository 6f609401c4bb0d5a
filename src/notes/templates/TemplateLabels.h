#pragma once
// What every template view shares: a colour name read as a palette colour (anything else drawn as
// gray) with its tint and fill tokens and its title, the heading of a template group, the scopes of
// the template library, and the target of the template editor with its identity.
#include "api/NoteTemplateRecords.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace velto::notes::templates {

using api::NoteTemplateColor;
using api::NoteTemplateGroup;

// The name's colour by its exact raw value; an unknown name, another case ("Blue") or an empty
// one is gray.
NoteTemplateColor drawnColor(QStringView name);
// The palette tokens (VeltoPalette property names): the tint for text and strokes drawn in the
// colour, the fill for the ground behind it.
QString tintToken(NoteTemplateColor color);
QString fillToken(NoteTemplateColor color);
// The colour's localized title ("mac.templates.color.<raw value>").
QString colorTitle(NoteTemplateColor color);

// The group's localized heading; none for the general group and a category without a name. The
// six known category names (exact, case-sensitive) have their own texts; any other name is shown
// capitalized word by word, not localized.
std::optional<QString> groupTitle(const NoteTemplateGroup& group);
// Each word's first letter upper-case, the others lower-case, in the root locale.
QString capitalizedWords(const QString& text);

enum class TemplateLibraryScope { all, mine, shared };
inline constexpr std::array<TemplateLibraryScope, 3> allTemplateLibraryScopes{
    TemplateLibraryScope::all, TemplateLibraryScope::mine, TemplateLibraryScope::shared};
QString rawText(TemplateLibraryScope scope);
std::optional<TemplateLibraryScope> templateLibraryScopeFromText(QStringView text);
// "mac.templates.scope.all", "mac.templates.group.mine", "mac.templates.badge.shared".
QString scopeTitle(TemplateLibraryScope scope);

// What the template editor opens for: a new template, or a change of one.
struct TemplateEditorTarget {
    std::optional<api::NoteTemplate> editing;  // none: a new template

    static TemplateEditorTarget newTemplate() { return {}; }
    static TemplateEditorTarget edit(api::NoteTemplate noteTemplate) { return {std::move(noteTemplate)}; }
    [[nodiscard]] bool isNew() const { return !editing.has_value(); }
    // "new", or the edited template's id (so a template whose id is "new" shares it).
    [[nodiscard]] QString identity() const;
};

}  // namespace velto::notes::templates
