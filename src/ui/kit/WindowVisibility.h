#pragma once
// Whether the window that hosts an item can be seen. A window counts as seen while it is shown,
// not minimised and exposed; a window on another virtual desktop or unmapped is not exposed. An
// X11 desktop without a compositor does not tell a merely covered window apart, so such a window
// counts as seen.
//
// WindowVisibilityWatch follows one item's window: one registration with that window at a time,
// a report on entering a window, one on every change of the window's state or exposure, and false
// once on leaving it. Reports run on the main thread in the order of the changes, each with the
// value of its moment; a report still queued when the watch goes is dropped.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace velto::ui::kit {

class WindowVisibilityWatch : public QObject {
    Q_OBJECT

public:
    explicit WindowVisibilityWatch(QObject* parent = nullptr);
    ~WindowVisibilityWatch() override;

    // The item's window changed (from QQuickItem::itemChange with ItemSceneChange).
    void setWindow(QQuickWindow* window);
    QQuickWindow* window() const { return window_; }

    static bool canBeSeen(const QWindow* window);
    // Registrations that exist now, over every watch of the process.
    static int registrations();

signals:
    void reported(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void unregister();
    void report();

    QPointer<QQuickWindow> window_;
    QList<QMetaObject::Connection> connections_;
    bool registered_ = false;
};

// The QML view: place it in the background of a view that animates and store `windowVisible`, or
// handle `reported`.
class VeltoWindowVisibility : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The last reported value; true until the first report.
    Q_PROPERTY(bool windowVisible READ windowVisible NOTIFY windowVisibleChanged)
    Q_PROPERTY(QQuickWindow* observedWindow READ observedWindow NOTIFY observedWindowChanged)

public:
    explicit VeltoWindowVisibility(QQuickItem* parent = nullptr);
    bool windowVisible() const { return windowVisible_; }
    QQuickWindow* observedWindow() const { return watch_.window(); }
    Q_INVOKABLE int registrations() const { return WindowVisibilityWatch::registrations(); }

signals:
    void reported(bool visible);
    void windowVisibleChanged();
    void observedWindowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    WindowVisibilityWatch watch_;
    bool windowVisible_ = true;
};

}  // namespace velto::ui::kit
