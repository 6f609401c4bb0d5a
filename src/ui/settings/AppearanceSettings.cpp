#include "ui/settings/AppearanceSettings.h"

#include "core/Preferences.h"
#include "ui/kit/Theme.h"

namespace velto::ui::settings {

void applyStoredAppearance() { ui::kit::VeltoTheme::shared().setAppearance(AppAppearance::stored().storedText()); }

AppearanceSettingsModel::AppearanceSettingsModel(QObject* parent)
    : AppearanceSettingsModel(core::Preferences::shared(), &applyStoredAppearance, parent) {}

AppearanceSettingsModel::AppearanceSettingsModel(core::Preferences& preferences, std::function<void()> apply, QObject* parent)
    : QObject(parent), preferences_(&preferences), apply_(std::move(apply)), current_(AppAppearance::stored(preferences)) {
    connect(&preferences, &core::Preferences::changed, this, [this](const QString& key) {
        if (key == QLatin1String(AppAppearance::preferenceKey)) follow();
    });
}

QVariantList AppearanceSettingsModel::options() const {
    QVariantList out;
    for (AppAppearance::Case c : AppAppearance::allCases) {
        const AppAppearance option(c);
        out << QVariantMap{{QStringLiteral("value"), option.storedText()}, {QStringLiteral("title"), option.title()}};
    }
    return out;
}

void AppearanceSettingsModel::choose(const QString& value) {
    const auto chosen = AppAppearance::fromStored(value);
    if (!chosen || !preferences_) return;
    preferences_->setValue(AppAppearance::preferenceKey, chosen->storedText().toStdString());
    // An equal text is not written again by the store, so nothing follows from it.
    follow();
}

void AppearanceSettingsModel::follow() {
    if (!preferences_) return;
    const AppAppearance now = AppAppearance::stored(*preferences_);
    if (now == current_) return;
    current_ = now;
    emit appearanceChanged();
    if (apply_) apply_();
}

}  // namespace velto::ui::settings
