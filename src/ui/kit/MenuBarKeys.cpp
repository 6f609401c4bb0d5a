#include "ui/kit/MenuBarKeys.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace velto::ui::kit {

bool MenuBarKeyRule::feed(Event event, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    // The keypad flag comes with some keys; it is no modifier a person holds.
    modifiers &= ~Qt::KeypadModifier;
    switch (event) {
    case Event::mousePress:
        altAlone_ = false;
        return false;
    case Event::keyPress:
        if (autoRepeat) return false;
        if (key == Qt::Key_Alt) {
            // Alt's own press carries Alt among the modifiers.
            altAlone_ = (modifiers & ~Qt::AltModifier) == Qt::NoModifier;
            return false;
        }
        altAlone_ = false;
        return key == Qt::Key_F10 && modifiers == Qt::NoModifier;
    case Event::keyRelease:
        if (autoRepeat || key != Qt::Key_Alt) return false;
        const bool asked = altAlone_;
        altAlone_ = false;
        return asked;
    }
    return false;
}

VeltoMenuBarKeys::VeltoMenuBarKeys(QQuickItem* parent) : QQuickItem(parent) {}

VeltoMenuBarKeys::~VeltoMenuBarKeys() { watch(nullptr); }

void VeltoMenuBarKeys::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange) watch(value.window);
    QQuickItem::itemChange(change, value);
}

void VeltoMenuBarKeys::watch(QQuickWindow* window) {
    if (window_ == window) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    rule_ = {};
    if (window_) window_->installEventFilter(this);
}

bool VeltoMenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    bool asked = false;
    bool take = false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        asked = rule_.feed(press ? MenuBarKeyRule::Event::keyPress : MenuBarKeyRule::Event::keyRelease, key->key(),
                           key->modifiers(), key->isAutoRepeat());
        // F10 alone (its press, repeats and release) is the menu bar's; Alt stays the window's.
        take = key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        break;
    }
    case QEvent::MouseButtonPress:
        rule_.feed(MenuBarKeyRule::Event::mousePress, 0, Qt::NoModifier, false);
        break;
    default:
        break;
    }
    if (asked && isEnabled()) emit requested();
    return take && isEnabled();
}

}  // namespace velto::ui::kit
