#pragma once
// The desktop's accessibility wishes that views follow: reduce motion (no hover, navigation or
// press animations, animated marks stand still) and reduce transparency. Qt has no API for
// either: reduce motion comes from the desktop portal where the desktop sets it, reduce
// transparency has no portal setting. Both are off by default; tests and the settings set them.
// Increased contrast (views draw their outlines stronger) likewise: off unless set.

#include <QObject>
#include <QQmlEngine>
#include <optional>

namespace velto::ui::kit {

class AccessibilitySettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY reduceTransparencyChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast WRITE setIncreasedContrast NOTIFY increasedContrastChanged)

public:
    // The process-wide settings; QML's singleton is this object.
    static AccessibilitySettings& shared();
    static AccessibilitySettings* create(QQmlEngine*, QJSEngine*);

    bool reduceMotion() const { return motionOverride_.value_or(desktopReducedMotion_); }
    bool reduceTransparency() const { return transparencyOverride_.value_or(false); }
    bool increasedContrast() const { return increasedContrast_; }
    void setIncreasedContrast(bool on);
    // Overrides what the desktop says until followDesktop().
    void setReduceMotion(bool on);
    void setReduceTransparency(bool on);
    Q_INVOKABLE void followDesktop();
    // What the desktop reported (the portal's reader calls it; tests may too).
    void setDesktopReducedMotion(bool on);

signals:
    void reduceMotionChanged();
    void reduceTransparencyChanged();
    void increasedContrastChanged();

private:
    AccessibilitySettings();
    void update(bool motionBefore, bool transparencyBefore);

    bool desktopReducedMotion_ = false;
    std::optional<bool> motionOverride_;
    std::optional<bool> transparencyOverride_;
    bool increasedContrast_ = false;
};

}  // namespace velto::ui::kit
