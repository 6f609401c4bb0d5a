#include "api/AppLanguage.h"

#include "core/Preferences.h"
#include "core/Strings.h"

#include <QDir>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <unicode/uloc.h>

namespace velto::api::AppLanguage {

namespace {

QString trimmedOfBlanks(const QString& text) {
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// Case- and diacritic-insensitive form: marks of the canonical decomposition dropped, case folded.
QString folded(const QString& text) {
    QString out;
    for (char32_t c : text.normalized(QString::NormalizationForm_D).toUcs4()) {
        const auto category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out.toCaseFolded();
}

}  // namespace

std::optional<QString> match(const QString& tag, const QStringList& shipped) {
    const QString normalised = trimmedOfBlanks(tag).replace(u'_', u'-').toLower();
    if (normalised.isEmpty()) return std::nullopt;
    for (const QString& candidate : shipped)
        if (candidate.toLower() == normalised) return candidate;
    const QStringList parts = normalised.split(u'-', Qt::SkipEmptyParts);
    QString base = parts.isEmpty() ? QString() : parts.front();
    if (base == u"no" || base == u"nn") base = QStringLiteral("nb");
    for (const QString& candidate : shipped)
        if (candidate.toLower() == base) return candidate;
    return std::nullopt;
}

QString resolve(const std::optional<QString>& preferred, const QStringList& candidates, const QStringList& shipped) {
    if (preferred)
        if (auto found = match(*preferred, shipped)) return *found;
    for (const QString& tag : candidates)
        if (auto found = match(tag, shipped)) return *found;
    return QString::fromLatin1(fallback);
}

QString displayName(const QString& tag) {
    if (tag.isEmpty()) return tag;
    const QByteArray id = tag.toUtf8();
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayName(id.constData(), id.constData(), buffer, 256, &status);
    QString name = U_SUCCESS(status) && length > 0 && length <= 256
                       ? QString(reinterpret_cast<const QChar*>(buffer), length)
                       : tag;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype firstEnd = graphemes.toNextBoundary();
    if (firstEnd <= 0) return name;
    return QLocale(tag).toUpper(name.left(firstEnd)) + name.mid(firstEnd);
}

bool displayOrder(const QString& first, const QString& second) {
    return folded(displayName(first)) < folded(displayName(second));
}

QStringList sorted(QStringList tags) {
    // Names are computed once per tag, not once per comparison.
    std::vector<std::pair<QString, QString>> keyed;
    for (const QString& tag : tags) keyed.emplace_back(folded(displayName(tag)), tag);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (auto& [key, tag] : keyed) out << tag;
    return out;
}

QStringList shippedLanguages(const QStringList& localizations) {
    QStringList languages;
    for (const QString& tag : localizations)
        if (tag != u"Base") languages << tag;
    if (languages.isEmpty()) return {QString::fromLatin1(fallback)};
    return sorted(languages);
}

QStringList shipped() {
    static const QStringList languages = [] {
        (void)core::strings::has("core.api.error.offline");  // loads the embedded catalog
        return shippedLanguages(QDir(QStringLiteral(":/strings")).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    }();
    return languages;
}

QStringList preferred(const core::Preferences& defaults, const QStringList& system) {
    QStringList languages;
    if (auto override = defaults.stringListValue("AppleLanguages")) {
        for (const auto& tag : *override) {
            if (!tag.empty()) languages << QString::fromStdString(tag);
        }
    }
    languages << system;
    return languages;
}

QString current() {
    static const QString language =
        resolve(std::nullopt, preferred(core::Preferences::shared(), QLocale::system().uiLanguages()), shipped());
    return language;
}

}  // namespace velto::api::AppLanguage
