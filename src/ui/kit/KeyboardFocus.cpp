#include "ui/kit/KeyboardFocus.h"

#include <QKeyEvent>

namespace velto::ui {

VeltoKeysAttached::VeltoKeysAttached(QObject* item) : QObject(item), item_(qobject_cast<QQuickItem*>(item)) {}

void VeltoKeysAttached::setTabMovesFocus(bool moves) {
    if (tabMovesFocus_ == moves) return;
    tabMovesFocus_ = moves;
    if (item_) {
        if (moves) item_->installEventFilter(this);
        else item_->removeEventFilter(this);
    }
    emit tabMovesFocusChanged();
}

bool VeltoKeysAttached::eventFilter(QObject* watched, QEvent* event) {
    if (watched != item_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    QQuickItem* next = item_->nextItemInFocusChain(forward);
    if (next && next != item_) next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace velto::ui
