#include "ui/home/HomeEnvironment.h"

#include <QQmlEngine>

namespace velto::ui::home {

HomeEnvironment& HomeEnvironment::shared() {
    static HomeEnvironment* instance = new HomeEnvironment;  // lives as long as the process
    return *instance;
}

HomeEnvironment* HomeEnvironment::create(QQmlEngine*, QJSEngine*) {
    HomeEnvironment* instance = &shared();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void HomeEnvironment::setModel(HomeModel* model) {
    if (model_ == model) return;
    model_ = model;
    emit modelChanged();
}

void HomeEnvironment::setVerificationHost(signin::VerificationReminderHost* host) {
    if (verificationHost_ == host) return;
    verificationHost_ = host;
    emit verificationHostChanged();
}

}  // namespace velto::ui::home
