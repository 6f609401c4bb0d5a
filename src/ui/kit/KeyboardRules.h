#pragma once
// What the keyboard does in every window of the application, installed once for the process (the
// kit's theme installs it as the first view is made):
//
// - Return and Enter press the focused button (a push button, a menu or drop-down button) when no
//   item took the key: Qt 6.4's buttons take only Space. The button gets a Space press and
//   release, so that it does what Space does (a click, or the toggle of a checkable button).
// - Escape goes to the focused item and those that hold it first: the innermost surface (a card,
//   a field, an open list) takes it. Only an Escape that none of them took reaches a VeltoPageEscape
//   of the window (the page's way back), the one made last among those enabled and shown:
//
//       VeltoPageEscape { enabled: page.active; onActivated: router.goBack() }
//
//   (A Shortcut for Escape would come before every item, and send the page back from under a
//   card that is open over it.)
// - A page that comes (VeltoFocus.enterPage: a screen of the window, a section's page, a page
//   pushed or uncovered) takes the focus on its first heading that is a stop of the Tab order,
//   else on its first control, once it is laid out and no popup shows over it (a popup that closes gives the
//   focus back to where it came from, which the new page replaces). A page whose items took the
//   focus themselves keeps it.
// - Focus that is lost (the focused item hidden or gone: a card closed, a voice note discarded)
//   goes to the page the window entered last, as if it came again.
// - A control that takes the focus from the keyboard is scrolled fully into its list's (its
//   Flickable's) sight, above what floats over the list (VeltoKeys.coversContent: the Ask pill).

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWindow>

#include <vector>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace velto::ui::kit {

// An Escape of the window that no item took; see above. An item without a size of its own.
class VeltoPageEscape : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VeltoPageEscape(QQuickItem* parent = nullptr);
    ~VeltoPageEscape() override;

    // The one of the window that takes an Escape no item took, or none.
    static VeltoPageEscape* takerIn(const QQuickWindow* window);

signals:
    void activated();
};

// The pages' side of the rules, for the views: VeltoFocus.enterPage(page).
class VeltoFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The person's last press was of the pointer (a mouse button or a touch), not of a key: a
    // control that a page gave the focus to draws no ring then, as the person did not move it.
    Q_PROPERTY(bool pointerLed READ pointerLed NOTIFY pointerLedChanged)

public:
    static VeltoFocus* create(QQmlEngine*, QJSEngine*);
    // The page comes: it takes the focus as above.
    Q_INVOKABLE void enterPage(QQuickItem* page);
    // The item that takes the page's focus now: its first heading that is a stop of the Tab
    // order, else its first control; none while it has neither.
    Q_INVOKABLE static QQuickItem* firstStop(QQuickItem* page);
    // The item's first control in the Tab order, or none.
    Q_INVOKABLE static QQuickItem* firstControl(QQuickItem* item);
    static bool pointerLed();

signals:
    void pointerLedChanged();

private:
    VeltoFocus() = default;
};

class KeyboardRules : public QObject {
    Q_OBJECT

public:
    // Installs the rules on the application; again does nothing.
    static void install();
    // Whether Return presses the item: an enabled, visible button that takes the focus.
    static bool isPressableButton(QQuickItem* item);
    // The page comes (see VeltoFocus).
    static void enterPage(QQuickItem* page);
    // A popup of the window begins to close. A page entered while it showed takes the focus from it
    // at once, on the page itself (which is silent on the accessibility bus) until its heading or
    // control can take it: the popup then gives the focus back to the page, not to the control it
    // came from, which a screen reader would read out before the page.
    static void popupCloses(QQuickWindow* window);
    // The item floats over the lists under it (or no longer does).
    static void setCovering(QQuickItem* item, bool covers);
    // The item is a modal surface of its window (VeltoKeys.tabStaysInside): while it shows and
    // holds the focus, a page that comes or whose focus was lost behind it leaves the focus there.
    static void setModal(QQuickItem* item, bool modal);
    // Scrolls the item's Flickable so that the item shows whole, above what covers the list.
    static void reveal(QQuickItem* item);
    // Whether the last press was of the pointer (VeltoFocus.pointerLed).
    static bool pointerLed();

signals:
    void pointerLedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardRules();
    // Sends the key to the window's items; whether one of them took it.
    bool deliverToItems(QQuickWindow* window, QKeyEvent* key);
    bool deliverReturn(QQuickWindow* window, QKeyEvent* key);

    // The page each window entered last, and the page waiting to take the focus.
    struct Arrival {
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> page;
        int tries = 0;
        bool pending = false;
        // The control the rule gave the focus to while the page had no heading yet: a heading
        // that comes after (a page still loading its parts) takes it from there.
        QPointer<QQuickItem> given;
        // Entered while a popup showed over it (a search result opened from the search sheet).
        bool underPopup = false;
    };
    Arrival& arrivalOf(QQuickWindow* window);
    void watch(QQuickWindow* window);
    void settle(QQuickWindow* window);
    void focusLost(QQuickWindow* window);
    void watchReveals(QQuickWindow* window);

    std::vector<Arrival> arrivals_;
    std::vector<QPointer<QQuickWindow>> revealing_;
    // A Tab or Shift+Tab is moving the focus.
    bool tabbing_ = false;
    bool delivering_ = false;
    bool pointerLed_ = false;
};

}  // namespace velto::ui::kit
