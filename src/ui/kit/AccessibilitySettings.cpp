#include "ui/kit/AccessibilitySettings.h"

namespace velto::ui {

VeltoAccessibilitySettings& VeltoAccessibilitySettings::shared() {
    static auto* settings = new VeltoAccessibilitySettings;
    return *settings;
}

VeltoAccessibilitySettings* VeltoAccessibilitySettings::create(QQmlEngine*, QJSEngine*) {
    auto* s = &shared();
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void VeltoAccessibilitySettings::setReduceMotion(bool on) {
    if (on == reduceMotion_) return;
    reduceMotion_ = on;
    emit reduceMotionChanged();
}

void VeltoAccessibilitySettings::setReduceTransparency(bool on) {
    if (on == reduceTransparency_) return;
    reduceTransparency_ = on;
    emit reduceTransparencyChanged();
}

}  // namespace velto::ui
