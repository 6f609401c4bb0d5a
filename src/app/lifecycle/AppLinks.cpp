#include "app/lifecycle/AppLinks.h"

#include "ui/settings/links/SettingsLinks.h"

namespace velto::app::lifecycle {

bool isSettingsCategory(const QString& word) { return ui::settings::links::SettingsCategories::fromRawValue(word).has_value(); }

std::optional<QString> settingsAnchorCategory(const QString& anchor) {
    const auto found = ui::settings::links::SettingsAnchors::fromRawValue(anchor);
    if (!found) return std::nullopt;
    return ui::settings::links::SettingsCategories::rawValue(ui::settings::links::SettingsAnchors::category(*found));
}

AppLink AppLink::parse(const QString& text) {
    AppLink link;
    link.text = text;
    link.url = QUrl(text);
    // scheme ":" [ "//" authority ] path [ "?" query ] [ "#" fragment ]
    qsizetype at = 0;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    auto schemeChar = [](QChar c, bool first) {
        if (c.unicode() > 127) return false;
        if (c.isLetter()) return true;
        return !first && (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'));
    };
    bool validScheme = colon > 0;
    for (qsizetype i = 0; validScheme && i < colon; ++i) validScheme = schemeChar(text[i], i == 0);
    if (validScheme) {
        link.scheme = text.left(colon);
        at = colon + 1;
    }
    const qsizetype stop = [&] {
        qsizetype end = text.size();
        for (QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype found = text.indexOf(mark, at);
            if (found >= 0 && found < end) end = found;
        }
        return end;
    }();
    if (text.mid(at, 2) == QLatin1String("//") && at + 2 <= stop) {
        at += 2;
        qsizetype authorityEnd = text.indexOf(QLatin1Char('/'), at);
        if (authorityEnd < 0 || authorityEnd > stop) authorityEnd = stop;
        QString authority = text.mid(at, authorityEnd - at);
        if (const qsizetype user = authority.lastIndexOf(QLatin1Char('@')); user >= 0) authority = authority.mid(user + 1);
        if (!authority.startsWith(QLatin1Char('['))) {
            if (const qsizetype port = authority.indexOf(QLatin1Char(':')); port >= 0) authority.truncate(port);
        }
        link.hasHost = !authority.isEmpty();
        link.host = authority;
        at = authorityEnd;
    }
    link.path = text.mid(at, stop - at);
    return link;
}

QStringList AppLink::pathComponents() const {
    QStringList components;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (!part.isEmpty()) components.push_back(QUrl::fromPercentEncoding(part.toUtf8()));
    return components;
}

std::optional<SettingsLink> settingsDestination(const AppLink& link, const QString& scheme) {
    const auto destination =
        ui::settings::links::settingsDestination(ui::settings::links::LinkParts{link.scheme, link.hasHost, link.host, link.pathComponents()}, scheme);
    if (!destination || !destination->category) return std::nullopt;
    SettingsLink words{ui::settings::links::SettingsCategories::rawValue(*destination->category), std::nullopt};
    if (destination->anchor) words.anchor = ui::settings::links::SettingsAnchors::rawValue(*destination->anchor);
    return words;
}

LinkRoute routeOf(const AppLink& link, const QString& scheme) {
    if (settingsDestination(link, scheme)) return LinkRoute::settings;
    if (link.scheme == scheme && link.hasHost && link.host == QLatin1String("auth")) return LinkRoute::signIn;
    return LinkRoute::integrations;
}

}  // namespace velto::app::lifecycle
