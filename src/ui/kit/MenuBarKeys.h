#pragma once
// The keys that reach a window's menu bar, as a desktop's menu bars are reached: F10, or Alt pressed
// and released alone (a key or a click between them makes it a chord or nothing). Both open the
// bar's first menu, and close the menus again while one is open.
//
//     VeltoMenuBarKeys { onRequested: menus.toggle() }
//
// The item watches the keys of its window before any item sees them; F10 is taken, Alt is left to
// the window (Alt+letter shortcuts keep working).

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

class QEvent;
class QQuickWindow;

namespace velto::ui::kit {

// The rule alone: fed the window's key and mouse events in order, it says which ones ask for
// the menu bar.
class MenuBarKeyRule {
public:
    enum class Event { keyPress, keyRelease, mousePress };
    // True when this event asks for the menu bar.
    bool feed(Event event, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

private:
    bool altAlone_ = false;
};

class VeltoMenuBarKeys : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VeltoMenuBarKeys(QQuickItem* parent = nullptr);
    ~VeltoMenuBarKeys() override;

signals:
    void requested();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);

    QPointer<QQuickWindow> window_;
    MenuBarKeyRule rule_;
};

}  // namespace velto::ui::kit
