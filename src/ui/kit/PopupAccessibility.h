#pragma once
// Names a Qt Quick Controls popup (a sheet, an alert) on the accessibility bus. Qt 6.4 gives a
// popup's window item the role of a dialog and, but for a Dialog's title, no name: declared inside
// the popup, this sets the item's accessible role and name (and description) as it shows, and
// again whenever they or the popup's content change while it shows and once it has opened (the item takes back
// a dialog's role as it is first shown to assistive technology). Without a name it takes the
// popup's first heading (breadth first), else its first text.
// It also takes the popup into the window's keyboard order: as the popup opens, the focus moves to
// its first control in Tab order (unless an item of the popup took it already), and as it closes
// the focus goes back to the item that had it before, when the focus is then in the popup or
// nowhere.
//
//     Popup { id: sheet; VeltoPopupAccessible { popup: sheet } … }

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>

namespace velto::ui::kit {

class VeltoPopupAccessible : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* popup READ popup WRITE setPopup NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    // A QAccessible::Role; 0: the popup's own (a dialog). Qt 6.4 answers a dialog's role for a
    // popup's window item whatever its attached role says: the kit's states (VeltoAccessible)
    // keep this one.
    Q_PROPERTY(int role READ role WRITE setRole NOTIFY changed)

public:
    explicit VeltoPopupAccessible(QObject* parent = nullptr);

    QObject* popup() const { return popup_; }
    void setPopup(QObject* popup);
    QString name() const { return name_; }
    void setName(const QString& name);
    QString description() const { return description_; }
    void setDescription(const QString& description);
    int role() const { return role_; }
    void setRole(int role);

    // The item that stands for the popup on the accessibility bus: its content's parent.
    static QQuickItem* popupItem(QObject* popup);
    // The name of the first heading under the item on the accessibility bus (breadth first), else
    // of its first text; empty while no assistive technology reads the tree.
    static QString firstHeading(QQuickItem* root);

signals:
    void changed();

private slots:
    void remember();
    void focusFirst();
    void giveFocusBack();
    void handOver();

private:
    void apply();

    QPointer<QObject> popup_;
    // The item that held the focus as the popup began to show.
    QPointer<QQuickItem> returnTo_;
    QString name_, description_;
    int role_ = 0;
    bool rereading_ = false;
};

}  // namespace velto::ui::kit
