#pragma once
// Tab and Shift+Tab out of a multi-line text field: Qt Quick's TextArea and TextEdit take Tab as
// text, which keeps a keyboard user in the field for good. With
//
//     TextArea { VeltoKeys.tabMovesFocus: true }
//
// Tab moves the focus to the next item of the window's Tab order and Shift+Tab to the one before,
// as in every other control; with Control, Alt or Meta held the key goes to the field as before.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace velto::ui {

class VeltoKeysAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool tabMovesFocus READ tabMovesFocus WRITE setTabMovesFocus NOTIFY tabMovesFocusChanged)

public:
    explicit VeltoKeysAttached(QObject* item);

    bool tabMovesFocus() const { return tabMovesFocus_; }
    void setTabMovesFocus(bool moves);

signals:
    void tabMovesFocusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> item_;
    bool tabMovesFocus_ = false;
};

class VeltoKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("VeltoKeys is an attached property")
    QML_ATTACHED(VeltoKeysAttached)

public:
    static VeltoKeysAttached* qmlAttachedProperties(QObject* item) { return new VeltoKeysAttached(item); }
};

}  // namespace velto::ui
