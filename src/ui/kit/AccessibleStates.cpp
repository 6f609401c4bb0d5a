#include "ui/kit/AccessibleStates.h"

#include <QAccessible>
#include <QHash>
#include <QTimer>

namespace velto::ui {
namespace {

// The items that have attached states, by object.
QHash<QObject*, VeltoAccessibleAttached*>& registry() {
    static QHash<QObject*, VeltoAccessibleAttached*> items;
    return items;
}

// Qt Quick's interface of the item, answered as it is, with the attached states and role laid
// over it. The inner interface stays in Qt's cache under an id of its own; this one goes with it.
class StatesInterface : public QAccessibleInterface {
public:
    explicit StatesInterface(QAccessibleInterface* inner) : inner_(inner) {}
    ~StatesInterface() override {
        if (const QAccessible::Id id = QAccessible::uniqueId(inner_)) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return inner_->isValid(); }
    QObject* object() const override { return inner_->object(); }
    QWindow* window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return inner_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return inner_->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return inner_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override {
        const VeltoAccessibleAttached* states = VeltoAccessibleAttached::of(object());
        return states && states->role() != 0 ? QAccessible::Role(states->role()) : inner_->role();
    }
    QAccessible::State state() const override {
        QAccessible::State state = inner_->state();
        if (const VeltoAccessibleAttached* states = VeltoAccessibleAttached::of(object())) {
            state.expandable = states->expandable();
            state.expanded = states->expandable() && states->expanded();
            state.collapsed = states->expandable() && !states->expanded();
            if (states->disabled()) {
                state.disabled = true;
                state.focusable = false;
            }
        }
        return state;
    }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return inner_->interface_cast(type); }

private:
    QAccessibleInterface* inner_;
};

QObject* g_building = nullptr;

// Asked before Qt Quick's factory: for an item with attached states, Qt Quick's interface (asked
// of the factories after this one) wrapped.
QAccessibleInterface* statesFactory(const QString&, QObject* object) {
    if (!object || object == g_building || !registry().contains(object)) return nullptr;
    g_building = object;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    g_building = nullptr;
    return inner ? new StatesInterface(inner) : nullptr;
}

// The factories are asked from the last installed: this one goes after Qt Quick's, which each
// window installs as it is made.
void installLast() {
    QAccessible::removeFactory(statesFactory);
    QAccessible::installFactory(statesFactory);
}

}  // namespace

VeltoAccessibleAttached::VeltoAccessibleAttached(QObject* item) : QObject(item), item_(item), key_(item) {
    registry().insert(item, this);
    installLast();
    // An interface Qt made for the item before it had these states is made anew.
    QTimer::singleShot(0, this, &VeltoAccessibleAttached::adopt);
}

VeltoAccessibleAttached::~VeltoAccessibleAttached() {
    // (By the address it was entered under: the item is already on its way out.)
    if (registry().value(key_) == this) registry().remove(key_);
}

VeltoAccessibleAttached* VeltoAccessibleAttached::of(QObject* item, bool create) {
    if (!item) return nullptr;
    if (VeltoAccessibleAttached* states = registry().value(item)) return states;
    return create ? qobject_cast<VeltoAccessibleAttached*>(qmlAttachedPropertiesObject<VeltoAccessible>(item, true)) : nullptr;
}

void VeltoAccessibleAttached::adopt() {
    if (!item_ || !QAccessible::isActive()) return;
    installLast();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item_);
    if (iface && !dynamic_cast<StatesInterface*>(iface)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void VeltoAccessibleAttached::setExpandable(bool expandable) {
    if (expandable_ == expandable) return;
    expandable_ = expandable;
    emit changed();
}

void VeltoAccessibleAttached::setExpanded(bool expanded) {
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    emit changed();
    if (!expandable_) return;
    QAccessible::State flipped;
    flipped.expanded = true;
    flipped.collapsed = true;
    announce(flipped);
}

void VeltoAccessibleAttached::setDisabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    emit changed();
    QAccessible::State flipped;
    flipped.disabled = true;
    announce(flipped);
}

void VeltoAccessibleAttached::announce(const QAccessible::State& flipped) {
    if (!item_ || !QAccessible::isActive()) return;
    QAccessibleStateChangeEvent event(item_, flipped);
    QAccessible::updateAccessibility(&event);
}

void VeltoAccessibleAttached::setRole(int role) {
    if (role_ == role) return;
    role_ = role;
    emit changed();
}

}  // namespace velto::ui
