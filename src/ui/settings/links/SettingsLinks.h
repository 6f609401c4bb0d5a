#pragma once
// Settings links, "<scheme>://settings/<category>[/<anchor>]".
//
// A link may come from any program of the user, so it is read strictly: the scheme must be the
// application's own and the host exactly "settings" (both as written, not case-folded), every word
// is compared exactly, "calendar" stands for "connections", a known anchor decides its own
// category, and whatever follows the anchor is ignored. A link only ever chooses a page and a
// focus.
#include "ui/settings/links/SettingsAnchor.h"

#include <QUrl>

namespace velto::ui::settings::links {

// The parts of a link as written (a parsed QUrl lower-cases the scheme and the host).
struct LinkParts {
    QString scheme;
    bool hasHost = false;
    QString host;  // the percent-encoded form
    // The path's components, percent-decoded; empty ones and "/" are dropped by the parser.
    QStringList pathComponents;
};

// The destination of a settings link; none for any other link.
std::optional<SettingsDestination> settingsDestination(const LinkParts& link, const QString& ownScheme);
// The same for a URL; its scheme and host compare as QUrl gives them.
std::optional<SettingsDestination> settingsDestination(const QUrl& url, const QString& ownScheme);

}  // namespace velto::ui::settings::links
