#pragma once
// Whether the floating accessibility guide is on screen. The guide's panel follows `showing`, and
// is built anew at each `shown` (every show, even while it is up); the permission centre orders it
// out whenever it sees the permission granted.

#include <QObject>

namespace velto::permissions {

class AccessibilityGuide : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showing READ isShowing NOTIFY showingChanged)
public:
    using QObject::QObject;
    [[nodiscard]] bool isShowing() const { return showing_; }
    void show() {
        setShowing(true);
        emit shown();
    }
    // Takes the guide off screen; harmless when it is not showing.
    Q_INVOKABLE void orderOut() {
        setShowing(false);
        emit orderedOut();
    }

signals:
    void showingChanged();
    void shown();
    void orderedOut();

private:
    void setShowing(bool value) {
        if (showing_ == value) return;
        showing_ = value;
        emit showingChanged();
    }
    bool showing_ = false;
};

}  // namespace velto::permissions
