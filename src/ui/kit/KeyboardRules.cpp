#include "ui/kit/KeyboardRules.h"

#include "ui/kit/Dropdown.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

#include <vector>

namespace velto::ui::kit {

namespace {

KeyboardRules* installed = nullptr;
// Every VeltoPageEscape, in the order they were made.
std::vector<VeltoPageEscape*>& escapes() {
    static std::vector<VeltoPageEscape*> all;
    return all;
}

bool isReturn(const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool within(const QQuickItem* container, const QQuickItem* item) {
    return container && item && (item == container || container->isAncestorOf(item));
}

// Drawn: shown, not transparent and of some size, up to the page.
bool drawn(const QQuickItem* item, const QQuickItem* page) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
    for (const QQuickItem* each = item; each; each = each->parentItem()) {
        if (each->opacity() <= 0) return false;
        if (each == page) break;
    }
    return true;
}

QAccessible::Role roleOf(QQuickItem* item) {
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

// A popup of the window shows (its overlay holds a shown item).
bool popupShows(const QQuickWindow* window) {
    for (const QQuickItem* child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            for (const QQuickItem* popup : child->childItems())
                if (popup->isVisible()) return true;
    return false;
}

// Lost inside the active window (a window that is not active has no focused item either).
bool focusIsLost(const QQuickWindow* window) {
    if (!window->isActive()) return false;
    QQuickItem* focus = window->activeFocusItem();
    if (!focus || focus == window->contentItem() || !focus->isVisible()) return true;
    // Left on a scope that held the control that went (a stack, a card), not on a control.
    // (A list or a view that moves by the arrow keys holds the focus itself.)
    return focus->isFocusScope() && !focus->activeFocusOnTab() && !focus->inherits("QQuickFlickable") &&
           roleOf(focus) != QAccessible::EditableText;
}

// Every item that floats over lists.
std::vector<QPointer<QQuickItem>>& covers() {
    static std::vector<QPointer<QQuickItem>> all;
    return all;
}

// Every modal surface.
std::vector<QPointer<QQuickItem>>& modals() {
    static std::vector<QPointer<QQuickItem>> all;
    return all;
}

// The focus of the window is inside a modal surface that shows.
bool focusInModal(const QQuickWindow* window) {
    const QQuickItem* focus = window->activeFocusItem();
    for (const auto& modal : modals())
        if (modal && modal->window() == window && modal->isVisible() && within(modal, focus)) return true;
    return false;
}

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

constexpr qreal kRevealMargin = 8;
constexpr int kArrivalTries = 60;
constexpr int kArrivalRetryMs = 32;
constexpr int kHeadingTries = 30;

bool isEscape(const QKeyEvent* key) {
    return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

VeltoPageEscape::VeltoPageEscape(QQuickItem* parent) : QQuickItem(parent) { escapes().push_back(this); }

VeltoPageEscape::~VeltoPageEscape() { std::erase(escapes(), this); }

VeltoPageEscape* VeltoPageEscape::takerIn(const QQuickWindow* window) {
    const auto& all = escapes();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->window() == window && (*it)->isEnabled() && (*it)->isVisible()) return *it;
    return nullptr;
}

VeltoFocus* VeltoFocus::create(QQmlEngine*, QJSEngine*) {
    KeyboardRules::install();
    auto* focus = new VeltoFocus();
    QQmlEngine::setObjectOwnership(focus, QQmlEngine::JavaScriptOwnership);
    if (installed) QObject::connect(installed, &KeyboardRules::pointerLedChanged, focus, &VeltoFocus::pointerLedChanged);
    return focus;
}

bool VeltoFocus::pointerLed() { return KeyboardRules::pointerLed(); }

void VeltoFocus::enterPage(QQuickItem* page) { KeyboardRules::enterPage(page); }

QQuickItem* VeltoFocus::firstStop(QQuickItem* page) {
    if (!page || !page->isVisible()) return nullptr;
    // Its first heading, in the order of the items (as they read).
    std::vector<QQuickItem*> stack{page};
    while (!stack.empty()) {
        QQuickItem* item = stack.back();
        stack.pop_back();
        if (!drawn(item, page)) continue;
        // (A heading that is no stop of the Tab order is passed over: the focus on it would be
        // read as the pane that holds it, and Tab would not come back to it.)
        if (item != page && item->activeFocusOnTab() && roleOf(item) == QAccessible::Heading && item->isEnabled()) return item;
        const auto children = item->childItems();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return firstControl(page);
}

QQuickItem* VeltoFocus::firstControl(QQuickItem* item) {
    if (!item || !item->isVisible()) return nullptr;
    QQuickItem* first = item->nextItemInFocusChain(true);
    return first && first != item && within(item, first) ? first : nullptr;
}

void KeyboardRules::install() {
    if (installed || !qGuiApp) return;
    installed = new KeyboardRules();
}

KeyboardRules::KeyboardRules() : QObject(qGuiApp) {
    qGuiApp->installEventFilter(this);
}

bool KeyboardRules::isPressableButton(QQuickItem* item) {
    if (!item || !item->inherits("QQuickAbstractButton") || !item->isEnabled() || !item->isVisible()) return false;
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    if (!accessible) return false;
    switch (accessible->role()) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

KeyboardRules::Arrival& KeyboardRules::arrivalOf(QQuickWindow* window) {
    std::erase_if(arrivals_, [](const Arrival& a) { return !a.window; });
    for (Arrival& each : arrivals_)
        if (each.window == window) return each;
    arrivals_.push_back({window, nullptr, 0, false, nullptr});
    watch(window);
    return arrivals_.back();
}

void KeyboardRules::watch(QQuickWindow* window) {
    connect(window, &QQuickWindow::activeFocusItemChanged, this, [this, window = QPointer<QQuickWindow>(window)] {
        // Looked at once what moved the focus is done (a popup that closes gives it back).
        QTimer::singleShot(0, this, [this, window] {
            if (window) focusLost(window);
        });
    });
}

void KeyboardRules::enterPage(QQuickItem* page) {
    install();
    if (!installed || !page || !page->window()) return;
    Arrival& arrival = installed->arrivalOf(page->window());
    if (arrival.page != page) arrival.given = nullptr;
    if (arrival.page != page || !arrival.pending) arrival.underPopup = popupShows(page->window());
    arrival.page = page;
    arrival.tries = 0;
    if (arrival.pending) return;
    arrival.pending = true;
    QTimer::singleShot(0, installed, [window = QPointer<QQuickWindow>(page->window())] {
        if (window && installed) installed->settle(window);
    });
}

void KeyboardRules::settle(QQuickWindow* window) {
    Arrival& arrival = arrivalOf(window);
    arrival.pending = false;
    QQuickItem* page = arrival.page;
    if (!page || !page->isVisible() || page->window() != window) return;
    // A control of the page that took the focus keeps it (a scope or a list left holding it does
    // not), and so does a modal surface over it.
    QQuickItem* focus = window->activeFocusItem();
    if (focusInModal(window)) return;
    const bool onGiven = focus && focus == arrival.given;
    // The focus moved on from the control given (a click or a key of the person's, inside the page
    // or outside it, such as the search field beside it): it stays where it went.
    if (arrival.given && !onGiven && !focusIsLost(window)) {
        arrival.given = nullptr;
        return;
    }
    // (A popup opened from the control given meanwhile gives the focus back to it as it closes.)
    if (arrival.given && popupShows(window)) return;
    if (within(page, focus) && focus != page && focus->activeFocusOnTab() && !onGiven) return;
    QQuickItem* stop = popupShows(window) ? nullptr : VeltoFocus::firstStop(page);
    if (stop) {
        const bool heading = roleOf(stop) == QAccessible::Heading;
        if (stop != focus) stop->forceActiveFocus(Qt::OtherFocusReason);
        arrival.given = heading ? nullptr : stop;
        // A page whose heading is still on its way (its parts load) is looked at a while longer.
        if (heading || ++arrival.tries >= kHeadingTries) return;
        arrival.pending = true;
        QTimer::singleShot(kArrivalRetryMs, this, [this, window = QPointer<QQuickWindow>(window)] {
            if (window) settle(window);
        });
        return;
    }
    // Still loading, or under a popup: looked at again.
    if (++arrival.tries >= kArrivalTries) return;
    arrival.pending = true;
    QTimer::singleShot(kArrivalRetryMs, this, [this, window = QPointer<QQuickWindow>(window)] {
        if (window) settle(window);
    });
}

void KeyboardRules::popupCloses(QQuickWindow* window) {
    if (!installed || !window) return;
    Arrival& arrival = installed->arrivalOf(window);
    QQuickItem* page = arrival.page;
    if (!arrival.underPopup || !arrival.pending || !page || !page->isVisible()) return;
    arrival.underPopup = false;
    if (!within(page, window->activeFocusItem())) page->forceActiveFocus(Qt::OtherFocusReason);
}

void KeyboardRules::focusLost(QQuickWindow* window) {
    Arrival& arrival = arrivalOf(window);
    if (arrival.pending || !arrival.page || !arrival.page->isVisible() || !focusIsLost(window) || popupShows(window) ||
        focusInModal(window))
        return;
    enterPage(arrival.page);
}

void KeyboardRules::watchReveals(QQuickWindow* window) {
    std::erase_if(revealing_, [](const QPointer<QQuickWindow>& each) { return !each; });
    for (const auto& each : revealing_)
        if (each == window) return;
    revealing_.emplace_back(window);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, [this, window = QPointer<QQuickWindow>(window)] {
        if (!tabbing_ || !window) return;
        // After the list's own scrolling to its current row.
        QTimer::singleShot(0, this, [item = QPointer<QQuickItem>(window->activeFocusItem())] {
            if (item && item->hasActiveFocus()) reveal(item);
        });
    });
}

void KeyboardRules::setCovering(QQuickItem* item, bool covering) {
    auto& all = covers();
    std::erase_if(all, [item](const QPointer<QQuickItem>& each) { return !each || each == item; });
    if (covering && item) all.emplace_back(item);
}

void KeyboardRules::setModal(QQuickItem* item, bool modal) {
    auto& all = modals();
    std::erase_if(all, [item](const QPointer<QQuickItem>& each) { return !each || each == item; });
    if (modal && item) all.emplace_back(item);
}

void KeyboardRules::reveal(QQuickItem* item) {
    if (!item || !item->window() || !item->isVisible()) return;
    QQuickItem* flick = item->parentItem();
    while (flick && !flick->inherits("QQuickFlickable")) flick = flick->parentItem();
    if (!flick) return;
    const QRectF shown = sceneRect(item);
    const QRectF view = sceneRect(flick);
    qreal bottom = view.bottom();
    for (const QPointer<QQuickItem>& cover : covers()) {
        if (!cover || cover->window() != item->window() || !cover->isVisible() || cover->opacity() <= 0 || within(cover, item)) continue;
        const QRectF over = sceneRect(cover);
        if (over.left() < shown.right() && over.right() > shown.left() && over.top() > view.top() && over.top() < view.bottom())
            bottom = std::min(bottom, over.top());
    }
    qreal delta = 0;
    if (shown.bottom() > bottom - kRevealMargin) delta = shown.bottom() - (bottom - kRevealMargin);
    // Taller than the room: its top shows first.
    if (shown.top() - delta < view.top() + kRevealMargin) delta = shown.top() - (view.top() + kRevealMargin);
    if (qFuzzyIsNull(delta)) return;
    const qreal y = flick->property("contentY").toReal();
    const qreal originY = flick->property("originY").toReal();
    const qreal lowest = originY - flick->property("topMargin").toReal();
    const qreal highest = originY + flick->property("contentHeight").toReal() + flick->property("bottomMargin").toReal() - flick->height();
    flick->setProperty("contentY", std::clamp(y + delta, lowest, std::max(lowest, highest)));
}

bool KeyboardRules::pointerLed() { return installed && installed->pointerLed_; }

bool KeyboardRules::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        const bool pointer = type != QEvent::KeyPress;
        if (pointer != pointerLed_) {
            pointerLed_ = pointer;
            emit pointerLedChanged();
        }
    }
    if (event->type() == QEvent::KeyPress && !delivering_) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (window && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // The control this key moves the focus to is scrolled into sight once it has it.
            watchReveals(window);
            tabbing_ = true;
            QTimer::singleShot(0, this, [this] { tabbing_ = false; });
            return false;
        }
    }
    if (event->type() != QEvent::KeyPress || delivering_) return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // (An open dropdown panel takes Escape before this: its registry closes the panel.)
    if (isEscape(key) && DropdownEscapeRegistry::shared().count() == 0 && VeltoPageEscape::takerIn(window)) {
        if (!deliverToItems(window, key))
            if (QPointer<VeltoPageEscape> taker = VeltoPageEscape::takerIn(window)) {
                key->setAccepted(true);
                emit taker->activated();
            }
        return true;
    }
    if (!isReturn(key) || !isPressableButton(window->activeFocusItem())) return false;
    return deliverReturn(window, key);
}

bool KeyboardRules::deliverToItems(QQuickWindow* window, QKeyEvent* key) {
    delivering_ = true;
    key->setAccepted(false);
    static_cast<QObject*>(window)->event(key);
    delivering_ = false;
    return key->isAccepted();
}

bool KeyboardRules::deliverReturn(QQuickWindow* window, QKeyEvent* key) {
    // The window's items first: a field, a list or a button of its own that takes Return keeps it.
    QPointer<QQuickItem> focus = window->activeFocusItem();
    if (deliverToItems(window, key) || !focus || window->activeFocusItem() != focus || !isPressableButton(focus)) return true;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focus, &press);
    if (!focus) return true;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focus, &release);
    key->setAccepted(true);
    return true;
}

}  // namespace velto::ui::kit
