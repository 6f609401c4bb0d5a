#pragma once
// How an integration stands for the settings pages (whether it can be used, and how its accounts
// are), the chip that shows it, the group title and tile icon of a category, and which
// integrations carry a brand mark of their own.
#include "integrations/IntegrationCatalog.h"

#include <QString>

namespace velto::integrations::views {

struct Standing {
    enum class Kind { unavailable, connected, reconnect, off, notConnected };
    Kind kind = Kind::notConnected;
    int accounts = 0;  // connected: every connection, paused ones included
};

// Availability first (a present record decides), then no connections, then any connection
// needing a reconnect (before paused), then all paused; else connected with the count.
[[nodiscard]] Standing standing(const IntegrationInfo& integration);

// A capsule label: its text (already localized) and its look.
struct ChipLook {
    enum class Style { selected, warning, outlined, quiet };
    QString text;
    Style style = Style::quiet;
};
[[nodiscard]] ChipLook standingChip(const Standing& standing);
[[nodiscard]] QString chipStyleName(ChipLook::Style style);

// The localized group title of a category (exact match; anything else is "other").
[[nodiscard]] QString integrationGroupTitle(const QString& category);

namespace IntegrationTile {
// The kit icon name of a category's tile.
[[nodiscard]] QString categoryIcon(const QString& category);
}  // namespace IntegrationTile

namespace IntegrationBrand {
// True for the slugs whose brand mark the application carries.
[[nodiscard]] bool hasLogo(const QString& slug);
}  // namespace IntegrationBrand

}  // namespace velto::integrations::views
