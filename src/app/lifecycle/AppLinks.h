#pragma once
// Links opened with the application, read from their text as given (a parsed QUrl lower-cases
// the scheme and the host, and those must be compared exactly). Settings links are
// "<scheme>://settings/<category>[/<anchor>]" with the link words of the settings categories and
// anchors; "calendar" stands for "connections", and a known anchor decides its own category.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace velto::app::lifecycle {

struct AppLink {
    QString text;
    QString scheme;  // as written; empty when the text has none
    bool hasHost = false;
    QString host;    // as written, percent-encoded form; empty when none
    QString path;    // as written
    QUrl url;        // the tolerant parse, for the handlers that take a URL

    static AppLink parse(const QString& text);
    // The path's components, percent-decoded, without empty ones.
    [[nodiscard]] QStringList pathComponents() const;
};

// A settings page by its link word, with an optional anchor word on it.
struct SettingsLink {
    QString category;
    std::optional<QString> anchor;
    bool operator==(const SettingsLink&) const = default;
};

// The owning category's word of an anchor word; none for a word that names no anchor.
std::optional<QString> settingsAnchorCategory(const QString& anchor);
[[nodiscard]] bool isSettingsCategory(const QString& word);

// The destination of a settings link of the application's own scheme; none for any other link.
std::optional<SettingsLink> settingsDestination(const AppLink& link, const QString& scheme);

// Where a link goes, in this order: a settings page; the waiting browser sign-in (exactly the
// application's scheme and the host "auth"); else the integrations model.
enum class LinkRoute { settings, signIn, integrations };
LinkRoute routeOf(const AppLink& link, const QString& scheme);

}  // namespace velto::app::lifecycle
