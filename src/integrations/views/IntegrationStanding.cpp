#include "integrations/views/IntegrationStanding.h"

#include "core/Strings.h"

#include <algorithm>
#include <array>

namespace velto::integrations::views {

Standing standing(const IntegrationInfo& integration) {
    if (!integration.isAvailable()) return {Standing::Kind::unavailable, 0};
    const auto& connections = integration.connections;
    if (connections.empty()) return {Standing::Kind::notConnected, 0};
    if (std::any_of(connections.begin(), connections.end(), [](const auto& c) { return c.needsReconnect(); }))
        return {Standing::Kind::reconnect, 0};
    if (std::all_of(connections.begin(), connections.end(), [](const auto& c) { return c.paused; }))
        return {Standing::Kind::off, 0};
    return {Standing::Kind::connected, static_cast<int>(connections.size())};
}

ChipLook standingChip(const Standing& standing) {
    using S = ChipLook::Style;
    switch (standing.kind) {
    case Standing::Kind::unavailable: return {core::strings::text("mac.settings.integrations.status.unavailable"), S::outlined};
    case Standing::Kind::connected:
        if (standing.accounts >= 2)
            return {core::strings::format("mac.settings.integrations.status.accounts", standing.accounts), S::selected};
        return {core::strings::text("mac.settings.integrations.connected"), S::selected};
    case Standing::Kind::reconnect: return {core::strings::text("mac.settings.integrations.reconnect"), S::warning};
    case Standing::Kind::off: return {core::strings::text("mac.settings.integrations.off"), S::outlined};
    case Standing::Kind::notConnected: return {core::strings::text("mac.settings.integrations.not_connected"), S::quiet};
    }
    return {};
}

QString chipStyleName(ChipLook::Style style) {
    switch (style) {
    case ChipLook::Style::selected: return QStringLiteral("selected");
    case ChipLook::Style::warning: return QStringLiteral("warning");
    case ChipLook::Style::outlined: return QStringLiteral("outlined");
    case ChipLook::Style::quiet: return QStringLiteral("quiet");
    }
    return {};
}

namespace {
struct CategoryRow {
    const char* category;
    const char* titleKey;
    const char* icon;
};
constexpr std::array<CategoryRow, 6> categories{{
    {"calendar", "mac.settings.integrations.group.calendar", "calendar"},
    {"docs", "mac.settings.integrations.group.docs", "doc.text"},
    {"messaging", "mac.settings.integrations.group.messaging", "chat-text"},
    {"email", "mac.settings.integrations.group.email", "envelope"},
    {"crm", "mac.settings.integrations.group.crm", "browsers"},
    {"automation", "mac.settings.integrations.group.automation", "arrows-clockwise"},
}};
constexpr CategoryRow otherRow{"", "mac.settings.integrations.group.other", "link"};

const CategoryRow& rowFor(const QString& category) {
    for (const auto& row : categories)
        if (category == QLatin1String(row.category)) return row;
    return otherRow;
}
}  // namespace

QString integrationGroupTitle(const QString& category) { return core::strings::text(rowFor(category).titleKey); }

QString IntegrationTile::categoryIcon(const QString& category) { return QString::fromLatin1(rowFor(category).icon); }

bool IntegrationBrand::hasLogo(const QString& slug) {
    static const std::array<const char*, 5> slugs{"google_calendar", "outlook_calendar", "google_drive", "notion", "slack"};
    return std::any_of(slugs.begin(), slugs.end(), [&](const char* s) { return slug == QLatin1String(s); });
}

}  // namespace velto::integrations::views
