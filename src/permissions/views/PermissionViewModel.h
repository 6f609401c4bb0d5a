#pragma once
// What the permission screens' models share: the permission centre they show (its status changes
// are `changed`) and the palette their colours come from.
#include "permissions/PermissionCenter.h"
#include "ui/kit/Theme.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace velto::permissions::views {

class PermissionViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The PermissionCenter (as a plain object for QML).
    Q_PROPERTY(QObject* center READ centerObject WRITE setCenterObject NOTIFY centerChanged)
    Q_PROPERTY(velto::ui::kit::VeltoPalette* palette READ palette WRITE setPalette NOTIFY paletteChanged)

public:
    [[nodiscard]] PermissionCenter* center() const { return center_; }
    void setCenter(PermissionCenter* center);
    [[nodiscard]] ui::kit::VeltoPalette* palette() const { return palette_; }
    void setPalette(ui::kit::VeltoPalette* palette);

signals:
    void centerChanged();
    void paletteChanged();
    // A status, the palette or the centre changed.
    void changed();

protected:
    explicit PermissionViewModel(QObject* parent = nullptr) : QObject(parent) {}
    // The given palette, else the theme's current one.
    [[nodiscard]] const ui::kit::VeltoPalette& colors() const;
    // Around a change of centre: stop what runs on the old one, start it again on the new one.
    virtual void leavingCenter() {}
    virtual void enteredCenter() {}

private:
    [[nodiscard]] QObject* centerObject() const { return center_.data(); }
    void setCenterObject(QObject* center) { setCenter(qobject_cast<PermissionCenter*>(center)); }

    QPointer<PermissionCenter> center_;
    QPointer<ui::kit::VeltoPalette> palette_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace velto::permissions::views
