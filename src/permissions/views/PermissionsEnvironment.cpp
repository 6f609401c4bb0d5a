#include "permissions/views/PermissionsEnvironment.h"

#include "permissions/PermissionCenter.h"

#include <QQmlEngine>

namespace velto::permissions::views {

PermissionsEnvironment* PermissionsEnvironment::create(QQmlEngine*, QJSEngine*) {
    PermissionsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

PermissionsEnvironment& PermissionsEnvironment::shared() {
    static auto* env = new PermissionsEnvironment;
    return *env;
}

void PermissionsEnvironment::setCenter(PermissionCenter* center) {
    if (center_ == center) return;
    center_ = center;
    emit centerChanged();
}

QObject* PermissionsEnvironment::centerObject() const { return center_.data(); }

}  // namespace velto::permissions::views
