#pragma once
// Tab and Shift+Tab out of a multi-line text field: Qt Quick's TextArea and TextEdit take Tab as
// text, which keeps a keyboard user in the field for good. With
//
//     TextArea { VeltoKeys.tabMovesFocus: true }
//
// Tab moves the focus to the next item of the window's Tab order and Shift+Tab to the one before,
// as in every other control; with Control, Alt or Meta held the key goes to the field as before.
//
//     Item { VeltoKeys.tabStaysInside: shows }
//
// A modal surface drawn in the window (not a Popup, which Qt fences itself): while it is set and
// the item shows, Tab and Shift+Tab go round the item's controls only, and from a control outside
// it they go to its first (last) control.
//
//     Column { VeltoKeys.arrowsMoveFocus: true; Repeater { … } }
//
// A list of controls that is not a ListView: Down and Up that its focused control does not take
// move the focus to the next and the previous of its controls (and no further than its ends).
//
//     Item { VeltoKeys.coversContent: true }
//
// It floats over the lists under it: a control of a list that takes the focus by Tab scrolls
// above it (see KeyboardRules).

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace velto::ui::kit {

class VeltoKeysAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool tabMovesFocus READ tabMovesFocus WRITE setTabMovesFocus NOTIFY tabMovesFocusChanged)
    Q_PROPERTY(bool tabStaysInside READ tabStaysInside WRITE setTabStaysInside NOTIFY tabStaysInsideChanged)
    Q_PROPERTY(bool arrowsMoveFocus READ arrowsMoveFocus WRITE setArrowsMoveFocus NOTIFY arrowsMoveFocusChanged)
    Q_PROPERTY(bool coversContent READ coversContent WRITE setCoversContent NOTIFY coversContentChanged)

public:
    explicit VeltoKeysAttached(QObject* item);
    ~VeltoKeysAttached() override;

    bool tabMovesFocus() const { return tabMovesFocus_; }
    void setTabMovesFocus(bool moves);
    bool tabStaysInside() const { return tabStaysInside_; }
    void setTabStaysInside(bool stays);
    bool arrowsMoveFocus() const { return arrowsMoveFocus_; }
    void setArrowsMoveFocus(bool moves);
    bool coversContent() const { return coversContent_; }
    void setCoversContent(bool covers);

signals:
    void tabMovesFocusChanged();
    void tabStaysInsideChanged();
    void arrowsMoveFocusChanged();
    void coversContentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    bool keepInside(QQuickWindow* window, bool forward);
    bool moveByArrow(bool forward);
    void updateItemFilter();

    QPointer<QQuickItem> item_;
    QPointer<QQuickWindow> window_;
    bool tabMovesFocus_ = false;
    bool tabStaysInside_ = false;
    bool arrowsMoveFocus_ = false;
    bool coversContent_ = false;
};

class VeltoKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("VeltoKeys is an attached property")
    QML_ATTACHED(VeltoKeysAttached)

public:
    static VeltoKeysAttached* qmlAttachedProperties(QObject* item) { return new VeltoKeysAttached(item); }
};

}  // namespace velto::ui::kit
