#include "ui/settings/AppAppearance.h"

#include "core/Preferences.h"
#include "core/Strings.h"

namespace velto::ui::settings {

std::optional<AppAppearance> AppAppearance::fromStored(QStringView text) {
    for (Case c : allCases)
        if (text == AppAppearance(c).storedText()) return AppAppearance(c);
    return std::nullopt;
}

AppAppearance AppAppearance::stored() { return stored(core::Preferences::shared()); }

AppAppearance AppAppearance::stored(const core::Preferences& preferences) {
    const auto value = preferences.stringValue(preferenceKey);
    if (!value) return system;
    return fromStored(QString::fromStdString(*value)).value_or(system);
}

QString AppAppearance::storedText() const {
    switch (value_) {
    case light: return QStringLiteral("light");
    case dark: return QStringLiteral("dark");
    case system: break;
    }
    return QStringLiteral("system");
}

const char* AppAppearance::titleKey() const {
    switch (value_) {
    case light: return "mac.settings.appearance.light";
    case dark: return "mac.settings.appearance.dark";
    case system: break;
    }
    return "mac.settings.appearance.system";
}

QString AppAppearance::title() const { return core::strings::text(titleKey()); }

}  // namespace velto::ui::settings
