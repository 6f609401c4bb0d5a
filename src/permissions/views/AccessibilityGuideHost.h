#pragma once
// The floating accessibility guide's window, following an AccessibilityGuide: at each showing it
// builds the panel anew from AccessibilityGuidePanel.qml (one window at a time), places it at the
// horizontal centre of the primary screen's available area, 24 px above its bottom (X11; under
// Wayland the compositor places it), keeps it on every virtual desktop, shows it and gives it the
// keyboard so Escape and the close button work at once. The guide ordered out hides it.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QtQml/qqmlregistration.h>

namespace velto::permissions {
class AccessibilityGuide;
}  // namespace velto::permissions

namespace velto::permissions::views {

class AccessibilityGuideHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AccessibilityGuide to follow.
    Q_PROPERTY(QObject* guide READ guideObject WRITE setGuideObject NOTIFY guideChanged)
    // The panel shown now; null while none is.
    Q_PROPERTY(QQuickWindow* window READ window NOTIFY windowChanged)

public:
    static constexpr int kBottomMargin = 24;

    explicit AccessibilityGuideHost(QObject* parent = nullptr);
    ~AccessibilityGuideHost() override;

    [[nodiscard]] AccessibilityGuide* guide() const { return guide_; }
    void setGuide(AccessibilityGuide* guide);
    [[nodiscard]] QQuickWindow* window() const { return window_; }
    // The engine that builds the panel when the host was not made by QML.
    void setEngine(QQmlEngine* engine) { engine_ = engine; }

    // Where a panel of that size goes in an available area.
    static QPoint placement(const QRect& available, const QSize& panel);
    // The application's name and desktop file as the panel shows them.
    static QString appName();
    static QUrl desktopFileUrl();

signals:
    void guideChanged();
    void windowChanged();

private:
    [[nodiscard]] QObject* guideObject() const;
    void setGuideObject(QObject* guide);
    void present();
    void place();
    void takeDown();
    void hide();

    QPointer<AccessibilityGuide> guide_;
    QPointer<QQmlEngine> engine_;
    QPointer<QQuickWindow> window_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace velto::permissions::views
