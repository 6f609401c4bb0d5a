#include "app/lifecycle/AppLinks.h"

#include <array>
#include <utility>

namespace velto::app {

namespace {
constexpr std::array<const char*, 9> kCategories = {"account",     "general", "meetings",  "notes", "templates",
                                                    "connections", "privacy", "workspace", "help"};

// Each anchor's word and the word of the category that owns it.
constexpr std::array<std::pair<const char*, const char*>, 26> kAnchors = {{
    {"startup", "general"},           {"appearance", "general"},      {"language", "general"},
    {"shortcuts", "general"},         {"transcription", "meetings"},  {"call-detection", "meetings"},
    {"live-panel", "general"},        {"summaries", "notes"},         {"templates", "templates"},
    {"live-assist", "notes"},         {"calendars", "connections"},   {"meeting-storage", "privacy"},
    {"what-leaves", "privacy"},       {"audio", "meetings"},          {"export", "help"},
    {"tools", "connections"},         {"account", "account"},         {"workspace", "workspace"},
    {"workspace-members", "workspace"}, {"ownership", "workspace"},   {"passkeys", "account"},
    {"session", "account"},           {"accounts", "account"},        {"delete-account", "account"},
    {"permissions", "privacy"},       {"about", "help"},
}};
}  // namespace

bool isSettingsCategory(const QString& word) {
    for (const char* category : kCategories)
        if (word == QLatin1String(category)) return true;
    return false;
}

std::optional<QString> settingsAnchorCategory(const QString& anchor) {
    for (const auto& [word, category] : kAnchors)
        if (anchor == QLatin1String(word)) return QString::fromLatin1(category);
    return std::nullopt;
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
    if (link.scheme.isEmpty() || link.scheme != scheme) return std::nullopt;
    if (!link.hasHost || link.host != QLatin1String("settings")) return std::nullopt;
    const QStringList components = link.pathComponents();
    if (components.isEmpty()) return std::nullopt;
    QString category = components.front();
    if (category == QLatin1String("calendar")) category = QStringLiteral("connections");
    if (!isSettingsCategory(category)) return std::nullopt;
    if (components.size() > 1)
        if (const auto owner = settingsAnchorCategory(components[1]))
            return SettingsLink{*owner, components[1]};
    return SettingsLink{category, std::nullopt};
}

LinkRoute routeOf(const AppLink& link, const QString& scheme) {
    if (settingsDestination(link, scheme)) return LinkRoute::settings;
    if (link.scheme == scheme && link.hasHost && link.host == QLatin1String("auth")) return LinkRoute::signIn;
    return LinkRoute::integrations;
}

}  // namespace velto::app
