#include "ui/settings/links/SettingsLinks.h"


namespace velto::ui::settings::links {

std::optional<SettingsDestination> settingsDestination(const LinkParts& link, const QString& ownScheme) {
    if (link.scheme.isEmpty() || link.scheme != ownScheme) return std::nullopt;
    if (!link.hasHost || link.host != QLatin1String("settings")) return std::nullopt;
    QStringList words;
    for (const QString& component : link.pathComponents)
        if (!component.isEmpty() && component != QLatin1String("/")) words << component;
    if (words.isEmpty()) return std::nullopt;
    const QString first = words.front() == QLatin1String("calendar") ? QStringLiteral("connections") : words.front();
    const auto category = SettingsCategories::fromRawValue(first);
    if (!category) return std::nullopt;
    if (words.size() > 1)
        if (const auto anchor = SettingsAnchors::fromRawValue(words[1])) return SettingsDestination::at(*anchor);
    return SettingsDestination::page(*category);
}

std::optional<SettingsDestination> settingsDestination(const QUrl& url, const QString& ownScheme) {
    LinkParts parts;
    parts.scheme = url.scheme();
    parts.host = url.host(QUrl::FullyEncoded);
    parts.hasHost = !parts.host.isEmpty();
    for (const QString& component : url.path(QUrl::FullyEncoded).split(QLatin1Char('/')))
        if (!component.isEmpty()) parts.pathComponents << QUrl::fromPercentEncoding(component.toUtf8());
    return settingsDestination(parts, ownScheme);
}

}  // namespace velto::ui::settings::links
