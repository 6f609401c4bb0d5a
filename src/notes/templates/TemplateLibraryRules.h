#pragma once
// The rules of the template library page, its rows, its preview and its editor, apart from any
// view: which templates a search and a scope keep, a row's badge, secondary and owner lines, its
// primary action and menu, the preview's texts, and the editor's icon rule.
#include "api/NoteTemplateRecords.h"
#include "notes/templates/TemplateLabels.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

namespace velto::notes::templates {

// Whether `text` contains `query` as the locale compares letters: case, accents and width count
// for nothing (ICU's search at primary strength). An empty query is contained everywhere; an
// empty text contains nothing else.
bool standardContains(const QString& text, const QString& query, const QLocale& locale = QLocale());

// The templates the page lists, in the store's order: the scope test (`mine` by isMine, `shared`
// the custom templates shared with the organisation, whoever owns them) and the search in the
// name and the description only, the query trimmed of white space and line breaks.
std::vector<api::NoteTemplate> filteredTemplates(const std::vector<api::NoteTemplate>& templates, const QString& query,
                                                 TemplateLibraryScope scope, const QLocale& locale = QLocale());

// A custom template's badge: shared for the organisation's, private otherwise (also when the
// service sent no visibility); none for a standard template.
std::optional<QString> badgeTitle(const api::NoteTemplate& noteTemplate);
// "mac.templates.preview.sections_count" with the number of sections, then the first three
// non-empty titles, each after " · "; none without sections.
std::optional<QString> sectionsSummary(const api::NoteTemplate& noteTemplate);
// "By <owner>" for another person's template shared with the organisation; none otherwise.
std::optional<QString> ownerLine(const api::NoteTemplate& noteTemplate);

// What a row's quick button and a preview's main button do: edit where the service allows it,
// else make an editable copy.
enum class TemplatePrimaryAction { edit, duplicate };
TemplatePrimaryAction primaryAction(const api::NoteTemplate& noteTemplate);
QString primaryActionTitle(const api::NoteTemplate& noteTemplate);

// A row's actions menu in order, decided by the two rights alone.
enum class TemplateMenuItem { edit, duplicate, divider, remove };
std::vector<TemplateMenuItem> menuItems(const api::NoteTemplate& noteTemplate);

// The preview's line under the name: the description when there is one, else the section count.
QString previewSummary(const api::NoteTemplate& noteTemplate);
// "Sections (3)", the count in the locale's digits.
QString sectionsHeading(int count, const QLocale& locale = QLocale());
// Whether the preview shows the instructions block: they are not blank once trimmed.
bool showsInstructions(const api::NoteTemplate& noteTemplate);

// The editor's icon rule: the last user-perceived character of the text (an emoji with its
// modifiers stays whole); empty for an empty text.
QString lastCharacter(const QString& text);

}  // namespace velto::notes::templates
