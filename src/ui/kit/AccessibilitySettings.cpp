#include "ui/kit/AccessibilitySettings.h"

#include "platform/desktop/DesktopSettings.h"

#include <QCoreApplication>

namespace velto::ui::kit {

AccessibilitySettings::AccessibilitySettings() {
    if (!QCoreApplication::instance()) return;
    auto& desktop = platform::desktop::DesktopSettings::shared();
    desktopReducedMotion_ = desktop.reducedMotion();
    connect(&desktop, &platform::desktop::DesktopSettings::settingChanged, this,
            [this, &desktop] { setDesktopReducedMotion(desktop.reducedMotion()); });
}

AccessibilitySettings& AccessibilitySettings::shared() {
    static AccessibilitySettings* settings = new AccessibilitySettings;
    return *settings;
}

AccessibilitySettings* AccessibilitySettings::create(QQmlEngine*, QJSEngine*) {
    AccessibilitySettings* settings = &shared();
    QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
    return settings;
}

void AccessibilitySettings::setReduceMotion(bool on) {
    const bool motion = reduceMotion(), transparency = reduceTransparency();
    motionOverride_ = on;
    update(motion, transparency);
}

void AccessibilitySettings::setReduceTransparency(bool on) {
    const bool motion = reduceMotion(), transparency = reduceTransparency();
    transparencyOverride_ = on;
    update(motion, transparency);
}

void AccessibilitySettings::setIncreasedContrast(bool on) {
    if (on == increasedContrast_) return;
    increasedContrast_ = on;
    emit increasedContrastChanged();
}

void AccessibilitySettings::followDesktop() {
    const bool motion = reduceMotion(), transparency = reduceTransparency();
    motionOverride_.reset();
    transparencyOverride_.reset();
    update(motion, transparency);
}

void AccessibilitySettings::setDesktopReducedMotion(bool on) {
    const bool motion = reduceMotion(), transparency = reduceTransparency();
    desktopReducedMotion_ = on;
    update(motion, transparency);
}

void AccessibilitySettings::update(bool motionBefore, bool transparencyBefore) {
    if (reduceMotion() != motionBefore) emit reduceMotionChanged();
    if (reduceTransparency() != transparencyBefore) emit reduceTransparencyChanged();
}

}  // namespace velto::ui::kit
