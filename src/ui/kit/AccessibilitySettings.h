#pragma once
// The desktop's motion and transparency settings as the kit's animated views read them. The
// desktop gives no common signal for either, so the application (or a test) sets them; views read
// VeltoAccessibilitySettings.reduceMotion and .reduceTransparency and follow their changes.

#include <QObject>
#include <QQmlEngine>

namespace velto::ui {

class VeltoAccessibilitySettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY reduceTransparencyChanged)

public:
    static VeltoAccessibilitySettings& shared();
    static VeltoAccessibilitySettings* create(QQmlEngine*, QJSEngine*);

    bool reduceMotion() const { return reduceMotion_; }
    bool reduceTransparency() const { return reduceTransparency_; }
    void setReduceMotion(bool on);
    void setReduceTransparency(bool on);

signals:
    void reduceMotionChanged();
    void reduceTransparencyChanged();

private:
    VeltoAccessibilitySettings() = default;
    bool reduceMotion_ = false;
    bool reduceTransparency_ = false;
};

}  // namespace velto::ui
