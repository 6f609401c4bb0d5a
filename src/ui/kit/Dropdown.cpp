#include "ui/kit/Dropdown.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QUuid>

namespace velto::ui::kit {

DropdownEscapeRegistry& DropdownEscapeRegistry::shared() {
    static auto* registry = new DropdownEscapeRegistry;
    return *registry;
}

void DropdownEscapeRegistry::add(const QString& id, std::function<void()> dismiss) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it != entries_.end()) it->dismiss = std::move(dismiss);
    else entries_.push_back({id, std::move(dismiss)});
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
}

void DropdownEscapeRegistry::remove(const QString& id) {
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
    if (entries_.empty() && installed_) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
        installed_ = false;
    }
}

QStringList DropdownEscapeRegistry::ids() const {
    QStringList out;
    for (const Entry& e : entries_) out << e.id;
    return out;
}

bool DropdownEscapeRegistry::isPlainEscape(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    constexpr auto held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return key->key() == Qt::Key_Escape && !(key->modifiers() & held);
}

bool DropdownEscapeRegistry::eventFilter(QObject* watched, QEvent* event) {
    if (entries_.empty() || !isPlainEscape(event)) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps the window's own Escape shortcut from taking the press that closes the panel.
        event->accept();
        return true;
    }
    const std::function<void()> dismiss = entries_.back().dismiss;
    if (dismiss) dismiss();
    return true;
}

VeltoEscape::VeltoEscape(QObject* parent) : QObject(parent) {}

void VeltoEscape::add(const QString& id, QObject* panel) {
    QPointer<QObject> target = panel;
    DropdownEscapeRegistry::shared().add(id, [target] {
        if (target) QMetaObject::invokeMethod(target, "dismiss");
    });
    emit countChanged();
}

void VeltoEscape::remove(const QString& id) {
    DropdownEscapeRegistry::shared().remove(id);
    emit countChanged();
}

QString VeltoEscape::newId() const { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace velto::ui::kit
