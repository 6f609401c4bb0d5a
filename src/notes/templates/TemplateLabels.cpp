#include "notes/templates/TemplateLabels.h"

#include "core/Strings.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace velto::notes::templates {

NoteTemplateColor drawnColor(QStringView name) {
    return api::noteTemplateColorFromText(name).value_or(NoteTemplateColor::gray);
}

QString tintToken(NoteTemplateColor color) {
    switch (color) {
    case NoteTemplateColor::gray: return QStringLiteral("inkSecondary");
    case NoteTemplateColor::blue: return QStringLiteral("accentInk");
    case NoteTemplateColor::teal: return QStringLiteral("teal");
    case NoteTemplateColor::green: return QStringLiteral("successInk");
    case NoteTemplateColor::amber: return QStringLiteral("warningInk");
    case NoteTemplateColor::red: return QStringLiteral("dangerInk");
    case NoteTemplateColor::pink: return QStringLiteral("pink");
    case NoteTemplateColor::violet: return QStringLiteral("violet");
    }
    return QStringLiteral("inkSecondary");
}

QString fillToken(NoteTemplateColor color) {
    switch (color) {
    case NoteTemplateColor::gray: return QStringLiteral("surfaceSunken");
    case NoteTemplateColor::blue: return QStringLiteral("accentSoft");
    case NoteTemplateColor::teal: return QStringLiteral("tealSoft");
    case NoteTemplateColor::green: return QStringLiteral("successSoft");
    case NoteTemplateColor::amber: return QStringLiteral("warningSoft");
    case NoteTemplateColor::red: return QStringLiteral("dangerSoft");
    case NoteTemplateColor::pink: return QStringLiteral("pinkSoft");
    case NoteTemplateColor::violet: return QStringLiteral("violetSoft");
    }
    return QStringLiteral("surfaceSunken");
}

QString colorTitle(NoteTemplateColor color) {
    return core::strings::appText(("mac.templates.color." + api::rawText(color)).toStdString());
}

QString capitalizedWords(const QString& text) {
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return text;
    unicode.toTitle(words.get(), icu::Locale::getRoot());
    return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

std::optional<QString> groupTitle(const NoteTemplateGroup& group) {
    using Case = NoteTemplateGroup::Case;
    switch (group.kind) {
    case Case::general: return std::nullopt;
    case Case::mine: return core::strings::appText("mac.templates.group.mine");
    case Case::shared: return core::strings::appText("mac.templates.group.shared");
    case Case::category: break;
    }
    if (group.category.isEmpty()) return std::nullopt;
    static const char* const known[] = {"commercial", "leadership", "product", "recruiting", "team", "vc"};
    for (const char* name : known)
        if (group.category == QLatin1String(name)) return core::strings::appText(std::string("mac.templates.category.") + name);
    return capitalizedWords(group.category);
}

QString rawText(TemplateLibraryScope scope) {
    switch (scope) {
    case TemplateLibraryScope::all: return QStringLiteral("all");
    case TemplateLibraryScope::mine: return QStringLiteral("mine");
    case TemplateLibraryScope::shared: return QStringLiteral("shared");
    }
    return QStringLiteral("all");
}

std::optional<TemplateLibraryScope> templateLibraryScopeFromText(QStringView text) {
    for (TemplateLibraryScope scope : allTemplateLibraryScopes)
        if (text == rawText(scope)) return scope;
    return std::nullopt;
}

QString scopeTitle(TemplateLibraryScope scope) {
    switch (scope) {
    case TemplateLibraryScope::all: return core::strings::appText("mac.templates.scope.all");
    case TemplateLibraryScope::mine: return core::strings::appText("mac.templates.group.mine");
    case TemplateLibraryScope::shared: return core::strings::appText("mac.templates.badge.shared");
    }
    return {};
}

QString TemplateEditorTarget::identity() const { return editing ? editing->id : QStringLiteral("new"); }

}  // namespace velto::notes::templates
