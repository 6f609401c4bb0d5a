#pragma once
// Where the permission views find the process's permission centre: the application sets it before
// its windows load; previews and view tests set theirs.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velto::permissions {
class PermissionCenter;
}  // namespace velto::permissions

namespace velto::permissions::views {

class PermissionsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The PermissionCenter (as a plain object for QML); null until one is set.
    Q_PROPERTY(QObject* center READ centerObject NOTIFY centerChanged)

public:
    static PermissionsEnvironment* create(QQmlEngine*, QJSEngine*);
    static PermissionsEnvironment& shared();
    [[nodiscard]] PermissionCenter* center() const { return center_; }
    void setCenter(PermissionCenter* center);

signals:
    void centerChanged();

private:
    explicit PermissionsEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    [[nodiscard]] QObject* centerObject() const;
    QPointer<PermissionCenter> center_;
};

}  // namespace velto::permissions::views
