#include "ui/kit/KeyboardFocus.h"

#include "ui/kit/KeyboardRules.h"

#include <QKeyEvent>

namespace velto::ui::kit {

namespace {

// Tab or Shift+Tab without Control, Alt or Meta; the direction in `forward`.
bool isTab(const QEvent* event, bool& forward) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return true;
}

bool inside(const QQuickItem* container, const QQuickItem* item) {
    return item && (item == container || container->isAncestorOf(item));
}

}  // namespace

VeltoKeysAttached::VeltoKeysAttached(QObject* item) : QObject(item), item_(qobject_cast<QQuickItem*>(item)) {
    KeyboardRules::install();
    if (item_) connect(item_, &QQuickItem::windowChanged, this, &VeltoKeysAttached::watchWindow);
}

VeltoKeysAttached::~VeltoKeysAttached() {
    if (coversContent_) KeyboardRules::setCovering(item_, false);
    if (tabStaysInside_) KeyboardRules::setModal(item_, false);
}

void VeltoKeysAttached::setCoversContent(bool covers) {
    if (coversContent_ == covers) return;
    coversContent_ = covers;
    KeyboardRules::setCovering(item_, covers);
    emit coversContentChanged();
}

void VeltoKeysAttached::setTabMovesFocus(bool moves) {
    if (tabMovesFocus_ == moves) return;
    tabMovesFocus_ = moves;
    updateItemFilter();
    emit tabMovesFocusChanged();
}

void VeltoKeysAttached::setArrowsMoveFocus(bool moves) {
    if (arrowsMoveFocus_ == moves) return;
    arrowsMoveFocus_ = moves;
    updateItemFilter();
    emit arrowsMoveFocusChanged();
}

void VeltoKeysAttached::updateItemFilter() {
    if (!item_) return;
    item_->removeEventFilter(this);
    if (tabMovesFocus_ || arrowsMoveFocus_) item_->installEventFilter(this);
}

bool VeltoKeysAttached::moveByArrow(bool forward) {
    QQuickWindow* window = item_ ? item_->window() : nullptr;
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    if (!focus || !inside(item_, focus) || focus == item_) return false;
    QQuickItem* next = focus->nextItemInFocusChain(forward);
    if (next && next != focus && next != item_ && inside(item_, next))
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void VeltoKeysAttached::setTabStaysInside(bool stays) {
    if (tabStaysInside_ == stays) return;
    tabStaysInside_ = stays;
    KeyboardRules::setModal(item_, stays);
    watchWindow();
    emit tabStaysInsideChanged();
}

void VeltoKeysAttached::watchWindow() {
    QQuickWindow* window = tabStaysInside_ && item_ ? item_->window() : nullptr;
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

bool VeltoKeysAttached::keepInside(QQuickWindow* window, bool forward) {
    if (!item_ || !item_->isVisible()) return false;
    QQuickItem* focus = window->activeFocusItem();
    const bool from = inside(item_, focus);
    QQuickItem* start = from ? focus : item_.data();
    QQuickItem* next = start->nextItemInFocusChain(forward);
    if (from && inside(item_, next) && next != focus) return false;
    // Round the window's chain to the next control of the item, in the key's direction.
    QQuickItem* const first = next;
    for (int step = 0; next && step < 2000; ++step) {
        if (next != item_ && inside(item_, next)) break;
        next = next->nextItemInFocusChain(forward);
        if (next == first) return from;
    }
    if (!next || next == item_ || !inside(item_, next)) return from;
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool VeltoKeysAttached::eventFilter(QObject* watched, QEvent* event) {
    bool forward = true;
    if (watched == window_ && window_) return isTab(event, forward) && keepInside(window_, forward);
    if (watched != item_) return false;
    if (arrowsMoveFocus_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && moveByArrow(key->key() == Qt::Key_Down)) return true;
    }
    if (!tabMovesFocus_ || !isTab(event, forward)) return false;
    QQuickItem* next = item_->nextItemInFocusChain(forward);
    if (next && next != item_) next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace velto::ui::kit
