#include "notes/templates/TemplateLibraryRules.h"

#include "core/AppStrings.h"
#include "core/Strings.h"

#include <QTextBoundaryFinder>
#include <memory>
#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/unistr.h>

namespace velto::notes::templates {

using api::NoteTemplate;

namespace {

icu::UnicodeString unicodeOf(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

// One collator per filtering, at primary strength: letters compare without case and accents.
class Matcher {
public:
    explicit Matcher(const QLocale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale(locale.bcp47Name().toUtf8().constData()), status));
        if (U_FAILURE(status)) collator_.reset();
        else collator_->setStrength(icu::Collator::PRIMARY);
    }

    bool contains(const QString& text, const QString& query) const {
        if (query.isEmpty()) return true;
        if (text.isEmpty()) return false;
        if (!collator_) return text.contains(query, Qt::CaseInsensitive);
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString pattern = unicodeOf(query);
        const icu::UnicodeString target = unicodeOf(text);
        icu::StringSearch search(pattern, target, static_cast<icu::RuleBasedCollator*>(collator_.get()), nullptr, status);
        if (U_FAILURE(status)) return text.contains(query, Qt::CaseInsensitive);
        const int32_t found = search.first(status);
        return U_SUCCESS(status) && found != USEARCH_DONE;
    }

private:
    std::unique_ptr<icu::Collator> collator_;
};

bool inScope(const NoteTemplate& t, TemplateLibraryScope scope) {
    switch (scope) {
    case TemplateLibraryScope::all: return true;
    case TemplateLibraryScope::mine: return t.isMine;
    case TemplateLibraryScope::shared:
        return t.type == NoteTemplate::Kind::custom && t.visibility == NoteTemplate::Visibility::organization;
    }
    return true;
}

const QString separator = QStringLiteral(" \u00B7 ");

}  // namespace

bool standardContains(const QString& text, const QString& query, const QLocale& locale) {
    return Matcher(locale).contains(text, query);
}

std::vector<NoteTemplate> filteredTemplates(const std::vector<NoteTemplate>& templates, const QString& query,
                                            TemplateLibraryScope scope, const QLocale& locale) {
    const QString q = api::trimmedText(query);
    const Matcher matcher(locale);
    std::vector<NoteTemplate> out;
    for (const NoteTemplate& t : templates) {
        if (!inScope(t, scope)) continue;
        if (!q.isEmpty() && !matcher.contains(t.name, q) && !matcher.contains(t.description.value_or(QString()), q)) continue;
        out.push_back(t);
    }
    return out;
}

std::optional<QString> badgeTitle(const NoteTemplate& t) {
    if (t.type != NoteTemplate::Kind::custom) return std::nullopt;
    return core::strings::appText(t.visibility == NoteTemplate::Visibility::organization ? "mac.templates.badge.shared"
                                                                                  : "mac.templates.badge.private");
}

std::optional<QString> sectionsSummary(const NoteTemplate& t) {
    if (t.sections.empty()) return std::nullopt;
    QString out = core::AppStrings::templatesPreviewSectionsCount(static_cast<qint64>(t.sections.size()));
    QStringList titles;
    for (const auto& section : t.sections) {
        if (section.title.isEmpty()) continue;
        titles << section.title;
        if (titles.size() == 3) break;
    }
    if (!titles.isEmpty()) out += separator + titles.join(separator);
    return out;
}

std::optional<QString> ownerLine(const NoteTemplate& t) {
    if (t.visibility != NoteTemplate::Visibility::organization || t.isMine || !t.ownerName) return std::nullopt;
    return core::AppStrings::templatesBy(*t.ownerName);
}

TemplatePrimaryAction primaryAction(const NoteTemplate& t) {
    return t.canEdit.available ? TemplatePrimaryAction::edit : TemplatePrimaryAction::duplicate;
}

QString primaryActionTitle(const NoteTemplate& t) {
    return core::strings::appText(primaryAction(t) == TemplatePrimaryAction::edit ? "mac.templates.action.edit"
                                                                          : "mac.templates.action.duplicate");
}

std::vector<TemplateMenuItem> menuItems(const NoteTemplate& t) {
    std::vector<TemplateMenuItem> out;
    if (t.canEdit.available) out.push_back(TemplateMenuItem::edit);
    out.push_back(TemplateMenuItem::duplicate);
    if (t.canDelete.available) {
        out.push_back(TemplateMenuItem::divider);
        out.push_back(TemplateMenuItem::remove);
    }
    return out;
}

QString previewSummary(const NoteTemplate& t) {
    if (t.description && !t.description->isEmpty()) return *t.description;
    return core::AppStrings::templatesPreviewSectionsCount(static_cast<qint64>(t.sections.size()));
}

QString sectionsHeading(int count, const QLocale& locale) {
    return core::strings::appText("mac.templates.editor.sections") + QStringLiteral(" (") + locale.toString(qint64(count)) +
           QLatin1Char(')');
}

bool showsInstructions(const NoteTemplate& t) { return t.instructions && !api::trimmedText(*t.instructions).isEmpty(); }

QString lastCharacter(const QString& text) {
    if (text.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype end = finder.position();
    const qsizetype start = finder.toPreviousBoundary();
    if (start < 0) return text;
    return text.mid(start, end - start);
}

}  // namespace velto::notes::templates
