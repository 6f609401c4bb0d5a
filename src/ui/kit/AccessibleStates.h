#pragma once
// What an item says on the accessibility bus beyond Qt 6.4's attached Accessible properties,
// which have no expandable and expanded states, cannot say disabled of an item that stays enabled
// for Qt (the kit's buttons keep their hover while `isEnabled` is false), and whose role a popup's
// window item does not keep:
//
//     VeltoButton { VeltoAccessible.expandable: true; VeltoAccessible.expanded: menu.isPresented }
//
// An item that uses it gets, from the kit's accessibility factory, an interface that answers
// everything as Qt Quick's own does, with these states added (collapsed while expandable and not
// expanded) and, where `role` or `name` is set, that role or name. A change of the states is announced.
//
// It also speaks: `VeltoAccessible.announce(text)` has the screen reader say the text, as a
// notification of the item's window (Qt 6.4 has no announcement event; Orca speaks a
// notification as it shows). And a focused control whose name changes (Pause turning into
// Resume) says its new name the same way: Orca drops Qt 6.4's name-change event.

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::kit {

class VeltoAccessibleAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool expandable READ expandable WRITE setExpandable NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    // Said disabled (not enabled, not sensitive) whatever Qt's enabled flag is.
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY changed)
    // A QAccessible::Role; 0: the item's own.
    Q_PROPERTY(int role READ role WRITE setRole NOTIFY changed)
    // Checked, once set, whatever a control's own checked flag says (Qt 6.4's controls write
    // theirs over Accessible.checked when the bus comes on): a group's current choice.
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY changed)
    // The name, where Qt 6.4 says none of its own (a password field's); empty: the item's own.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)

public:
    explicit VeltoAccessibleAttached(QObject* item);
    ~VeltoAccessibleAttached() override;

    bool expandable() const { return expandable_; }
    void setExpandable(bool expandable);
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    bool disabled() const { return disabled_; }
    void setDisabled(bool disabled);
    int role() const { return role_; }
    void setRole(int role);
    bool checked() const { return checked_; }
    bool checkedSet() const { return checkedSet_; }
    void setChecked(bool checked);
    QString name() const { return name_; }
    void setName(const QString& name);

    // The item's attached states, made when `create`; null when it has none.
    static VeltoAccessibleAttached* of(QObject* item, bool create = false);

    // Has assistive technology say the text, from the item's window.
    Q_INVOKABLE void announce(const QString& text);
    // The same from C++: `near` is an item (or a window) of the window it is said from.
    static void announce(QObject* near, const QString& text);
    // Has it say the item's current value (a count of results): a newer one replaces one of the
    // item's still waiting to be said, and none is said once the item is gone or hidden.
    Q_INVOKABLE void announceCurrent(const QString& text);

signals:
    void changed();

private:
    // The item's interface, made anew through the kit's factory where Qt's was made before.
    void adopt();
    // Tells assistive technology which of the item's states changed.
    void announceStates(const QAccessible::State& flipped);

    QPointer<QObject> item_;
    QObject* key_;
    bool expandable_ = false;
    bool expanded_ = false;
    bool disabled_ = false;
    int role_ = 0;
    QString name_;
    bool checked_ = false;
    bool checkedSet_ = false;
};

class VeltoAccessible : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("VeltoAccessible is an attached property")
    QML_ATTACHED(VeltoAccessibleAttached)

public:
    static VeltoAccessibleAttached* qmlAttachedProperties(QObject* item) { return new VeltoAccessibleAttached(item); }
};

}  // namespace velto::ui::kit
