#include "api/AppLanguage.h"

#include "core/Preferences.h"
#include "core/Strings.h"

#include <QDir>
#include <QLocale>

namespace velto::api::AppLanguage {

QString choose(const QStringList& preferred, const QStringList& shipped) {
    for (QString tag : preferred) {
        tag.replace(QLatin1Char('_'), QLatin1Char('-'));
        for (const QString& language : shipped)
            if (language.compare(tag, Qt::CaseInsensitive) == 0) return language;
        const QString base = tag.section(QLatin1Char('-'), 0, 0);
        for (const QString& language : shipped)
            if (language.compare(base, Qt::CaseInsensitive) == 0) return language;
    }
    return QStringLiteral("en");
}

QStringList shipped() {
    (void)strings::has("core.api.error.offline");  // loads the embedded catalog
    QStringList languages = QDir(QStringLiteral(":/strings")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (languages.isEmpty()) languages << QStringLiteral("en");
    return languages;
}

QStringList preferred(const Preferences& defaults, const QStringList& system) {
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
    static const QString language = choose(preferred(Preferences::shared(), QLocale::system().uiLanguages()), shipped());
    return language;
}

}  // namespace velto::api::AppLanguage
